#pragma once

#include <QDialog>

#include <functional>

class EditorControl;
class QPushButton;

// The "Preview" window: a template's text expanded once the window has
// appeared, so its questions are asked over it.
class TfrmCodeTemplatePreview : public QDialog
{
    Q_OBJECT
public:
    using TEditorSettings = std::function<void(EditorControl *)>;

    TfrmCodeTemplatePreview(QWidget *parent, const TEditorSettings &settings);

    static void Execute(QWidget *parent, const QString &text, const QString &language,
                        const TEditorSettings &settings = {});

    EditorControl *SynEdit;
    QPushButton *btnClose;

    // Called once the expansion is shown, so a test reads and closes it.
    static std::function<void(TfrmCodeTemplatePreview &)> OnExpanded;

private:
    void expand();
};
