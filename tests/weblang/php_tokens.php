<?php
// Prints PHP's own token stream for each file named on standard input (one path a
// line), for the lexer's oracle test: per file a line "F <size> <path>", then one line
// "<token name> <offset> <length>" per token. Offsets and lengths are in bytes.
$in = fopen('php://stdin', 'r');
$out = fopen('php://stdout', 'w');
while (($path = fgets($in)) !== false) {
    $path = rtrim($path, "\r\n");
    if ($path === '') {
        continue;
    }
    $code = file_get_contents($path);
    if ($code === false) {
        fwrite(STDERR, "cannot read $path\n");
        exit(1);
    }
    fwrite($out, 'F ' . strlen($code) . ' ' . $path . "\n");
    $offset = 0;
    $buf = '';
    foreach (token_get_all($code) as $token) {
        if (is_array($token)) {
            $name = token_name($token[0]);
            $text = $token[1];
        } else {
            $name = $token;
            $text = $token;
        }
        $buf .= $name . ' ' . $offset . ' ' . strlen($text) . "\n";
        $offset += strlen($text);
    }
    fwrite($out, $buf);
    if ($offset !== strlen($code)) {
        fwrite(STDERR, "tokens of $path do not cover the file\n");
        exit(1);
    }
}
