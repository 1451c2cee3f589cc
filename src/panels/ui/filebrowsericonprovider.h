#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

// Icons and type names of the file browser, from file names alone. Qt's own
// provider reads a file's first bytes when its name does not tell its type,
// and that read never ends on some files: /proc/kmsg waits for the kernel's
// next message, and the models ask on the window's thread too. Special files
// (pipes, sockets, devices) are never opened at all.
class TFileBrowserIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QMimeDatabase m_mime;
};
