#pragma once

#include <QStringList>

class TCodeFileContainer;

// One text line per declaration of a parsed file: "LINE:COL kind name(params) : type
// in Class [flags]" in the model's order (each list sorted by name). With locals, the
// declarations inside function bodies follow their function, indented.
QStringList DumpCodeFile(const TCodeFileContainer *file, bool withLocals = false);
