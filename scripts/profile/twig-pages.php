<?php
// Renders a Twig page (Debian's php-twig, unpacked by scripts/deps/40-php-corpus.sh)
// ROUNDS times, so that a profile of it is large.
require $argv[2] . '/usr/share/php/Twig/autoload.php';
$rounds = (int)($argv[1] ?? 200);
$loader = new \Twig\Loader\ArrayLoader([
    'page' => '<ul>{% for r in rows %}<li class="{{ cycle(["a","b"], loop.index) }}">{{ r.name }} {{ r.n * 2 }}{% if r.n is even %} even{% endif %}</li>{% endfor %}</ul>',
]);
$out = 0;
for ($i = 0; $i < $rounds; $i++) {
    $twig = new \Twig\Environment($loader, ['cache' => false]);
    $rows = [];
    for ($j = 0; $j < 50; $j++) { $rows[] = ['name' => "row$j", 'n' => $j]; }
    $out += strlen($twig->render('page', ['rows' => $rows]));
}
echo $out, "\n";
