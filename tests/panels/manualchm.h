#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Builds compiled help files for the manual tests with the Free Pascal CHM
// compiler (chmcmd), from pages given by their path inside the file.
namespace manualchm {

using Pages = QList<QPair<QString, QByteArray>>;

// Writes the pages under folder and compiles them into folder/name; the path
// of the CHM, empty (with a test failure) when chmcmd failed.
QString build(const QString &folder, const QString &name, const Pages &pages);

// A small page with a title and a paragraph.
QByteArray page(const QString &title, const QString &body = {});

} // namespace manualchm
