#!/usr/bin/env bash
# Builds a release of the self-updating form (see docs/releases.md): the program built with the
# packaged public key, the archive exactly as the updater installs it (one top-level folder,
# "Orvane", holding the executable and .orvane-manifest, the list of everything the release puts
# in that folder, without which the updater will not replace it), its minisign signature and the
# release feed, latest.json. Every file gets a fixed mode whatever the umask: 0755 for folders and
# the executable, 0644 otherwise.
#
#   API_BASE_URL=https://… WEB_BASE_URL=https://… RELEASE_KEY=/path/to/minisign.key \
#     scripts/release.sh [OUTPUT_FOLDER]   (default: build-release/out)
#
#   API_BASE_URL, WEB_BASE_URL  the service's origins, compiled in (required; HTTPS, or HTTP on loopback)
#   RELEASE_KEY         the minisign secret key that signs the archive (required; never in the repository)
#   RELEASE_PUBLIC_KEY  the public key file the program carries (default: the signing key's own;
#                       a key rotation's bridging release names the new one)
#   RELEASE_URL         where the archive will be downloaded from (default: https://downloads.example)
#   RELEASE_VERSION     the version (default: the project's); RELEASE_NOTES the feed's notes
#   RELEASE_BUILD       the build folder of the release program (default: build-release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/service-origins.sh"
check_service_origins release
umask 022
key=${RELEASE_KEY:?"release: set RELEASE_KEY to the minisign secret key file"}
[[ -f $key ]] || { echo "release: $key does not exist" >&2; exit 1; }
build=${RELEASE_BUILD:-$root/build-release}
out=${1:-$build/out}
url=${RELEASE_URL:-https://downloads.example}
jobs=${JOBS:-2}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

public_key=${RELEASE_PUBLIC_KEY:-}
if [[ -z $public_key ]]; then
  public_key=$work/release.pub
  minisign -R -s "$key" -p "$public_key" >/dev/null
fi

version_setting=(-UORVANE_VERSION) # the project's version unless one is given
[[ -n ${RELEASE_VERSION:-} ]] && version_setting=("-DORVANE_VERSION=$RELEASE_VERSION")
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  "-DORVANE_UPDATER_PUBLIC_KEY=$(base64 -w0 "$public_key")" "${version_setting[@]}" \
  "-DORVANE_API_BASE_URL=$API_BASE_URL" "-DORVANE_WEB_BASE_URL=$WEB_BASE_URL" >/dev/null
cmake --build "$build" -j "$jobs" --target orvane >&2
version=$(sed -n 's/^ORVANE_VERSION:STRING=//p' "$build/CMakeCache.txt")

target=linux-$(uname -m)
name=orvane-$version-$target.tar.gz
mkdir -p "$work/stage/Orvane" "$out"
chmod 0755 "$work/stage/Orvane"
install -m 0755 -s "$build/host/orvane" "$work/stage/Orvane/orvane"
# The manifest: every entry of the folder but itself, folders with a trailing "/".
(cd "$work/stage/Orvane" && find . -mindepth 1 ! -name .orvane-manifest \( -type d -printf '%P/\n' -o -printf '%P\n' \) | LC_ALL=C sort) \
  >"$work/stage/Orvane/.orvane-manifest"
chmod 0644 "$work/stage/Orvane/.orvane-manifest"
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
tar -C "$work/stage" --sort=name --owner=0 --group=0 --numeric-owner "--mtime=@$stamp" -cf - Orvane | gzip -n9 >"$out/$name"

rm -f "$out/$name.minisig"
minisign -S -s "$key" -m "$out/$name" -t "orvane $version $target" >&2
minisign -V -p "$public_key" -m "$out/$name" -q >&2

RELEASE_FEED_VERSION=$version RELEASE_FEED_TARGET=$target RELEASE_FEED_URL=${url%/}/$name \
  RELEASE_FEED_SIGNATURE=$(base64 -w0 "$out/$name.minisig") RELEASE_FEED_NOTES=${RELEASE_NOTES:-"Orvane $version"} \
  node -e '
    const e = process.env;
    const feed = { version: e.RELEASE_FEED_VERSION, notes: e.RELEASE_FEED_NOTES,
      pub_date: new Date().toISOString().replace(/\.\d+Z$/, "Z"),
      platforms: { [e.RELEASE_FEED_TARGET]: { url: e.RELEASE_FEED_URL, signature: e.RELEASE_FEED_SIGNATURE } } };
    process.stdout.write(JSON.stringify(feed, null, 2) + "\n");' >"$out/latest.json"
chmod 0644 "$out/$name" "$out/$name.minisig" "$out/latest.json"
echo "$out"
