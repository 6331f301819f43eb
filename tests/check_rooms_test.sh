#!/bin/sh
# The room check passes on the source tree and fails on a tree with an arrow back up
# and on one with a folder on no floor. Usage: check_rooms_test.sh SOURCE_DIR WORK_DIR
set -u
source_dir=$1
work=$2
checker="$source_dir/scripts/check_rooms.py"
python3 "$checker" "$source_dir" || { echo "the source tree's rooms do not check"; exit 1; }

rm -rf "$work" && mkdir -p "$work/up/foundation" "$work/up/flow" "$work/stray/foundation" "$work/stray/attic"
printf '#include "flow/driver.hpp"\n' > "$work/up/foundation/maths.hpp"
printf '#include "foundation/maths.hpp"\n' > "$work/up/flow/driver.hpp"
python3 "$checker" "$work/up" > "$work/up.txt"
[ $? -eq 1 ] && grep -q 'arrow back up: foundation/' "$work/up.txt" || { echo "an arrow back up passed"; cat "$work/up.txt"; exit 1; }

printf '\n' > "$work/stray/attic/old.cpp"
python3 "$checker" "$work/stray" > "$work/stray.txt"
[ $? -eq 2 ] && grep -q attic "$work/stray.txt" || { echo "a folder on no floor passed"; cat "$work/stray.txt"; exit 1; }
echo "rooms check"
