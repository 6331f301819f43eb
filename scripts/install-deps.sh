#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing Streamflight needs.
# Runs apt-get update only when something is missing, so a warm machine starts at once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libbullet-dev libglfw3-dev libglew-dev libdevil-dev libfreetype-dev
  libopenal-dev libalut-dev libopenal1 zlib1g-dev libgl1-mesa-dri libgl-dev libglu1-mesa-dev
  fonts-play fonts-dejavu-core
)
for option in "$@"; do
  case "$option" in
    --test)
      packages+=(libx11-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick x11-utils sox
        clang-14 libclang-rt-14-dev) ;;
    # scripts/package.sh: building the Debian package, checking it, and trying it in a fresh root
    --package)
      packages+=(dpkg-dev file lintian appstream desktop-file-utils debootstrap imagemagick) ;;
    *) echo "usage: scripts/install-deps.sh [--test] [--package]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "missing packages: ${missing[*]} (run this script as root to install them)" >&2
    exit 1
  fi
else
  SUDO=
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
