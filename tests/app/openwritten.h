#pragma once

#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "testsupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Writes content to path and opens it in the window the way File > Open does;
// the new document's window, or the active one when none was added.
inline TMainChildForm *openWritten(TMainForm &form, const QString &path, const QByteArray &content)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const int before = form.Documents->count();
    form.OpenFile(path);
    EXPECT_TRUE(testsupport::waitFor([&] { return form.Documents->count() == before + 1; }));
    return form.ActiveDocument();
}
