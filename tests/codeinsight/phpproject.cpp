/*
 * Drives a real code manager over files in a temporary directory, so that tests can ask for
 * completion, hints and declarations at a marked caret. Files are written to disk, registered and
 * waited for, which means a query runs against finished parse results. The open document's lines
 * and caret are kept as shared state that the queries read, so open must come before them. Each
 * query first empties its provider and releases held files, which ends the use of the items
 * returned before.
 */
#include "phpproject.h"

#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codeinsightjs.h"
#include "codeinsight/codeinsightphp.h"
#include "codeinsight/codeitem.h"
#include "codeinsight/codejsitembuilder.h"
#include "codeinsight/codephpitembuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {
// Serves purely as an identity for the manager calls below; nothing here dereferences it.
const auto *const Editor = reinterpret_cast<TCodeManager::TEditor>(quintptr(0x4000));
}

PhpProject::PhpProject()
    : Manager(std::make_unique<TCodeManager>(QStringLiteral(VELMORA_SOURCE_DIR "/data")))
    , Provider(std::make_unique<TCodeInsightPhp>())
    , ScriptProvider(std::make_unique<TCodeInsightJs>())
{
    // Answers with the open document's lines whichever editor is asked about, as there is just
    // one.
    Manager->OnGetEditorLines = [this](TCodeManager::TEditor, QByteArrayList &out) {
        out = Lines;
        return true;
    };
}

PhpProject::~PhpProject()
{
    // The lists are emptied before the files are released, in the same order as before a query, so
    // no provider still lists items when their files are let go.
    ScriptProvider->Clear();
    Provider->Clear();
    Manager->ReleaseHeldFiles();
}

QString PhpProject::add(const QString &name, const QByteArray &text)
{
    const QString file = Dir.filePath(name);
    // The name may contain subdirectories, which are created here.
    QFileInfo(file).dir().mkpath(QStringLiteral("."));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error("cannot write the project file");
    // Closing flushes the buffered text, so the file is complete on disk before the manager hears
    // of it.
    f.close();
    Manager->AddFile(file);
    if (!Manager->WaitForFile(file, 20000))
        throw std::runtime_error("the project file was not parsed");
    return file;
}

void PhpProject::open(const QString &name, const QByteArray &text)
{
    const qsizetype caret = text.lastIndexOf('|');
    QByteArray plain = text;
    if (caret >= 0)
        plain.remove(caret, 1);
    Lines = plain.split('\n');
    const QByteArray head = caret >= 0 ? text.left(caret) : text;
    CaretY = int(head.count('\n'));
    CaretX = int(head.size() - (head.lastIndexOf('\n') + 1));
    // A document opened before goes first, so that no earlier parse result stands in.
    Provider->Clear();
    Manager->ReleaseHeldFiles();
    if (!OpenName.isEmpty()) {
        Manager->DetachEditor(Editor);
        Manager->RemoveFile(OpenName);
    }
    const QString file = Dir.filePath(name);
    OpenName = file;
    QFileInfo(file).dir().mkpath(QStringLiteral("."));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(plain) != plain.size())
        throw std::runtime_error("cannot write the document");
    f.close();
    Manager->AddFile(file);
    // Lines is already set at this point, because the manager fetches the text through
    // OnGetEditorLines. The editor has to be active before the wait, which is for the current
    // file.
    Manager->AttachEditor(file, Editor);
    Manager->SetActiveEditor(Editor);
    Manager->EditorChanged(Editor);
    Manager->RequeueCurrentFile();
    if (!Manager->WaitForCurrentFile(20000))
        throw std::runtime_error("the document was not parsed");
}

QList<TCodeItem *> PhpProject::completeScriptItems()
{
    ScriptProvider->Clear();
    Manager->ReleaseHeldFiles();
    const QByteArray line = Lines.at(CaretY).left(CaretX);
    qsizetype start = line.size();
    // Walks back to the start of the word being typed: for "foo.ba" the prefix is "ba". The uchar
    // cast keeps bytes above 127 valid for isalnum.
    while (start > 0 && (isalnum(uchar(line.at(start - 1))) || line.at(start - 1) == '_' ||
                         line.at(start - 1) == '$'))
        --start;
    const TCodeCompletionChainRef chain =
        TCodeInsightJs::BuildScope(Lines, CaretX + 1, CaretY + 1, false);
    TCodeJsItemBuilder(*Manager, *ScriptProvider)
        .Fill(chain.get(), QString::fromUtf8(line.mid(start)), CaretX + 1, CaretY + 1);
    return ScriptProvider->AllItems;
}

int PhpProject::declarationContext() const
{
    return Provider->DeclarationContext;
}

QList<TCodeItem *> PhpProject::hintItems()
{
    Provider->Clear();
    Manager->ReleaseHeldFiles();
    const TCodeCompletionChainRef call =
        TCodeInsightPhp::BuildScope(Lines, CaretX + 1, CaretY + 1, true);
    // The last link must be the call around the caret; with no chain or another kind of link there
    // is nothing to hint.
    const int last = call->Count() - 1;
    if (last < 0 || call->Kind(last) != cckCall)
        return {};
    const QPoint open = call->Position(last);
    // Position counts from 1, while Lines and left count from 0.
    const QString head = QString::fromUtf8(Lines.at(open.y() - 1).left(open.x() - 1));
    TCodePhpItemBuilder(*Manager, *Provider).FindCalled(*call, head, CaretX + 1, CaretY + 1);
    return Provider->AllItems;
}

QList<TCodeItem *> PhpProject::completeItems(int context)
{
    Provider->Clear();
    Manager->ReleaseHeldFiles();
    const QString before = QString::fromUtf8(Lines.at(CaretY).left(CaretX));
    const TCodeCompletionChainRef chain =
        TCodeInsightPhp::BuildScope(Lines, CaretX + 1, CaretY + 1, false);
    // BuildScope, ContextAtCaret and Fill take the caret counted from 1, hence the additions.
    const int keyword = TCodeInsightPhp::ContextAtCaret(Lines, CaretX + 1, CaretY + 1);
    TCodePhpItemBuilder(*Manager, *Provider)
        .Fill(before, CaretX + 1, CaretY + 1, context, chain.get(), keyword);
    return Provider->AllItems;
}

QStringList PhpProject::complete()
{
    QStringList names;
    // Items with equal names each stay in the list, so a test can notice duplicates.
    for (const TCodeItem *item : completeItems())
        names << QString::fromUtf8(item->Name);
    names.sort();
    return names;
}

QList<TCodeDeclaration> PhpProject::declarations()
{
    Provider->Clear();
    Manager->ReleaseHeldFiles();
    TCodeDeclarationLookup lookup(*Manager);
    QString identifier;
    // Unlike the builders above, the lookup is given the caret counted from 0.
    return lookup.FindDeclarations(Lines, 0, QPoint(CaretX, CaretY), identifier);
}
