/*
 * Edits one template text for each language, together with the user's details that go with them. A
 * tree row, its page, its editor and its text in the set all share one index, the language's place
 * in LanguageCaptions(), and selecting a row brings its page to the front. Placeholders come in
 * through links on the first page or through a list opened by Ctrl+Space, which is narrowed by
 * what is typed before the caret. The controls are working copies: done() gathers them into a new
 * set and passes it to OnHandBack.
 */
#include "app/ui/dlgedittemplates.h"

#include "app/ui/settreenodebold.h"
#include "platform/ui/editorcontrol.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {
// Given to the editor with the list and returned when an entry is chosen, so that the handler
// knows its own list.
constexpr int kParameterList = 1;
// The place of HTML in LanguageCaptions(); the two must change together.
constexpr int kHtml = 1;
} // namespace

Tdlg_EditTemplates::Tdlg_EditTemplates(const TTemplateSet &templates, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_EditTemplates"));
    setWindowTitle(QStringLiteral("Edit Default Templates"));
    resize(720, 470);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tSelect"));
    m_tree->setAccessibleName(QStringLiteral("Languages"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setFixedWidth(140);
    m_panels = new QStackedWidget(this);
    const QStringList captions = LanguageCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        new QTreeWidgetItem(m_tree, {captions.at(i)});
        // value() gives an empty text where the set is shorter than the captions: a set of three
        // texts leaves the pages from index 3 on empty.
        m_panels->addWidget(createPanel(i, templates.Texts.value(i)));
    }
    // The check boxes are made along with the HTML page, so they can be set only after the loop.
    if (m_useHtml)
        m_useHtml->setChecked(templates.UseHtmlTemplate);
    if (m_addHeader)
        m_addHeader->setChecked(templates.AddHeader);

    auto *user = new QGroupBox(QStringLiteral("User details"), this);
    auto *form = new QFormLayout(user);
    const auto field = [&](const char *name, const QString &value) {
        auto *edit = new QLineEdit(value, user);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    m_userName = field("edtUserName", templates.UserName);
    m_userEmail = field("edtUserEmail", templates.UserEmail);
    m_userCompany = field("edtUserCompany", templates.UserCompany);
    form->addRow(QStringLiteral("Name:"), m_userName);
    form->addRow(QStringLiteral("E-mail:"), m_userEmail);
    form->addRow(QStringLiteral("Company:"), m_userCompany);

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // The result makes no difference to the edits: done() hands them back for a reject as well.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addWidget(m_panels, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(user, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Ctrl+Space: List of supported parameters"), this),
                      0, Qt::AlignBottom);
    bottom->addWidget(close, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    // Connected before the first selection, so that SelectLanguage(0) also sets the bold row and
    // the page.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &Tdlg_EditTemplates::currentChanged);
    SelectLanguage(0);
}

// The order is part of the data: it gives the index of each text in the set, and createPanel()
// tests for the first two places. Moving or inserting an entry would attach texts to the wrong
// language.
QStringList Tdlg_EditTemplates::LanguageCaptions()
{
    return {QStringLiteral("PHP"),    QStringLiteral("HTML"),       QStringLiteral("CSS"),
            QStringLiteral("XML"),    QStringLiteral("JavaScript"), QStringLiteral("VBScript"),
            QStringLiteral("SQL"),    QStringLiteral("Perl"),       QStringLiteral("Java"),
            QStringLiteral("C#"),     QStringLiteral("Python"),     QStringLiteral("Ruby"),
            QStringLiteral("Smarty"), QStringLiteral("Text")};
}

// Each name has to be ASCII and start with "[", because typedPrefix() searches for that character
// and works on bytes.
QStringList Tdlg_EditTemplates::Placeholders()
{
    return {QStringLiteral("[$username]"), QStringLiteral("[$email]"),
            QStringLiteral("[$company]"),  QStringLiteral("[$project]"),
            QStringLiteral("[$filename]"), QStringLiteral("[$year]"),
            QStringLiteral("[$month]"),    QStringLiteral("[$day]"),
            QStringLiteral("[$time]"),     QStringLiteral("[$cursor]")};
}

// Matches by prefix, ignoring case: "[$c" gives "[$company]" and "[$cursor]", and an empty text
// gives the whole list.
QStringList Tdlg_EditTemplates::ParametersFor(const QString &typed)
{
    QStringList list;
    for (const QString &p : Placeholders())
        if (p.startsWith(typed, Qt::CaseInsensitive))
            list << p;
    return list;
}

// Adds its editor to the end of m_editors, so it must be called once for each language in
// ascending order.
QWidget *Tdlg_EditTemplates::createPanel(int language, const QString &text)
{
    auto *panel = new QWidget(m_panels);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *editor = new EditorControl(panel);
    editor->setObjectName(QStringLiteral("mTemplate") + LanguageCaptions().at(language));
    editor->setAccessibleName(LanguageCaptions().at(language) + QStringLiteral(" template"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    // 13 pixels at the usual 96 dpi; the editor takes point sizes only.
    font.setPointSize(10);
    editor->setFont(font);
    editor->setAllText(text);
    // Lets the dialog see Ctrl+Space before the editor does.
    editor->installEventFilter(this);
    connect(editor, &QsciScintilla::userListActivated, this, [this](int id, const QString &chosen) {
        if (id == kParameterList)
            InsertParameter(chosen);
    });
    m_editors << editor;
    layout->addWidget(editor, 1);

    if (language == 0) {
        // Each placeholder once more as a label that inserts itself.
        auto *labels = new QGridLayout;
        const QStringList names = Placeholders();
        for (int i = 0; i < names.size(); ++i) {
            auto *label =
                new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(names.at(i)), panel);
            label->setObjectName(QStringLiteral("lblParameter%1").arg(i));
            label->setTextFormat(Qt::RichText);
            label->setCursor(Qt::PointingHandCursor);
            // Inserts the whole placeholder without looking for a part already typed, then returns
            // the focus from the label to the editor.
            connect(label, &QLabel::linkActivated, this, [this, editor](const QString &p) {
                editor->insertAtCaret(p);
                editor->setFocus();
            });
            // Five to a row: index 7, "[$day]", lands in row 1, column 2, both counted from 0.
            labels->addWidget(label, i / 5, i % 5);
        }
        layout->addLayout(labels);
    } else if (language == kHtml) {
        m_useHtml = new QCheckBox(QStringLiteral("Use this template for HTML/XHTML"), panel);
        m_useHtml->setObjectName(QStringLiteral("chkTemplateDisableHTML"));
        m_addHeader = new QCheckBox(QStringLiteral("Add header to this template"), panel);
        m_addHeader->setObjectName(QStringLiteral("chkTemplateAddHeader"));
        layout->addWidget(m_useHtml);
        layout->addWidget(m_addHeader);
    }
    return panel;
}

int Tdlg_EditTemplates::CurrentLanguage() const
{
    return m_panels->currentIndex();
}

// Goes through the tree, so that the bold row and the page follow in currentChanged(). An index
// out of range has no item and changes nothing.
void Tdlg_EditTemplates::SelectLanguage(int language)
{
    if (QTreeWidgetItem *item = m_tree->topLevelItem(language))
        m_tree->setCurrentItem(item);
}

void Tdlg_EditTemplates::currentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    SetTreeNodeBold(previous, false);
    SetTreeNodeBold(current, true);
    if (current)
        m_panels->setCurrentIndex(m_tree->indexOfTopLevelItem(current));
}

// Reads the controls as they stand, in the order the pages were made, so each text returns under
// the index it came from.
TTemplateSet Tdlg_EditTemplates::Templates() const
{
    TTemplateSet set;
    for (EditorControl *editor : m_editors)
        set.Texts << editor->allText();
    set.UseHtmlTemplate = m_useHtml && m_useHtml->isChecked();
    set.AddHeader = m_addHeader && m_addHeader->isChecked();
    set.UserName = m_userName->text();
    set.UserEmail = m_userEmail->text();
    set.UserCompany = m_userCompany->text();
    return set;
}

// The text from the last "[" up to the caret, if a placeholder begins with it. With the caret
// after "x [$ye" the result is "[$ye"; after "a[0]" it is empty, since no placeholder starts with
// "[0]".
QString Tdlg_EditTemplates::typedPrefix(EditorControl *editor) const
{
    // Placeholders are ASCII, so a byte view of the line before the caret will do.
    const QByteArray before = editor->lineUtf8(editor->caretLine()).left(editor->caretColumn());
    const qsizetype open = before.lastIndexOf('[');
    if (open < 0)
        return {};
    const QString typed = QString::fromUtf8(before.mid(open));
    return ParametersFor(typed).isEmpty() ? QString() : typed;
}

void Tdlg_EditTemplates::ShowParameters()
{
    EditorControl *editor = Editor(CurrentLanguage());
    if (!editor)
        return;
    // With no prefix before the caret the list offers every placeholder.
    const QStringList list = ParametersFor(typedPrefix(editor));
    if (!list.isEmpty())
        editor->showUserList(kParameterList, list);
}

void Tdlg_EditTemplates::InsertParameter(const QString &parameter)
{
    EditorControl *editor = Editor(CurrentLanguage());
    if (!editor)
        return;
    // The prefix is read again here and selected, so that the chosen name replaces it. With "[$ye"
    // before a caret at position 40, positions 36 to 40 give way to "[$year]". Without a prefix
    // the selection is empty and the name is simply inserted.
    const long caret = editor->positionAt(editor->caretLine(), editor->caretColumn());
    const long typed = typedPrefix(editor).toUtf8().size();
    editor->setSelectionPositions(caret - typed, caret);
    editor->replaceSelectedText(parameter);
}

bool Tdlg_EditTemplates::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_editors.contains(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Ctrl alone counts; with Shift or Alt held too, the key goes on to the editor.
        // Returning true keeps the handled key from the editor.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
            ShowParameters();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tdlg_EditTemplates::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_tree->expandAll();
    // Typing starts in the PHP template, on the page the constructor selects, and not in the tree.
    if (EditorControl *php = Editor(0))
        php->setFocus();
}

void Tdlg_EditTemplates::done(int result)
{
    // Every way out hands the copies back once.
    if (!m_handedBack) {
        // Set before the callback, so that a callback which closes the dialog again cannot cause a
        // second hand-back. The texts are read before QDialog::done(), while the controls are sure
        // to exist.
        m_handedBack = true;
        if (OnHandBack)
            OnHandBack(Templates());
    }
    QDialog::done(result);
}
