/*
 * Fetches a small page that holds a version number and compares it with the running version. Start
 * sends the request, replyFinished turns the answer into a result, and Finished delivers it
 * together with the manual flag given to Start. One check runs at a time, with m_reply naming the
 * request under way. Parsing and comparing need neither network nor object state.
 */
#include "app/updatecheck.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {
// A version page is one short line; anything much larger is not one.
constexpr qint64 kMaxPageSize = 64 * 1024;
constexpr int kTimeoutMs = 15000;
} // namespace

TUpdateCheck::TUpdateCheck(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

TUpdateCheck::~TUpdateCheck()
{
    // Abort emits finished at once, so the reply is disconnected first; otherwise replyFinished
    // would run and emit from an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QString TUpdateCheck::RunningVersion()
{
    return QStringLiteral("8.1.2");
}

int TUpdateCheck::CompareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qulonglong l = i < left.size() ? left[i].toULongLong() : 0;
        const qulonglong r = i < right.size() ? right[i].toULongLong() : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

QString TUpdateCheck::VersionOfPage(const QByteArray &page)
{
    // One to six groups of at most nine digits, so every part that passes fits the integers of
    // CompareVersions.
    static const QRegularExpression version(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,5}$"));
    for (const QByteArray &line : page.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty())
            continue;
        // The first line with text decides: if it is not a version, later lines are not searched.
        return version.match(text).hasMatch() ? text : QString();
    }
    return {};
}

TUpdateCheckResult TUpdateCheck::Evaluate(const QString &running, const QByteArray &page)
{
    TUpdateCheckResult result;
    result.available = VersionOfPage(page);
    if (result.available.isEmpty()) {
        result.kind = TUpdateCheckResult::Failed;
        result.error = QStringLiteral("The version page names no version.");
        return result;
    }
    // An older version on the page also counts as Current. With 8.1.2 running, 8.1.10 gives Newer
    // (10 > 2 in the third part) and 8.1 gives Current (0 < 2).
    result.kind = CompareVersions(result.available, running) > 0 ? TUpdateCheckResult::Newer
                                                                 : TUpdateCheckResult::Current;
    return result;
}

// False means a check is already under way and this call brings no signal. True promises a later
// Finished, even for a refused address.
bool TUpdateCheck::Start(const QUrl &page, bool manual)
{
    if (Running())
        return false;
    m_manual = manual;
    m_tooLarge = false;
    const QString scheme = page.scheme();
    if (!page.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http") &&
                            scheme != QLatin1String("file"))) {
        TUpdateCheckResult failed;
        failed.error =
            QStringLiteral("The address of the version page is not valid: ") + page.toString();
        // Always after Start returns, as a network answer would be.
        m_refused = true;
        // Passing this as the context drops the call if the object is destroyed before the timer
        // fires.
        QTimer::singleShot(0, this, [this, failed] {
            m_refused = false;
            emit Finished(failed, m_manual);
        });
        return true;
    }
    QNetworkRequest request(page);
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Velmora/") + RunningVersion());
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kMaxPageSize && m_reply) {
            // Set before the abort, which runs replyFinished before it returns; m_reply is null
            // afterwards.
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &TUpdateCheck::replyFinished);
    return true;
}

void TUpdateCheck::replyFinished()
{
    QNetworkReply *reply = m_reply;
    // Cleared before Finished is emitted, so slots do not find the completed reply still in
    // m_reply.
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    TUpdateCheckResult result;
    // Tested before the reply's error, because an aborted reply also reports one and its text
    // would hide the real cause.
    if (m_tooLarge) {
        result.error = QStringLiteral("The version page is too large.");
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else {
        result = Evaluate(RunningVersion(), reply->read(kMaxPageSize));
    }
    emit Finished(result, m_manual);
}
