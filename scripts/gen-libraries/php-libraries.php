<?php
// Writes the PHP, phpDocumentor and Smarty code libraries into the folder given as the
// first argument, from what this machine's PHP can see by reflection:
// - codelib_php.xml: every internal function of every loaded extension, one category per
//   extension (get_extension_funcs), so the list follows the installed extensions;
// - codelib_phpdocumentor.xml: the tags phpDocumentor's DocBlock factory knows
//   (Debian's php-phpdocumentor-reflection-docblock);
// - codelib_smarty.xml: Smarty 4's built-in tags with their attributes, its plugins
//   (functions, block functions, modifiers) and the template basics (smarty4).
//
// Run by scripts/gen-libraries/gen-libraries; the outputs are committed.

error_reporting(E_ALL & ~E_DEPRECATED);

require __DIR__ . '/libraryxml.php';

if ($argc < 2) {
    fwrite(STDERR, "usage: php php-libraries.php OUTPUT_FOLDER\n");
    exit(2);
}
$out = rtrim($argv[1], '/');

// PHP functions by extension.
function phpLibrary(): array
{
    $extensions = get_loaded_extensions();
    natcasesort($extensions);
    $groups = [];
    foreach ($extensions as $ext) {
        $functions = get_extension_funcs($ext) ?: [];
        if (!$functions) {
            continue;
        }
        natcasesort($functions);
        $items = [];
        foreach ($functions as $f) {
            $items[] = item($f, PIC_FUNCTION);
        }
        $groups[] = group($ext, $items);
    }
    return [group('PHP Functions', $groups)];
}

function phpDocumentorLibrary(): array
{
    $factory = '/usr/share/php/phpDocumentor/Reflection/DocBlock/StandardTagFactory.php';
    $autoload = '/usr/share/php/phpDocumentor/Reflection/DocBlock/autoload.php';
    require_once is_readable($autoload) ? $autoload : $factory;
    $class = new ReflectionClass('phpDocumentor\Reflection\DocBlock\StandardTagFactory');
    $mappings = $class->getProperty('tagHandlerMappings')->getDefaultValue();
    $tags = array_keys($mappings);
    // Tags without a handler of their own still parse (as generic tags); these are
    // the ones the DocBlock's Tags folder has classes for.
    foreach (glob(dirname($factory) . '/Tags/*.php') as $file) {
        $name = basename($file, '.php');
        if (in_array($name, ['BaseTag', 'Formatter', 'Generic', 'InvalidTag', 'TagWithType'])) {
            continue;
        }
        $tag = strtolower(preg_replace('/(?<=[a-z])([A-Z])/', '-$1', rtrim($name, '_')));
        if (!in_array($tag, $tags)) {
            $tags[] = $tag;
        }
    }
    sort($tags);
    $items = [];
    foreach ($tags as $tag) {
        $items[] = item('@' . $tag, PIC_DOCTAG);
    }
    // Inline tags are written inside braces.
    $inline = [];
    foreach (['link', 'see', 'example', 'source'] as $tag) {
        if (in_array($tag, $tags)) {
            $inline[] = item('{@' . $tag, PIC_DOCTAG);
        }
    }
    return [group('phpDocumentor', [group('Tags', $items), group('Inline Tags', $inline)])];
}

function smartyLibrary(): array
{
    $root = '/usr/share/php/smarty4';
    require_once $root . '/bootstrap.php';
    $sys = $root . '/sysplugins';

    // Built-in tags: one compiler class per tag; closing tags and the compiler's own
    // helpers are not tags of their own.
    foreach (glob($sys . '/smarty_internal_compile_*.php') as $file) {
        require_once $file;
    }
    $tags = [];
    foreach (get_declared_classes() as $class) {
        $lower = strtolower($class);
        if (strpos($lower, 'smarty_internal_compile_') !== 0) {
            continue;
        }
        $tag = substr($lower, strlen('smarty_internal_compile_'));
        if (preg_match('/close$|^(private_|shared_)|^(block_child|block_parent|child|parent)$/',
                       $tag)) {
            continue;
        }
        $r = new ReflectionClass($class);
        if ($r->isAbstract()) {
            continue;
        }
        $attrs = [];
        foreach (['required_attributes', 'optional_attributes'] as $p) {
            if (!$r->hasProperty($p)) {
                continue;
            }
            foreach ((array) $r->getProperty($p)->getDefaultValue() as $a) {
                if ($a !== '_any' && !in_array($a, $attrs)) {
                    $attrs[] = $a;
                }
            }
        }
        $tags[$tag] = $attrs;
    }
    // Tags the template lexer and parser handle themselves.
    $lexer = file_get_contents($sys . '/smarty_internal_templatelexer.php');
    $parser = file_get_contents($sys . '/smarty_internal_templateparser.php');
    if (strpos($lexer, 'SMARTYalliteral') !== false) {
        $tags['literal'] = [];
    }
    if (strpos($parser, '{strip} status') !== false) {
        $tags['strip'] = [];
    }
    $delims = isset($tags['ldelim']) && isset($tags['rdelim']);
    unset($tags['ldelim'], $tags['rdelim']);
    ksort($tags);

    $builtins = [];
    foreach ($tags as $tag => $attrs) {
        $parts = [];
        foreach ($attrs as $a) {
            $parts[] = part($a, PIC_ATTRIBUTE);
        }
        $builtins[] = item('{' . $tag . '}', PIC_TAG, $parts);
    }
    if ($delims) {
        $builtins[] = item('{ldelim}{rdelim}', PIC_TAG);
    }

    $plugins = ['function' => [], 'block' => [], 'modifier' => []];
    foreach (glob($root . '/plugins/*.php') as $file) {
        if (!preg_match('/^(function|block|modifier|modifiercompiler)\.(\w+)\.php$/',
                        basename($file), $m)) {
            continue;
        }
        $kind = $m[1] === 'modifiercompiler' ? 'modifier' : $m[1];
        $plugins[$kind][$m[2]] = true;
    }
    $functions = [];
    foreach (array_keys($plugins['function'] + $plugins['block']) as $name) {
        $functions[] = $name;
    }
    sort($functions);
    $custom = [];
    foreach ($functions as $name) {
        $custom[] = item('{' . $name . '}', PIC_FUNCTION);
    }
    $modifierNames = array_keys($plugins['modifier']);
    sort($modifierNames);
    $modifiers = [];
    foreach ($modifierNames as $name) {
        $modifiers[] = item('|' . $name, PIC_MODIFIER);
    }
    $basics = [item('comment', PIC_SMARTY_BASIC), item('variable', PIC_SMARTY_BASIC)];
    return [group('Smarty', [
        group('Template', $basics),
        group('Built-in Functions', $builtins),
        group('Custom Functions', $custom),
        group('Variable Modifiers', $modifiers),
    ])];
}

writeLibrary("$out/codelib_php.xml", phpLibrary());
writeLibrary("$out/codelib_phpdocumentor.xml", phpDocumentorLibrary());
writeLibrary("$out/codelib_smarty.xml", smartyLibrary());
