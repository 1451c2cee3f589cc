#pragma once

#include <QDialog>

#include <functional>

class EditorControl;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

// The "Item" dialog: a template's name, language and text, with the marker
// menu behind "Advanced..." and a preview of the expansion.
class TfrmCodeTemplateEdit : public QDialog
{
    Q_OBJECT
public:
    using TEditorSettings = std::function<void(EditorControl *)>;

    explicit TfrmCodeTemplateEdit(QWidget *parent, const TEditorSettings &settings);

    // Shows the dialog modally; on OK the name, the text (CR LF breaks) and the
    // language (empty when none is chosen) come back and the result is true.
    static bool Execute(QWidget *parent, QString &name, QString &text, QString &language,
                        const TEditorSettings &settings = {});

    // Rebuilds the marker entries, as each opening of the menu does.
    void UpdateInsertMenu();
    void Preview();

    QLineEdit *eName;
    QComboBox *cbType;
    EditorControl *SynEdit;
    QMenu *popInsert;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnPreview;
    QPushButton *btnAdvanced;

    // Called when the dialog has appeared, so a test drives it.
    static std::function<void(TfrmCodeTemplateEdit &)> OnShown;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyHighlighter();

    TEditorSettings m_settings;
    QAction *m_cut;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_markers;
};
