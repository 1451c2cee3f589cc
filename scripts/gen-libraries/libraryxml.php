<?php
// The code-library file format shared by the PHP-side generators: one element per tree
// node ("group" for categories, "item" for elements, "part" for their parts), each with
// the value shown and inserted and its pictures. Picture numbers index the panel's
// image list.

const PIC_GROUP = 0;
const PIC_GROUP_OPEN = 1;
const PIC_FUNCTION = 2;
const PIC_KEYWORD = 3;
const PIC_TAG = 4;
const PIC_ATTRIBUTE = 5;
const PIC_PROPERTY = 6;
const PIC_DOCTAG = 7;
const PIC_MODIFIER = 8;
const PIC_SMARTY_BASIC = 11;

function group(string $value, array $children): array
{
    return ['group', $value, PIC_GROUP, PIC_GROUP_OPEN, $children];
}

function item(string $value, int $picture, array $parts = []): array
{
    return ['item', $value, $picture, $picture, $parts];
}

function part(string $value, int $picture): array
{
    return ['part', $value, $picture, $picture, []];
}

function xmlAttribute(string $s): string
{
    return str_replace(['&', '<', '>', '"', "'"],
                       ['&amp;', '&lt;', '&gt;', '&quot;', '&apos;'], $s);
}

function libraryNodeXml(array $node, int $depth): string
{
    [$element, $value, $image, $selected, $children] = $node;
    $indent = str_repeat(' ', $depth);
    $attrs = sprintf('value="%s" imageindex="%d" selectedindex="%d" stateindex="-1"',
                     xmlAttribute($value), $image, $selected);
    if (!$children) {
        return "$indent<$element $attrs/>\n";
    }
    $xml = "$indent<$element $attrs>\n";
    foreach ($children as $child) {
        $xml .= libraryNodeXml($child, $depth + 1);
    }
    return $xml . "$indent</$element>\n";
}

function writeLibrary(string $path, array $nodes): void
{
    $xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<codelibrary>\n";
    foreach ($nodes as $node) {
        $xml .= libraryNodeXml($node, 1);
    }
    $xml .= "</codelibrary>\n";
    if (file_put_contents($path, $xml) === false) {
        fwrite(STDERR, "cannot write $path\n");
        exit(1);
    }
}
