#!/usr/bin/env bash
# Builds the Debian package streamflight_<version>_amd64.deb (Release, in build-pkg/)
# and runs Debian's checks on it: lintian, appstreamcli validate, desktop-file-validate.
#   scripts/package.sh           build and check the package
#   scripts/package.sh --check   then also install it with apt in a fresh Debian 12
#                                root and play it as an ordinary user (needs root)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/package.sh [--check]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh --package

build=${PACKAGE_BUILD_DIR:-$source/build-pkg}
# The shared data is owned by root in the package: the usual modes, not read-only.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTREAMFLIGHT_TESTS=OFF -DSTREAMFLIGHT_BENCH=OFF \
  -DSTREAMFLIGHT_READ_ONLY_DATA=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/streamflight_${version}_amd64.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || { echo "cpack wrote no $deb" >&2; exit 1; }
echo "package: $deb"

# The package's files, unpacked, for the metadata validators.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
# Warnings are printed and left (the README's Install section names them); errors fail.
validate_metainfo() {
  local report
  report=$(appstreamcli validate --no-net "$1" 2>&1 || true)
  echo "$report"
  ! echo "$report" | grep -q '^E:' && echo "$report" | grep -q -E 'Validation (was successful|failed: warnings: [0-9]+$)'
}
validate_metainfo "$unpacked"/usr/share/metainfo/streamflight.metainfo.xml || { echo "appstreamcli validate: errors" >&2; exit 1; }
desktop-file-validate "$unpacked"/usr/share/applications/streamflight.desktop
echo "desktop-file-validate: passed"
# Errors fail the build; warnings are printed and left (the README says why).
lintian --tag-display-limit 0 --fail-on error "$deb"
echo "lintian: no errors"

$check || exit 0

# ---- --check: the package as a player meets it, in a fresh Debian 12 root ----------
[ "$(id -u)" -eq 0 ] || { echo "scripts/package.sh --check needs root (debootstrap, chroot)" >&2; exit 1; }
started=$(date +%s)
work=$(mktemp -d /tmp/streamflight-check.XXXXXX)
root=$work/root
xvfb_pid=""
say() { echo "check: $*"; }
fail() { echo "check FAILED: $*" >&2; exit 1; }

cleanup() {
  local code=$?
  set +e
  # The game and the display, by the ids this script started; then anything still
  # running in the root (a crashed check may leave a process behind).
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -9 "${proc#/proc/}" 2>/dev/null
  done
  sleep 0.5
  for mount in $(awk -v r="$root" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount "$mount" 2>/dev/null || umount -l "$mount"
  done
  if awk -v r="$root" 'index($2, r) == 1 { found = 1 } END { exit !found }' /proc/mounts; then
    echo "check: something is still mounted under $root; not removing it" >&2
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$code"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }
as_player() { chroot "$root" runuser -l player -c "$1"; }

# The machine's own Debian mirror (deb822 or one-line sources), else Debian's.
sources() { cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; }
lists() { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; }
mirror=$( { sources | awk '/^URIs:/ { print $2 }'; lists | awk '$1 == "deb" { print $2 }'; } | grep -E '/debian/?$' | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
security=$( { sources | awk '/^URIs:/ { print $2 }'; lists | awk '$1 == "deb" { print $2 }'; } | grep -E '/debian-security/?$' | head -n 1 || true)
say "mirror $mirror"

# A download that fails half-way is tried again, from an empty folder.
for attempt in 1 2 3; do
  rm -rf --one-file-system "$root"
  if debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then break; fi
  [ "$attempt" = 3 ] && { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
  say "debootstrap failed, once more"; sleep 5
done
{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  [ -n "$security" ] && echo "deb $security bookworm-security main"
} >"$root/etc/apt/sources.list"
mount -t proc proc "$root/proc"
apt_get() { in_root apt-get -q -y -o Acquire::Retries=3 "$@"; }
apt_get update >/dev/null

# The package alone, as a player installs it: apt must find everything it needs.
cp "$deb" "$root/tmp/"
in_root sh -c "cd /tmp && apt-get -q -y -o Acquire::Retries=3 install --no-install-recommends ./${deb##*/}" >"$work/install.log" 2>&1 \
  || { tail -n 30 "$work/install.log" >&2; fail "apt-get install ./${deb##*/}"; }
say "installed: $(grep -c '^Setting up' "$work/install.log") packages set up"
missing=$(in_root ldd /usr/lib/games/streamflight/streamflight | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries the package does not pull in: $missing"
in_root dpkg-query -L streamflight >"$work/files"
validate_metainfo "$root/usr/share/metainfo/streamflight.metainfo.xml" >/dev/null \
  || fail "appstreamcli validate on the installed metainfo"
desktop-file-validate "$root/usr/share/applications/streamflight.desktop" || fail "desktop-file-validate"
[ -f "$root/usr/share/man/man6/streamflight.6.gz" ] || fail "no manual page"

# What the check itself needs, after the package: a virtual display and keys.
apt_get install --no-install-recommends xvfb xauth xdotool x11-apps >"$work/tools.log" 2>&1 \
  || { tail -n 30 "$work/tools.log" >&2; fail "installing the display"; }
in_root useradd -m -s /bin/bash player
: >"$root/tmp/display"
chroot "$root" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$root/tmp/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do [ -s "$root/tmp/display" ] && break; sleep 0.1; done
display=":$(tr -d '[:space:]' <"$root/tmp/display")"
[ "$display" != ":" ] || fail "the virtual display did not start: $(cat "$work/xvfb.log")"

# The main menu as the 1024 x 768 window shows it at the screen's top left: its lit
# first button is far brighter than the dark strip beside it.
shows_menu() {
  in_root xwd -root -silent -display "$display" -out /tmp/screen.xwd 2>/dev/null || return 1
  convert "xwd:$root/tmp/screen.xwd" "$1" 2>/dev/null || return 1
  local button strip
  button=$(convert "$1" -crop 500x90+280+70 -colorspace gray -format '%[fx:255*mean]' info:)
  strip=$(convert "$1" -crop 200x90+0+70 -colorspace gray -format '%[fx:255*mean]' info:)
  awk -v b="$button" -v s="$strip" 'BEGIN { exit !(b > 2 * s + 10) }'
}

# Starts the game as the player would (a login shell, so /usr/games is on the PATH)
# and waits for the main menu; the game's process id lands in /tmp/game.pid.
start_game() {
  rm -f "$root/tmp/game.pid"
  as_player "echo \$\$ >/tmp/game.pid; DISPLAY=$display exec streamflight" >"$work/$1.out" 2>"$work/$1.err" &
  for _ in $(seq 180); do
    if [ -s "$root/tmp/game.pid" ] && ! kill -0 "$(cat "$root/tmp/game.pid")" 2>/dev/null; then
      cat "$work/$1.err" >&2; fail "the game ended at start ($1)"
    fi
    if grep -q 'Shader erfolgreich gelinkt' "$work/$1.out" 2>/dev/null && shows_menu "$work/$1.png"; then
      cp "$work/$1.png" "$build/check-$1.png"
      say "main menu reached ($1): $build/check-$1.png"; return 0
    fi
    sleep 1
  done
  tail -n 20 "$work/$1.out" "$work/$1.err" >&2
  fail "no main menu within three minutes ($1)"
}
key() { in_root env DISPLAY="$display" xdotool key --delay 100 "$@"; sleep 1; }
quit_game() {
  local pid
  pid=$(cat "$root/tmp/game.pid")
  kill -TERM "$pid"  # quits as Ctrl+Alt+Esc does, saving the game data
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  fail "the game did not end on SIGTERM"
}

start_game first
linked=$(grep -c 'Shader erfolgreich gelinkt' "$work/first.out")
loaded=$(grep -c 'Shader erfolgreich geladen' "$work/first.out")
! grep -q 'Fehler' "$work/first.out" "$work/first.err" || { grep 'Fehler' "$work/first.out" "$work/first.err" >&2; fail "errors in the log"; }
[ "$linked" -ge 14 ] && [ "$loaded" -eq $((2 * linked)) ] || fail "shaders: $loaded loaded, $linked linked"
say "shaders: $linked programs linked, no errors in the log"
# Options, then the first row (music volume) one step: saved at once.
key Down Down Down Return
key Left
for _ in $(seq 50); do [ -f "$root/home/player/.config/streamflight/settings.txt" ] && break; sleep 0.2; done
quit_game

home=$root/home/player
user_files=(.config/streamflight/settings.txt .local/share/streamflight/data/gamedata/gamedata.txt)
for f in "${user_files[@]}"; do
  [ -f "$home/$f" ] && [ ! -L "$home/$f" ] || fail "no $f in the player's home"
  [ "$(stat -c %u "$home/$f")" = "$(in_root id -u player)" ] || fail "$f is not the player's"
done
# The game wrote nothing into the installed files.
changed=$(in_root dpkg --verify streamflight || true)
[ -z "$changed" ] || fail "installed files changed: $changed"
say "settings and highscores in the player's XDG folders, installed files unchanged"

# An upgrade that ships one more level (a test course): the same package with the
# level added and a higher version, installed over it with apt.
printf '%s\n' 'data\levels\first_light.txt;CHECK;50000' >>"$home/.local/share/streamflight/data/gamedata/gamedata.txt"
played=$(cat "$home/.local/share/streamflight/data/gamedata/gamedata.txt")
upgrade=$work/upgrade
dpkg-deb -R "$deb" "$upgrade"
cp tests/fixtures/race/quick.txt "$upgrade/usr/share/games/streamflight/data/levels/quick.txt"
sed -i 's/^HIGHSCORE$/data\\levels\\quick.txt;Quick;10\nHIGHSCORE/' "$upgrade/usr/share/games/streamflight/data/gamedata/gamedata.txt"
sed -i "s/^Version: .*/&+check1/" "$upgrade/DEBIAN/control"
(cd "$upgrade" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb --root-owner-group -Znone -b "$upgrade" "$root/tmp/streamflight_upgrade.deb" >/dev/null
in_root sh -c "cd /tmp && apt-get -q -y install ./streamflight_upgrade.deb" >"$work/upgrade.log" 2>&1 \
  || { tail -n 20 "$work/upgrade.log" >&2; fail "the upgrade"; }
start_game upgraded
quit_game
# The player's levels in their order with the new one after them; every highscore kept
# (the game writes each level's times together, so their order is not compared).
player_file=$home/.local/share/streamflight/data/gamedata/gamedata.txt
levels() { sed -n '/^LEVEL$/,/^HIGHSCORE$/p' | sed '1d;$d'; }
scores() { sed -n '/^HIGHSCORE$/,$p' | sed '1d' | sort; }
[ "$(levels <"$player_file")" = "$(printf '%s\n%s' "$(echo "$played" | levels)" 'data\levels\quick.txt;Quick;10')" ] || {
  cat "$player_file" >&2; fail "the upgrade's level list in the player's file"
}
[ "$(scores <"$player_file")" = "$(echo "$played" | scores)" ] || { cat "$player_file" >&2; fail "highscores changed by the upgrade"; }
say "upgrade: the new level is in the player's list, every highscore kept"

# Removed: every file of the package is gone, the player's files stay.
in_root dpkg-query -L streamflight >"$work/files"
apt_get remove streamflight >"$work/remove.log" 2>&1 || { tail -n 20 "$work/remove.log" >&2; fail "apt-get remove"; }
# Shared folders such as /usr/share/applications stay; everything else of the package goes.
left=$(while read -r path; do
  if [ -L "$root$path" ] || { [ -e "$root$path" ] && [ ! -d "$root$path" ]; } ||
     { [ -d "$root$path" ] && [[ $path == *streamflight* ]]; }; then
    echo "$path"
  fi
done <"$work/files")
[ -z "$left" ] || fail "left behind by apt-get remove: $(echo "$left" | head -n 5)"
for f in "${user_files[@]}"; do [ -f "$home/$f" ] || fail "apt-get remove took $f"; done
say "removed: no file of the package left, the player's files kept"
say "passed in $(( $(date +%s) - started )) s"
