#!/usr/bin/env bash
# Builds the Debian package of the built program: the binary, its desktop entry (the handler of
# orvane:// links), the icons in hicolor and the AppStream metainfo, with the shared libraries
# it needs declared as dependencies (dpkg-shlibdeps). The program is built first (in $BUILD) with
# the service's origins compiled in. Files get fixed modes whatever the umask (0755 for folders and
# the executable, 0644 otherwise). Prints the package's path.
#
#   API_BASE_URL=https://… WEB_BASE_URL=https://… scripts/package.sh [OUTPUT_FOLDER]
#                                           (default: $BUILD/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/service-origins.sh"
check_service_origins package
umask 022
build=${BUILD:-$root/build}
out=${1:-$build/package}
binary=$build/host/orvane
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  "-DORVANE_API_BASE_URL=$API_BASE_URL" "-DORVANE_WEB_BASE_URL=$WEB_BASE_URL" >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target orvane >&2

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

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/orvane"

mkdir -p "$stage/DEBIAN"
sed -e "s/@VERSION@/$version/; s/@ARCH@/$arch/; s/@SHLIBS@/$shlibs/" \
  -e "s/@SIZE@/$(du -sk --exclude=DEBIAN "$stage" | cut -f1)/" \
  "$root/packaging/control.in" >"$stage/DEBIAN/control"

mkdir -p "$out"
deb=$out/orvane_${version}_${arch}.deb
chmod 0755 "$stage/DEBIAN"
chmod 0644 "$stage/DEBIAN/control"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >&2
chmod 0644 "$deb"
echo "$deb"
