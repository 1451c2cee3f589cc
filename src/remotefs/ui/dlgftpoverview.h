#pragma once

#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsftpaccountssync.h"
#include "remotefs/fsftpsettings.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// The "FTP Manager": the accounts of the accounts file, edited and ordered. Each
// change is written at once, merged with what other windows wrote meanwhile (see
// TFtpAccountsFileSync), and so is the list at every close. An accounts file that
// cannot be read is kept as ".bak" before the list replaces it.
class TDlgFtpOverview : public QDialog
{
    Q_OBJECT
public:
    explicit TDlgFtpOverview(const QString &settingsFolder, QWidget *parent = nullptr);

    QListWidget *List() const { return m_list; }
    // The selected row, -1 without.
    int SelectedIndex() const;
    // The read error of the accounts file, empty when it was read or absent.
    QString LoadError() const { return m_loadError; }

    void done(int result) override;

    // Caption of a row: the name, else the account's address.
    static QString DisplayText(const TFSFtpSettings &settings);

private:
    void load();
    void fill(const TXMLFtpType &accounts);
    // Writes the list now; rows other windows changed meanwhile are taken in. Closing
    // also moves the passwords the file holds into the keyring where one answers.
    void save(bool closing = false);
    // The list as the file is to hold it.
    IXMLFtpType accountsFromRows(bool toKeyring) const;
    QListWidgetItem *addRow(const TFSFtpSettings &settings, const QString &remoteDir,
                            const QString &caption);
    void setRow(QListWidgetItem *row, const TFSFtpSettings &settings, const QString &remoteDir);
    void updateButtons();
    void newAccount();
    void editAccount();
    void deleteAccount();
    void duplicateAccount();
    void move(int delta);
    void sortRows();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_folder;
    QListWidget *m_list;
    QPushButton *m_connect, *m_edit, *m_delete;
    QString m_loadError;
    TFtpAccountsFileSync m_sync;
};
