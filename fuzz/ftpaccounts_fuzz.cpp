// The FTP accounts file: any file is read or refused with an EFSError; what is read is
// written back and read again unchanged, and each account converts or is refused.

#include "fuzzsupport.h"

#include "remotefs/fserror.h"
#include "remotefs/fsftpaccounts.h"

namespace {

QList<QList<QPair<QString, QString>>> items(const TXMLFtpType &accounts)
{
    QList<QList<QPair<QString, QString>>> out;
    for (int i = 0; i < accounts.GetCount(); ++i)
        out.append(const_cast<TXMLFtpType &>(accounts).Item(i).Attributes());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path =
        fuzz::writeTemp(QStringLiteral("velmora_ftp.xml"), fuzz::bytes(data, size));
    IXMLFtpType accounts;
    try {
        accounts = LoadFtpAccounts(path);
    } catch (const EFSError &) {
        return 0;
    }
    for (int i = 0; i < accounts->GetCount(); ++i) {
        TFSFtpSettings settings;
        QString remoteDir;
        try {
            ReadAccount(accounts->Item(i), settings, remoteDir);
        } catch (const EFSError &) {
        }
    }
    const QString again = fuzz::tempFolder() + QStringLiteral("/velmora_ftp_saved.xml");
    try {
        accounts->Save(again);
        const IXMLFtpType reread = LoadFtpAccounts(again);
        fuzz::check(items(*reread) == items(*accounts), "ftpaccounts",
                    QStringLiteral("the accounts changed on the way through the file"));
    } catch (const EFSError &e) {
        fuzz::fail("ftpaccounts",
                   QStringLiteral("written accounts refused: ") + QString::fromUtf8(e.what()));
    }
    return 0;
}
