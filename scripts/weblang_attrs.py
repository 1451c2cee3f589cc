"""Attribute sets per dialect (placeholder: every attribute on every tag)."""


def attribute_sets(tags, attrs):
    out = {}
    for a in attrs:
        out[a] = [[i for i, (t, m) in enumerate(tags) if m & (1 << d)] for d in range(10)]
    return out
