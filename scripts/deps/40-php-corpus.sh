#!/usr/bin/env bash
# Unpacks the PHP sources of a few Debian packages into build/corpus/php, the
# real-world input of the PHP lexer's oracle test and benchmark. Nothing is
# installed: each package is fetched with apt-get download and opened with
# dpkg -x. A stamp file naming the package set makes a second run a no-op.
set -euo pipefail
root=${VELMORA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
dest="$root/build/corpus/php"
packages=(php-symfony-console php-pear phpunit php-twig php-composer-semver php-getid3 dokuwiki)
stamp="$dest/.packages"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]}" ]; then
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(
    cd "$work"
    if ! apt-get download "${packages[@]}" >/dev/null 2>&1; then
        apt-get update -qq
        apt-get download "${packages[@]}" >/dev/null
    fi
)
rm -rf "$dest"
mkdir -p "$dest"
for deb in "$work"/*.deb; do
    dpkg -x "$deb" "$work/root"
done
# Keep only the PHP sources; documentation and data files are not lexer input.
(cd "$work/root" && find . -type f -name '*.php' -print0 |
    tar --null -T - -cf -) | tar -C "$dest" -xf -
echo "${packages[*]}" > "$stamp"
echo "php-corpus: $(find "$dest" -name '*.php' | wc -l) files in $dest"
