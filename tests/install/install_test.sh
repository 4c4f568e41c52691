#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and uses the installed program
# from another folder, without a display: every file in its place, `export`
# writes the five files; the desktop entry, the AppStream metadata and the
# manual page are valid, and the icons are the logo's pixels.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/stage" cmake --install "$build_dir" --prefix /usr >/dev/null
prefix="$scratch/stage/usr"

icon_sizes=(16 32 48 64 128 256)
files=(bin/tessora share/tessora/logo.png share/applications/tessora.desktop share/man/man1/tessora.1.gz
       share/metainfo/tessora.metainfo.xml share/icons/hicolor/scalable/apps/tessora.svg
       share/doc/tessora/copyright)
for size in "${icon_sizes[@]}"; do
  files+=("share/icons/hicolor/${size}x${size}/apps/tessora.png")
done
for file in "${files[@]}"; do
  [[ -f "$prefix/$file" ]] || fail "$file was not installed"
done
[[ -x "$prefix/bin/tessora" ]] || fail "bin/tessora is not executable"
for file in share/doc/tessora/changelog.Debian.gz share/lintian; do
  [[ ! -e "$prefix/$file" ]] || fail "$file is for the .deb only, but was installed"
done
for size in "${icon_sizes[@]}"; do
  description=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/tessora.png")
  [[ "$description" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
    fail "the ${size} px icon is: $description"
done

# The scalable icon drawn at the logo's size and at ten times it is the logo
# with each pixel a sharp square: not one pixel differs.
logo_side=$(identify -format %w "$source_dir/assets/logo.png")
for factor in 1 10; do
  side=$((logo_side * factor))
  rsvg-convert -w "$side" -h "$side" "$prefix/share/icons/hicolor/scalable/apps/tessora.svg" -o "$scratch/svg.png" ||
    fail "rsvg-convert could not draw the scalable icon"
  convert "$source_dir/assets/logo.png" -scale "$((factor * 100))%" "PNG32:$scratch/logo.png"
  differing=$(compare -metric AE "$scratch/svg.png" "$scratch/logo.png" null: 2>&1) || true
  [[ "$differing" == 0 ]] || fail "the scalable icon at $side px differs from the logo in $differing pixels"
done

# Compressed as Debian wants: the greatest compression and no name or time in
# the header, so the same page gives the same bytes.
gzip -9n -c "$build_dir/doc/tessora.1" | cmp -s - "$prefix/share/man/man1/tessora.1.gz" ||
  fail "tessora.1.gz is not the manual page compressed with gzip -9n"
version=$(sed -n 's/^project(tessora VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
grep -q "\"tessora $version\"" "$build_dir/doc/tessora.1" || fail "the manual page does not name version $version"

appstreamcli validate --no-net "$prefix/share/metainfo/tessora.metainfo.xml" >"$scratch/appstream.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$scratch/appstream.txt")"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' \
               "$prefix/share/metainfo/tessora.metainfo.xml")
[[ -f "$prefix/share/applications/$launchable" ]] || fail "the metadata launches '$launchable', which is not installed"

desktop-file-validate "$prefix/share/applications/tessora.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tessora %f' "$prefix/share/applications/tessora.desktop" || fail "Exec line"
warnings=$(MANWIDTH=80 man -l --warnings "$prefix/share/man/man1/tessora.1.gz" 2>&1 >/dev/null)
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
