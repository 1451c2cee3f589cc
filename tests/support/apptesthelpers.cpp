#include "apptesthelpers.h"

#include "base/velmoraerror.h"

#include <QFile>

#include <gtest/gtest.h>

namespace apptest {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EVelmoraError &e) {
        return e.Message();
    }
    return {};
}

} // namespace apptest
