#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TNumberEdit;

// The "JavaScript - Window.Open()" dialog: a call that opens a browser window.
class Tdlg_openwindow : public QDialog
{
    Q_OBJECT
public:
    // documentFile: the active document's file, to which a browsed file's address is
    // relative (empty for a document not yet saved).
    explicit Tdlg_openwindow(QWidget *parent, const QString &documentFile = {});

    QString Text() const;

    QLineEdit *Edit2 = nullptr; // name
    QComboBox *Edit1 = nullptr; // URL
    // "Toolbar" to "Copy History", one feature slot each.
    QList<QCheckBox *> Options;
    TNumberEdit *sEdit1 = nullptr, *sEdit2 = nullptr; // width, height
};
