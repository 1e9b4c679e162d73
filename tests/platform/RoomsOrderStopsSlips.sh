#!/usr/bin/env bash
# Each of the three things that keep the platform's rooms in their order stops a slip that
# only it stops. A small copy of the project is configured in a temporary folder, with the
# project's own top-level and src/ build files and rooms of one small unit each; it builds,
# and the order's check passes on it. Then, one at a time, a slip is planted in the first room
# against the last one, and the build or the check must fail, naming it:
#   - a call into the later room, declared by hand: only the whole-archive link finds it;
#   - a header of the room that no source includes, including the later room's: only the
#     "alone" unit's includes bring it to the compiler;
#   - a source in a sub-folder of the room that includes the later room: only the recursive
#     glob of the room's sources compiles it.
# Nothing is installed and nothing is left: the copy and its build go when the test ends.
# Usage: RoomsOrderStopsSlips.sh SOURCE CMAKE GENERATOR MAKE_PROGRAM CXX_COMPILER
set -uo pipefail
# The linker's messages are read: in its own words and quotes.
export LC_ALL=C
source=$1 cmake=$2 generator=$3 ninja=$4 compiler=$5
if [ "$generator" != Ninja ]; then
  echo "FAILED: the order's check reads Ninja's dependency records; configure with -G Ninja." >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
fail() { echo "FAILED: $*"; echo "output:"; printf '%s\n' "$output"; exit 1; }
tree=$work/tree build=$work/build

# The rooms, in their order, as src/CMakeLists.txt names them.
read -ra rooms < <(sed -n 's/^set(TREMOL_PLATFORM_ROOMS \([a-z ]*\) CACHE.*/\1/p' "$source/src/CMakeLists.txt")
[ "${#rooms[@]}" -ge 2 ] || { output="" fail "no rooms found in src/CMakeLists.txt"; }
first=${rooms[0]} last=${rooms[-1]}

mkdir -p "$tree/src/setup" "$tree/src/app"
cp "$source/CMakeLists.txt" "$tree/"
cp "$source/src/CMakeLists.txt" "$tree/src/"
: >"$tree/src/setup/CMakeLists.txt"
: >"$tree/src/app/CMakeLists.txt"
for room in "${rooms[@]}"; do
  mkdir -p "$tree/src/platform/$room"
  printf '#pragma once\nint %sValue();\n' "$room" >"$tree/src/platform/$room/Unit.h"
  printf '#include "platform/%s/Unit.h"\nint %sValue() { return 1; }\n' "$room" "$room" >"$tree/src/platform/$room/Unit.cpp"
done

# Builds every room's "alone" program; sets output, and fails where the build does.
build_rooms() {
  local targets=() room
  for room in "${rooms[@]}"; do
    targets+=("platform_${room}_alone")
  done
  output=$("$ninja" -C "$build" "${targets[@]}" 2>&1)
}
# The order's check on the copy, with the objects the build has now; sets output.
check_order() {
  local objects=$work/objects.cmake room
  : >"$objects"
  for room in "${rooms[@]}"; do
    printf 'set(OBJECTS_%s "%s")\n' "$room" "$("$ninja" -C "$build" -t targets all \
      | sed -n "s#^\\(src/CMakeFiles/platform_${room}\\(_alone\\)\\?\\.dir/[^:]*\\.o\\): .*#$build/\\1#p" \
      | paste -sd';')" >>"$objects"
  done
  output=$("$cmake" -DSOURCE="$tree/src" "-DROOMS=$(IFS=";"; echo "${rooms[*]}")" -DBUILD="$build" -DGENERATOR=Ninja \
             -DNINJA="$ninja" -DOBJECTS="$objects" -P "$source/tests/platform/RoomsIncludeOneWay.cmake" 2>&1)
}

output=$("$cmake" -S "$tree" -B "$build" -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DCMAKE_CXX_COMPILER="$compiler" \
           -DTREMOL_TESTS=OFF -DTREMOL_BENCH=OFF 2>&1) || fail "the copy does not configure"
build_rooms || fail "the copy without a slip does not build"
check_order || fail "the order's check fails on the copy without a slip"

# Plants a slip (a file of the first room, its text), builds, and leaves the output.
plant() {
  mkdir -p "$(dirname "$tree/src/platform/$first/$1")"
  printf '%b' "$2" >"$tree/src/platform/$first/$1"
  build_rooms
}
take_out() {
  rm -rf "$tree/src/platform/$first/${1%%/*}"
}

plant CallsALaterRoom.cpp "int ${last}Value();\nint CallsALaterRoom() { return ${last}Value(); }\n" \
  && fail "a hand-declared call into the room $last links in the room $first"
[[ $output == *"undefined reference to \`${last}Value()'"* ]] || fail "the link does not name the call into $last"
take_out CallsALaterRoom.cpp

plant IncludedByNone.h "#pragma once\n#include \"platform/$last/Unit.h\"\n" \
  || fail "the copy with an unincluded header does not build"
check_order && fail "a header that no source includes reaches the room $last unseen"
[[ $output == *"platform_${first}_alone.cpp.o (room $first) reaches $tree/src/platform/$last/Unit.h"* ]] \
  || fail "the check does not name the header's reach into $last"
take_out IncludedByNone.h

plant deeper/ReachesALaterRoom.cpp "#include \"platform/$last/Unit.h\"\nint ReachesALaterRoom() { return 2; }\n" \
  || fail "the copy with a source in a sub-folder does not build"
check_order && fail "a source in a sub-folder of the room $first reaches the room $last unseen"
[[ $output == *"deeper/ReachesALaterRoom.cpp.o (room $first) reaches $tree/src/platform/$last/Unit.h"* ]] \
  || fail "the check does not name the sub-folder source's reach into $last"
echo "passed"
