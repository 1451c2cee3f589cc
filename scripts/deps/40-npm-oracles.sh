#!/usr/bin/env bash
# Node packages for the CSS and JavaScript lexer oracles and corpora: the
# reference tokenizers (acorn, css-tree with its mdn-data syntax tables) and the
# libraries whose scripts and style sheets the tests and benchmarks scan (older
# scripts and the module builds of newer libraries); and the HTML element data that
# scripts/gen-weblang-tables.py reads; and the minifiers the formatter benchmark runs
# beside ours (esbuild, terser, csso).
# Installed into build/npm under the repository (never committed). Quick when
# the pinned set is already there.
set -euo pipefail
root=${VELMORA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
prefix="$root/build/npm"
packages=(
    acorn@8.15.0
    css-tree@3.1.0
    jquery@3.7.1
    underscore@1.13.7
    lodash@4.17.21
    bootstrap3@npm:bootstrap@3.4.1
    bootstrap5@npm:bootstrap@5.3.3
    font-awesome@4.7.0
    bulma@1.0.2
    marked@18.4.1
    lit-html@3.3.3
    ky@1.14.3
    idb@8.0.4
    html-tag-names@2.1.0
    html-element-attributes@3.5.0
    @webref/elements@2.9.0
    esbuild@0.28.2
    terser@5.51.4
    csso@5.0.5
)
stamp="$prefix/.velmora-oracles"
want=$(printf '%s\n' "${packages[@]}")
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    exit 0
fi

if ! command -v npm >/dev/null 2>&1; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "40-npm-oracles: installing npm"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
        --no-install-recommends nodejs npm >/dev/null
fi

mkdir -p "$prefix"
[ -f "$prefix/package.json" ] || echo '{"private": true}' >"$prefix/package.json"
echo "40-npm-oracles: installing node packages into $prefix"
npm install --prefix "$prefix" --no-audit --no-fund --loglevel=error --ignore-scripts \
    "${packages[@]}"
echo "$want" >"$stamp"
