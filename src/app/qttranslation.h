#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;
class TLanguageManager;

// Qt's own texts in the chosen language: the standard buttons and dialogs and the
// editor component's built-in texts. The active translation file names its locale in
// [Language] as Locale= ("de", "pt_BR"); each catalogue below is then loaded as
// "<catalogue>_<locale>.qm", from the "Languages" folder of the program when it is
// there, else from Qt's translations folder (what the system's Qt packages installed).
// The built-in language, or a file without a locale, leaves Qt's texts in English.
class TQtTranslation : public QObject
{
    Q_OBJECT
public:
    explicit TQtTranslation(TLanguageManager &languages, QObject *parent = nullptr);
    ~TQtTranslation() override;

    static QStringList Catalogues()
    {
        return {QStringLiteral("qtbase"), QStringLiteral("qscintilla")};
    }

    // Replaces the installed catalogues by those of the active language.
    void Apply();
    // The files of the catalogues in force.
    QStringList LoadedFiles() const;

private:
    void removeInstalled();

    TLanguageManager &m_languages;
    std::vector<std::unique_ptr<QTranslator>> m_installed;
};
