<?php
// Prints the words of the running PHP for the lexer's word table (read by
// scripts/gen-php-words.py, which appends the new ones after the fixed PHP 4/5 entries):
//   "k <word>" for every keyword: each tokenizer token name T_X whose word "x" PHP's own
//             tokenizer reads as that token, the words that share a token with another
//             (die, and, or, xor, the magic constants, __halt_compiler), and the reserved
//             type and literal names that the tokenizer reads as plain names;
//   "f <name>" for every internal function of the loaded extensions (reflection), except
//             those of debugging extensions, which are not part of the language.
// Run: php -n -d extension=tokenizer ... or simply `php scripts/gen-php-words.php`.

error_reporting(E_ALL);

if (!class_exists('PhpToken')) {
    fwrite(STDERR, "the tokenizer extension is required\n");
    exit(1);
}

// The token PHP reads for a word standing where a statement starts.
function tokenOf(string $word): string
{
    $tokens = PhpToken::tokenize("<?php $word Name");
    return $tokens[1]->getTokenName() ?? '';
}

$candidates = [];
foreach (get_defined_constants(true)['tokenizer'] as $name => $value) {
    if (str_starts_with($name, 'T_')) {
        $candidates[] = strtolower(substr($name, 2));
    }
}
// Words whose token is named after something else.
$shared = ['die', 'and', 'or', 'xor', '__halt_compiler', '__CLASS__', '__DIR__', '__FILE__',
           '__FUNCTION__', '__LINE__', '__METHOD__', '__NAMESPACE__', '__TRAIT__'];
$candidates = array_merge($candidates, $shared);

$keywords = [];
foreach ($candidates as $word) {
    if (!preg_match('/^[A-Za-z_][A-Za-z0-9_]*$/', $word)) {
        continue;
    }
    $token = tokenOf($word);
    if ($token !== 'T_STRING' && $token !== '' && !str_starts_with($token, 'T_NAME_')) {
        $keywords[strtolower($word)] = $word;
    }
}
// Reserved names that the tokenizer reads as T_STRING but no program may declare.
foreach (['bool', 'int', 'float', 'string', 'true', 'false', 'null', 'void', 'iterable',
          'object', 'mixed', 'never'] as $word) {
    $keywords[$word] = $word;
}
ksort($keywords, SORT_STRING);
foreach ($keywords as $word) {
    echo "k $word\n";
}

$skip = ['xdebug'];
$functions = [];
foreach (get_loaded_extensions() as $ext) {
    if (in_array(strtolower($ext), $skip, true)) {
        continue;
    }
    foreach ((new ReflectionExtension($ext))->getFunctions() as $f) {
        $functions[strtolower($f->getName())] = $f->getName();
    }
}
ksort($functions, SORT_STRING);
foreach ($functions as $name) {
    echo "f $name\n";
}
