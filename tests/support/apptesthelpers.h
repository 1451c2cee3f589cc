#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Small helpers shared by the tests of this folder.
namespace apptest {

// Writes a whole file; a failure is a test failure.
void writeFile(const QString &path, const QByteArray &content);

// The message of the EVelmoraError that f raises; empty when it raises none.
QString errorOf(const std::function<void()> &f);

} // namespace apptest
