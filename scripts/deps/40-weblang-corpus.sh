#!/usr/bin/env bash
# Unpacks the Debian packages whose pages and templates the web lexer benchmark scans
# (bench-weblang) into build/corpus/weblang/<package>/. Quick when already done.
set -euo pipefail
root=${VELMORA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
dest="$root/build/corpus/weblang"
packages=(dokuwiki roundcube-core)

mkdir -p "$dest/debs"
for pkg in "${packages[@]}"; do
    [ -f "$dest/$pkg/.unpacked" ] && continue
    (cd "$dest/debs" && apt-get download -q "$pkg" >/dev/null 2>&1) || {
        # Package lists may be missing on a fresh machine.
        apt-get update -qq >/dev/null 2>&1 || true
        (cd "$dest/debs" && apt-get download -q "$pkg" >/dev/null)
    }
    deb=$(ls -t "$dest"/debs/"${pkg}"_*.deb | head -n 1)
    rm -rf "${dest:?}/$pkg"
    mkdir -p "$dest/$pkg"
    dpkg -x "$deb" "$dest/$pkg"
    touch "$dest/$pkg/.unpacked"
done
