# Shared by the scripts: install Debian packages that are missing, and
# configure and build one build tree. Sourced, not run.

# The packages every script needs to build the whole tree and run the
# program; libqt6svg6 brings Qt's SVG plugins, which draw its window icon.
BUILD_PACKAGES=(cmake g++ make libgtest-dev libbenchmark-dev qt6-base-dev fonts-liberation2 libqt6svg6)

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
