#pragma once

#include "remotefs/fskeystore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Key manager": the server keys and private keys of the SFTP key folder, with
// new, generate, import, export, rename and delete. Changes reach the folder at
// once; keys made with "New" but never generated are offered for generation at OK.
class TFrmSSHKeyManager : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSSHKeyManager(const QString &folder, QWidget *parent = nullptr);

    // True when closed with OK (and the pending keys were handled).
    static bool ShowKeyManager(const QString &folder, QWidget *parent = nullptr);

    QListWidget *List() const { return m_list; }
    // The text a row shows for a key.
    static QString RowText(const TFSKeyStore::Key &key);
    void Select(const QString &rowText);
    TFSKeyStore &Store() { return m_store; }

    void done(int result) override;

private:
    struct Item
    {
        TFSKeyStore::Key key;
        bool invalid = false; // made with "New", not generated yet
    };
    void fill(const QString &select = {});
    Item *current();
    void showCurrent();
    void updateButtons();
    void applyName();
    void newKey();
    void deleteKey();
    void generate();
    void importKey();
    void exportKey(bool privatePart);
    void generateItem(Item &item);
    bool report(const std::function<void()> &work);

    TFSKeyStore m_store;
    QList<Item> m_items;
    QListWidget *m_list;
    QLineEdit *m_name, *m_fingerprint;
    QComboBox *m_algorithm, *m_bits;
    QCheckBox *m_private;
    QPushButton *m_new, *m_delete, *m_generate, *m_import, *m_exportPrivate, *m_exportPublic;
    bool m_showing = false;
};
