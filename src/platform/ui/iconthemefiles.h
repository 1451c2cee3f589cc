#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Finds the file an icon theme draws a named icon with, as Qt's own theme loader
// chooses it, without that loader: it keeps its state in one object, so any thread
// may use its own. Only what the theme itself holds under the exact name is found;
// for an icon it takes from a parent theme, or by a shorter name, the answer is
// empty and Qt's loader has the last word.
class TIconThemeFiles
{
public:
    TIconThemeFiles(const QStringList &searchPaths, const QString &theme,
                    const QString &fallbackTheme);

    // The drawing (SVG) for the icon at this size (in device-independent pixels) and
    // scale; empty where the theme has none made for this size, or where a pixel
    // (PNG) picture comes first.
    QString Find(const QString &name, int size, int scale) const;

private:
    enum class Type { Fixed, Scalable, Threshold };
    struct Directory
    {
        QString path; // relative to a content folder: "actions/16"
        int size = 0;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
        int scale = 1;
        Type type = Type::Threshold;
    };

    void readIndex(const QString &file);
    static bool matchesSize(const Directory &dir, int size, int scale);

    QStringList m_contentFolders;
    QList<Directory> m_directories;
};
