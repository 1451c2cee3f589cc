#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// A profile in the cachegrind/callgrind text format as the debugger engine's
// profiler writes it (plain or gzip-compressed): per function its self and
// inclusive costs for each event, how often it was called, and who calls whom.
class TCachegrindProfile
{
public:
    struct TCall
    {
        int Function = -1; // the other end, an index into Functions
        qint64 Count = 0;
        std::vector<qint64> Cost; // inclusive cost of the calls, one per event
    };
    struct TFunction
    {
        QString Name;
        QString File;
        int Line = 0; // the first line a cost was given for (1-based; 0 unknown)
        qint64 Calls = 0;
        std::vector<qint64> Self;
        std::vector<qint64> Inclusive;
        QList<TCall> Callees;
        QList<TCall> Callers;
    };

    QString Command;
    QString Creator;
    QStringList Events;
    std::vector<qint64> Summary; // the file's own totals, when it gives them
    QList<TFunction> Functions;

    // Reads text (gzip data is inflated first). False with the reason in error
    // for what is no profile; a profile is never half read.
    bool Parse(const QByteArray &data, QString *error = nullptr);
    bool Load(const QString &fileName, QString *error = nullptr);
    // "file:function" as the command-line annotator names it.
    static QString QualifiedName(const TFunction &function);
    int IndexOf(const QString &file, const QString &name) const;

    // gzip data inflated; empty on damage or when over limit bytes.
    static QByteArray Gunzip(const QByteArray &data, qint64 limit);
    static bool IsGzip(const QByteArray &data);
};
