#!/usr/bin/env python3
"""Writes the VBScript, SQL, Perl, Java, C#, Python and Ruby code libraries into the
folder given as the first argument, from the editor lexers' keyword lists that
lexer-words prints (read from standard input): one "Keywords" category per language;
SQL's keywords and its SQL*Plus commands are split by initial letter, one level deeper,
because SQL inserts its words from the third level."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from libraryxml import (PIC_GROUP, PIC_GROUP_OPEN, PIC_KEYWORD, group,  # noqa: E402
                        item, letter_groups, part, write_library)

FILES = [
    ("VBScript", "codelib_vb.xml"),
    ("SQL", "codelib_sql.xml"),
    ("Perl", "codelib_perl.xml"),
    ("Java", "codelib_java.xml"),
    ("C#", "codelib_csharp.xml"),
    ("Python", "codelib_python.xml"),
    ("Ruby", "codelib_ruby.xml"),
]
SQL_SETS = {1: "Keywords", 4: "SQL*Plus Commands"}


def sorted_words(words):
    return sorted(set(words), key=lambda w: (w.lower(), w))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    lists = {}
    for line in sys.stdin:
        language, number, words = line.rstrip("\n").split("\t")
        lists.setdefault(language, {})[int(number)] = words.split()
    for language, name in FILES:
        sets = lists.get(language)
        if not sets:
            sys.exit("no keywords for " + language)
        if language == "SQL":
            groups = []
            for number, caption in SQL_SETS.items():
                # "~" marks where a SQL*Plus command may be cut short.
                words = sorted_words(w.replace("~", "").upper() for w in sets[number])
                letters = letter_groups(item(w, PIC_KEYWORD) for w in words)
                # Third-level nodes are the inserted ones: each letter becomes an element.
                groups.append(group(caption, [
                    ("item", g[1], PIC_GROUP, PIC_GROUP_OPEN,
                     [part(w[1], PIC_KEYWORD) for w in g[4]])
                    for g in letters]))
            nodes = [group("SQL", groups)]
        else:
            words = sorted_words(sets[min(sets)])
            nodes = [group(language, [group("Keywords",
                                            [item(w, PIC_KEYWORD) for w in words])])]
        write_library(os.path.join(sys.argv[1], name), nodes)


if __name__ == "__main__":
    main()
