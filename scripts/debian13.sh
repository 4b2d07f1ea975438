# A Debian 13 ("trixie") root to build and test in, beside this Debian 12
# machine: Qt 6.8, GCC 14, Orca 48, weston 14. Sourced by scripts/test, not
# run.
#
#   build-debian13/          made once with mmdebstrap, reused afterwards
#     src/                   the checkout's files and repository, copied afresh
#                            on every run; its build trees stay
#     proc sys dev dev/pts dev/shm
#                            bound to the machine's while a command runs
#                            (the tests read the screen over MIT-SHM)

DEBIAN13_ROOT="$ROOT/build-debian13"

# The mount points bound for a run, in the order they were bound.
debian13_mounts=()

# unmount_debian13: undoes every bind of the run, the last first; safe to
# call more than once, and from an EXIT trap.
unmount_debian13() {
  local index
  for ((index = ${#debian13_mounts[@]} - 1; index >= 0; index--)); do
    umount "${debian13_mounts[index]}" 2>/dev/null || umount -l "${debian13_mounts[index]}" || true
  done
  debian13_mounts=()
}

# unmount_debian13_leftovers: undoes binds into the root that an earlier run
# left when it was killed, the deepest first, so that nothing below the
# root is the machine's own when files there are removed. Fails when one
# stays.
unmount_debian13_leftovers() {
  local point
  while read -r point; do
    umount "$point" 2>/dev/null || umount -l "$point"
  done < <(awk -v root="$DEBIAN13_ROOT/" 'index($2, root) == 1 { print $2 }' /proc/self/mounts | sort -r)
  if awk -v root="$DEBIAN13_ROOT/" 'index($2, root) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
    echo "${0##*/}: something is still mounted under $DEBIAN13_ROOT" >&2
    return 1
  fi
}

# make_debian13_root: makes the root when there is none yet, from the
# machine's own Debian mirror; a root left half made by an interrupted run
# is made again.
make_debian13_root() {
  local stamp="$DEBIAN13_ROOT/.made"
  if [ -f "$stamp" ]; then
    return 0
  fi
  ensure_packages mmdebstrap
  local mirror
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  if [ -z "$mirror" ]; then
    mirror=http://deb.debian.org/debian
  fi
  echo "Making a Debian 13 root in $DEBIAN13_ROOT from $mirror"
  rm -rf "$DEBIAN13_ROOT"
  mmdebstrap --variant=apt --include=ca-certificates trixie "$DEBIAN13_ROOT" "$mirror"
  touch "$stamp"
}

# run_in_debian13 COMMAND [ARGS...]: runs COMMAND (a path inside the root,
# the checkout being /src) in the root as root, with a clean environment,
# and returns its status. Makes the root when needed and copies the
# checkout in first; the binds go on every way out.
run_in_debian13() {
  unmount_debian13_leftovers
  make_debian13_root
  local src="$DEBIAN13_ROOT/src"
  mkdir -p "$src"
  find "$src" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} +
  # With the repository, for what asks git about the checkout (the format
  # check lists the tracked files).
  {
    git -C "$ROOT" ls-files -z --cached --others --exclude-standard
    printf '.git\0'
  } | tar --null -C "$ROOT" -T - -cf - | tar -C "$src" -xf -
  cp /etc/resolv.conf "$DEBIAN13_ROOT/etc/resolv.conf"

  trap unmount_debian13 EXIT
  local point
  for point in proc sys dev dev/pts dev/shm; do
    mkdir -p "$DEBIAN13_ROOT/$point"
    mount --bind "/$point" "$DEBIAN13_ROOT/$point"
    debian13_mounts+=("$DEBIAN13_ROOT/$point")
  done
  local status=0
  chroot "$DEBIAN13_ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" "$@" || status=$?
  unmount_debian13
  trap - EXIT
  return "$status"
}
