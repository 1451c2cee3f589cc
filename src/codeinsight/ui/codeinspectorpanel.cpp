/*
 * Shows the attributes of the HTML tag at the caret in a grid and writes an edited value back into
 * the text. Reports to SetEditor restart a single-shot timer; when it fires, Rebuild reads the tag
 * into m_tag and fills the grid. An edited cell arrives through itemChanged at SetValue, which
 * replaces the text and restores the selection. m_filling marks grid changes made by the code and
 * m_updateCount marks its own editor changes. m_writeEnabled stays off from an editor report until
 * the next rebuild, so a tag read before that report is not written back.
 */
#include "codeinsight/ui/codeinspectorpanel.h"

#include "base/htmlcolors.h"
#include "base/velmoraerror.h"
#include "codeinsight/htmlattributevalues.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/vmwebeditorlines.h"
#include "weblang/ui/vmweblanguageservices.h"
#include "weblang/vmwebbase.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Milliseconds. Each report restarts the wait, so steady typing does not read the tag again at
// every key.
constexpr int InspectorRebuildDelay = 650;

// An entry with a tilde stands for a dialog, not for a value to insert. One such entry gives the
// row a button, and EditButtonClicked picks the dialog by the start of the entry.
bool IsInspectorDialogEntry(const QString &value)
{
    return value.contains(QLatin1Char('~'));
}

// The value cell's editors: a list of the known values, a text box with a button for the
// URL and colour rows, or a plain text box.
class TInspectorValueDelegate : public QStyledItemDelegate
{
public:
    TInspectorValueDelegate(TCodeInspectorPanel *panel, QObject *parent)
        : QStyledItemDelegate(parent)
        , Panel(panel)
    {
    }

    // Chooses the editor by the attribute name in column 0. setEditorData and setModelData
    // recognise the result by its type or by the object name InspectorValueEdit, so another kind
    // of editor has to be handled in both of them.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // Only the value cells of attribute rows can be edited: column 0 holds the names, and a
        // row without a parent is a group caption.
        if (index.column() != 1 || !index.parent().isValid())
            return nullptr;
        const QString name = index.sibling(index.row(), 0).data().toString();
        if (Panel->HasEditButton(name)) {
            auto *box = new QWidget(parent);
            auto *layout = new QHBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto *edit = new QLineEdit(box);
            edit->setObjectName(QStringLiteral("InspectorValueEdit"));
            auto *button = new QToolButton(box);
            button->setObjectName(QStringLiteral("InspectorEditButton"));
            button->setText(QStringLiteral("..."));
            layout->addWidget(edit);
            layout->addWidget(button);
            // The view gives the focus to the box as a whole; the proxy passes it on to the text
            // field, so typing works at once.
            box->setFocusProxy(edit);
            TCodeInspectorPanel *panel = Panel;
            // With box as the context object, the connection ends when the cell's editor is
            // destroyed.
            QObject::connect(button, &QToolButton::clicked, box, [panel, name, edit] {
                panel->EditButtonClicked(name);
                // The box shows what the dialog wrote, so closing it writes nothing else.
                edit->setText(panel->Tag().Values.value(name.toLower()));
            });
            return box;
        }
        QStringList values = Panel->AttributeValues(name);
        values.erase(std::remove_if(values.begin(), values.end(), IsInspectorDialogEntry), values.end());
        if (!values.isEmpty()) {
            auto *combo = new QComboBox(parent);
            // Editable, so a value outside the known list can still be typed.
            combo->setEditable(true);
            combo->addItems(values);
            return combo;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // The box with the button is a plain QWidget, so its text field is looked up among its
    // children by name. The stock editor matches neither test and is left to Qt.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString value = index.data().toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentText(value);
        } else if (auto *edit =
                       editor->findChild<QLineEdit *>(QStringLiteral("InspectorValueEdit"))) {
            edit->setText(value);
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    // QTreeWidgetItem reports no change when it is given the value it already has, so closing an
    // editor whose text equals the cell does not reach SetValue.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText());
        } else if (auto *edit =
                       editor->findChild<QLineEdit *>(QStringLiteral("InspectorValueEdit"))) {
            model->setData(index, edit->text());
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

private:
    TCodeInspectorPanel *Panel;
};

} // namespace

// Sets default dialogs for AskUrl and AskColour. AttributeValuesFile and ActiveEditor stay empty
// until the owner fills them, and the code that uses them tests for that.
TCodeInspectorPanel::TCodeInspectorPanel(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmCodeInspectorPanel"));
    setWindowTitle(QStringLiteral("Code Inspector (HTML)"));
    m_grid->setObjectName(QStringLiteral("jv"));
    m_grid->setColumnCount(2);
    m_grid->setHeaderHidden(true);
    m_grid->setRootIsDecorated(true);
    m_grid->setUniformRowHeights(true);
    m_grid->header()->resizeSection(0, 111);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setItemDelegate(new TInspectorValueDelegate(this, m_grid));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // Named references beyond the few of the core: the HTML 4 table of Qt's HTML reader.
    if (!TCodeInspectorTag::NamedEntity) {
        // The hook is a static member shared by all panels, so the first panel sets it and the
        // lambda captures nothing that could die with that panel.
        TCodeInspectorTag::NamedEntity = [](const QString &name) {
            const QString reference = QLatin1Char('&') + name + QLatin1Char(';');
            const QString text = QTextDocumentFragment::fromHtml(reference).toPlainText();
            // An unknown name comes back as the literal reference and yields an empty string, as
            // does a reference without text; "eacute" yields the single letter é.
            return text == reference || text.isEmpty() ? QString() : text;
        };
    }
    m_activate.setObjectName(QStringLiteral("tActivate"));
    m_activate.setSingleShot(true);
    m_activate.setInterval(InspectorRebuildDelay);
    connect(&m_activate, &QTimer::timeout, this, [this] { Rebuild(); });
    connect(m_grid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Lets through only what was entered in a value cell: not the filling of the grid, not the
        // name column, not the group captions.
        if (m_filling || column != 1 || !item->parent())
            return;
        SetValue(item->text(0), item->text(1));
    });
    AskUrl = [this](QString &value) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, QStringLiteral("URL"), QStringLiteral("Enter URL:"),
                                  QLineEdit::Normal, value, &ok);
        if (ok)
            value = text;
        return ok;
    };
    AskColour = [this](QString &value) {
        // Red is in the lowest byte, then green, then blue: 0x0000FF is pure red here, not blue.
        // Text without a colour starts the dialog at white.
        const quint32 start = HtmlToColor(value);
        const QColor initial =
            start == kNoColor
                ? QColor(Qt::white)
                : QColor(int(start & 0xFF), int((start >> 8) & 0xFF), int((start >> 16) & 0xFF));
        // A cancelled dialog returns an invalid colour; value is then left as it was.
        const QColor chosen = QColorDialog::getColor(initial, this);
        if (!chosen.isValid())
            return false;
        // Packed in the same order as above: red 255, green 128, blue 0 give 0x0080FF.
        value = ColorToHtml(quint32(chosen.red()) | (quint32(chosen.green()) << 8) |
                            (quint32(chosen.blue()) << 16));
        return true;
    };
}

TCodeInspectorPanel::~TCodeInspectorPanel()
{
    // Must happen here: the base class would drop the connection only after the members the
    // handler uses are gone.
    disconnect(m_destroyed);
}

void TCodeInspectorPanel::SetEditor(EditorControl *editor)
{
    // Our own writes report back here.
    if (m_updateCount > 0)
        return;
    // The text or the caret may have moved away from what m_tag describes, so writing stays off
    // until Rebuild has read the tag again. While the panel is hidden no timer starts and no
    // editor is followed; showEvent catches up.
    m_writeEnabled = false;
    m_activate.stop();
    if (isVisible())
        m_activate.start();
    if (editor != m_editor)
        Follow(isVisible() ? editor : nullptr);
}

void TCodeInspectorPanel::Follow(EditorControl *editor)
{
    // The old connection goes first, otherwise the end of the previous editor would empty a grid
    // that already shows another editor's tag.
    disconnect(m_destroyed);
    m_editor = editor;
    if (editor) {
        // m_editor would clear itself as a QPointer; the handler is needed to empty the grid and
        // the tag along with it.
        m_destroyed = connect(editor, &QObject::destroyed, this, [this] {
            m_editor = nullptr;
            m_filling = true;
            m_grid->clear();
            m_filling = false;
            m_tag = TCodeInspectorTag();
        });
    }
}

void TCodeInspectorPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asks for the editor afresh, because reports that came while the panel was hidden were not
    // followed. Without ActiveEditor the current one stays, which is null after a hide.
    Follow(ActiveEditor ? ActiveEditor() : m_editor.data());
    m_activate.start();
}

void TCodeInspectorPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_activate.stop();
    Follow(nullptr);
}

void TCodeInspectorPanel::Rebuild()
{
    // A direct call may come while the timer runs; stopping it avoids a second rebuild for the
    // same change. Grid and tag are then emptied together, so without an editor, an adapter or a
    // tag at the caret the grid stays empty.
    m_activate.stop();
    m_filling = true;
    m_grid->clear();
    m_tag = TCodeInspectorTag();
    m_writeEnabled = m_editor != nullptr;
    TVmWebBase *adapter = m_editor ? TVmWebLanguageServices::AdapterOf(m_editor) : nullptr;
    if (adapter) {
        const int caretLine = m_editor->caretLine();
        TVmWebEditorLines lines(m_editor, caretLine);
        if (m_tag.Read(lines, adapter, {m_editor->caretColumn() + 1, caretLine + 1})) {
            QList<TCodeInspectorRow> events;
            QList<TCodeInspectorRow> attributes;
            m_tag.Rows(adapter->Options()->record().MLVersion, events, attributes);
            const std::pair<QString, const QList<TCodeInspectorRow> *> groups[] = {
                {QStringLiteral("Events"), &events},
                {QStringLiteral("Attributes"), &attributes},
            };
            for (const auto &[caption, rows] : groups) {
                if (rows->isEmpty())
                    continue;
                auto *category = new QTreeWidgetItem(m_grid, {caption});
                QFont bold = category->font(0);
                bold.setBold(true);
                category->setFont(0, bold);
                category->setFirstColumnSpanned(true);
                for (const TCodeInspectorRow &row : *rows) {
                    auto *item = new QTreeWidgetItem(category, {row.Name, row.Value});
                    // Tree items are not editable by default; the captions are left that way.
                    item->setFlags(item->flags() | Qt::ItemIsEditable);
                }
                category->setExpanded(true);
            }
        }
    }
    m_filling = false;
}

// Ignores case and returns the first match in grid order, so "Events" is searched before
// "Attributes"; nullptr when no row has the name.
QTreeWidgetItem *TCodeInspectorPanel::Row(const QString &name) const
{
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *category = m_grid->topLevelItem(i);
        for (int j = 0; j < category->childCount(); ++j) {
            if (category->child(j)->text(0).compare(name, Qt::CaseInsensitive) == 0)
                return category->child(j);
        }
    }
    return nullptr;
}

bool TCodeInspectorPanel::SetValue(const QString &name, const QString &value)
{
    // The positions in the tag hold only for text unchanged since the last rebuild, hence the test
    // of m_writeEnabled besides those for the editor and the tag.
    if (!m_writeEnabled || !m_editor || !m_tag.Found())
        return false;
    TVmWebBase *adapter = TVmWebLanguageServices::AdapterOf(m_editor);
    if (!adapter)
        return false;
    TCodeInspectorEdit edit;
    {
        // The line reader lives only in this block, so it is gone before the text it reads is
        // changed below.
        TVmWebEditorLines lines(m_editor, m_editor->caretLine());
        if (!m_tag.WriteBack(lines, adapter, name, value, edit))
            return false;
    }
    EditorControl *editor = m_editor;
    // Until the matching decrement SetEditor ignores reports; otherwise this replacement would
    // itself turn writing off and start a rebuild.
    ++m_updateCount;
    // Read before the replacement, because Scintilla shifts the selection along with the text.
    long anchor = editor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = editor->positionAt(edit.StartLine, edit.StartColumn);
    const long end = editor->positionAt(edit.EndLine, edit.EndColumn);
    // Scintilla positions count bytes, so the length must be that of the UTF-8 text: "é" counts as
    // 2.
    const QByteArray bytes = edit.Text.toUtf8();
    editor->beginUndoBlock();
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, (unsigned long)bytes.size(),
                          bytes.constData());
    editor->endUndoBlock();
    // The selection stays on the text it was on.
    const long delta = long(bytes.size()) - (end - start);
    // Replacing bytes 10 to 13 with five bytes gives a delta of 2: a caret at 20 goes to 22, and
    // one at 5 stays. Positions before the end of the old range are not shifted.
    if (anchor >= end)
        anchor += delta;
    if (caret >= end)
        caret += delta;
    editor->setSelectionPositions(anchor, caret);
    --m_updateCount;
    // Values is keyed by the lower-case name, which is how the button code looks a value up.
    m_tag.Values.insert(name.toLower(), value);
    // After typing in the cell the row already shows the value; after a dialog it does not.
    // m_filling keeps this setText from calling SetValue again.
    if (QTreeWidgetItem *item = Row(name); item && item->text(1) != value) {
        m_filling = true;
        item->setText(1, value);
        m_filling = false;
    }
    return true;
}

QStringList TCodeInspectorPanel::AttributeValues(const QString &attribute) const
{
    // Loaded on the first call and kept. After a failure, or without AttributeValuesFile, the
    // empty holder is kept too and the file is not tried again, so the callback must be set before
    // the first row is edited.
    if (!m_values) {
        m_values = std::make_unique<TXMLHtmlAttributeValuesType>();
        if (AttributeValuesFile) {
            try {
                *m_values = LoadHtmlAttributeValues(AttributeValuesFile());
            } catch (const EVelmoraError &) {
                // Without the file the rows offer no values; completion reports it.
            }
        }
    }
    QStringList values;
    // Values depend on the tag as well as on the attribute, so without a tag at the caret the list
    // is empty.
    if (m_values->Document && m_tag.Found())
        LookupHtmlAttributeValues(*m_values, m_tag.TagName, attribute, values);
    return values;
}

bool TCodeInspectorPanel::HasEditButton(const QString &attribute) const
{
    const QStringList values = AttributeValues(attribute);
    return std::any_of(values.begin(), values.end(), IsInspectorDialogEntry);
}

void TCodeInspectorPanel::EditButtonClicked(const QString &name)
{
    const QStringList values = AttributeValues(name);
    // Needs both the prefix and the tilde. If an attribute has entries of both kinds, the URL box
    // wins, because it is tested first.
    const auto entry = [&values](const char *prefix) {
        return std::any_of(values.begin(), values.end(), [prefix](const QString &v) {
            return v.startsWith(QLatin1String(prefix)) && IsInspectorDialogEntry(v);
        });
    };
    QString value = m_tag.Values.value(name.toLower());
    if (entry("url/dialog")) {
        if (value.isEmpty())
            value = QStringLiteral("http://");
        // A cancelled box changes nothing.
        if (AskUrl && AskUrl(value))
            SetValue(name, value);
    } else if (entry("color/dialog")) {
        if (AskColour && AskColour(value))
            SetValue(name, value);
    }
}
