#!/usr/bin/env python3
"""Generates src/weblang/vmwebphpwordtabledata.cpp, the PHP keyword and
built-in function table, from the word listing in the design documents and
from the installed php.

Usage: gen-php-words.py LISTING.md [OUTPUT.cpp]

LISTING.md is the markdown document that holds the keyword table (rows of
'| id | "word" | 4, 5 |' triples) and the comma-separated function listing
that starts after the line mentioning "function entries, in index order".
The output holds the names and masks in index order and a hash-bucket index
(hash = sum of the per-byte word hash values), so the lexer needs no start-up
work. The script checks the counts and version splits it knows and refuses to
write a table that disagrees with them.

The PHP 4 and PHP 5 entries keep their indexes (0..4400), which token ids and
the built-in definitions refer to. The words of the installed php (printed by
scripts/gen-php-words.php: its tokenizer's keywords, the reserved names and
the functions of its extensions) make the newest version: an entry of the
listing that php still has gains that version's bit, and every other word is
appended after index 4400, keywords first, each group in alphabetical order.
"""
import os
import re
import subprocess
import sys

KIND_KEYWORD = 1
KIND_FUNCTION = 8
KIND_MASK = 0xF
PHP4 = 1 << 16
PHP5 = 1 << 17
PHP8 = 1 << 18
CLASSIC_WORDS = 4401
CLASSIC_KEYWORDS = 83
CLASSIC_MAX_HASH = 644
# Keywords of the newer versions after which a plain name follows.
NEW_FLAGS = {'trait': 1, 'enum': 1}
HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'weblang',
                      'vmwebphpwordtable.h')


def word_hash(word):
    h = 0
    for ch in word:
        if 'A' <= ch <= 'Z':
            h += ord(ch) - ord('A') + 1
        elif 'a' <= ch <= 'z':
            h += ord(ch) - ord('a') + 1
        elif '0' <= ch <= '9':
            h += ord(ch) - ord('0') + 27
        elif ch == '_':
            h += 37
        elif ch == '-':
            h += 38
        elif ch == ':':
            h += 39
    return h


def keyword_table(text):
    """The markdown table whose first row is keyword 0, "__CLASS__"."""
    start = text.rindex('\n', 0, text.index('| 0 | "__CLASS__"')) + 1
    rows = []
    for line in text[start:].splitlines():
        if not line.startswith('|'):
            break
        rows.append(line)
    return '\n'.join(rows)


def parse_keywords(table):
    cell = re.compile(r'\|\s*(\d+)\s*\|\s*"([^"]+)"(?:\s*\((\d)\))?\s*\|\s*([45](?:,\s*[45])?)\s*')
    keywords = {}
    for line in table.splitlines():
        if not line.startswith('|'):
            continue
        for m in cell.finditer(line):
            idx, word, flag, versions = int(m.group(1)), m.group(2), m.group(3), m.group(4)
            mask = KIND_KEYWORD
            if '4' in versions:
                mask |= PHP4
            if '5' in versions:
                mask |= PHP5
            if flag:
                mask |= int(flag) << 30
            keywords[idx] = (word, mask)
    return [keywords[i] for i in sorted(keywords)]


def parse_functions(text):
    marker = 'function entries, in index order'
    start = text.index("\n", text.index(marker)) + 1
    body = []
    for line in text[start:].splitlines():
        if not line.strip():
            if body:
                break
            continue
        body.append(line.strip())
    text = ' '.join(body).rstrip('.')
    entry = re.compile(r'^([A-Za-z0-9_-]+)(?:\s*\[([45])\])?$')
    functions = []
    for item in text.split(','):
        m = entry.match(item.strip())
        if not m:
            raise SystemExit('unreadable function entry: %r' % item)
        only = m.group(2)
        mask = KIND_FUNCTION | (PHP4 if only == '4' else PHP5 if only == '5' else PHP4 | PHP5)
        functions.append((m.group(1), mask))
    return functions


def check(words):
    def count(lo, hi, want):
        return sum(1 for _, m in words[lo:hi] if m & (PHP4 | PHP5) == want)

    expected = [
        (len(words), 4401, 'entries'),
        (count(0, 83, PHP4 | PHP5), 64, 'keywords in both versions'),
        (count(0, 83, PHP5), 17, 'keywords in PHP 5 only'),
        (count(0, 83, PHP4), 2, 'keywords in PHP 4 only'),
        (count(83, 4401, PHP4 | PHP5), 2736, 'functions in both versions'),
        (count(83, 4401, PHP5), 1531, 'functions in PHP 5 only'),
        (count(83, 4401, PHP4), 51, 'functions in PHP 4 only'),
    ]
    for got, want, what in expected:
        if got != want:
            raise SystemExit('%s: %d, expected %d' % (what, got, want))
    for name, idx in (('array_map', 150), ('date_create', 439), ('mysql_connect', 2243),
                      ('preg_match', 3298), ('str_replace', 3876), ('strlen', 3940)):
        if words[idx][0] != name:
            raise SystemExit('%s is not at %d' % (name, idx))
    hashes = [word_hash(w) for w, _ in words]
    if min(hashes) != 14 or max(hashes) != CLASSIC_MAX_HASH:
        raise SystemExit('word hashes span %d..%d' % (min(hashes), max(hashes)))


def installed_words():
    """(keywords, functions) of the installed php, from scripts/gen-php-words.php."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'gen-php-words.php')
    out = subprocess.run(['php', '-d', 'xdebug.mode=off', script], check=True,
                         capture_output=True, text=True).stdout
    keywords, functions = [], []
    for line in out.splitlines():
        kind, word = line.split(' ', 1)
        (keywords if kind == 'k' else functions).append(word)
    if 'match' not in keywords or 'str_contains' not in functions:
        raise SystemExit('the installed php is older than PHP 8')
    return keywords, functions


def add_newest(words, keywords, functions):
    """Marks the listed entries that the installed php has and appends its other words."""
    words = [list(w) for w in words]
    added = []
    for group, kind, lo, hi in ((keywords, KIND_KEYWORD, 0, CLASSIC_KEYWORDS),
                                (functions, KIND_FUNCTION, CLASSIC_KEYWORDS, CLASSIC_WORDS)):
        index = {}
        for i in range(lo, hi):
            index.setdefault(words[i][0].lower(), []).append(i)
        new = []
        for word in group:
            if word.lower() in index:
                for i in index[word.lower()]:
                    words[i][1] |= PHP8
            else:
                new.append(word)
        for word in sorted(new, key=str.lower):
            mask = kind | PHP8
            if kind == KIND_KEYWORD:
                mask |= NEW_FLAGS.get(word, 0) << 30
            added.append([word, mask])
    return [tuple(w) for w in words + added]


def check_header(words):
    """The counts that the header declares as constants must be the generated ones."""
    text = open(HEADER, encoding='utf-8').read()
    want = {'WordCount': len(words), 'MaxHash': max(word_hash(w) for w, _ in words)}
    for name, value in want.items():
        m = re.search(r'static constexpr int %s = (\d+);' % name, text)
        if not m or int(m.group(1)) != value:
            raise SystemExit('set %s = %d in %s' % (name, value, HEADER))
    return want['MaxHash']


def emit(words, out):
    max_hash = check_header(words)
    buckets = [[] for _ in range(max_hash + 1)]
    # Keywords before functions in every bucket, so a keyword wins over a function of the
    # same name whatever their indexes.
    order = sorted(range(len(words)), key=lambda i: (words[i][1] & KIND_MASK != KIND_KEYWORD, i))
    for i in order:
        buckets[word_hash(words[i][0])].append(i)
    lines = []
    add = lines.append
    add('// Generated by scripts/gen-php-words.py; do not edit.')
    add('#include "weblang/vmwebphpwordtable.h"')
    add('')
    add('const char *const VmWebPhpWordTable::names[VmWebPhpWordTable::WordCount] = {')
    for w, _ in words:
        add('    "%s",' % w)
    add('};')
    add('')
    add('const quint8 VmWebPhpWordTable::lengths[VmWebPhpWordTable::WordCount] = {')
    for i in range(0, len(words), 16):
        add('    ' + ' '.join('%d,' % len(w) for w, _ in words[i:i + 16]))
    add('};')
    add('')
    add('const quint32 VmWebPhpWordTable::masks[VmWebPhpWordTable::WordCount] = {')
    for i in range(0, len(words), 6):
        add('    ' + ' '.join('0x%08Xu,' % m for _, m in words[i:i + 6]))
    add('};')
    add('')
    starts = []
    flat = []
    for b in buckets:
        starts.append(len(flat))
        flat.extend(b)
    starts.append(len(flat))
    add('const quint16 VmWebPhpWordTable::bucketStart[VmWebPhpWordTable::MaxHash + 2] = {')
    for i in range(0, len(starts), 12):
        add('    ' + ' '.join('%d,' % s for s in starts[i:i + 12]))
    add('};')
    add('')
    add('const quint16 VmWebPhpWordTable::bucketEntries[VmWebPhpWordTable::WordCount] = {')
    for i in range(0, len(flat), 12):
        add('    ' + ' '.join('%d,' % s for s in flat[i:i + 12]))
    add('};')
    out.write('\n'.join(lines) + '\n')


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    text = open(sys.argv[1], encoding='utf-8').read()
    words = parse_keywords(keyword_table(text)) + parse_functions(text)
    check(words)
    words = add_newest(words, *installed_words())
    if len(sys.argv) == 3:
        with open(sys.argv[2], 'w', encoding='utf-8') as out:
            emit(words, out)
    else:
        emit(words, sys.stdout)


if __name__ == '__main__':
    main()
