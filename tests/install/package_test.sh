#!/usr/bin/env bash
# Builds the .deb with CPack and checks it: Depends filled from the shared
# libraries, every file under /usr, the changelog's version the package's, and
# nothing lintian calls an error or a warning. With TESSORA_DPKG_TEST=1 (as
# root, on a machine that may be changed) it is also installed with dpkg, its
# command run from another folder, and removed again.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build_dir=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build_dir" && cpack -G DEB -B "$scratch/package" >/dev/null) || fail "cpack"
deb=$(ls "$scratch"/package/tessora_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libfreeimage libgtk-3 libc6 fonts-dejavu-core; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/tessora ./usr/share/tessora/logo.png ./usr/share/applications/tessora.desktop \
            ./usr/share/man/man1/tessora.1.gz ./usr/share/icons/hicolor/48x48/apps/tessora.png \
            ./usr/share/icons/hicolor/256x256/apps/tessora.png ./usr/share/icons/hicolor/scalable/apps/tessora.svg \
            ./usr/share/metainfo/tessora.metainfo.xml ./usr/share/doc/tessora/copyright \
            ./usr/share/doc/tessora/changelog.Debian.gz ./usr/share/lintian/overrides/tessora; do
  grep -qx "$file" <<<"$contents" || fail "$file is not in the package"
done
if grep -v '^\./usr/' <<<"$contents" | grep -qv '^\./$'; then
  fail "files outside /usr: $(grep -v '^\./usr/' <<<"$contents")"
fi

# A new version needs its changelog entry first.
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tessora/changelog.Debian.gz >"$scratch/changelog.gz"
first_line=$(zcat "$scratch/changelog.gz" | head -n 1)
[[ "$first_line" == "tessora ($version) "* ]] || fail "the changelog starts with '$first_line', not version $version"

lintian --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>&1 || fail "lintian: $(cat "$scratch/lintian.txt")"

if [[ "${TESSORA_DPKG_TEST:-}" != 1 ]]; then
  echo "package OK (set TESSORA_DPKG_TEST=1 to install it with dpkg as well)"
  exit 0
fi
[[ $(id -u) -eq 0 ]] || fail "TESSORA_DPKG_TEST=1 needs root"
if dpkg-query -W -f='${Status}' tessora 2>/dev/null | grep -q 'install ok installed'; then
  fail "a tessora package is installed already; not touching it"
fi
dpkg -i "$deb" >/dev/null || { dpkg -r tessora >/dev/null 2>&1 || true; fail "dpkg -i"; }
cleanup_package() { dpkg -r tessora >/dev/null 2>&1 || true; rm -rf "$scratch"; }
trap cleanup_package EXIT
mkdir "$scratch/work"
cp /usr/share/tessora/logo.png "$scratch/work/picture.png"
(cd / && env -u DISPLAY tessora export --size 4 "$scratch/work/picture.png") || fail "installed tessora export"
[[ -f "$scratch/work/picture_16.png" ]] || fail "installed tessora export wrote nothing"
dpkg -r tessora >/dev/null || fail "dpkg -r"
[[ ! -e /usr/bin/tessora && ! -e /usr/share/tessora ]] || fail "files left after dpkg -r"
echo "package installed, ran and removed OK"
