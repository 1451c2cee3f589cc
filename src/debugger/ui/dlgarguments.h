#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

// "Debug PHP with Parameters": asks for the script arguments, offering the
// ones entered before.
class Tdlg_arguments : public QDialog
{
    Q_OBJECT
public:
    Tdlg_arguments(const QStringList &history, QWidget *parent = nullptr);

    QComboBox *cb_arguments = nullptr;
    // The history as the dialog leaves it (the text kept at the top).
    QStringList History() const;
    QString Text() const;

    // Shows the dialog; history follows it whatever the answer. True with the
    // text on OK.
    static bool Ask(QWidget *parent, QStringList &history, QString *text);

    void done(int result) override;

private:
    void clearHistory();
};
