#!/bin/sh
# The installed game stands alone: installed into a prefix, and that prefix copied elsewhere,
# it prints its version and runs and saves from another working folder and HOME, and opens no
# file of the source or the build tree on the way (checked with strace when it is there).
#   installed_game_test.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$1 source=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "installed_game_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
for file in bin/busline share/busline/config/settings.json share/busline/vehicles/bus1.json \
            share/busline/levels/green/level01.json share/applications/org.busline.game.desktop \
            share/metainfo/org.busline.game.metainfo.xml share/icons/hicolor/scalable/apps/org.busline.game.svg; do
  [ -f "$work/prefix/$file" ] || fail "the install has no $file"
done
cp -a "$work/prefix" "$work/copied"

for prefix in "$work/prefix" "$work/copied"; do
  home="$work/home"
  mkdir -p "$home"
  out=$(cd "$home" && env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/busline" --version) || fail "--version failed"
  [ "$out" = "busline $version" ] || fail "--version printed '$out', not 'busline $version'"
  (cd "$home" && env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/busline" --headless --seconds 1 >/dev/null 2>"$work/log") ||
    { cat "$work/log" >&2; fail "$prefix/bin/busline --headless --seconds 1 failed"; }
  [ -s "$home/.local/share/busline/store.sqlite" ] || fail "the run from $prefix saved nothing in HOME"
  rm -rf "$home"
done

if command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
  home="$work/home"
  mkdir -p "$home"
  # The leak checker of the sanitised build cannot run under ptrace.
  (cd "$home" && env -u XDG_DATA_HOME HOME="$home" ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=file -o "$work/trace" \
     "$work/copied/bin/busline" --headless --seconds 1 >/dev/null 2>&1) || fail "the traced run failed"
  if grep -F -e "\"$source/" -e "\"$build/" "$work/trace" >&2; then
    fail "the installed game opened files of the source or build tree (above)"
  fi
  grep -q -F "\"$work/copied/share/busline/config/settings.json\"" "$work/trace" ||
    fail "the copied game did not read its own share/busline"
fi
