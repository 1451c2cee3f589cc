/*
 * Builds the text of one engine command. Arguments gather in m_args in the order they are added,
 * starting with the transaction id, and GetText joins them with the command and the encoded data.
 */
#include "debugger/xdebugrequest.h"

#include "debugger/xdebugtypes.h"

TXdebugRequest::TXdebugRequest(const QString &command, int transactionId)
    : TransactionId(transactionId == -1 ? NextTransactionId() : transactionId)
    , Command(command)
{
    AddArg('i', QString::number(TransactionId));
}

TXdebugRequest::~TXdebugRequest() = default;

// A backslash alone does not cause quoting, but inside quotes it is escaped: a\b stays as it is,
// while a "b becomes "a \"b".
QString TXdebugRequest::QuoteArgValue(const QString &value)
{
    bool needsQuotes = value.isEmpty();
    for (const QChar c : value) {
        if (c.unicode() <= 32 || c == QLatin1Char('"')) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return value;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

void TXdebugRequest::AddArg(char letter, const QString &value)
{
    m_args += QLatin1String(" -") + QLatin1Char(letter) + QLatin1Char(' ') + QuoteArgValue(value);
}

void TXdebugRequest::HandleResponse(const QDomDocument &response)
{
    if (OnResponse)
        OnResponse(this, response);
}

QByteArray TXdebugRequest::GetText() const
{
    // For example, eval with id 7 and the data $x gives "eval -i 7 -- JHg=" and a NUL.
    QByteArray text = (Command + m_args).toUtf8();
    if (!Data.isEmpty())
        text += " -- " + Data.toBase64();
    text.append('\0');
    return text;
}
