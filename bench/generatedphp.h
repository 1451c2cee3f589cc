#pragma once

#include <QByteArray>

// One small class as a generated file holds it, about 280 bytes. Names sort apart from
// the order they are written in, as names of real files do.
inline QByteArray generatedClass(int i)
{
    QByteArray text = "/**\n"
                      " * Holds one value of the generated set, number #.\n"
                      " */\n"
                      "class Item# extends Base implements Countable {\n"
                      "    const ID = #;\n"
                      "    private $value = #;\n"
                      "    public function getValue($factor = 1) { return $this->value * "
                      "$factor; }\n"
                      "    public function count(): int { return 1; }\n"
                      "}\n";
    return text.replace('#', QByteArray::number(i));
}

// A PHP file of that many small classes (75,000 make about 20 MB).
inline QByteArray generatedFile(int classes)
{
    QByteArray text = "<?php\n";
    text.reserve(qsizetype(classes) * 300);
    for (int i = 0; i < classes; ++i)
        text += generatedClass(i);
    return text;
}
