#pragma once

#include <QString>

// Text as a window, a log line or a message shows it: every address in it
// ("scheme://user:password@host/...") loses its password, as the title bar shows a
// remote document ("ftp://user@host:21/path"). Nothing else in the text changes.
QString WithoutPasswords(const QString &text);
