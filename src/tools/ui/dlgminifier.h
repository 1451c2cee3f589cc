#pragma once

#include "tools/ui/formatterpreview.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class EditorControl;
class IEditorHighlighter;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The "Minifier" dialog: the minified selection or document in a read-only preview that
// follows the options at once. The caller reads Result() after an accepted exec().
class Tdlg_minifier : public QDialog
{
    Q_OBJECT
public:
    enum TLanguage { Css = 0, JavaScript = 1 };

    Tdlg_minifier(TLanguage language, QWidget *parent = nullptr);

    // The text to minify (UTF-8 with the document's line breaks, which the result keeps).
    void SetSource(const QString &text, const QByteArray &lineBreak);
    void SetPreviewHighlighter(IEditorHighlighter *highlighter);
    // Mode 0 minifies as CSS with the CSS options, mode 1 as JavaScript at the level the
    // level box shows. On a minifier error the preview keeps its text, Error() tells why
    // and the answer is false.
    bool UpdatePreview(int mode);
    QString Error() const { return m_error; }
    QString Result() const;

    // Shows a minifier error; a message box unless a test puts its own in.
    static void ShowError(QWidget *parent, const QString &message);
    static void SetErrorPrompt(void (*prompt)(QWidget *parent, const QString &message));

    QComboBox *cbLevelCSS;
    QCheckBox *cRemoveSemincolons;
    QCheckBox *cRemoveComments;
    QComboBox *cbLevelJS;
    QCheckBox *cWordwrap;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    EditorControl *SynEdit;

private:
    void previewChanged(int mode);

    TLanguage m_language;
    TFormatterPreview m_preview;
    QString m_error;
};
