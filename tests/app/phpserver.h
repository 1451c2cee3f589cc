#pragma once

#include <QProcess>
#include <QString>

// "php -S" serving a folder on a free loopback port, stopped when it goes.
class PhpServer
{
public:
    explicit PhpServer(const QString &root);
    ~PhpServer();
    bool Started() const { return m_port > 0; }
    QString Url(const QString &path) const;
    // A loopback port that nothing listens on.
    static int FreePort();

private:
    QProcess m_php;
    int m_port = 0;
};
