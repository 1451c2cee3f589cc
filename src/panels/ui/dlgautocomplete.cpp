/*
 * Edits one auto-completion item: a name and the text that replaces it. The constructor builds the
 * whole form and ties Ok to the name being filled in, while Result and SetResult pass the
 * replacement text out of and into the editor control. The "|" cursor mark travels as ordinary
 * text; nothing in this dialog interprets it.
 */
#include "panels/ui/dlgautocomplete.h"

#include "platform/ui/editorcontrol.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdlg_autocomplete::Tdlg_autocomplete(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("dlg_autocomplete"));
    setWindowTitle(QStringLiteral("Auto Completion Item"));
    auto *layout = new QVBoxLayout(this);

    auto *name = new QFormLayout;
    edt_name = new QLineEdit(this);
    edt_name->setObjectName(QStringLiteral("edt_name"));
    name->addRow(QStringLiteral("ID:"), edt_name);
    name->addRow(QString(), new QLabel(QStringLiteral("Example: <html>"), this));
    layout->addLayout(name);

    layout->addWidget(new QLabel(QStringLiteral("Result"), this));
    memo_result = new EditorControl(this);
    memo_result->setObjectName(QStringLiteral("memo_result"));
    // Line numbers only: the mark margin has nothing to show here.
    memo_result->setMarginWidth(1, 0);
    memo_result->setMinimumSize(360, 140);
    // The stretch of 1 gives extra height to the editor when the dialog grows.
    layout->addWidget(memo_result, 1);
    layout->addWidget(new QLabel(QStringLiteral("Example: <html>|</html>"), this));
    layout->addWidget(
        new QLabel(QStringLiteral("The vertical bar | marks the place of the cursor."), this));

    auto *example = new QGroupBox(QStringLiteral("Example"), this);
    auto *exampleRows = new QFormLayout(example);
    exampleRows->addRow(QStringLiteral("Enter:"), new QLabel(QStringLiteral("<html>"), example));
    exampleRows->addRow(QStringLiteral("Press:"), new QLabel(QStringLiteral("Ctrl+J"), example));
    exampleRows->addRow(QStringLiteral("Result:"),
                        new QLabel(QStringLiteral("<html>[cursor]</html>"), example));
    // Shown as typed, not as markup.
    for (QLabel *label : example->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    layout->addWidget(example);

    auto *buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An item without a name could never be typed.
    btnOk->setEnabled(false);
    // textChanged also fires when code sets the text, so filling in a name beforehand enables Ok
    // as typing does.
    connect(edt_name, &QLineEdit::textChanged, this,
            [this](const QString &text) { btnOk->setEnabled(!text.isEmpty()); });
    // By default QLabel guesses the format and would take "Example: <html>" for markup, hiding the
    // tag. The search covers nested children, including labels the form layouts made from row
    // captions, so it has to come after all of them exist.
    for (QLabel *label : findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // The editor would keep Esc for itself.
    memo_result->installEventFilter(this);
}

bool Tdlg_autocomplete::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, which is valid only for key events. Escape closes
    // the dialog as Cancel does; other keys go on to the editor.
    if (watched == memo_result && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString Tdlg_autocomplete::Result() const
{
    // Returns the text exactly as the editor holds it, line breaks and "|" included.
    return memo_result->allText();
}

void Tdlg_autocomplete::SetResult(const QString &text)
{
    memo_result->setAllText(text);
}
