#pragma once

#include <sys/stat.h>

// Opens name for reading when it is a regular file: relative to folder (a descriptor, or
// AT_FDCWD; an absolute name ignores it). -1 when it cannot be opened or is anything else
// (a folder, a named pipe, a device, a socket), which readers of every file of a folder
// pass over. info, when given, receives the file's status.
//
// The open itself never waits: a named pipe without a writer is refused at once instead of
// holding the reader, and no terminal becomes the program's.
int OpenRegularFile(int folder, const char *name, struct stat *info = nullptr);
