#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The file list's web-file filter. The filter text is a list of masks separated
// by ";" ("*.html;*.php"); a file passes when one mask matches its whole name,
// ignoring case, so "a.h" does not pass for "*.html". Folders always pass.
class TFileBrowserFilter
{
public:
    explicit TFileBrowserFilter(const QString &text);

    // The masks of a filter text, blanks around them dropped, empty ones left out.
    static QStringList Masks(const QString &text);
    QStringList masks() const { return m_masks; }
    bool Passes(const QString &fileName) const;

private:
    QStringList m_masks;
    QList<QRegularExpression> m_patterns;
};
