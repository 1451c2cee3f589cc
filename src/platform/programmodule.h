#pragma once

#include <QString>

// The program's own modules: shared libraries built beside it that hold the code
// on a library the program needs only for some features (FTP, SFTP, the keyring,
// databases, compiled help, the embedded browser). Each is loaded the first time
// its feature is used, so that starting the program maps none of those libraries.
namespace ProgramModule {
// The file of module name ("ftp" -> "libvelmora-ftp.so").
QString FileName(const QString &name);
// Where module name lies; empty when it is nowhere.
QString Find(const QString &name);
// The entry function of module name, loaded on the first call and kept loaded to
// the end of the process; nullptr with the reason in error (the module or a
// library it needs is missing), which names what is missing.
void *Entry(const QString &name, const char *entry, QString *error);

// Loads module name once and hands out what its entry function returns; a failed
// load is not tried again, and every later call gives the same reason. Api is the
// module's interface; the entry function takes no arguments.
template <typename Api> class TLoaded
{
public:
    TLoaded(const char *name, const char *entry)
    {
        using Function = Api *(*)();
        if (auto function = reinterpret_cast<Function>(Entry(QLatin1String(name), entry, &m_error)))
            m_api = function();
    }
    Api *Get(QString *error) const
    {
        if (!m_api && error)
            *error = m_error;
        return m_api;
    }

private:
    Api *m_api = nullptr;
    QString m_error;
};
} // namespace ProgramModule
