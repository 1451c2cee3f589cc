<?php
// Renders each template of a JSON array on standard input with Debian's Smarty 4 and
// prints a JSON array of the outputs ("ERROR " and the message for one that fails).
// The variables the templates use: $a "A", $id "I", $base "B".
require '/usr/share/php/smarty4/bootstrap.php';
$smarty = new Smarty();
$work = sys_get_temp_dir() . '/velmora-smarty-render-' . getmypid();
$smarty->setCompileDir($work);
$smarty->setCacheDir($work);
$smarty->assign(['a' => 'A', 'id' => 'I', 'base' => 'B']);
$out = [];
foreach (json_decode(stream_get_contents(STDIN), true) as $source) {
    try {
        $out[] = $smarty->fetch('string:' . $source);
    } catch (Throwable $e) {
        $out[] = 'ERROR ' . str_replace("\n", ' ', $e->getMessage());
    }
}
array_map('unlink', glob($work . '/*') ?: []);
@rmdir($work);
echo json_encode($out);
