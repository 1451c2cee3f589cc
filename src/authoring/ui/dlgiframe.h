#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The "iFrame" dialog: an inline frame.
class TdlgiFrame : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgiFrame(QWidget *parent);

    QString Text() const;

    QLineEdit *edt_url = nullptr;
    QCheckBox *chk_fullpath = nullptr;
    QSpinBox *edt_width = nullptr, *edt_height = nullptr;
};
