#!/usr/bin/env bash
# Builds the Debian package of the built program: the binary, its desktop entry (the handler of
# orvane:// links), the icons in hicolor and the AppStream metainfo, with the shared libraries
# it needs declared as dependencies (dpkg-shlibdeps). Prints the package's path.
#
#   scripts/package.sh [OUTPUT_FOLDER]      (default: $BUILD/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
out=${1:-$build/package}
binary=$build/host/orvane
[[ -x $binary ]] || { echo "package: $binary is not built yet (make build)" >&2; exit 1; }

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
app_id=$(cache ORVANE_APP_ID)
version=$(cache ORVANE_VERSION)
arch=$(dpkg --print-architecture)
date=$(git -C "$root" log -1 --format=%cs 2>/dev/null || date -u +%F)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/debian/orvane
share=$stage/usr/share

install -D -m 0755 -s "$binary" "$stage/usr/bin/orvane"
mkdir -p "$share/applications"
sed -e 's|@EXEC@|orvane|' "$root/host/orvane.desktop.in" >"$share/applications/$app_id.desktop"
for size in 32 128 256; do
  src=$root/host/icons/${size}x${size}.png
  [[ $size == 256 ]] && src=$root/host/icons/128x128@2x.png
  install -D -m 0644 "$src" "$share/icons/hicolor/${size}x${size}/apps/orvane.png"
done
install -D -m 0644 "$root/host/icons/orvane.svg" "$share/icons/hicolor/scalable/apps/orvane.svg"
mkdir -p "$share/metainfo"
sed -e "s/@VERSION@/$version/; s/@DATE@/$date/" "$root/packaging/app.orvane.desktop.metainfo.xml" \
  >"$share/metainfo/$app_id.metainfo.xml"

appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" >&2
desktop-file-validate "$share/applications/$app_id.desktop" >&2

# dpkg-shlibdeps reads the source package's control file; a minimal one will do.
printf 'Source: orvane\n\nPackage: orvane\nArchitecture: any\n' >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O debian/orvane/usr/bin/orvane 2>/dev/null | sed -n "s/^shlibs:Depends=//p")

mkdir -p "$stage/DEBIAN"
sed -e "s/@VERSION@/$version/; s/@ARCH@/$arch/; s/@SHLIBS@/$shlibs/" \
  -e "s/@SIZE@/$(du -sk --exclude=DEBIAN "$stage" | cut -f1)/" \
  "$root/packaging/control.in" >"$stage/DEBIAN/control"

mkdir -p "$out"
deb=$out/orvane_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >&2
echo "$deb"
