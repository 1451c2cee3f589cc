<?php
// What PHP itself says of the files named on the command line, for the completion lists of
// every place: the names the files declare (classes, interfaces, traits, functions,
// constants, top-level variables), the interpreter's own names, the aliases class_alias()
// made, and what code in each class (or outside any) reaches of each class after "::" and
// after "->", with each class's constructor. One JSON object.

// The interpreter's own class-likes, told apart by Reflection.
$internal = ['classes' => [], 'interfaces' => []];
foreach (array_merge(get_declared_classes(), get_declared_interfaces()) as $name)
    $internal[(new ReflectionClass($name))->isInterface() ? 'interfaces' : 'classes'][] = $name;
$before = [
    'classes' => get_declared_classes(),
    'interfaces' => get_declared_interfaces(),
    'traits' => get_declared_traits(),
    'functions' => get_defined_functions()['internal'],
    'userFunctions' => get_defined_functions()['user'],
];
$files = array_slice($argv, 1);
foreach ($files as $file)
    (function () use ($file) {
        // The variables a file sets at its top level.
        require_once $file;
        foreach (get_defined_vars() as $name => $value)
            if ($name !== 'file')
                $GLOBALS['__fileVars'][] = $name;
    })();
$fileVars = $GLOBALS['__fileVars'] ?? [];

$new = fn(array $now, array $was) => array_values(array_diff($now, $was));
// PHP lists an alias among the classes, in lower case: the name its class does not have.
$aliases = [];
$own = function (array $names) use (&$aliases) {
    $kept = [];
    foreach ($names as $name) {
        $real = (new ReflectionClass($name))->getName();
        if ($real === $name)
            $kept[] = $name;
        else
            $aliases[$name] = $real;
    }
    return $kept;
};
$classes = $own($new(get_declared_classes(), $before['classes']));
$interfaces = $own($new(get_declared_interfaces(), $before['interfaces']));
$traits = $new(get_declared_traits(), $before['traits']);
$functions = $new(get_defined_functions()['user'], $before['userFunctions']);
$constants = array_keys(get_defined_constants(true)['user'] ?? []);

function visible(?string $scope, string $declaring, $member): bool
{
    if ($member->isPublic())
        return true;
    if ($scope === null)
        return false;
    if ($member->isPrivate())
        return strcasecmp($declaring, $scope) === 0;
    return is_a($scope, $declaring, true) || is_a($declaring, $scope, true);
}

// What code in scope (null: outside every class) reaches of target after "::" or "->".
function reach(?string $scope, string $target, bool $static): array
{
    $c = new ReflectionClass($target);
    $related = $scope !== null && is_a($scope, $c->getName(), true);
    $names = [];
    foreach ($c->getMethods() as $m)
        if (visible($scope, $m->getDeclaringClass()->getName(), $m) &&
            (!$static || $m->isStatic() || $related))
            $names[] = $m->getName() . '()';
    foreach ($c->getProperties() as $p)
        if (visible($scope, $p->getDeclaringClass()->getName(), $p) && $p->isStatic() === $static)
            $names[] = '$' . $p->getName();
    if ($static)
        foreach ($c->getReflectionConstants() as $k)
            if (visible($scope, $k->getDeclaringClass()->getName(), $k))
                $names[] = $k->getName();
    $names = array_values(array_unique($names));
    sort($names);
    return $names;
}

$reach = [];
$targets = array_merge($classes, $interfaces, array_keys($aliases));
foreach (array_merge([null], $classes) as $scope)
    foreach ($targets as $target)
        foreach ([true, false] as $static)
            $reach[($scope ?? '') . '|' . $target . '|' . ($static ? '::' : '->')] =
                reach($scope, $target, $static);

// The methods a class or interface body may declare again: those its ancestors and
// interfaces let it reach.
$bodies = [];
foreach (array_merge($classes, $interfaces) as $name) {
    $list = [];
    foreach ((new ReflectionClass($name))->getMethods() as $m)
        if (!$m->isPrivate())
            $list[] = $m->getName();
    sort($list);
    $bodies[$name] = $list;
}

$constructors = [];
foreach (array_merge($classes, array_keys($aliases)) as $name) {
    $ctor = (new ReflectionClass($name))->getConstructor();
    $constructors[$name] = $ctor === null ? null : [
        'class' => $ctor->getDeclaringClass()->getName(),
        'params' => array_map(fn($p) => $p->getName(), $ctor->getParameters()),
    ];
}

$places = [];
foreach (array_merge($classes, $interfaces, array_keys($aliases)) as $name) {
    $c = new ReflectionClass($name);
    $places[$name] = ['file' => basename($c->getFileName()), 'line' => $c->getStartLine()];
}

echo json_encode([
    'classes' => $classes, 'interfaces' => $interfaces, 'traits' => $traits,
    'functions' => $functions, 'constants' => $constants, 'globals' => $fileVars,
    'internalClasses' => $internal['classes'], 'internalInterfaces' => $internal['interfaces'],
    'internalFunctions' => $before['functions'], 'aliases' => (object)$aliases,
    'reach' => $reach, 'bodies' => $bodies, 'constructors' => $constructors,
    'places' => $places,
], JSON_PRETTY_PRINT), "\n";
