#!/usr/bin/env python3
"""Writes the HTML, CSS and JavaScript code libraries into the folder given as the first
argument, from the data the web lexers and code insight already use:

- codelib_html.xml: the elements of HTML 4.01 (transitional and frameset DTDs of Debian's
  w3c-sgml-lib, read by scripts/weblang_dtd.py) and of HTML5 (npm's html-tag-names and
  html-element-attributes, read by scripts/weblang/html5-elements.mjs), each with its
  attributes; an HTML5 element without attributes of its own lists the global ones;
- codelib_css.xml: the CSS lexer's property table (src/weblang/vmwebcsstables.cpp),
  grouped by the CSS level that introduced each property;
- codelib_js.xml: the functions of the JavaScript definitions (data/xmlJavaScript-*.xml):
  the global ones, each built-in object's methods and static functions, and the methods
  of the common browser objects.

Usage: web-libraries.py OUTPUT_FOLDER [npm folder]
"""
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.dirname(HERE)
ROOT = os.path.dirname(SCRIPTS)
sys.path.insert(0, SCRIPTS)
sys.path.insert(0, HERE)

import weblang_dtd  # noqa: E402
from libraryxml import (PIC_ATTRIBUTE, PIC_FUNCTION, PIC_PROPERTY, PIC_TAG,  # noqa: E402
                        group, item, letter_groups, part, write_library)


def html_library(npm):
    dialects = []
    loose, frameset = weblang_dtd.load(1), weblang_dtd.load(2)
    tags = {}
    for dtd in (loose, frameset):
        for tag in dtd.elements:
            tags.setdefault(tag.lower(), set()).update(a.lower() for a in dtd.attrs.get(tag, ()))
    dialects.append(("HTML 4.01", tags))

    out = subprocess.run(["node", os.path.join(SCRIPTS, "weblang", "html5-elements.mjs"), npm],
                         check=True, capture_output=True, text=True).stdout
    html5 = json.loads(out)
    tags5 = {}
    for tag in html5["tags"]:
        tags5[tag] = set(html5["attributes"].get(tag) or html5["global"])
    dialects.append(("HTML5", tags5))

    nodes = []
    for caption, table in dialects:
        items = [item(tag, PIC_TAG, [part(a, PIC_ATTRIBUTE) for a in sorted(attrs)])
                 for tag, attrs in sorted(table.items())]
        nodes.append(group(caption, letter_groups(items)))
    return nodes


def css_library():
    src = open(os.path.join(ROOT, "src", "weblang", "vmwebcsstables.cpp"), encoding="utf-8").read()
    names = re.search(r"PropertyNames\[PropertyCount\]\s*=\s*\{(.*?)\};", src, re.S).group(1)
    flags = re.search(r"PropertyFlags\[PropertyCount\]\s*=\s*\{(.*?)\};", src, re.S).group(1)
    names = re.findall(r'"([^"]*)"', names)
    flags = [int(f, 16) for f in re.findall(r"0x([0-9a-fA-F]+)u?", flags)]
    if len(names) != len(flags):
        sys.exit("the CSS property table did not parse")
    levels = [("CSS 1", 1), ("CSS 2.1", 2), ("CSS 3", 4)]
    groups = []
    for caption, bit in levels:
        lower = sum(b for _, b in levels if b < bit)
        props = sorted(n for n, f in zip(names, flags) if f & bit and not f & lower)
        groups.append(group(caption, [item(p, PIC_PROPERTY) for p in props]))
    return [group("CSS Properties", groups)]


# Browser objects whose methods are worth listing beside the language's own.
JS_WEB_OBJECTS = [
    "Console", "Document", "Element", "EventTarget", "HTMLCanvasElement", "HTMLElement",
    "HTMLFormElement", "HTMLInputElement", "HTMLSelectElement", "History", "Location",
    "Node", "Storage", "Window", "XMLHttpRequest",
]


def js_functions(interface):
    return sorted({f.get("name") for f in interface.iterfind("./functions/function")
                   if f.get("name")})


def js_library():
    data = os.path.join(ROOT, "data")
    base = ET.parse(os.path.join(data, "xmlJavaScript-base.xml")).getroot()
    web = ET.parse(os.path.join(data, "xmlJavaScript-webapi.xml")).getroot()
    window = base.find("window")
    globals_ = set(js_functions(window)) if window is not None else set()
    web_window = web.find("window")
    if web_window is not None:
        globals_.update(js_functions(web_window))

    objects = []
    interfaces = {i.get("name"): i for i in base.iter("interface")}
    for name in sorted(interfaces, key=str.lower):
        if name.endswith("Constructor"):
            continue
        methods = js_functions(interfaces[name])
        statics = js_functions(interfaces.get(name + "Constructor", ET.Element("x")))
        entries = [item(m, PIC_FUNCTION) for m in methods]
        entries += [item(name + "." + s, PIC_FUNCTION) for s in statics]
        if entries:
            objects.append(group(name, entries))

    web_interfaces = {i.get("name"): i for i in web.iter("interface")}
    browser = []
    for name in JS_WEB_OBJECTS:
        if name in web_interfaces:
            methods = js_functions(web_interfaces[name])
            if methods:
                browser.append(group(name, [item(m, PIC_FUNCTION) for m in methods]))
    return [
        group("Global Functions", [group("Global", [item(g, PIC_FUNCTION)
                                                    for g in sorted(globals_, key=str.lower)])]),
        group("Built-in Objects", objects),
        group("Browser Objects", browser),
    ]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    npm = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "npm")
    write_library(os.path.join(out, "codelib_html.xml"), html_library(npm))
    write_library(os.path.join(out, "codelib_css.xml"), css_library())
    write_library(os.path.join(out, "codelib_js.xml"), js_library())


if __name__ == "__main__":
    main()
