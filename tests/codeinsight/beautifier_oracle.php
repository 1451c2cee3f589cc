<?php
// Judges the beautifier's output with PHP's own tokenizer. Standard input holds one
// line per pair: "<source path>\t<formatted path>\t<flags>", flags "l" when keywords
// were lowered and "r" when comments were removed. For each pair one line is printed:
// "OK", or "BAD <reason>" saying where the token streams part or that the output no
// longer parses.

function beautifier_comment_text(string $text): string
{
    $lines = [];
    foreach (preg_split('/\R/', $text) as $line) {
        $line = trim($line);
        if (strncmp($line, '*', 1) === 0 && strncmp($line, '*/', 2) !== 0) {
            $line = trim(substr($line, 1));
        }
        $line = preg_replace('/\s+/', ' ', $line);
        if ($line !== '') {
            $lines[] = $line;
        }
    }
    return implode("\n", $lines);
}

// The tokens that count: no whitespace; tags and heredoc openers without their blanks;
// comments by their words, or none when they were removed.
function beautifier_tokens(string $code, bool $lowered, bool $removed): array
{
    $exact = [T_VARIABLE, T_CONSTANT_ENCAPSED_STRING, T_ENCAPSED_AND_WHITESPACE,
              T_INLINE_HTML, T_LNUMBER, T_DNUMBER, T_END_HEREDOC, T_STRING_VARNAME,
              T_NUM_STRING];
    $out = [];
    foreach (token_get_all($code) as $token) {
        if (!is_array($token)) {
            $out[] = $token;
            continue;
        }
        [$id, $text] = $token;
        if ($id === T_WHITESPACE) {
            continue;
        }
        if ($id === T_COMMENT || $id === T_DOC_COMMENT) {
            if (!$removed) {
                $out[] = token_name($id) . ' ' . beautifier_comment_text($text);
            }
            continue;
        }
        $name = token_name($id);
        if ($id === T_OPEN_TAG || $id === T_CLOSE_TAG || $id === T_START_HEREDOC ||
            $id === T_OPEN_TAG_WITH_ECHO || substr($name, -5) === '_CAST') {
            $text = preg_replace('/\s+/', '', $text);
        }
        if ($lowered && !in_array($id, $exact, true)) {
            $text = strtolower($text);
        }
        $out[] = $name . ' ' . $text;
    }
    return $out;
}

function beautifier_parses(string $code): bool
{
    try {
        token_get_all($code, TOKEN_PARSE);
        return true;
    } catch (\Throwable $e) {
        return false;
    }
}

$in = fopen('php://stdin', 'r');
while (($line = fgets($in)) !== false) {
    $line = rtrim($line, "\r\n");
    if ($line === '') {
        continue;
    }
    [$sourcePath, $formattedPath, $flags] = array_pad(explode("\t", $line), 3, '');
    $source = file_get_contents($sourcePath);
    $formatted = file_get_contents($formattedPath);
    $lowered = strpos($flags, 'l') !== false;
    $removed = strpos($flags, 'r') !== false;
    $a = beautifier_tokens($source, $lowered, $removed);
    $b = beautifier_tokens($formatted, $lowered, $removed);
    $verdict = 'OK';
    $n = max(count($a), count($b));
    for ($i = 0; $i < $n; $i++) {
        $x = $a[$i] ?? '(end)';
        $y = $b[$i] ?? '(end)';
        if ($x !== $y) {
            $verdict = 'BAD token ' . $i . ': ' . json_encode($x) . ' became ' . json_encode($y);
            break;
        }
    }
    if ($verdict === 'OK' && beautifier_parses($source) && !beautifier_parses($formatted)) {
        $verdict = 'BAD the output does not parse';
    }
    echo $verdict, "\n";
}
