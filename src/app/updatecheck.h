#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// What one look at the version page found.
struct TUpdateCheckResult
{
    enum Kind { Newer, Current, Failed };
    Kind kind = Failed;
    QString available; // the version the page names (Newer, Current)
    QString error;     // why the page could not be read (Failed)
};

// The update check: reads the version page (its first line is the newest
// version, "8.2.0") and compares it with the running version part by part as
// numbers, so "8.10" is newer than "8.9". Windows decide what to show.
class TUpdateCheck : public QObject
{
    Q_OBJECT
public:
    explicit TUpdateCheck(QObject *parent = nullptr);
    ~TUpdateCheck() override;

    static QString RunningVersion();
    // Negative, zero or positive as a is older, the same or newer than b;
    // missing parts count as 0 ("8.1" == "8.1.0").
    static int CompareVersions(const QString &a, const QString &b);
    // The version on the page's first non-empty line; empty when it names none.
    static QString VersionOfPage(const QByteArray &page);
    static TUpdateCheckResult Evaluate(const QString &running, const QByteArray &page);

    // Starts reading the page; Finished follows once. A check still running is
    // left alone (false).
    bool Start(const QUrl &page, bool manual);
    bool Running() const { return m_reply || m_refused; }

signals:
    void Finished(const TUpdateCheckResult &result, bool manual);

private:
    void replyFinished();

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    bool m_manual = false;
    bool m_tooLarge = false;
    bool m_refused = false; // an address that is not asked; answered soon
};
