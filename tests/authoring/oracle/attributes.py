"""Reads HTML fragments (a JSON array of strings) on stdin and prints, for each, the
start tags Python's html.parser finds with their attributes as the parser decodes them:
a JSON array of [[tag, [[name, value], ...]], ...]."""
import json
import sys
from html.parser import HTMLParser


class StartTags(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []

    def handle_starttag(self, tag, attrs):
        self.tags.append([tag, [[n, v] for n, v in attrs]])

    handle_startendtag = handle_starttag


out = []
for fragment in json.load(sys.stdin):
    parser = StartTags()
    parser.feed(fragment)
    parser.close()
    out.append(parser.tags)
json.dump(out, sys.stdout)
