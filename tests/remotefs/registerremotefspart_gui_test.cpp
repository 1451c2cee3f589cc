#include "app/document/localdocumentfile.h"
#include "app/ui/mainform.h"
#include "remotefs/fsuserprompt.h"
#include "remotefs/ui/registerremotefspart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Presses the button of the message box that will show next.
void pressNextBox(QMessageBox::StandardButton button, QString *text)
{
    QTimer::singleShot(0, [button, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *text = box->text();
        box->button(button)->click();
    });
}
} // namespace

// In the real window remote names open as remote documents, and the file
// actions' questions reach the user as message boxes, the user's answer going
// back; without the window every question is declined again.
TEST(RegisterRemoteFsPart, RemoteDocumentsAndQuestionsReachTheUser)
{
    QTemporaryDir dir;
    auto form = std::make_unique<TMainForm>(dir.path());
    RegisterRemoteFsPart(*form);
    EXPECT_NE(DocumentFiles::ForName("sftp://user@127.0.0.1:22/tmp/a.php"), nullptr);

    struct Case
    {
        IFSUserPrompt::Buttons buttons;
        QMessageBox::StandardButton press;
        int answer;
    };
    const Case cases[] = {
        {IFSUserPrompt::OkCancel, QMessageBox::Ok, IFSUserPrompt::Ok},
        {IFSUserPrompt::OkCancel, QMessageBox::Cancel, IFSUserPrompt::Cancel},
        {IFSUserPrompt::YesNo, QMessageBox::Yes, IFSUserPrompt::Yes},
        {IFSUserPrompt::YesNoToAllYesToAll, QMessageBox::NoToAll, IFSUserPrompt::NoToAll},
        {IFSUserPrompt::YesNoToAllYesToAll, QMessageBox::YesToAll, IFSUserPrompt::YesToAll},
    };
    for (const Case &c : cases) {
        QString shown;
        pressNextBox(c.press, &shown);
        EXPECT_EQ(AskFSQuestion("Overwrite \"a.php\"?", c.buttons), c.answer);
        EXPECT_EQ(shown, "Overwrite \"a.php\"?");
    }

    form.reset();
    EXPECT_EQ(DocumentFiles::ForName("sftp://user@127.0.0.1:22/tmp/a.php"), nullptr);
    EXPECT_EQ(AskFSQuestion("Continue?", IFSUserPrompt::OkCancel), IFSUserPrompt::Cancel);
}
