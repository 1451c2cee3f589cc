#pragma once

#include <QDialog>

class EditorControl;
class QLineEdit;
class QPushButton;

// One completion item: the name typed in an editor and the text Ctrl+J puts in
// its place, a vertical bar marking where the caret goes.
class Tdlg_autocomplete : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_autocomplete(QWidget *parent = nullptr);

    QLineEdit *edt_name = nullptr;
    EditorControl *memo_result = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // The result as typed, lines joined by "\n".
    QString Result() const;
    void SetResult(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
