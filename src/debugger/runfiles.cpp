#include "debugger/runfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

bool TRunFiles::MatchesMasks(const QString &fileName, const QString &masks)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty())
        return false;
    for (const QString &mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = mask.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(trimmed));
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

TRunKind TRunFiles::KindOf(const QString &fileName, const QString &highlighter,
                           const QString &phpMasks, const QString &htmlMasks)
{
    if (!fileName.isEmpty()) {
        if (MatchesMasks(fileName, phpMasks))
            return TRunKind::Php;
        if (MatchesMasks(fileName, htmlMasks))
            return TRunKind::Html;
        return TRunKind::Other;
    }
    if (highlighter == QLatin1String("PHP"))
        return TRunKind::Php;
    if (highlighter == QLatin1String("HTML"))
        return TRunKind::Html;
    return TRunKind::Other;
}

TRunPlan TRunFiles::Plan(TRunKind kind, const QString &documentFile, const QString &shortName,
                         bool modified, const QString &tempDir)
{
    TRunPlan plan;
    plan.Kind = kind;
    plan.Document = documentFile;
    const bool onDisk = !documentFile.isEmpty();
    const QString folder =
        onDisk ? QFileInfo(documentFile).absolutePath() : QDir(tempDir).absolutePath();
    const QString name = onDisk ? QFileInfo(documentFile).fileName() : shortName;
    auto at = [&folder](const QString &fileName) { return folder + QLatin1Char('/') + fileName; };
    const QString htm = QStringLiteral(".htm");
    switch (kind) {
    case TRunKind::Php:
        if (onDisk && !modified) {
            plan.Input = documentFile;
            plan.Shown = FreeName(at(QLatin1Char('~') + name + htm));
        } else {
            plan.Input = FreeName(at(QLatin1Char('~') + name));
            plan.WriteCopy = true;
            plan.Shown = FreeName(at(QStringLiteral("~~") + name + htm));
            Register(plan.Input);
        }
        Register(plan.Shown);
        break;
    case TRunKind::Html:
    case TRunKind::Other:
        if (onDisk && !modified) {
            plan.Shown = documentFile;
        } else {
            const bool page = kind == TRunKind::Html && !onDisk;
            plan.Shown = FreeName(at(QStringLiteral("~~") + name + (page ? htm : QString())));
            plan.WriteCopy = true;
            Register(plan.Shown);
        }
        break;
    }
    return plan;
}

namespace {
// A dangling link is in the way, too: writing there would follow it.
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

QString TRunFiles::FreeName(const QString &wanted) const
{
    if (!taken(wanted) || IsRegistered(wanted))
        return wanted;
    const QFileInfo info(wanted);
    for (int n = 2;; ++n) {
        const QString candidate = info.absolutePath() + QLatin1Char('/') + QLatin1Char('~') +
                                  QString::number(n) + info.fileName();
        if (!taken(candidate) || IsRegistered(candidate))
            return candidate;
    }
}

void TRunFiles::Register(const QString &path)
{
    m_registered.insert(QFileInfo(path).absoluteFilePath());
}

bool TRunFiles::IsRegistered(const QString &path) const
{
    return m_registered.contains(QFileInfo(path).absoluteFilePath());
}

bool TRunFiles::Remove(const QString &path)
{
    if (!IsRegistered(path))
        return false;
    return QFile::remove(path) || !QFileInfo::exists(path);
}

void TRunFiles::RemoveAll()
{
    for (const QString &path : std::as_const(m_registered))
        QFile::remove(path);
    m_registered.clear();
}
