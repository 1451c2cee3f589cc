/*
 * Lists the classes and functions of one file in two boxes and selects the chosen name in the
 * editor. Refill takes the lists ready-made from the parse when the wanted file is the current
 * one, and otherwise looks the declarations up. Fill then changes only the rows that differ. Names
 * and places are parallel lists that Choose reads with the same box index, so both must be
 * replaced in the same refill.
 */
#include "codeinsight/ui/codelistcombos.h"

#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codeexplorersnapshot.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitem.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "platform/ui/editorcontrol.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QStringListModel>

#include <algorithm>

TCodeListCombos::TCodeListCombos(TEditorCodeManager &manager, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_classList(new QComboBox(this))
    , m_functionList(new QComboBox(this))
{
    setObjectName(QStringLiteral("CodeListCombos"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const std::pair<QComboBox *, const char *> boxes[] = {{m_classList, "Classes"},
                                                          {m_functionList, "Functions"}};
    for (const auto &[box, caption] : boxes) {
        box->setObjectName(box == m_classList ? QStringLiteral("ClassList")
                                              : QStringLiteral("FunctionList"));
        box->setPlaceholderText(QLatin1String(caption));
        box->setToolTip(QLatin1String(caption));
        box->setMinimumContentsLength(16);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Fill casts the model back to QStringListModel without a check, so the box has to keep
        // this model.
        box->setModel(new QStringListModel(box));
        layout->addWidget(box);
    }
    // activated is emitted for the user's choice only, not for setCurrentIndex in Fill, so a
    // refill does not move the caret.
    connect(m_classList, &QComboBox::activated, this,
            [this](int index) { Choose(m_classNames, m_classPlaces, index); });
    connect(m_functionList, &QComboBox::activated, this,
            [this](int index) { Choose(m_functionNames, m_functionPlaces, index); });
}

void TCodeListCombos::Refill(const QString &fileName)
{
    TCodeExplorerNames classNames;
    TCodeExplorerNames functionNames;
    bool made = false;
    if (!fileName.isEmpty()) {
        // The current file's lists come made with its parse.
        const QString wanted = QDir::cleanPath(fileName);
        // The lists are copied out inside the callback. If it finds no usable snapshot, or another
        // file is current, made stays false and the lookup below takes over.
        m_manager.Manager().ReadCurrentFile([&](TCodeFileContainer *file) {
            const auto &snapshot = file->ExplorerSnapshot;
            // Both paths are cleaned before comparing, so "a/./b.php" matches "a/b.php".
            if (!snapshot || !snapshot->HasBoxLists || QDir::cleanPath(file->FileName) != wanted)
                return;
            classNames = snapshot->BoxClassNames;
            functionNames = snapshot->BoxFunctionNames;
            made = true;
        });
    }
    if (!made) {
        QList<TCodeDeclaration> classes;
        QList<TCodeDeclaration> functions;
        if (!fileName.isEmpty()) {
            TCodeDeclarationLookup lookup(m_manager.Manager());
            lookup.GetGlobalItems(CodeKindBit(cikClass), classes, {}, fileName);
            lookup.GetGlobalItems(CodeKindBit(cikFunction), functions, {}, fileName);
        }
        // Also runs on empty lists: this is how an empty file name empties both boxes.
        classNames.Take(classes, nullptr);
        functionNames.Take(functions, nullptr);
    }
    Fill(m_classList, classNames, m_classNames);
    Fill(m_functionList, functionNames, m_functionNames);
    m_classPlaces = classNames.Places;
    m_functionPlaces = functionNames.Places;
}

void TCodeListCombos::Fill(QComboBox *box, const TCodeExplorerNames &names, QStringList &shown)
{
    // A typed key changes a name or two of a file's thousands: only the rows between the
    // first and the last that differ are replaced, the new ones in one insertion. What
    // they share with the box is known already where the box shows the names they were
    // compared with.
    const QStringList &now = names.Names;
    // The same size and data pointer mean that two lists share their storage, which is found
    // without comparing any text. Equal lists with separate storage just go on to the full
    // comparison.
    const auto same = [](const QStringList &a, const QStringList &b) {
        return a.size() == b.size() && a.constData() == b.constData();
    };
    TCodeExplorerUnchanged kept;
    if (same(now, shown)) {
        kept = {now.size(), 0};
    } else if (same(names.Base, shown)) {
        kept = names.Same;
    } else {
        kept = TCodeExplorerNames::Compare(now, shown);
    }
    // With 10 names shown, 11 wanted, 4 kept at the head and 6 at the tail, gone is 0 and added is
    // 1: one row is inserted at index 4.
    const qsizetype gone = shown.size() - kept.Head - kept.Tail;
    const qsizetype added = now.size() - kept.Head - kept.Tail;
    auto *model = static_cast<QStringListModel *>(box->model());
    if (gone + added > ReplaceAllFrom) {
        // The list shares the names: a file opened takes no time whatever its size.
        model->setStringList(now);
    } else {
        // Removal comes first, so that the new rows can start at the same index, right after the
        // kept head.
        if (gone > 0)
            model->removeRows(int(kept.Head), int(gone));
        if (added > 0) {
            model->insertRows(int(kept.Head), int(added));
            for (qsizetype i = kept.Head; i < kept.Head + added; ++i)
                model->setData(model->index(int(i)), now.at(i));
        }
    }
    // Sharing the storage here is what lets the pointer test above succeed at the next refill.
    shown = now;
    // No entry chosen: the box shows its caption until the user picks one.
    box->setCurrentIndex(-1);
}

void TCodeListCombos::Choose(const QStringList &names, const QList<TCodeExplorerPlace> &places,
                             int index)
{
    EditorControl *editor = ActiveEditor ? ActiveEditor() : nullptr;
    // The list may have become shorter than the chosen index, so it is checked against both
    // parallel lists.
    if (!editor || index < 0 || index >= places.size() || index >= names.size())
        return;
    const TCodeExplorerPlace &place = places.at(index);
    const long start = editor->positionAt(place.Line, place.Column);
    // The anchor goes to the end of the name and the caret to its start. The length is in UTF-8
    // bytes, like the editor's positions: "größe" has five letters but takes 7.
    editor->setSelectionPositions(start + names.at(index).toUtf8().size(), start);
    editor->SendScintilla(QsciScintillaBase::SCI_VERTICALCENTRECARET);
    editor->setFocus();
}
