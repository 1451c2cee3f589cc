#!/usr/bin/env bash
# The HTML pages and templates of two Debian packages, which the formatter checks
# run over (build/webtrees). The larger trees the benchmarks use are unpacked
# only by hand (scripts/unpack-web-trees).
set -euo pipefail
root=${VELMORA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
"$root/scripts/unpack-web-trees" "$root/build/webtrees" dokuwiki roundcube-core >/dev/null
