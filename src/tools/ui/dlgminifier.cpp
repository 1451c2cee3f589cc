/*
 * Shows the minified form of a CSS or JavaScript text and refreshes it as the options change. The
 * caller stores the text with SetSource and runs UpdatePreview with 0 for CSS or 1 for JavaScript;
 * later option changes go through previewChanged, which also reports errors. Each run starts from
 * the stored source, and Result returns what the preview editor shows.
 */
#include "tools/ui/dlgminifier.h"

#include "platform/ui/editorcontrol.h"
#include "tools/cssminifier.h"
#include "tools/formattertext.h"
#include "tools/jsminifier.h"
#include "tools/ui/formatterpreview.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by all dialogs of this type; while it is null, errors appear in a message box.
void (*g_minifierErrorPrompt)(QWidget *, const QString &) = nullptr;

} // namespace

Tdlg_minifier::Tdlg_minifier(TLanguage language, QWidget *parent)
    : QDialog(parent)
    , m_language(language)
{
    setObjectName(QStringLiteral("dlg_minifier"));
    setWindowTitle((language == Css ? QStringLiteral("CSS ") : QStringLiteral("JavScript ")) +
                   QStringLiteral("Minifier"));
    auto *levelLabel = new QLabel(QStringLiteral("Compression level:"), this);
    cbLevelCSS = new QComboBox(this);
    cbLevelCSS->setObjectName(QStringLiteral("cbLevelCSS"));
    cbLevelCSS->setAccessibleName(levelLabel->text());
    cbLevelCSS->addItems({QStringLiteral("minimal"), QStringLiteral("normal")});
    // The default levels are set before the signals are connected, so they do not start a run
    // without a source.
    cbLevelCSS->setCurrentIndex(1);
    cRemoveSemincolons = new QCheckBox(QStringLiteral("Remove last semicolons"), this);
    cRemoveSemincolons->setObjectName(QStringLiteral("cRemoveSemincolons"));
    cRemoveComments = new QCheckBox(QStringLiteral("Remove comments"), this);
    cRemoveComments->setObjectName(QStringLiteral("cRemoveComments"));
    cbLevelJS = new QComboBox(this);
    cbLevelJS->setObjectName(QStringLiteral("cbLevelJS"));
    cbLevelJS->setAccessibleName(levelLabel->text());
    cbLevelJS->addItems({QStringLiteral("1. minimal"), QStringLiteral("2. normal"),
                         QStringLiteral("3. agressive")});
    cbLevelJS->setCurrentIndex(1);
    cWordwrap = new QCheckBox(QStringLiteral("Wordwrap"), this);
    cWordwrap->setObjectName(QStringLiteral("cWordwrap"));

    SynEdit = TFormatterPreview::CreateEditor(this);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // The controls of both languages are created and only their visibility differs, so
    // UpdatePreview can read either set without a null test.
    const bool css = language == Css;
    cbLevelCSS->setVisible(css);
    cRemoveSemincolons->setVisible(css);
    cRemoveComments->setVisible(css);
    cbLevelJS->setVisible(!css);

    auto *options = new QHBoxLayout;
    options->addWidget(levelLabel);
    options->addWidget(cbLevelCSS);
    options->addWidget(cbLevelJS);
    options->addWidget(cRemoveSemincolons);
    options->addWidget(cRemoveComments);
    options->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cWordwrap);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(new QLabel(QStringLiteral("Output"), this));
    layout->addWidget(SynEdit, 1);
    layout->addLayout(buttons);
    resize(700, 500);

    connect(cbLevelCSS, &QComboBox::currentIndexChanged, this, [this] { previewChanged(0); });
    connect(cRemoveComments, &QCheckBox::toggled, this, [this] { previewChanged(0); });
    connect(cRemoveSemincolons, &QCheckBox::toggled, this, [this] { previewChanged(0); });
    connect(cbLevelJS, &QComboBox::currentIndexChanged, this, [this] { previewChanged(1); });
    connect(cWordwrap, &QCheckBox::toggled, SynEdit, &EditorControl::setWordWrap);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdlg_minifier::SetSource(const QString &text, const QByteArray &lineBreak)
{
    m_preview.SetSource(text, lineBreak);
}

void Tdlg_minifier::SetPreviewHighlighter(IEditorHighlighter *highlighter)
{
    if (highlighter)
        SynEdit->setHighlighter(highlighter);
}

// Returns false only when the JavaScript minifier reports an error; the text is then in m_error
// and the caller decides whether to show it.
bool Tdlg_minifier::UpdatePreview(int mode)
{
    // Cleared first, so an error from an earlier run cannot make this one look failed.
    m_error.clear();
    QByteArray out;
    if (mode == 0) {
        // The item's index is the level itself: 0 for "minimal", 1 for "normal".
        out = CssMinify(m_preview.Source(), cbLevelCSS->currentIndex(),
                        cRemoveSemincolons->isChecked(), cRemoveComments->isChecked());
    } else {
        // The level is the first character of the level box's text.
        const int level = cbLevelJS->currentText().left(1).toInt();
        // With "2. normal" chosen the first character is "2" and the level 2, so item texts must
        // keep their digit in front.
        out = JsMinify(m_preview.Source(), level, &m_error);
        // Returning before Show leaves the previous output in place, and Result would still return
        // that.
        if (!m_error.isEmpty())
            return false;
    }
    m_preview.Show(SynEdit, out);
    return true;
}

QString Tdlg_minifier::Result() const
{
    return SynEdit->text();
}

// The path for option changes made by the user. Code that calls UpdatePreview directly gets the
// bool and no message.
void Tdlg_minifier::previewChanged(int mode)
{
    if (!UpdatePreview(mode))
        ShowError(this, m_error);
}

void Tdlg_minifier::ShowError(QWidget *parent, const QString &message)
{
    // An installed prompt replaces the message box entirely.
    if (g_minifierErrorPrompt) {
        g_minifierErrorPrompt(parent, message);
        return;
    }
    MessageBox::Critical(message, parent);
}

// Passing null brings the message box back.
void Tdlg_minifier::SetErrorPrompt(void (*prompt)(QWidget *, const QString &))
{
    g_minifierErrorPrompt = prompt;
}
