#pragma once

#include <QDialog>

#include <functional>

class QRadioButton;

// The link-back badge dialog: twelve badge pictures, each with its radio button;
// "Ok" hands the chosen badge's HTML to the insertion channel.
class TdlgSpreadButtons : public QDialog
{
    Q_OBJECT
public:
    // insert: writes the code into the active document.
    TdlgSpreadButtons(std::function<void(const QString &code)> insert, QWidget *parent = nullptr);

    int CheckedIndex() const;
    QRadioButton *Radio(int index) const { return m_radios.value(index); }
    // The picture of badge index (0 to 11), drawn here: the files on the site are
    // these same pictures.
    static QPixmap BadgePicture(int index);

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &)> m_insert;
    QList<QRadioButton *> m_radios;
};
