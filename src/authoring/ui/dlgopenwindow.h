#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The "JavaScript - Window.Open()" dialog: a call that opens a browser window.
class Tdlg_openwindow : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_openwindow(QWidget *parent);

    QString Text() const;

    QLineEdit *Edit2 = nullptr; // name
    QComboBox *Edit1 = nullptr; // URL
    // "Toolbar" to "Copy History", one feature slot each.
    QList<QCheckBox *> Options;
    QSpinBox *sEdit1 = nullptr, *sEdit2 = nullptr; // width, height
};
