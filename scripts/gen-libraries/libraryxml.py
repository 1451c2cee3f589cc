"""The code-library file format for the Python-side generators (as libraryxml.php): one
element per tree node ("group" for categories, "item" for elements, "part" for their
parts) with the value shown and inserted and its pictures, numbers of the panel's image
list."""
from xml.sax.saxutils import quoteattr

PIC_GROUP = 0
PIC_GROUP_OPEN = 1
PIC_FUNCTION = 2
PIC_KEYWORD = 3
PIC_TAG = 4
PIC_ATTRIBUTE = 5
PIC_PROPERTY = 6


def group(value, children):
    return ("group", value, PIC_GROUP, PIC_GROUP_OPEN, children)


def item(value, picture, parts=()):
    return ("item", value, picture, picture, list(parts))


def part(value, picture):
    return ("part", value, picture, picture, [])


def letter_groups(items):
    """Items sorted by value, split into one category per initial letter ("A", "B", ...)."""
    groups = {}
    for node in sorted(items, key=lambda n: n[1].lower()):
        first = node[1][:1].upper()
        groups.setdefault(first if first.isalpha() else "#", []).append(node)
    return [group(k, v) for k, v in sorted(groups.items())]


def _node_xml(node, depth, lines):
    element, value, image, selected, children = node
    attrs = 'value=%s imageindex="%d" selectedindex="%d" stateindex="-1"' % (
        quoteattr(value), image, selected)
    indent = " " * depth
    if not children:
        lines.append("%s<%s %s/>" % (indent, element, attrs))
        return
    lines.append("%s<%s %s>" % (indent, element, attrs))
    for child in children:
        _node_xml(child, depth + 1, lines)
    lines.append("%s</%s>" % (indent, element))


def write_library(path, nodes):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<codelibrary>"]
    for node in nodes:
        _node_xml(node, 1, lines)
    lines.append("</codelibrary>")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
