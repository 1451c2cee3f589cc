#pragma once

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

// The "New File" chooser: one entry per kind of new document. Closing with
// "Ok" leaves the chosen entry's caption in ChosenCaption().
class Tdlg_newfile : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_newfile(QWidget *parent = nullptr);

    // The entries in list order.
    static QStringList EntryCaptions();
    // Runs the templates dialog for "Edit Templates..."; the chooser then
    // closes as cancelled.
    std::function<void()> OnEditTemplates;

    QListWidget *List() const { return m_list; }
    QPushButton *OkButton() const { return m_ok; }
    QString ChosenCaption() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void editTemplates();

    QListWidget *m_list;
    QPushButton *m_ok;
};
