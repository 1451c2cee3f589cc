#pragma once

#include <QString>

#include <chm_lib.h>

// The calls of chmlib that the help reader makes. The module that links chmlib
// (modules/chmmodule.cpp) hands them out, so that the program maps the library
// only once a compiled help file is opened.
struct TChmApi
{
    decltype(&chm_open) Open;
    decltype(&chm_close) Close;
    decltype(&chm_resolve_object) ResolveObject;
    decltype(&chm_retrieve_object) RetrieveObject;
    decltype(&chm_enumerate) Enumerate;
};

#define VELMORA_CHM_MODULE_ENTRY "VelmoraChmModule"

// The calls, with the module loaded on the first use; nullptr with the reason in
// error when the module or chmlib is missing.
const TChmApi *ChmApi(QString *error = nullptr);
