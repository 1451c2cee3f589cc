#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class TNumberEdit;

// The "iFrame" dialog: an inline frame.
class TdlgiFrame : public QDialog
{
    Q_OBJECT
public:
    // documentFile: the active document's file, to which a browsed file's address is
    // relative (empty for a document not yet saved).
    explicit TdlgiFrame(QWidget *parent, const QString &documentFile = {});

    QString Text() const;

    QLineEdit *edt_url = nullptr;
    QCheckBox *chk_fullpath = nullptr;
    TNumberEdit *edt_width = nullptr, *edt_height = nullptr;
};
