/*
 * Holds the translation files of one folder and the index of the active one. Index 0 has no file
 * behind it, so language n is element n - 1 of the vector, and Translate returns the caller's
 * fallback for it.
 */
#include "base/languagemanager.h"

#include <QDir>

TLanguageManager::TLanguageManager(QObject *parent)
    : QObject(parent)
{
}

void TLanguageManager::ScanFolder(const QString &folder)
{
    m_files.clear();
    // The old index could point past the new list or at another language.
    m_active = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        TLanguageFile file;
        if (file.Load(dir.filePath(name)))
            m_files.push_back(std::move(file));
    }
}

QString TLanguageManager::LanguageName(int index) const
{
    if (index == 0)
        return QStringLiteral("English");
    if (index < 0 || index > int(m_files.size()))
        return {};
    return m_files[size_t(index - 1)].Name();
}

void TLanguageManager::SetActiveIndex(int index)
{
    if (index < 0 || index >= LanguageCount())
        return;
    m_active = index;
    emit LanguageChanged();
}

const TLanguageFile *TLanguageManager::Translation() const
{
    // The pointer leads into m_files and is good only until the next ScanFolder.
    return m_active == 0 ? nullptr : &m_files[size_t(m_active - 1)];
}

QString TLanguageManager::Translate(const QString &section, const QString &key,
                                    const QString &fallback) const
{
    const TLanguageFile *file = Translation();
    // Has tells an entry with empty text, which is returned, from a missing one.
    if (file && file->Has(section, key))
        return file->Text(section, key);
    return fallback;
}
