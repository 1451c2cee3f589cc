#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Confirm replace": asked before each replacement of a confirmed replace.
class TConfirmReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    enum Result { Yes = 1, No = 2, Cancel = 0, All = 3 };

    explicit TConfirmReplaceDialog(QWidget *parent = nullptr);
    // "Replace this occurence of "%s"?" with the found text.
    void SetReplaceText(const QString &found);
    // The same, and the dialog placed just below the found text's line (screen y
    // of its bottom), or above it (its top) where the screen has no room below.
    void SetReplaceText(const QString &found, int below, int above);

    QLabel *lblConfirmation = nullptr;
    QPushButton *btnReplace = nullptr;
    QPushButton *btnSkip = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnReplaceAll = nullptr;
};
