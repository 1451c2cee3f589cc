#include "codeinsight/ui/codelistcombos.h"

#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codeitem.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "platform/ui/editorcontrol.h"

#include <QComboBox>
#include <QHBoxLayout>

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
        layout->addWidget(box);
    }
    connect(m_classList, &QComboBox::activated, this,
            [this](int index) { Choose(m_classItems, index); });
    connect(m_functionList, &QComboBox::activated, this,
            [this](int index) { Choose(m_functionItems, index); });
}

void TCodeListCombos::Refill(const QString &fileName)
{
    m_classItems.clear();
    m_functionItems.clear();
    if (!fileName.isEmpty()) {
        TCodeDeclarationLookup lookup(m_manager.Manager());
        lookup.GetGlobalItems(CodeKindBit(cikClass), m_classItems, {}, fileName);
        lookup.GetGlobalItems(CodeKindBit(cikFunction), m_functionItems, {}, fileName);
    }
    Fill(m_classList, m_classItems);
    Fill(m_functionList, m_functionItems);
}

void TCodeListCombos::Fill(QComboBox *box, const QList<TCodeDeclaration> &items)
{
    box->clear();
    for (const TCodeDeclaration &item : items)
        box->addItem(item.Name);
    // No entry chosen: the box shows its caption until the user picks one.
    box->setCurrentIndex(-1);
}

void TCodeListCombos::Choose(const QList<TCodeDeclaration> &items, int index)
{
    EditorControl *editor = ActiveEditor ? ActiveEditor() : nullptr;
    if (!editor || index < 0 || index >= items.size())
        return;
    const TCodeDeclaration &item = items.at(index);
    const long start = editor->positionAt(item.Line, item.Column);
    editor->setSelectionPositions(start + item.Name.toUtf8().size(), start);
    editor->SendScintilla(QsciScintillaBase::SCI_VERTICALCENTRECARET);
    editor->setFocus();
}
