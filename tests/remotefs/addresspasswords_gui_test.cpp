// An address named with its password ("ftp://user:password@host/...") is never shown
// with it: not in the open-progress window of a document named on the command line,
// not in the message of its failed opening, not in the status bar.
#include "app/ui/mainform.h"
#include "remotefs/ui/registerremotefspart.h"

#include "testsupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("s3cret-Pw");

// A server that takes connections and says nothing, until it is told to hang up.
class SilentServer
{
public:
    SilentServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                m_held << s;
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return int(m_held.size()); }
    // Every connection so far and every later one ends at once.
    void hangUp()
    {
        QObject::disconnect(&m_server, nullptr, nullptr, nullptr);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                s->abort();
        });
        for (QTcpSocket *s : std::as_const(m_held))
            s->abort();
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_held;
};

} // namespace

TEST(AddressPasswords, AreShownNowhere)
{
    SilentServer server;
    ASSERT_GT(server.port(), 0);
    const QString address =
        QStringLiteral("ftp://u:%1@127.0.0.1:%2/big.php").arg(kPassword).arg(server.port());
    const QString shownAddress = QStringLiteral("ftp://u@127.0.0.1:%1/big.php").arg(server.port());
    QTemporaryDir dir;
    QStringList boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->reject();
        }
    });
    watch.start(20);
    auto form = std::make_unique<TMainForm>(dir.path());
    RegisterRemoteFsPart(*form);
    QStringList statusTexts;
    QObject::connect(form->statusBar(), &QStatusBar::messageChanged,
                     [&statusTexts](const QString &text) { statusTexts << text; });
    // As named on the command line.
    form->Create({address});
    form->show();

    struct Place
    {
        const char *name;
        std::function<QString()> shown; // what the user sees there, once it shows
    };
    QProgressDialog *progress = nullptr;
    const Place places[] = {
        {"the open-progress window",
         [&] {
             progress = form->findChild<QProgressDialog *>();
             return progress && progress->isVisible() ? progress->labelText() : QString();
         }},
        {"the message of the failed opening",
         [&] {
             if (boxes.isEmpty() && server.connections() > 0)
                 server.hangUp();
             return boxes.join('\n');
         }},
        {"the status bar",
         [&] {
             if (statusTexts.isEmpty())
                 form->ShowStatusText(QStringLiteral("Cannot reach ") + address);
             return statusTexts.join('\n');
         }},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        QString text;
        ASSERT_TRUE(testsupport::waitFor([&] { return !(text = place.shown()).isEmpty(); }, 60000));
        EXPECT_FALSE(text.contains(kPassword)) << text.toStdString();
        EXPECT_TRUE(text.contains(shownAddress)) << text.toStdString();
    }
    form.reset();
}
