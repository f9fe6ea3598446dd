#!/usr/bin/env bash
# Builds a release of the self-updating form (see docs/releases.md): the program built with the
# packaged public key, the archive exactly as the updater installs it (one top-level folder,
# "Orvane", holding the executable), its minisign signature and the release feed, latest.json.
#
#   RELEASE_KEY=/path/to/minisign.key scripts/release.sh [OUTPUT_FOLDER]   (default: build-release/out)
#
#   RELEASE_KEY         the minisign secret key that signs the archive (required; never in the repository)
#   RELEASE_PUBLIC_KEY  the public key file the program carries (default: the signing key's own;
#                       a key rotation's bridging release names the new one)
#   RELEASE_URL         where the archive will be downloaded from (default: https://downloads.example)
#   RELEASE_VERSION     the version (default: the project's); RELEASE_NOTES the feed's notes
#   RELEASE_BUILD       the build folder of the release program (default: build-release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
  "-DORVANE_UPDATER_PUBLIC_KEY=$(base64 -w0 "$public_key")" "${version_setting[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target orvane >&2
version=$(sed -n 's/^ORVANE_VERSION:STRING=//p' "$build/CMakeCache.txt")

target=linux-$(uname -m)
name=orvane-$version-$target.tar.gz
mkdir -p "$work/stage/Orvane" "$out"
install -m 0755 -s "$build/host/orvane" "$work/stage/Orvane/orvane"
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
echo "$out"
