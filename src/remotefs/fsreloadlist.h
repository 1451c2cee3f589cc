#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

// One entry of a folder listing. Remote listings also fill the Unix fields.
struct TFSReloadRecord
{
    bool IsDirectory = false;
    QString Path; // full path of the entry
    QDateTime Date;
    qint64 Size = -1;
    quint32 Attributes = 0;
    bool HasUnixAttributes = false;
    char TypeChar = 0;
    QByteArray PermissionsText;
    QByteArray Owner;
    QByteArray Group;

    void Clear() { *this = TFSReloadRecord(); }
};

class TFSReloadList
{
public:
    int GetCount() const { return m_records.size(); }
    TFSReloadRecord GetRecord(int index) const { return m_records.value(index); }
    int Add(const TFSReloadRecord &record)
    {
        m_records.append(record);
        return m_records.size() - 1;
    }

private:
    QList<TFSReloadRecord> m_records;
};

using IFSReloadList = std::shared_ptr<TFSReloadList>;
