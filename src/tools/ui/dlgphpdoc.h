#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The "phpDocumentor Wizard": what to document, where to, in which style.
// "Generate" is offered only when the request can be carried out.
class Tdlg_phpdoc : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_phpdoc(QWidget *parent = nullptr);

    // Adds files to the list (the add button's chooser ends here).
    void AddFiles(const QStringList &files);
    // Whether "Generate" may run: a style, a usable input and an existing
    // output folder.
    bool CanGenerate() const;

    QLineEdit *edt_title = nullptr;
    QRadioButton *rb_input_files = nullptr;
    QListWidget *lb_input_files = nullptr;
    QPushButton *btn_input_files = nullptr;
    QPushButton *btn_input_files_delete = nullptr;
    QRadioButton *rb_input_dir = nullptr;
    QLineEdit *edt_input_dir = nullptr;
    QPushButton *btn_input_dir = nullptr;
    QLineEdit *edt_output_dir = nullptr;
    QPushButton *btn_output_dir = nullptr;
    QComboBox *cb_style = nullptr;
    QCheckBox *chk_open_output = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void updateState();
    void inputKindChanged();
    void chooseFolder(QLineEdit *box);
};
