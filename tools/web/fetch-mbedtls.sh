#!/usr/bin/env bash
# Fetches Debian's mbedTLS source package into DIR and unpacks it as DIR/mbedtls, without touching
# the system's apt state: a sources list, package lists and cache of our own, and no locks. Then
# puts the web build's own configuration (mbedtls-config.h beside this script) in place of the
# source's, on every run, so a changed configuration reaches an earlier fetch.
#   tools/web/fetch-mbedtls.sh DIR
set -euo pipefail

dir="$(mkdir -p "$1" && cd "$1" && pwd)"
config="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/mbedtls-config.h"

install_config() {
    local target="$dir/mbedtls/include/mbedtls/config.h"
    cmp -s "$config" "$target" || cp "$config" "$target"
}
if [ -f "$dir/mbedtls/CMakeLists.txt" ]; then
    install_config
    exit 0
fi

# The machine's own Debian mirror: the first one its apt sources name for bookworm's main suite
# (one-line sources.list entries or deb822 .sources files).
mirror() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" && $0 ~ / bookworm / && $0 ~ / main/ {
            for (i = 2; i <= NF; ++i) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
            /(^|\n)Suites:[^\n]*bookworm( |\n|$)/ && /(^|\n)Components:[^\n]*main/ {
                for (i = 1; i <= NF; ++i) if ($i ~ /^URIs:/) { split($i, w, " "); print w[2]; exit } }' "$file"
    done
}
uri="$(mirror | head -n 1)"
if [ -z "$uri" ]; then
    echo "fetch-mbedtls: no Debian bookworm mirror in the apt sources of this machine" >&2
    exit 1
fi

apt_dir="$dir/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
echo "deb-src $uri bookworm main" >"$apt_dir/sources.list"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" -qq update
work="$dir/source"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only mbedtls >/dev/null)
orig="$(find "$work" -maxdepth 1 -name 'mbedtls_*.orig.tar.*' | head -n 1)"
[ -n "$orig" ] || { echo "fetch-mbedtls: no source package came" >&2; exit 1; }
rm -rf "$dir/mbedtls.tmp"
mkdir -p "$dir/mbedtls.tmp"
tar -xf "$orig" -C "$dir/mbedtls.tmp" --strip-components=1
rm -rf "$dir/mbedtls"
mv "$dir/mbedtls.tmp" "$dir/mbedtls"
install_config
