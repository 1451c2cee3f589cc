#pragma once

#include "authoring/cssselectorblocks.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The six CSS selector dialogs: element lists fill the selector fields, and OK
// hands a rule block for the selector to the caller, which wraps the
// selection in it. OK does nothing while a needed field is empty.
class TDlgCssSelector : public QDialog
{
    Q_OBJECT
public:
    enum TKind { Simple, Class, Contextual, Child, Sibling, Pseudo };
    TDlgCssSelector(QWidget *parent, TKind kind);

    TKind Kind() const { return m_kind; }
    // Whether OK may close the dialog: the fields it needs are filled.
    bool CanWrite() const;
    TCssSelectorBlocks::TBlock Block(const QString &lineBreak, const QString &indent) const;

    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr; // contextual, child, sibling and pseudo
    QLineEdit *Edit1 = nullptr;   // the selector (or first element)
    QLineEdit *Edit2 = nullptr;   // the class dialog's name, else the second field
    QRadioButton *RadioClass = nullptr;
    QRadioButton *RadioId = nullptr;
    QPushButton *btnOk = nullptr;

private:
    void composeClass();
    void okClick();

    TKind m_kind;
};
