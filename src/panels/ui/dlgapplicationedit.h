#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// "Application Properties": name, program path (with a file picker) and the
// parameter text, whose list offers the current file and its folder.
class Tdlg_application_edit : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_application_edit(QWidget *parent = nullptr);

    void SetValues(const QString &name, const QString &application, const QString &parameters);
    QString Name() const;
    QString Application() const;
    QString Parameters() const;

    QLineEdit *edt_name;
    QLineEdit *edt_application;
    QComboBox *cb_parameters;
};
