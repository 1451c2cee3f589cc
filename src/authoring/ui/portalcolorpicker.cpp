/*
 * Asks the desktop over D-Bus for one screen colour and makes the asynchronous answer look like a
 * plain call. Pick subscribes a local receiver to the answer signal, sends the request, then runs
 * its own event loop until response() has stored the result or the time is up. Only then is the
 * colour unpacked from the stored map.
 */
#include "authoring/ui/portalcolorpicker.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
} // namespace

void TPortalColorPicker::response(uint code, const QVariantMap &results)
{
    m_answered = true;
    m_code = code;
    m_results = results;
}

bool TPortalColorPicker::Pick(QColor &colour, QString &message)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        message = QStringLiteral("No desktop session bus: the screen cannot be read.");
        return false;
    }
    // The request's path is known before the call, so its answer cannot be missed.
    const QString token = QStringLiteral("velmora%1").arg(QRandomGenerator::global()->generate());
    // The portal forms request paths from the caller's bus name without its colon and with
    // underscores for dots: ":1.42" becomes "1_42", so the path ends in /request/1_42/ and the
    // token.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath =
        kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    TPortalColorPicker receiver;
    bus.connect(kPortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), &receiver, SLOT(response(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
        QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    // This reply brings only the request's handle; the colour comes later, through the signal.
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        message =
            QStringLiteral("The desktop offers no colour picker: %1").arg(reply.errorMessage());
        return false;
    }
    // An older portal names the request its own way.
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != requestPath)
        bus.connect(kPortalService, handle, QStringLiteral("org.freedesktop.portal.Request"),
                    QStringLiteral("Response"), &receiver, SLOT(response(uint, QVariantMap)));
    QEventLoop loop;
    // A portal that never answers does not hold the dialog for ever.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QTimer poll;
    // The slot merely stores the answer, so this check every 50 ms is what ends the loop. An
    // answer stored before the loop started is found at the first tick.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (receiver.m_answered)
            loop.quit();
    });
    poll.start(50);
    loop.exec();
    // m_code starts at 2, so running out of time ends here like a cancelled pick, with message
    // left as it was.
    if (receiver.m_code != 0)
        return false;
    const QDBusArgument value =
        receiver.m_results.value(QStringLiteral("color")).value<QDBusArgument>();
    double r = 0;
    double g = 0;
    double b = 0;
    // The colour is a structure of three doubles, read in the order red, green, blue.
    value.beginStructure();
    value >> r >> g >> b;
    value.endStructure();
    colour = QColor::fromRgbF(float(r), float(g), float(b));
    return true;
}
