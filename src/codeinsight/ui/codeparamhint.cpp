/*
 * Turns a list of overloads into a small tooltip window placed above a call. Lines does the layout
 * as plain text columns without touching a widget, and marks description rows with a prefix.
 * ShowAt turns those rows into escaped rich text and keeps an unmarked plain copy for PlainLines.
 * The column order ties the two together: name first, then one column per parameter, then the
 * closing bracket.
 */
#include "codeinsight/ui/codeparamhint.h"

#include <QRegularExpression>

namespace {
// One more than MaxLines, so 31 matching overloads without descriptions give 31 rows, which are
// cut to 30 plus a "..." row telling that there is more.
constexpr int MaxOverloads = 31;
constexpr int MaxLines = 30;
constexpr int ManyParams = 100;
constexpr int DescriptionCut = 120;
// Marks a description row in the result of Lines; ShowAt strips it before display.
const QString GreyPrefix = QStringLiteral("\x01grey\x01");
} // namespace

TCodeParamHint::TCodeParamHint(QWidget *parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ParamHint"));
    setTextFormat(Qt::RichText);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMargin(3);
    setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; "
                                 "border: 1px solid #808080; }"));
}

QList<QStringList> TCodeParamHint::Lines(const QList<TSignature> &signatures, int paramIndex,
                                         bool withDescription)
{
    QList<QStringList> lines;
    const int count = int(qMin(qsizetype(MaxOverloads), signatures.size()));
    for (int i = 0; i < count; ++i) {
        const TSignature &s = signatures.at(i);
        const int n = int(s.Params.size());
        // Index 0 keeps even a function without parameters. From 1 on the overload must have that
        // parameter: index 2 drops one with two parameters.
        if (!(paramIndex == 0 || paramIndex < n))
            continue;
        QStringList columns;
        columns << (s.ClassName.isEmpty() ? QString() : s.ClassName + QStringLiteral("::"))
                       + s.Name + QLatin1Char('(');
        for (int k = 0; k < n; ++k) {
            // Past 100 parameters only those around the caret keep their text: index 50 shows 49
            // to 52. The others still take a column, so the column numbers ShowAt relies on hold.
            const bool near = k >= paramIndex - 1 && k <= paramIndex + 2;
            QString text = n <= ManyParams || near ? s.Params.at(k) : QStringLiteral("...");
            text.replace(QLatin1Char('"'), QLatin1Char('\''));
            columns << text + QLatin1Char(';');
        }
        columns << (n == 0 ? QStringLiteral("void)") : QStringLiteral(")"));
        lines << columns;
        if (withDescription && !s.Description.trimmed().isEmpty()) {
            QString description = s.Description;
            description.replace(QLatin1Char('\t'), QStringLiteral("    "));
            description = description.trimmed();
            // Counts the whole list, skipped overloads included. One or two get a row per
            // description line; from three on each description is joined into one row.
            if (signatures.size() < 3) {
                for (const QString &line : description.split(QRegularExpression("[\r\n]+")))
                    lines << QStringList{GreyPrefix + line};
            } else {
                QString joined = description;
                joined.replace(QRegularExpression("[\r\n]+"), QStringLiteral(" / "));
                if (joined.size() > DescriptionCut)
                    joined = joined.left(DescriptionCut) + QStringLiteral("...");
                lines << QStringList{GreyPrefix + joined};
            }
        }
    }
    if (lines.size() > MaxLines) {
        lines = lines.mid(0, MaxLines);
        lines << QStringList{QStringLiteral("...")};
    }
    return lines;
}

void TCodeParamHint::ShowAt(const QList<TSignature> &signatures, int paramIndex,
                            bool withDescription, const QPoint &callTopLeft)
{
    m_paramIndex = paramIndex;
    m_plain.clear();
    QStringList html;
    for (const QStringList &columns : Lines(signatures, paramIndex, withDescription)) {
        // A signature row has at least two columns. The closing "..." row has one but no prefix,
        // so it takes the path below.
        if (columns.size() == 1 && columns.first().startsWith(GreyPrefix)) {
            const QString text = columns.first().mid(GreyPrefix.size());
            m_plain << text;
            html << QStringLiteral("<span style=\"color:gray\">%1</span>")
                        .arg(text.toHtmlEscaped());
            continue;
        }
        m_plain << columns.join(QLatin1Char(' '));
        QString line;
        for (int c = 0; c < columns.size(); ++c) {
            const QString escaped = columns.at(c).toHtmlEscaped();
            // Parameter i sits in column i + 1. The last column is the bracket and stays plain:
            // with index 0 and no parameters, column 1 is "void)".
            if (c == 0)
                line += QStringLiteral("<span style=\"color:green\">%1</span> ").arg(escaped);
            else if (c == paramIndex + 1 && c < columns.size() - 1)
                line += QStringLiteral("<b>%1</b> ").arg(escaped);
            else
                line += escaped + QLatin1Char(' ');
        }
        html << line.trimmed();
    }
    setText(html.join(QStringLiteral("<br>")));
    // The move below needs the height of the new text, so the resize comes first.
    adjustSize();
    move(callTopLeft.x(), callTopLeft.y() - height() - 2);
    show();
}
