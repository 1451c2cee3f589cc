#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace toolstest {

// Answers the modal windows the tool commands open, as they come: message
// boxes (each text kept), input boxes (queued answers, nothing queued cancels)
// and output windows (their text kept, then closed).
class ToolDialogAnswers : public QObject
{
public:
    QStringList boxes;
    QStringList questions; // input-box prompts
    QStringList outputs;   // texts of the output windows
    QStringList outputCaptions;
    QList<std::optional<QString>> typed; // nullopt cancels
    QMessageBox::StandardButton press = QMessageBox::Ok;
    // Asked first about each modal window; true when it took care of it.
    std::function<bool(QWidget *)> custom;

    ToolDialogAnswers()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { answer(); });
        timer->start(5);
    }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QProgressDialog *>(modal))
            return;
        if (custom && custom(modal))
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            QAbstractButton *b = box->button(press);
            if (!b)
                b = box->button(QMessageBox::Ok);
            (b ? b : box->buttons().first())->click();
        } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            questions << input->windowTitle() + "|" + input->labelText() + "|" + input->textValue();
            const std::optional<QString> next = typed.isEmpty() ? std::nullopt : typed.takeFirst();
            if (next) {
                input->setTextValue(*next);
                input->accept();
            } else {
                input->reject();
            }
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            if (auto *text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("mOutput"))) {
                outputs << text->toPlainText();
                outputCaptions << dialog->windowTitle();
            }
            dialog->reject();
        }
    }
};

} // namespace toolstest
