#pragma once

#include "remotefs/fsftpsettings.h"

#include <QDialog>

#include <functional>

class QLabel;

// The small modal "Processing..." window of the remote file check: before an
// upload writes a remote file, the file's folder is listed afresh (a listing
// kept from before could miss a file that appeared since), and when that takes
// longer than a moment the window lets the user wait or give up.
class TfrmProcessing : public QDialog
{
    Q_OBJECT
public:
    enum TCheckResult {
        crClosed = 0, // the user closed the window before the listing ended
        crFailed = 1, // the listing failed, and the user then closed the window
        crExists = 2, // the path names an existing file
        crAbsent = 3, // the folder holds no file of that name
    };

    explicit TfrmProcessing(QWidget *parent = nullptr);

    // Checks a remote file path ("/" separated) on the account; one of the codes.
    // error gets the listing's failure.
    static int CheckRemoteFile(const QString &path, const TFSFtpSettings &account, QWidget *parent,
                               QString *error = nullptr);
    // How long a listing runs before the window shows.
    static int ShowDelayMs;
    // Called once the window shows (tests close it there).
    static std::function<void(TfrmProcessing &)> OnShown;

    int ResultCode() const { return m_result; }
    QString Message() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void listingFailed(const QString &error);

    QLabel *m_label = nullptr;
    int m_result = crClosed;
};
