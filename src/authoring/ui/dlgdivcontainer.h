/*
 * Declares a dialog that takes a content string at construction and offers its result through
 * Text(), with the input controls as public pointers that start out null.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TNumberEdit;

// The "Layer" dialog: a positioned division around the selected text.
class Tdlg_divContainer : public QDialog
{
    Q_OBJECT
public:
    Tdlg_divContainer(QWidget *parent, const QString &content);

    QString Text() const;

    QLineEdit *edt_id = nullptr;
    QComboBox *cb_position = nullptr;
    TNumberEdit *edt_top = nullptr, *edt_left = nullptr, *edt_width = nullptr,
                *edt_height = nullptr;
    QLineEdit *edt_index = nullptr;
    QCheckBox *chk_escape = nullptr;

private:
    QString m_content;
};
