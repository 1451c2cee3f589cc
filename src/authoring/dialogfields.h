#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the user entered in an element dialog, by the names of its fields
// ("edt_url", "chk_readonly"), so the text builders run without a window and a
// test fills them the way the window does.
struct TDialogFields
{
    // Texts of edits and lists; "1" for a checked box or radio button.
    QHash<QString, QString> Values;
    // The cells of a table grid, row by row (a list's items as one column).
    QList<QStringList> Grid;
    // A drop-down list's rows: choice and value.
    QList<QPair<QString, QString>> Options;

    QString Text(const QString &name) const { return Values.value(name); }
    bool Checked(const QString &name) const { return Values.value(name) == QLatin1String("1"); }
    void SetChecked(const QString &name, bool on)
    {
        Values.insert(name, on ? QStringLiteral("1") : QString());
    }
};
