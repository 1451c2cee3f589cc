<?php
// Writes data/xmlPhp.xml, the compact built-in PHP definitions, from the running PHP's own
// reflection: every internal function, constant, class and interface of the loaded
// extensions (an interface's <o> carries i="1"; readers that do not know the attribute take
// it for a class, as they always did). Names of the lexer's word table that this PHP no
// longer has are kept as name-only entries.
//
// Run with the pinned PHP, so that what this machine has installed changes nothing, and with
// the present file, whose entries of extensions the pinned PHP does not load are kept as
// they stand (marks included):
//   scripts/php-pinned scripts/gen-xmlphp.php src/weblang/vmwebphpwordtabledata.cpp \
//       data/xmlPhp.xml > /tmp/xmlPhp.xml && mv /tmp/xmlPhp.xml data/xmlPhp.xml
// An extension outside the pinned set is read again by loading it for the run, before the
// script: -d extension=/path/ds.so (the Debian php8.2-* package, unpacked with dpkg-deb -x).
// Descriptions are one-line texts made here from the signatures.

error_reporting(E_ALL & ~E_DEPRECATED);

function esc(string $s): string
{
    return str_replace(['&', '<', '>'], ['&amp;', '&lt;', '&gt;'], $s);
}

function attr(string $s): string
{
    return htmlspecialchars($s, ENT_QUOTES | ENT_XML1, 'UTF-8');
}

// name => mask of the lexer's word table, parsed from its generated C++ data file.
function readWordTable(?string $path): array
{
    if ($path === null || !is_readable($path)) {
        return [];
    }
    $src = file_get_contents($path);
    if (!preg_match('/names\[[^\]]*\]\s*=\s*\{(.*?)\};/s', $src, $n)
        || !preg_match('/masks\[[^\]]*\]\s*=\s*\{(.*?)\};/s', $src, $m)) {
        fwrite(STDERR, "word table not found in $path\n");
        exit(1);
    }
    preg_match_all('/"([^"]*)"/', $n[1], $names);
    preg_match_all('/0x([0-9a-fA-F]+)u?/', $m[1], $masks);
    $table = [];
    foreach ($names[1] as $i => $name) {
        $mask = hexdec($masks[1][$i]);
        if (($mask & 0xF) === 8) { // functions only
            $table[$name] = $mask;
        }
    }
    return $table;
}

function typeText(?ReflectionType $t): string
{
    return $t === null ? '' : (string)$t;
}

function paramXml(ReflectionParameter $p): string
{
    $type = typeText($p->getType());
    $name = ($p->isVariadic() ? '...' : '') . '$' . $p->getName();
    $attrs = '';
    if ($p->isOptional() || $p->isVariadic()) {
        $attrs .= ' o="1"';
    }
    if ($p->isPassedByReference()) {
        $attrs .= ' r="1"';
    }
    // The reader names a parameter by its first and last child: always write both.
    return '<p' . $attrs . '><t>' . esc($type === '' ? 'mixed' : $type) . '</t><n>'
        . esc($name) . '</n></p>';
}

function describe(ReflectionFunctionAbstract $f, string $kind): string
{
    $ret = typeText($f->hasTentativeReturnType() ? $f->getTentativeReturnType() : $f->getReturnType());
    $ext = $f->getExtensionName();
    $text = ucfirst($kind) . ($ret !== '' ? " returning $ret" : '')
        . ($ext ? " (extension $ext)" : '') . '.';
    if ($f->isDeprecated()) {
        $text .= ' Deprecated.';
    }
    return $text;
}

function functionXml(ReflectionFunctionAbstract $f, string $attrs, string $kind): string
{
    $out = '<f' . $attrs . '><n>' . esc($f->getName()) . '</n><d>' . esc(describe($f, $kind)) . '</d>';
    foreach ($f->getParameters() as $p) {
        $out .= paramXml($p);
    }
    return $out . '</f>';
}

// The entries of a previous definition file, by kind and lower-case name, as written.
function readKept(?string $path): array
{
    $kept = ['c' => [], 'f' => [], 'o' => []];
    if ($path === null) {
        return $kept;
    }
    $doc = new DOMDocument();
    if (!is_readable($path) || !$doc->load($path)) {
        fwrite(STDERR, "cannot read $path\n");
        exit(1);
    }
    foreach ($doc->documentElement->childNodes as $group) {
        if (!$group instanceof DOMElement || !isset($kept[$group->tagName])) {
            continue;
        }
        foreach ($group->childNodes as $n) {
            if (!$n instanceof DOMElement) {
                continue;
            }
            $name = $group->tagName === 'o' ? $n->getAttribute('n')
                : ($group->tagName === 'f' ? $n->getElementsByTagName('n')->item(0)?->textContent
                                            : $n->textContent);
            // A function known only by the word table's name is made again from the table.
            if ($group->tagName === 'f' && $n->getElementsByTagName('d')->length === 0) {
                continue;
            }
            $kept[$group->tagName][$group->tagName === 'c' ? $name : strtolower($name)] =
                $doc->saveXML($n);
        }
    }
    return $kept;
}

$words = readWordTable($argv[1] ?? null);
$kept = readKept($argv[2] ?? null);
$lowerWords = [];
foreach ($words as $name => $mask) {
    $lowerWords[strtolower($name)] = $mask;
}

$out = ["<?xml version=\"1.0\" encoding=\"utf-8\"?>", '<p>'];

// Constants of every extension, each name once.
$constants = [];
foreach (get_defined_constants(true) as $group => $list) {
    if ($group === 'user') {
        continue;
    }
    foreach ($list as $name => $value) {
        $constants[$name] = true;
    }
}
foreach (array_keys($kept['c']) as $name) {
    $constants[$name] = true;
}
ksort($constants, SORT_STRING);
$out[] = '<c>';
foreach (array_keys($constants) as $name) {
    $out[] = '<x>' . esc($name) . '</x>';
}
$out[] = '</c>';

// Functions: PHP 5 and later always; PHP 4 too when the word table says so.
$functions = get_defined_functions()['internal'];
foreach ($kept['f'] as $lower => $xml) {
    if (!function_exists($lower)) {
        $functions[] = $lower;
    }
}
sort($functions, SORT_STRING);
$out[] = '<f>';
$seen = [];
foreach ($functions as $name) {
    $seen[strtolower($name)] = true;
    if (!function_exists($name)) {
        $out[] = $kept['f'][$name];
        continue;
    }
    $f = new ReflectionFunction($name);
    $mask = $lowerWords[strtolower($name)] ?? 0;
    $v4 = ($mask & (1 << 16)) ? '1' : '0';
    $out[] = functionXml($f, ' v4="' . $v4 . '" v5="1"', 'function');
}
foreach ($words as $name => $mask) {
    if (isset($seen[strtolower($name)])) {
        continue;
    }
    $v4 = ($mask & (1 << 16)) ? '1' : '0';
    $v5 = ($mask & (1 << 17)) ? '1' : '0';
    $out[] = '<f v4="' . $v4 . '" v5="' . $v5 . '"><n>' . esc($name) . '</n></f>';
}
$out[] = '</f>';

// Classes and interfaces with their public members, inherited ones included, since the
// built-in model keeps no parent links.
$classes = array_merge(get_declared_classes(), get_declared_interfaces());
$classes = array_values(array_filter($classes, fn($c) => (new ReflectionClass($c))->isInternal()));
$keptClasses = [];
foreach ($kept['o'] as $lower => $xml) {
    if (!class_exists($lower, false) && !interface_exists($lower, false)) {
        preg_match('/^<o n="([^"]*)"/', $xml, $m);
        $name = html_entity_decode($m[1], ENT_QUOTES | ENT_XML1, 'UTF-8');
        $keptClasses[$name] = $xml;
        $classes[] = $name;
    }
}
sort($classes, SORT_STRING);
$out[] = '<o>';
foreach ($classes as $cname) {
    if (isset($keptClasses[$cname])) {
        $out[] = $keptClasses[$cname];
        continue;
    }
    $c = new ReflectionClass($cname);
    // Only Reflection tells an interface from a class: the lists after "new", "extends" and
    // "implements" differ by it.
    $out[] = '<o n="' . attr($c->getName()) . '"' . ($c->isInterface() ? ' i="1"' : '') . '>';
    $consts = [];
    foreach ($c->getReflectionConstants(ReflectionClassConstant::IS_PUBLIC) as $k) {
        $consts[] = '<x s="1">' . esc($k->getName()) . '</x>';
    }
    if ($consts) {
        $out[] = '<c>' . implode('', $consts) . '</c>';
    }
    $props = [];
    foreach ($c->getProperties(ReflectionProperty::IS_PUBLIC) as $p) {
        $props[] = '<x s="' . ($p->isStatic() ? '1' : '0') . '">' . esc($p->getName()) . '</x>';
    }
    if ($props) {
        $out[] = '<v>' . implode('', $props) . '</v>';
    }
    $methods = $c->getMethods(ReflectionMethod::IS_PUBLIC);
    usort($methods, fn($a, $b) => strcmp($a->getName(), $b->getName()));
    if ($methods) {
        $out[] = '<f>';
        foreach ($methods as $m) {
            $out[] = functionXml($m, ' s="' . ($m->isStatic() ? '1' : '0') . '"', 'method');
        }
        $out[] = '</f>';
    }
    $out[] = '</o>';
}
$out[] = '</o>';
$out[] = '</p>';
echo implode("\n", $out), "\n";
