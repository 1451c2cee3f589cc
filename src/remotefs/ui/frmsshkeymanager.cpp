/*
 * Edits the keys of a key store in a dialog: a list of names on the left, the fields and commands
 * of the current key on the right. The rows stand in the same order as m_items, which mixes keys
 * read from the store with new ones marked invalid that exist in memory until they are generated
 * or imported. Rename, delete, generate and import call the store at once, and fill then rereads
 * it and rebuilds the list. That replaces the items, so a pointer from current() must be fetched
 * again after any call that may reach fill, applyName included.
 */
#include "remotefs/ui/frmsshkeymanager.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/wrappedmessagebox.h"
#include "remotefs/fserror.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSSHKeyManager::TFrmSSHKeyManager(const QString &folder, QWidget *parent)
    : QDialog(parent)
    , m_store(folder)
    , m_list(new QListWidget(this))
    , m_name(new QLineEdit(this))
    , m_fingerprint(new QLineEdit(this))
    , m_algorithm(new QComboBox(this))
    , m_bits(new QComboBox(this))
    , m_private(new QCheckBox(QStringLiteral("Private"), this))
{
    setObjectName(QStringLiteral("frmSSHKeyManager"));
    setWindowTitle(QStringLiteral("Key manager"));
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    layout->addLayout(body);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Key names:"), this));
    m_list->setObjectName(QStringLiteral("lbItemName"));
    left->addWidget(m_list);
    auto *leftButtons = new QHBoxLayout;
    m_new = new QPushButton(QStringLiteral("&New"), this);
    m_new->setObjectName(QStringLiteral("btNew"));
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_delete->setObjectName(QStringLiteral("btDelete"));
    leftButtons->addWidget(m_new);
    leftButtons->addWidget(m_delete);
    left->addLayout(leftButtons);
    body->addLayout(left);

    auto *form = new QFormLayout;
    m_name->setObjectName(QStringLiteral("edKeyName"));
    m_algorithm->setObjectName(QStringLiteral("cbAlgorithm"));
    m_algorithm->addItems(TFSKeyStore::Algorithms());
    m_bits->setObjectName(QStringLiteral("cbBitCount"));
    m_fingerprint->setObjectName(QStringLiteral("edFingerPrint"));
    m_fingerprint->setReadOnly(true);
    m_private->setObjectName(QStringLiteral("cbIsPrivate"));
    // The box reports what the key holds; the user cannot change it.
    m_private->setEnabled(false);
    form->addRow(QStringLiteral("Key name"), m_name);
    form->addRow(QStringLiteral("Algorithm"), m_algorithm);
    form->addRow(QStringLiteral("Bit count"), m_bits);
    form->addRow(QStringLiteral("Fingerprint"), m_fingerprint);
    form->addRow(m_private);
    auto button = [this, form](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter with the OK button even when one of these buttons has the focus.
        b->setAutoDefault(false);
        form->addRow(b);
        return b;
    };
    m_import = button("btImport", QStringLiteral("&Import from..."));
    m_exportPrivate = button("btExportPrivate", QStringLiteral("&Export private key"));
    m_exportPublic = button("btExportPublic", QStringLiteral("Export &public key"));
    m_generate = button("btGenerate", QStringLiteral("&Generate"));
    body->addLayout(form, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Rebuilding the list in fill moves the current row several times; m_showing holds those
    // signals back until list and items agree again.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (!m_showing)
            showCurrent();
    });
    // Runs on Enter and when the field loses the focus, but not when showCurrent sets the text.
    connect(m_name, &QLineEdit::editingFinished, this, &TFrmSSHKeyManager::applyName);
    // The bit counts depend on the algorithm, so the box is refilled on each change. The former
    // count stays selected if the new algorithm offers it, otherwise the first entry is current.
    connect(m_algorithm, &QComboBox::currentTextChanged, this, [this](const QString &algorithm) {
        const QString bits = m_bits->currentText();
        m_bits->clear();
        for (int b : TFSKeyStore::BitCounts(algorithm))
            m_bits->addItem(QString::number(b));
        const int keep = m_bits->findText(bits);
        if (keep >= 0)
            m_bits->setCurrentIndex(keep);
    });
    // The algorithms were added before the handler was connected, so it is run once by hand to
    // fill the bit counts.
    emit m_algorithm->currentTextChanged(m_algorithm->currentText());
    connect(m_new, &QPushButton::clicked, this, &TFrmSSHKeyManager::newKey);
    connect(m_delete, &QPushButton::clicked, this, &TFrmSSHKeyManager::deleteKey);
    connect(m_generate, &QPushButton::clicked, this, &TFrmSSHKeyManager::generate);
    connect(m_import, &QPushButton::clicked, this, &TFrmSSHKeyManager::importKey);
    connect(m_exportPrivate, &QPushButton::clicked, this, [this] { exportKey(true); });
    connect(m_exportPublic, &QPushButton::clicked, this, [this] { exportKey(false); });
    // Comes last, because it ends in updateButtons, which needs all the buttons to exist.
    fill();
}

// True when the dialog ends as accepted; answering Cancel to the question in done counts as
// rejected.
bool TFrmSSHKeyManager::ShowKeyManager(const QString &folder, QWidget *parent)
{
    TFrmSSHKeyManager dialog(folder, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The suffix tells a server key from a client key of the same name. fill and Select find rows by
// this text, so callers must pass it whole, as in "alpha (server)".
QString TFrmSSHKeyManager::RowText(const TFSKeyStore::Key &key)
{
    return key.Server ? key.Name + QStringLiteral(" (server)") : key.Name;
}

// An unknown text leaves the current row as it was.
void TFrmSSHKeyManager::Select(const QString &rowText)
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text() == rowText)
            m_list->setCurrentRow(i);
}

// Runs one store operation and turns an EFSError into a message box and a false result. Other
// exception types pass through to the caller.
bool TFrmSSHKeyManager::report(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const EFSError &e) {
        TWrappedMessageBox box(QMessageBox::Critical, MessageBox::Title(), e.Message(),
                               QMessageBox::Ok, this);
        box.exec();
        return false;
    }
}

void TFrmSSHKeyManager::fill(const QString &select)
{
    // The store knows nothing of the invalid items, so they are set aside before the list is read
    // anew.
    QList<Item> pending;
    for (const Item &item : std::as_const(m_items))
        if (item.invalid)
            pending.append(item);
    m_items.clear();
    for (const TFSKeyStore::Key &key : m_store.Keys()) {
        Item item;
        item.key = key;
        // The fingerprint field doubles as the place for this message, so a filled fingerprint
        // alone does not prove a usable key; Ready does.
        if (!key.Ready)
            item.key.Fingerprint = QStringLiteral("Wrong key format or wrong password!");
        m_items.append(item);
    }
    for (const Item &item : std::as_const(pending)) {
        // A pending item is dropped once the store has a client key of its name, or the key would
        // be listed twice.
        bool made = false;
        for (const Item &i : std::as_const(m_items))
            made = made || (!i.key.Server && i.key.Name == item.key.Name);
        if (!made)
            m_items.append(item);
    }
    m_showing = true;
    const int before = m_list->currentRow();
    m_list->clear();
    for (const Item &item : std::as_const(m_items)) {
        auto *row = new QListWidgetItem(RowText(item.key), m_list);
        QFont font = row->font();
        // Bold marks the keys that are not in the store yet.
        font.setBold(item.invalid);
        row->setFont(font);
    }
    // Keeps the row position, limited to the new length: deleting the last of three rows gives
    // min(2, 1), so row 1 becomes current. An empty list gives -1, meaning no row. A match for
    // select overrides this.
    int row = qMin(before < 0 ? 0 : before, m_list->count() - 1);
    for (int i = 0; i < m_items.size(); ++i)
        if (!select.isEmpty() && RowText(m_items[i].key) == select)
            row = i;
    m_list->setCurrentRow(row);
    m_showing = false;
    // The row signal was held back during the rebuild, so the fields are brought up to date here.
    showCurrent();
}

// Null when no row is current. The pointer goes into m_items and holds until that list changes.
TFrmSSHKeyManager::Item *TFrmSSHKeyManager::current()
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_items.size() ? &m_items[row] : nullptr;
}

void TFrmSSHKeyManager::showCurrent()
{
    const Item *item = current();
    m_name->setText(item ? item->key.Name : QString());
    m_fingerprint->setText(item ? item->key.Fingerprint : QString());
    m_private->setChecked(item && item->key.Private);
    // The algorithm is set before the bits, because changing it refills the bit box. A key without
    // an algorithm leaves both boxes as they were.
    if (item && !item->key.Algorithm.isEmpty()) {
        const int a = m_algorithm->findText(item->key.Algorithm);
        if (a >= 0)
            m_algorithm->setCurrentIndex(a);
        const int b = m_bits->findText(QString::number(item->key.Bits));
        if (b >= 0)
            m_bits->setCurrentIndex(b);
    }
    updateButtons();
}

void TFrmSSHKeyManager::updateButtons()
{
    const Item *item = current();
    // False without an item, which is what lets the export line below read item->key without a
    // check of its own.
    const bool ready = item && item->key.Ready;
    m_name->setEnabled(item);
    m_delete->setEnabled(item);
    // Server keys can be renamed, deleted and exported here, but not imported or generated.
    m_import->setEnabled(item && !item->key.Server);
    m_generate->setEnabled(item && !item->key.Server);
    m_algorithm->setEnabled(item && !item->key.Server);
    m_bits->setEnabled(item && !item->key.Server);
    m_exportPrivate->setEnabled(ready && item->key.Private);
    m_exportPublic->setEnabled(ready);
}

// Takes over the name typed for the current key. An empty or unchanged name does nothing. The
// commands call this first, so they work under the name the user sees.
void TFrmSSHKeyManager::applyName()
{
    Item *item = current();
    const QString name = m_name->text().trimmed();
    if (!item || name.isEmpty() || name == item->key.Name)
        return;
    // A pending key has no entry in the store, so changing the item is enough.
    if (item->invalid) {
        item->key.Name = name;
        fill(RowText(item->key));
        return;
    }
    TFSKeyStore::Key renamed = item->key;
    renamed.Name = name;
    // The row is selected again by its new text. If the store refuses the name, the typed text
    // stays and the field gets the focus for another try.
    if (report([&] { m_store.Rename(item->key.Name, item->key.Server, name); }))
        fill(RowText(renamed));
    else
        m_name->setFocus();
}

void TFrmSSHKeyManager::newKey()
{
    applyName();
    int n = 1;
    // Names are compared without regard to case and against client keys alone: with key1 and KEY2
    // present the new key becomes key3.
    auto taken = [this](const QString &name) {
        for (const Item &i : std::as_const(m_items))
            if (!i.key.Server && i.key.Name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    while (taken(QStringLiteral("key%1").arg(n)))
        ++n;
    Item item;
    // The key stays pending until it is generated or imported; the algorithm and bit count are
    // preset from the boxes.
    item.invalid = true;
    item.key.Name = QStringLiteral("key%1").arg(n);
    item.key.Algorithm = m_algorithm->currentText();
    item.key.Bits = m_bits->currentText().toInt();
    m_items.append(item);
    fill(RowText(item.key));
}

void TFrmSSHKeyManager::deleteKey()
{
    Item *item = current();
    if (!item)
        return;
    TWrappedMessageBox box(QMessageBox::Question, MessageBox::Title(),
                           QStringLiteral("Do you want delete \"%1\" key?").arg(item->key.Name),
                           QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("KeyDeleteQuestion"));
    if (box.exec() != QMessageBox::Yes)
        return;
    // If the store fails to remove the key, the fill below reads it back into the list.
    if (!item->invalid)
        report([&] { m_store.Remove(item->key.Name, item->key.Server); });
    // Needed for a pending key, which fill would otherwise carry over.
    m_items.removeAt(m_list->currentRow());
    fill();
}

void TFrmSSHKeyManager::generateItem(Item &item)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // report catches a failed generation, so the wait cursor is still restored below. A bit count
    // of 0 falls back to the first one the algorithm offers.
    report([&] {
        m_store.Generate(item.key.Name, item.key.Algorithm,
                         item.key.Bits ? item.key.Bits
                                       : TFSKeyStore::BitCounts(item.key.Algorithm).first());
    });
    // Without the mark, fill takes the key from the store and no longer carries this item over.
    item.invalid = false;
    QApplication::restoreOverrideCursor();
}

void TFrmSSHKeyManager::generate()
{
    applyName();
    // Fetched after applyName, which may have rebuilt the items.
    Item *item = current();
    if (!item || item->key.Server)
        return;
    // Asks before a usable key is replaced. Ready is tested as well, because an unreadable key has
    // the error message as its fingerprint.
    if (!item->key.Fingerprint.isEmpty() && item->key.Ready) {
        TWrappedMessageBox box(
            QMessageBox::Question, MessageBox::Title(),
            QStringLiteral("Do you want regenarate \"%1\" key?").arg(item->key.Name),
            QMessageBox::Yes | QMessageBox::No, this);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    item->key.Algorithm = m_algorithm->currentText();
    item->key.Bits = m_bits->currentText().toInt();
    const QString row = RowText(item->key);
    generateItem(*item);
    fill(row);
}

void TFrmSSHKeyManager::importKey()
{
    applyName();
    Item *item = current();
    if (!item)
        return;
    QFileDialog picker(this, QStringLiteral("Import key"));
    picker.setObjectName(QStringLiteral("ImportKeyPicker"));
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setNameFilters(
        {QStringLiteral("Keys (*.pem *.pub *.key id_*)"), QStringLiteral("All files (*)")});
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return;
    // Copied, since the item is removed before fill needs the name. The import button is off for
    // server keys, so the plain name is also the row text.
    const QString name = item->key.Name;
    if (report([&] { m_store.Import(name, picker.selectedFiles().first()); })) {
        m_items.removeAt(m_list->currentRow());
        fill(name);
    }
}

void TFrmSSHKeyManager::exportKey(bool privatePart)
{
    applyName();
    Item *item = current();
    if (!item)
        return;
    QFileDialog picker(this, QStringLiteral("Export key to..."));
    picker.setObjectName(QStringLiteral("ExportKeyPicker"));
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setAcceptMode(QFileDialog::AcceptSave);
    picker.setNameFilter(privatePart ? QStringLiteral("OpenSSH private key (*)")
                                     : QStringLiteral("OpenSSH public key (*.pub)"));
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return;
    QString file = picker.selectedFiles().first();
    // A public key file gets its extension when the user left it out: "alpha" becomes "alpha.pub",
    // while "alpha.pub" stays.
    if (!privatePart && !file.endsWith(QLatin1String(".pub")))
        file += QStringLiteral(".pub");
    const QString name = item->key.Name;
    report([&] {
        if (privatePart)
            m_store.ExportPrivate(name, file);
        else
            m_store.ExportPublic(name, file);
    });
}

// Both accept and reject end here, which makes it the place to ask about pending keys. A rejected
// dialog skips the question and drops them, but does not undo the store calls already made.
void TFrmSSHKeyManager::done(int result)
{
    if (result == QDialog::Accepted) {
        // Comes before the loops, as it may rebuild m_items.
        applyName();
        bool pending = false;
        for (const Item &item : std::as_const(m_items))
            pending = pending || item.invalid;
        if (pending) {
            TWrappedMessageBox box(
                QMessageBox::Question, MessageBox::Title(),
                QStringLiteral(
                    "Invalid keys will not be saved. Do you want to generate and save them?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
            box.setObjectName(QStringLiteral("GenerateQuestion"));
            const int answer = box.exec();
            // Cancel closes the dialog as rejected, No closes it as accepted without the pending
            // keys, and Yes generates each of them first.
            if (answer == QMessageBox::Cancel) {
                QDialog::done(QDialog::Rejected);
                return;
            }
            if (answer == QMessageBox::Yes)
                for (Item &item : m_items)
                    if (item.invalid)
                        generateItem(item);
        }
    }
    QDialog::done(result);
}
