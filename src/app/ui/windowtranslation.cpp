#include "app/ui/windowtranslation.h"

#include "base/languagemanager.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace {
// The built-in caption rides on the object itself: commands come and go with the
// parts that own them, and a table of pointers would outlive some of them.
const char kBuiltInCaption[] = "velmoraBuiltInCaption";

QString builtInCaption(QObject *object, const QString &shown)
{
    const QVariant kept = object->property(kBuiltInCaption);
    if (kept.isValid())
        return kept.toString();
    object->setProperty(kBuiltInCaption, shown);
    return shown;
}
} // namespace

TWindowTranslation::TWindowTranslation(QWidget *window, const QString &section,
                                       TLanguageManager &languages)
    : QObject(window)
    , m_window(window)
    , m_section(section)
    , m_languages(languages)
{
    setObjectName(QStringLiteral("WindowTranslation"));
    connect(&m_languages, &TLanguageManager::LanguageChanged, this, &TWindowTranslation::Apply);
}

void TWindowTranslation::Apply()
{
    for (QAction *action : m_window->findChildren<QAction *>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || action->isSeparator())
            continue;
        // Only commands the translation names are touched: others keep what their
        // owners set (a recent file's name, a checked theme).
        const QVariant kept = action->property(kBuiltInCaption);
        if (!kept.isValid() && m_languages.Translate(m_section, name, {}).isNull())
            continue;
        action->setText(
            m_languages.Translate(m_section, name, builtInCaption(action, action->text())));
    }
    for (QMenu *menu : m_window->findChildren<QMenu *>()) {
        const QString name = menu->objectName();
        if (name.isEmpty())
            continue;
        const QVariant kept = menu->property(kBuiltInCaption);
        if (!kept.isValid() && m_languages.Translate(m_section, name, {}).isNull())
            continue;
        menu->setTitle(m_languages.Translate(m_section, name, builtInCaption(menu, menu->title())));
    }
}
