#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "Change Permissions": a remote item's Unix mode as nine check boxes and as
// octal text ("755"), kept in step. Set-user-id, set-group-id and sticky have
// no visible box but keep their digit through clicks.
class TPermissionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TPermissionDialog(QWidget *parent = nullptr);

    QString ModeText() const;
    void SetModeText(const QString &text);
    QCheckBox *Box(const QString &name) const;
    QLineEdit *ModeEdit() const { return m_mode; }

    // Asks for a new mode starting at mode; -1 when cancelled.
    static int Ask(int mode, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textToBoxes();
    void boxesToText();

    QList<QCheckBox *> m_boxes; // set-user-id, set-group-id, sticky, owner, group, public
    QLineEdit *m_mode;
    bool m_updating = false;
};
