#pragma once

#include "remotefs/fsftpsettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

// The account editor: one page per connection type, user name, password, host
// and SFTP port mirrored between the pages. In folder or file mode it also
// asks for a display name and a remote path.
class TFrmFtpProperties : public QDialog
{
    Q_OBJECT
public:
    enum Mode { AccountOnly, Folder, File };

    explicit TFrmFtpProperties(Mode mode, QWidget *parent = nullptr);

    static bool Edit(TFSFtpSettings &settings, QWidget *parent = nullptr);
    static bool EditDirectory(TFSFtpSettings &settings, QString &path, QWidget *parent = nullptr);
    static bool EditFile(TFSFtpSettings &settings, QString &path, QWidget *parent = nullptr);

    void LoadSettings(const TFSFtpSettings &settings);
    // The pages into settings; fields the active page does not show keep their values.
    void StoreSettings(TFSFtpSettings &settings) const;
    QString Path() const;
    void SetPath(const QString &path);
    QString DisplayName() const;
    void SetDisplayName(const QString &name);

    // The server keys and private keys of the key store, by name.
    static QStringList ServerKeyNames();
    static QStringList PrivateKeyNames();

    // Opens the key manager from the "..." buttons (set by the window part).
    static inline std::function<void(QWidget *)> ManageKeys;
    // Picks a remote folder or file (set by the window part): true with the chosen path.
    static inline std::function<bool(const TFSFtpSettings &, bool folder, QString &path,
                                     QWidget *parent)>
        Browse;

private:
    void mirror(QLineEdit *source, const QList<QLineEdit *> &targets);
    void fillConnectionsMenu(QToolButton *button);
    void chooseConnection(int index);

    Mode m_mode;
    QTabWidget *m_pages;
    QLineEdit *m_ftpUser, *m_ftpPassword, *m_ftpHost, *m_ftpPort;
    QCheckBox *m_ftpPassive, *m_ftpShowHidden, *m_ftpTls;
    QLineEdit *m_sftpUser, *m_sftpPassword, *m_sftpHost, *m_sftpPort;
    QComboBox *m_sftpServerKey;
    QLineEdit *m_pkUser, *m_pkHost, *m_pkPort;
    QComboBox *m_pkServerKey, *m_pkPrivateKey;
    QLineEdit *m_pkPassphrase;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_path = nullptr;
    bool m_mirroring = false;
};
