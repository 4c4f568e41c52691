#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and uses the installed program
# from another folder, without a display: every file in its place, `export`
# writes the five files, the desktop entry and the manual page are valid.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/stage" cmake --install "$build_dir" --prefix /usr >/dev/null
prefix="$scratch/stage/usr"

for file in bin/tessora share/tessora/logo.png share/applications/tessora.desktop share/man/man1/tessora.1 \
            share/icons/hicolor/48x48/apps/tessora.png share/icons/hicolor/256x256/apps/tessora.png; do
  [[ -f "$prefix/$file" ]] || fail "$file was not installed"
done
[[ -x "$prefix/bin/tessora" ]] || fail "bin/tessora is not executable"
for size in 48 256; do
  description=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/tessora.png")
  [[ "$description" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
    fail "the ${size} px icon is: $description"
done

desktop-file-validate "$prefix/share/applications/tessora.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tessora %f' "$prefix/share/applications/tessora.desktop" || fail "Exec line"
warnings=$(MANWIDTH=80 man -l --warnings "$prefix/share/man/man1/tessora.1" 2>&1 >/dev/null)
[[ -z "$warnings" ]] || fail "man -l --warnings: $warnings"

# From another folder, with no display at all.
mkdir "$scratch/work" "$scratch/elsewhere"
cp "$source_dir/assets/logo.png" "$scratch/work/my.logo.png"
cd "$scratch/elsewhere"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY)
"${no_display[@]}" "$prefix/bin/tessora" export --size 8 --select 4,4,36,36 "$scratch/work/my.logo.png" ||
  fail "export exited with $?"
for factor in 1 2 4 8 16; do
  side=$((8 * factor))
  description=$(file -b "$scratch/work/my.logo_$factor.png")
  [[ "$description" == "PNG image data, $side x $side,"* ]] || fail "my.logo_$factor.png is: $description"
done
[[ -z "$(ls -A "$scratch/elsewhere")" ]] || fail "files were written into the working folder"

status=0
"${no_display[@]}" "$prefix/bin/tessora" a.png b.png 2>"$scratch/usage.txt" || status=$?
[[ $status -eq 2 ]] || fail "two pictures: exit code $status, not 2"
grep -q 'b.png' "$scratch/usage.txt" || fail "two pictures: $(cat "$scratch/usage.txt")"

version=$("${no_display[@]}" "$prefix/bin/tessora" --version)
[[ "$version" == "tessora "* ]] || fail "--version printed: $version"
echo "installed program OK"
