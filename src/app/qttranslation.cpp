/*
 * Keeps the installed Qt translators in step with the program's language: every LanguageChanged
 * signal drops the old set and loads a new one. The constructor only connects, so a language that
 * is already active takes effect with the next call of Apply.
 */
#include "app/qttranslation.h"

#include "base/languagemanager.h"
#include "base/programfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

TQtTranslation::TQtTranslation(TLanguageManager &languages, QObject *parent)
    : QObject(parent)
    , m_languages(languages)
{
    setObjectName(QStringLiteral("QtTranslation"));
    connect(&m_languages, &TLanguageManager::LanguageChanged, this, &TQtTranslation::Apply);
}

TQtTranslation::~TQtTranslation()
{
    removeInstalled();
}

// The application holds plain pointers to the translators, so each is withdrawn before clearing
// the list destroys it.
void TQtTranslation::removeInstalled()
{
    for (const std::unique_ptr<QTranslator> &translator : m_installed)
        QCoreApplication::removeTranslator(translator.get());
    m_installed.clear();
}

void TQtTranslation::Apply()
{
    removeInstalled();
    const TLanguageFile *file = m_languages.Translation();
    const QString locale =
        file ? file->Text(QStringLiteral("Language"), QStringLiteral("Locale")).trimmed()
             : QString();
    if (locale.isEmpty())
        return;
    const QString ours = QDir(ProgramFolder).filePath(QStringLiteral("Languages"));
    const QString system = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &catalogue : Catalogues()) {
        auto translator = std::make_unique<QTranslator>();
        // The load falls back from "pt_BR" to "pt" by itself.
        const QString name = catalogue + QLatin1Char('_') + locale;
        // For "de" the first name is "qtbase_de". A catalogue found in neither folder is skipped
        // and the others still load.
        if (!translator->load(name, ours) && !translator->load(name, system))
            continue;
        QCoreApplication::installTranslator(translator.get());
        // Moving the owner leaves the translator at its address, so the installed pointer stays
        // valid.
        m_installed.push_back(std::move(translator));
    }
}

QStringList TQtTranslation::LoadedFiles() const
{
    QStringList files;
    for (const std::unique_ptr<QTranslator> &translator : m_installed)
        files << translator->filePath();
    return files;
}
