#pragma once

#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsftpaccountssync.h"
#include "remotefs/fsftpsettings.h"

#include <QDialog>
#include <QTimer>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TFileChangeWatch;

// The "FTP Manager": the accounts of the accounts file, edited and ordered. Each
// change is written at once, merged with what other windows wrote meanwhile (see
// TFtpAccountsFileSync), and so is the list at every close. An accounts file that
// cannot be read is kept as ".bak" before the list replaces it. While another window
// holds the file's lock the write is tried again from the event loop, so the window
// never waits for it; a close waits (the Manager disabled) until the list is written.
// What other windows write shows in the list as it comes, once no question or
// account editor of this one is open.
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
    // The list holds a change the file does not yet (another window holds its lock).
    bool Unwritten() const { return m_unwritten; }

    void done(int result) override;

    // Caption of a row: the name, else the account's address.
    static QString DisplayText(const TFSFtpSettings &settings);

private:
    void load();
    void fill(const TXMLFtpType &accounts);
    // The rows were filled from or written to the file, which holds accounts now: what
    // "changed" is measured against.
    void noteRead(const TXMLFtpType &accounts);
    // Writes the list now; rows other windows changed meanwhile are taken in. Closing
    // also moves the passwords the file holds into the keyring where one answers.
    // False when the list is not written (yet: a retry is due while m_retry runs).
    bool save(bool closing = false);
    void retrySave();
    // Shows what other windows wrote, when no change of this list is unwritten.
    void takeFileChanges();
    // Runs a question or editor of its own: the list is not changed under it.
    template <typename F> auto nested(F run);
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
    QPushButton *m_connect, *m_edit, *m_delete, *m_duplicate, *m_moveUp, *m_moveDown, *m_sort;
    QString m_loadError;
    TFtpAccountsFileSync m_sync;
    TKeyedFileMerge::TRecords m_fileRecords; // the file as read or written last
    TFileChangeWatch *m_watch;
    QTimer m_retry;
    bool m_unwritten = false;  // the list holds a change the file does not
    bool m_keyringDue = false; // the pending write is a close's
    bool m_closing = false;    // closes once written
    int m_closeResult = 0;
    int m_nested = 0;
    bool m_fileChanged = false; // to take in once the nested loops end
};
