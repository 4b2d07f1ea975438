# Shared by the scripts: install Debian packages that are missing, configure
# and build one build tree, and run a private X server. Sourced, not run.

# The packages every script needs to build the whole tree and run the
# program. librsvg2-bin's rsvg-convert draws the icon's PNG sizes from its
# SVG; libqt6svg6 brings Qt's SVG plugins, which the program does without
# but the platform tests use to draw an SVG window icon. The end-to-end
# harness, part of every configured tree, needs Xlib with its XTEST and
# shared-memory extensions, and libxdo for keys and window look-ups. Qt's
# private headers (qt6-base-private-dev) reach Qt 6.4's AT-SPI bridge
# (platform/accessibility_switch.*) and Qt's internals in some tests.
BUILD_PACKAGES=(cmake g++ make libgtest-dev libbenchmark-dev qt6-base-dev qt6-base-private-dev libx11-dev libxext-dev libxtst-dev
  libxdo-dev fonts-liberation2 librsvg2-bin libqt6svg6)
# The headers of weston and libweston, for the harness's weston module
# (scripts/bench): weston 10's in one package.
WESTON_HEADER_PACKAGES=(libweston-10-dev)
# Debian 13 moved Qt's SVG plugins out of libqt6svg6 into qt6-svg-plugins,
# and gold, which links the test programs, out of binutils into
# binutils-gold; its weston 14 has its headers in two packages.
if (. /etc/os-release && [ "${ID:-}" = debian ] && [ "${VERSION_ID:-0}" -ge 13 ]) 2>/dev/null; then
  BUILD_PACKAGES+=(qt6-svg-plugins binutils-gold)
  WESTON_HEADER_PACKAGES=(weston-dev libweston-14-dev)
fi

# The sanitizer tree (build-asan/), shared by scripts/test and scripts/bench:
# line tables only (-g1), all that a sanitizer report needs; its end-to-end
# tests are the normal tree's (build/) test programs, run on its program.
SANITIZER_TREE_OPTIONS=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DBV_SANITIZE=ON
  "-DBV_E2E_TESTS_FROM=$ROOT/build")

# Installs those of the named packages that are not installed yet; runs
# apt-get update first, and only when something is missing.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_tree DIR [cmake options...]: configures the build tree DIR, again
# only when the options change.
configure_tree() {
  local dir=$1
  shift
  local stamp="$dir/.configured-with"
  local options="$*"
  if [ ! -f "$dir/CMakeCache.txt" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$options" ]; then
    cmake -S "$ROOT" -B "$dir" "$@"
    printf '%s' "$options" >"$stamp"
  fi
}

# build_tree DIR [targets...]: builds what is out of date (everything when no
# target is named).
build_tree() {
  local dir=$1
  shift
  local targets=()
  if [ $# -gt 0 ]; then
    targets=(--target "$@")
  fi
  cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}

# end_process PID: ends a process this shell started, by its own PID, and
# waits for it; does nothing when PID is empty or the process is gone.
end_process() {
  local pid=$1
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
}

# The private X server start_xvfb started: its display (":N") and its PID,
# empty when none runs.
XVFB_DISPLAY=
XVFB_PID=

# start_xvfb DIR: starts a private X server (the xvfb package) on a display
# nobody uses, 1024 x 768 at 24 bits, no TCP, its log in DIR/xvfb.log; waits
# up to 10 s until it accepts clients and sets XVFB_DISPLAY and XVFB_PID.
# When it does not start, prints its log and returns 1. The caller ends it
# with stop_xvfb, best from its EXIT trap; DISPLAY is left as it was.
start_xvfb() {
  local dir=$1
  # The server picks a free display and writes its number once it accepts
  # clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/xvfb.display" 2>"$dir/xvfb.log" &
  XVFB_PID=$!
  local _
  for _ in $(seq 100); do
    if [ -s "$dir/xvfb.display" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  if [ ! -s "$dir/xvfb.display" ]; then
    echo "${0##*/}: Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    stop_xvfb
    return 1
  fi
  XVFB_DISPLAY=":$(tr -d '[:space:]' <"$dir/xvfb.display")"
}

# stop_xvfb: ends the server start_xvfb started, by its PID; safe to call
# when none runs, and more than once.
stop_xvfb() {
  end_process "$XVFB_PID"
  XVFB_PID=
  XVFB_DISPLAY=
}
