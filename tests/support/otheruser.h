#pragma once

#include "testsupport.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace testsupport {

// Another user of the machine (user and group 65534), for what only shows where a file's
// mode binds: root passes every mode. Needs root. The user gets a home folder of its own
// in the temporary folder, and what it runs is copied there first: the build it comes from
// may lie where only root may enter (a clone in root's home, mode 700).
class OtherUser
{
public:
    static constexpr unsigned Id = 65534;

    OtherUser();
    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    // Empty when the user has its home; else what stands in the way, in words.
    QString error() const { return m_error; }
    QString home() const { return m_home.path(); }
    // Why the user cannot reach path, in words ("user 65534 cannot reach <path> (<folder>
    // is closed to it)"); empty when it can read it, and run it too when run is set.
    QString cannotReach(const QString &path, bool run = false) const;
    // Runs this test program again as the user with args: a copy in its home, with the
    // program's modules and the sanitizers' suppression files beside it; its home is its
    // HOME, TMPDIR and working folder.
    ProcessResult runThisProgram(const QStringList &args, int timeoutMs);

    // Has copy(file, variable) copy each suppression file that a sanitizer's options in env
    // name (ASAN_OPTIONS, LSAN_OPTIONS, ...) and names the copy there instead: a sanitizer
    // that cannot read its file ends the program at its start. The file that could not be
    // copied (copy gave an empty path), or empty.
    static QString MoveSuppressions(
        QProcessEnvironment &env,
        const std::function<QString(const QString &file, const QString &variable)> &copy);

private:
    // Copies file into folder of the home, for the user; the copy's path, or empty.
    QString give(const QString &file, const QString &folder);

    QTemporaryDir m_home;
    QString m_error;
};

} // namespace testsupport
