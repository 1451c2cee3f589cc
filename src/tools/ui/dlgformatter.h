#pragma once

#include "tools/ui/formatterpreview.h"

#include <QByteArray>
#include <QDialog>
#include <QSpinBox>
#include <QString>

class EditorControl;
class IEditorHighlighter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

// The "Max char" box: only its arrows recompute the preview at once; a typed number waits
// for the next change of another option.
class TMaxCharSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override;

signals:
    void Stepped(int value);
};

// The "Formatter" dialog: the selection or document beautified as CSS (mode 0),
// JavaScript (mode 1) or HTML (mode 2) in a read-only preview that follows the options.
class Tdlg_formatter : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_formatter(QWidget *parent = nullptr);

    // The text to format (UTF-8 with the document's line breaks, which the result keeps).
    void SetSource(const QString &text, const QByteArray &lineBreak);
    void SetPreviewHighlighter(IEditorHighlighter *highlighter);
    void UpdatePreview(int mode);
    QString Result() const;

    // Indent size of an item of the indent boxes: 1 (a tab), 2, 3, 4 or 8 blanks.
    static int IndentSizeOf(int itemIndex);

    QGroupBox *pHTML;
    QComboBox *cbHtmlIndent;
    TMaxCharSpinBox *udMaxChar;
    QCheckBox *cFormatHTML;
    QCheckBox *cFormatCSS;
    QCheckBox *cFormatJavaScript;
    QGroupBox *pJavaScript;
    QComboBox *cbJsIndent;
    QCheckBox *cJsBracesOnOwnLine;
    QCheckBox *cJsPreserveLines;
    QCheckBox *cJsKeepArray;
    QCheckBox *cWordwrap;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    EditorControl *SynEdit;

private:
    TFormatterPreview m_preview;
    int m_maxChar = 200; // the value the arrows last set
};
