#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct chmFile;

// A compiled HTML help file read through chmlib: the files it holds, by their
// path inside it ("/res/index.html").
class TChmFile
{
public:
    TChmFile();
    ~TChmFile();
    TChmFile(const TChmFile &) = delete;
    TChmFile &operator=(const TChmFile &) = delete;

    // Closes what was open first; false when the file is not a readable CHM,
    // or its headers ask for sizes no real one has.
    bool Open(const QString &fileName);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // The whole of one stored file; none when it is missing, a folder, larger
    // than MaxObjectSize or cannot be decompressed in full.
    std::optional<QByteArray> Read(const QString &path) const;
    // The paths of the stored files (folders and the format's own "::" and "#"
    // entries left out), in the archive's order.
    QStringList Files() const;

    // Stored sizes are taken from the file, so a damaged one could claim
    // gigabytes; nothing larger than this is read.
    static constexpr qint64 MaxObjectSize = 64 * 1024 * 1024;

private:
    chmFile *m_file = nullptr;
};
