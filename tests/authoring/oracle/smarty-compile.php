<?php
// Compiles each line of standard input as a Smarty template with Debian's Smarty 4
// and prints "ok" or "error" and the compiler's message, one line each.
require '/usr/share/php/smarty4/bootstrap.php';
$smarty = new Smarty();
$work = sys_get_temp_dir() . '/velmora-smarty-' . getmypid();
$smarty->setCompileDir($work);
$smarty->setCacheDir($work);
while (($line = fgets(STDIN)) !== false) {
    $source = rtrim($line, "\n");
    try {
        $template = $smarty->createTemplate('string:' . $source);
        $template->compileTemplateSource();
        echo "ok\n";
    } catch (Throwable $e) {
        echo 'error ', str_replace("\n", ' ', $e->getMessage()), "\n";
    }
}
array_map('unlink', glob($work . '/*') ?: []);
@rmdir($work);
