#include "panels/filebrowserfilter.h"

TFileBrowserFilter::TFileBrowserFilter(const QString &text)
    : m_masks(Masks(text))
{
    // The same anchored wildcard matching the file-system model applies to the
    // name filters the file list gets.
    for (const QString &mask : m_masks)
        m_patterns << QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
}

QStringList TFileBrowserFilter::Masks(const QString &text)
{
    QStringList masks;
    for (const QString &part : text.split(QLatin1Char(';'))) {
        const QString mask = part.trimmed();
        if (!mask.isEmpty())
            masks << mask;
    }
    return masks;
}

bool TFileBrowserFilter::Passes(const QString &fileName) const
{
    for (const QRegularExpression &pattern : m_patterns)
        if (pattern.match(fileName).hasMatch())
            return true;
    return false;
}
