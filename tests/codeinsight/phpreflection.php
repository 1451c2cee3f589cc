<?php
// Lists, for every class, interface and enumeration of a tree under the namespace prefix,
// what code outside the class may reach: after "Name::" (public constants, static
// properties and static methods) and after "$x->" on an instance (public methods and
// instance properties), with each public method's parameters. One JSON object a line.
require $argv[1];
$prefix = $argv[2];

function defaultText(ReflectionParameter $p): ?string
{
    if (!$p->isDefaultValueAvailable())
        return null;
    if ($p->isDefaultValueConstant())
        return $p->getDefaultValueConstantName();
    $v = $p->getDefaultValue();
    if (is_array($v))
        return $v === [] ? '[]' : 'array';
    if (is_string($v))
        return "'" . $v . "'";
    return strtolower(var_export($v, true));
}

$names = array_merge(get_declared_classes(), get_declared_interfaces());
sort($names);
foreach ($names as $name) {
    if (strncmp($name, $prefix, strlen($prefix)) !== 0)
        continue;
    $c = new ReflectionClass($name);
    $static = [];
    $instance = [];
    $params = [];
    foreach ($c->getReflectionConstants() as $k)
        if ($k->isPublic())
            $static[] = $k->getName();
    foreach ($c->getProperties(ReflectionProperty::IS_PUBLIC) as $p)
        if ($p->isStatic())
            $static[] = '$' . $p->getName();
        else
            $instance[] = '$' . $p->getName();
    foreach ($c->getMethods(ReflectionMethod::IS_PUBLIC) as $m) {
        if ($m->isStatic())
            $static[] = $m->getName() . '()';
        $instance[] = $m->getName() . '()';
        $list = [];
        foreach ($m->getParameters() as $p)
            $list[] = ['name' => $p->getName(), 'optional' => $p->isOptional(),
                       'default' => defaultText($p)];
        $params[strtolower($m->getName())] = $list;
    }
    sort($static);
    sort($instance);
    // An instance to reach: "new" for a concrete class, a case for an enumeration.
    $make = null;
    if ($c->isEnum()) {
        $cases = $name::cases();
        $make = '\\' . $name . '::' . $cases[0]->name;
    } elseif ($c->isInstantiable()) {
        $ctor = $c->getConstructor();
        $args = $ctor ? implode(', ', array_fill(0, $ctor->getNumberOfRequiredParameters(), "'a'")) : '';
        $make = 'new \\' . $name . '(' . $args . ')';
    }
    echo json_encode(['class' => $name, 'static' => $static, 'instance' => $instance,
                      'make' => $make, 'params' => (object)$params]), "\n";
}
