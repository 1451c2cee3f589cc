#pragma once

#include <QObject>
#include <QString>

class QWidget;
class TLanguageManager;

// Shows a window's captions in the active language. The translation's section named
// after the window's class ("TMainForm") maps the object names of its commands and
// menus to captions; the built-in language and entries a file lacks keep the
// built-in captions, which are remembered the first time a caption is replaced.
class TWindowTranslation : public QObject
{
    Q_OBJECT
public:
    TWindowTranslation(QWidget *window, const QString &section, TLanguageManager &languages);

    void Apply();

private:
    QWidget *m_window;
    QString m_section;
    TLanguageManager &m_languages;
};
