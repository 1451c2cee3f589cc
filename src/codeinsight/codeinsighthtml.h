#pragma once

#include "codeinsight/codeinsight.h"

#include <QStringList>

#include <functional>

// Markup completion from the engine's tables, filtered by the document's dialect: character
// entities after "&", tag names after "<", closing tags after "</", attribute names inside a
// start tag, attribute values, and after a ">" (or on the shortcut in text) the tags still
// open with a few templates.
class TCodeInsightHtml : public TCodeInsight
{
public:
    TCodeInsightHtml()
        : TCodeInsight(1)
    {
    }

    // True for a tag of the engine's table (any letter case) that is no empty
    // element: typing its start tag's ">" may add its end tag.
    static bool TagNeedsClosing(const QString &tagName);
    // The tag's index in the engine's table (any letter case), -1 for an unknown name.
    static int TagId(const QString &tagName);

    // before: the document's text before the caret (a few lines, joined by "\n");
    // openTags: the tags opened before the caret and never closed, latest first.
    bool PrepareMarkup(QChar typed, const QString &before, const QStringList &openTags);
    // The same, with the open tags asked for only where the list needs them: finding
    // them reads the document from its start.
    bool PrepareMarkupAsking(QChar typed, const QString &before,
                             const std::function<QStringList()> &openTags);

    bool IsWordBreakChar(QChar c) override;
    int ClassifyChar(QChar &c) override;
    TCodeInsightEdit Accept(int filteredIndex, QChar &ch, const QString &line, int caret) override;
    QString FilteredItemHint(int filteredIndex) const override;
    QString FilteredItemDisplay(int filteredIndex) const override;
    TCodeCompletionImage FilteredItemImage(int filteredIndex) const override;

    // The attribute's values for the tag (its name, empty when unknown) are appended.
    std::function<void(const QString &tag, const QString &attribute, QStringList &values)>
        OnGetAttribValues;

    // The highlighter's markup dialect (0..12) and XML mode (empty elements as " />").
    int Dialect = 3;
    bool XmlMode = false;
    // Writes "=" with a pair of quotes after an accepted attribute name.
    bool AttributeQuotes = true;
    // The document's line break, for the templates.
    QString LineBreak = QStringLiteral("\n");
    // The tag and attribute of the last values list.
    QString ValuesTag;
    QString ValuesAttribute;

    static constexpr int TemplateCount = 7;

private:
    void LoadEntities();
    void LoadTags(bool closing, const QStringList &openTags);
    void LoadAttributes(int tag);
    void LoadValues(const QString &tag, const QString &attribute);
    void LoadClosingAndTemplates(const QStringList &openTags);
    int FilteredTag(int filteredIndex) const;
    int TagForm(int filteredIndex) const;
    bool FromOpenTag(int filteredIndex) const;
    QStringList AttributesOf(int tag) const;
};
