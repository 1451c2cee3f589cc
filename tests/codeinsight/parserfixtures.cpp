/*
 * Runs the code parser over fixture files and compares a text dump of each resulting model with a
 * stored one. One item manager and one parser serve all files of a call, while each file gets its
 * own container, cleared before the next file is read.
 */
#include "parserfixtures.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codemodeldump.h"
#include "codeinsight/codeparser.h"
#include "goldenfile.h"
#include "testsupport.h"
#include "weblang/vmwebtokenizer.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The suffix is compared with case, and whatever is not exactly "css" or "js" starts as markup.
int startKindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix == QLatin1String("css")  ? TCodeParser::StartCss
           : suffix == QLatin1String("js") ? TCodeParser::StartJs
                                           : TCodeParser::StartMarkup;
}

} // namespace

QString goldenPath(const QString &fixtureName)
{
    return QStringLiteral("codeinsight/parser/") + fixtureName + QStringLiteral(".expected");
}

// Each fixture's dump (with the locals of functions) is compared with its ".expected" file,
// the same text "codeinsight-dump --locals" prints for it.
void checkParserFixtures(const QStringList &patterns)
{
    const QDir dir(testsupport::fixture(QStringLiteral("codeinsight/parser")));
    const QStringList files = dir.entryList(patterns, QDir::Files);
    // Patterns that match no file would otherwise pass without comparing anything.
    ASSERT_FALSE(files.isEmpty());
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    for (const QString &name : files) {
        const QString path = dir.filePath(name);
        TCodeFileContainer file(&manager);
        parser.Parse(TVmWebStringLines::FromText(testsupport::readFile(path)), &file,
                     startKindOf(path));
        const QString got = DumpCodeFile(&file, true).join(QLatin1Char('\n')) + QLatin1Char('\n');
        EXPECT_TRUE(testsupport::matchesGolden(goldenPath(name), got));
        // The counts are read while the container still exists, so Clear() itself must give back
        // its items and classes.
        file.Clear();
        EXPECT_EQ(manager.ItemCount, 0) << name.toStdString();
        EXPECT_EQ(manager.Classes.count(), 0) << name.toStdString();
    }
}
