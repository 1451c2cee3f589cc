#pragma once

#include "codeinsight/beautifier/codeformatprofileeditor.h"
#include "codeinsight/beautifier/vmwebcodeformat.h"

#include <QByteArrayList>
#include <QDialog>
#include <QList>

class EditorControl;
class IEditorHighlighter;
class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The "Code Beautifier for PHP" dialog: edits the profiles of the profiles document and
// shows on its "Output" page what the lines given would look like. Answers 0 (nothing),
// 1 (format the current file) or 2 (all files).
class Tdlg_cb : public QDialog
{
    Q_OBJECT
public:
    Tdlg_cb(TXMLCodeFormatType document, const QByteArrayList &lines, QWidget *parent = nullptr);

    // Runs the dialog; the settings on screen stay in the selected profile however it
    // closes.
    int Execute();

    TCodeFormatProfileEditor &Editor() { return m_editor; }
    void UpdatePreview();
    // The captions in the active language (section "frmCodeBeautifier").
    void ApplyLanguage();
    // The preview's highlighter (shared, not owned); nullptr shows plain text.
    void SetPreviewHighlighter(IEditorHighlighter *highlighter);

    QComboBox *cbProfiles;
    QTabWidget *PageControl1;
    EditorControl *SynEdit;
    QAction *acAdd;
    QAction *acDelete;
    QAction *acDuplicate;
    QAction *acUp;
    QAction *acDown;
    QPushButton *btn_ok;
    QPushButton *Button1;
    QPushButton *btn_cancel;

private:
    struct TBoolControl
    {
        QCheckBox *Box;
        bool TCodeFormatOptions::*Field;
    };
    struct TIntControl
    {
        QSpinBox *Box;
        int TCodeFormatOptions::*Field;
    };

    QWidget *buildProfilePage();
    void showEditor();
    void answer(int code);

    TCodeFormatProfileEditor m_editor;
    TVmWebCodeFormat VmWebCodeFormat;
    QByteArrayList m_lines;
    QList<TBoolControl> m_bools;
    QList<TIntControl> m_ints;
    int m_answer = 0;
    bool m_showing = false;
};

// Runs the dialog over the profiles document with the active document's lines for the
// preview, highlighted by highlighter when given; 0 without a document.
int ShowCodeBeautifierDialog(QWidget *parent, TXMLCodeFormatType document,
                             const QByteArrayList &lines,
                             IEditorHighlighter *highlighter = nullptr);
