#pragma once

#include <QLabel>
#include <QStringList>

// The parameter hint: one signature line per overload, the parameter at the caret in bold,
// the description in grey under it. Every text is escaped before it enters the rich text.
class TCodeParamHint : public QLabel
{
public:
    struct TSignature
    {
        QString ClassName;
        QString Name;
        QStringList Params;
        QString Description;
    };

    explicit TCodeParamHint(QWidget *parent = nullptr);

    // The lines as the hint shows them: each a list of columns, the name first.
    static QList<QStringList> Lines(const QList<TSignature> &signatures, int paramIndex,
                                    bool withDescription);
    void ShowAt(const QList<TSignature> &signatures, int paramIndex, bool withDescription,
                const QPoint &callTopLeft);

    int ParamIndex() const { return m_paramIndex; }
    QStringList PlainLines() const { return m_plain; }

private:
    int m_paramIndex = 0;
    QStringList m_plain;
};
