#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <functional>
#include <memory>

// One command to the engine: name, "-i" transaction id, arguments and optional
// Base64 data, written as one NUL-terminated line.
class TXdebugRequest
{
public:
    using ResponseHandler = std::function<void(TXdebugRequest *, const QDomDocument &)>;

    // A transaction id of -1 takes the next one from the program-wide counter.
    explicit TXdebugRequest(const QString &command, int transactionId = -1);
    virtual ~TXdebugRequest();

    // Appends " -<letter> <value>"; a value the engine would cut at a blank or misread
    // at a quote is written in double quotes with backslash escapes.
    virtual void AddArg(char letter, const QString &value);
    virtual void HandleResponse(const QDomDocument &response);

    QByteArray GetText() const;
    QString Arguments() const { return m_args; }

    // Value as the engine's command parser expects it.
    static QString QuoteArgValue(const QString &value);

    int TransactionId = 0;
    QString Command;
    ResponseHandler OnResponse;
    QByteArray Data;
    std::unique_ptr<TXdebugRequest> Chained;
    int ReportedId = 0;

private:
    QString m_args;
};
