#pragma once

#include "app/ui/mainform.h"
#include "tests/support/everypart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The window the program builds, with every part, over a program folder of its own that
// holds the PHP definitions, shown at a size that fits its panels.
struct TBenchWindow
{
    TBenchWindow()
    {
        const QString data = QDir(Program.path()).filePath(QStringLiteral("Data"));
        QDir().mkpath(data);
        QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/xmlPhp.xml"),
                    QDir(data).filePath(QStringLiteral("xmlPhp.xml")));
        Form = std::make_unique<TMainForm>(Program.path());
        testsupport::RegisterEveryPart(*Form);
        Form->Create({});
        Form->resize(1200, 900);
        Form->show();
    }

    QTemporaryDir Program;
    std::unique_ptr<TMainForm> Form;
};
