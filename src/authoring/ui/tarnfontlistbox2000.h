#pragma once

#include <QListWidget>
#include <QPixmap>

// A sorted list of the installed fonts. Scalable (outline) fonts carry a mark;
// TTonly keeps only them, UseItemFont draws each name in its own font.
class TTarnFontListBox2000 : public QListWidget
{
    Q_OBJECT
public:
    explicit TTarnFontListBox2000(QWidget *parent = nullptr);

    bool TTonly() const { return m_ttOnly; }
    void SetTTonly(bool on);
    bool UseItemFont() const { return m_useItemFont; }
    void SetUseItemFont(bool on);

    // Whether the font family is scalable, as the mark shows it.
    static bool IsScalable(const QString &family);

signals:
    // A name was clicked; its text is the font family.
    void FontClicked(const QString &family);

private:
    void loadNames();
    QPixmap markPicture(const QColor &background) const;

    bool m_ttOnly = false;
    bool m_useItemFont = false;
};
