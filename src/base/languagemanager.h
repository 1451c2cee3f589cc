#pragma once

#include "base/languagefile.h"

#include <QObject>
#include <QStringList>

#include <vector>

// The run-time translation: language 0 is the built-in base language, the
// others are the "*.lng" files of a folder in name order (format: TLanguageFile).
// Windows and tables that show texts follow LanguageChanged.
class TLanguageManager : public QObject
{
    Q_OBJECT
public:
    explicit TLanguageManager(QObject *parent = nullptr);

    // Replaces the list by the base language and the files found; the active
    // language becomes the base one. Files that cannot be read are left out.
    void ScanFolder(const QString &folder);
    int LanguageCount() const { return int(m_files.size()) + 1; }
    QString LanguageName(int index) const;
    int ActiveIndex() const { return m_active; }
    // Switches and emits LanguageChanged, also when the index is the active one
    // (a window created later asks for the texts again); an index out of range
    // is ignored.
    void SetActiveIndex(int index);
    // The active translation, or nullptr for the base language.
    const TLanguageFile *Translation() const;
    // The translated text, or fallback when the active language has none.
    QString Translate(const QString &section, const QString &key, const QString &fallback) const;

signals:
    void LanguageChanged();

private:
    std::vector<TLanguageFile> m_files;
    int m_active = 0;
};
