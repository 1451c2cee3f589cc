/*
 * Expands markers such as [[date]] or [[query@prompt|default]] in template text and keeps the
 * registries this needs. Expand resets the marker kinds, finds each marker, asks the kind of that
 * name for a value and puts it in the marker's place, noting where the caret belongs. Kinds,
 * languages and the input box are process-wide state held in function-local statics, which are
 * created on first use. Queries reach the user through the input set with SetInput.
 */
#include "tools/codetemplatetype.h"

#include "base/datetexts.h"
#include "tools/codetemplateinput.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <memory>

namespace {
const QString kQueryCaption = QStringLiteral("Input user data");

QString templateShortDate(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString templateLongTime(const QTime &time)
{
    return LongTimeString(time, QLocale::system());
}

class TCodeTemplateCursor : public TCodeTemplateType
{
public:
    QString GetName() const override { return QStringLiteral("cursor"); }
    QString GetCaption() const override { return QStringLiteral("Cursor"); }
    // The marker simply vanishes; Expand recognises this class and records the caret position.
    QString GetValue(const QString &) override { return {}; }
};

class TCodeTemplateDate : public TCodeTemplateType
{
public:
    QString GetName() const override { return QStringLiteral("date"); }
    QString GetCaption() const override { return QStringLiteral("Date"); }
    QString GetValue(const QString &) override { return templateShortDate(QDate::currentDate()); }
};

class TCodeTemplateTime : public TCodeTemplateType
{
public:
    QString GetName() const override { return QStringLiteral("time"); }
    QString GetCaption() const override { return QStringLiteral("Time"); }
    QString GetValue(const QString &) override { return templateLongTime(QTime::currentTime()); }
};

class TCodeTemplateDateTime : public TCodeTemplateType
{
public:
    QString GetName() const override { return QStringLiteral("datetime"); }
    QString GetCaption() const override { return QStringLiteral("Date and Time"); }
    QString GetValue(const QString &) override
    {
        // The clock is read once, so date and time belong to the same instant even around
        // midnight.
        const QDateTime now = QDateTime::currentDateTime();
        // Exactly midnight is a date alone.
        if (now.time() == QTime(0, 0))
            return templateShortDate(now.date());
        return templateShortDate(now.date()) + QLatin1Char(' ') + templateLongTime(now.time());
    }
};

struct TCodeTemplateQueryAnswer
{
    QString Prompt;
    QString Default;
    QString Answer;
};

class TCodeTemplateQuery : public TCodeTemplateType
{
public:
    QString GetName() const override { return QStringLiteral("query"); }
    QString GetCaption() const override { return kQueryCaption; }
    // Answers last for one expansion, as Expand resets the kinds before it starts.
    void Reset() override { Answers.clear(); }

    QString GetValue(const QString &argument) override
    {
        // Splits at the first bar: "Name|a|b" gives the prompt "Name" and the default "a|b".
        // Without a bar the default is empty.
        static const QRegularExpression split(QStringLiteral("^([^|]*)([|](.*))?$"));
        const QRegularExpressionMatch m = split.match(argument);
        // The dot does not match a line break, so a default that spans lines can end up here. The
        // whole argument then serves as the prompt, and the answer is not remembered.
        if (!m.hasMatch()) {
            QString value;
            if (!ask(argument, value))
                value.clear();
            return value;
        }
        return Ask(m.captured(1), m.captured(3));
    }

    QString GetMarkerText() override
    {
        // The results of both boxes are ignored, so marker text is produced even without an input;
        // it is then "query@Input data:|".
        QString prompt = QStringLiteral("Input data:");
        ask(QStringLiteral("Prompt:"), prompt);
        QString defaultText;
        ask(QStringLiteral("Default data:"), defaultText);
        return GetName() + QLatin1Char('@') + prompt + QLatin1Char('|') + defaultText;
    }

private:
    // The same prompt and default within one expansion ask once.
    QString Ask(const QString &prompt, const QString &defaultText)
    {
        // Both parts must match exactly, so one prompt with two different defaults is asked twice.
        for (const TCodeTemplateQueryAnswer &a : Answers)
            if (a.Prompt == prompt && a.Default == defaultText)
                return a.Answer;
        QString answer = defaultText;
        if (!ask(prompt, answer))
            answer = defaultText; // Cancel gives the default
        // The default taken on cancel is stored too, so a cancelled question does not come up
        // again in the same expansion.
        Answers.push_back({prompt, defaultText, answer});
        return answer;
    }

    static bool ask(const QString &prompt, QString &value)
    {
        ICodeTemplateInput *input = TCodeTemplateType::Input();
        // With no input set this counts as cancelled, and value keeps its initial text.
        return input && input->InputQuery(kQueryCaption, prompt, value);
    }

    std::vector<TCodeTemplateQueryAnswer> Answers;
};

std::vector<std::unique_ptr<TCodeTemplateType>> &templateKinds()
{
    // The list is filled by push_back because unique_ptr cannot be copied out of an initializer
    // list. The built-in kinds come first, so they win over a later registered kind of the same
    // name.
    static std::vector<std::unique_ptr<TCodeTemplateType>> kinds = [] {
        std::vector<std::unique_ptr<TCodeTemplateType>> k;
        k.push_back(std::make_unique<TCodeTemplateCursor>());
        k.push_back(std::make_unique<TCodeTemplateDate>());
        k.push_back(std::make_unique<TCodeTemplateTime>());
        k.push_back(std::make_unique<TCodeTemplateDateTime>());
        k.push_back(std::make_unique<TCodeTemplateQuery>());
        return k;
    }();
    return kinds;
}

TCodeTemplateHLTypes &templateLanguages()
{
    static TCodeTemplateHLTypes table;
    return table;
}

ICodeTemplateInput *&templateInput()
{
    // Not owned here; whoever sets the input must keep it alive until it is replaced or set to
    // null.
    static ICodeTemplateInput *current = nullptr;
    return current;
}

const TCodeTemplateHLType *findTemplateLanguage(const QString &name)
{
    // The first entry wins when a name is registered twice. The result points into the table, so
    // it is to be used before the table changes.
    for (const TCodeTemplateHLType &l : templateLanguages())
        if (l.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}
} // namespace

QString TCodeTemplateType::GetMarkerText()
{
    return GetName();
}

void TCodeTemplateType::RegisterType(TCodeTemplateType *kind)
{
    // The registry takes ownership, so kind must come from new and must not be deleted by the
    // caller.
    templateKinds().emplace_back(kind);
}

int TCodeTemplateType::TypeCount()
{
    return int(templateKinds().size());
}

TCodeTemplateType *TCodeTemplateType::GetType(int index)
{
    auto &kinds = templateKinds();
    return index >= 0 && index < int(kinds.size()) ? kinds[size_t(index)].get() : nullptr;
}

int TCodeTemplateType::IndexOfType(const TCodeTemplateType *kind)
{
    auto &kinds = templateKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].get() == kind)
            return int(i);
    return -1;
}

void TCodeTemplateType::ForEachType(const std::function<void(TCodeTemplateType *)> &visit)
{
    for (auto &kind : templateKinds())
        visit(kind.get());
}

TCodeTemplateType *TCodeTemplateType::FindType(const QString &name)
{
    for (auto &kind : templateKinds())
        if (kind->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return kind.get();
    return nullptr;
}

QString TCodeTemplateType::GetMarker(TCodeTemplateType *kind)
{
    // For a query kind this opens the input boxes, because its GetMarkerText asks for the prompt
    // and the default.
    return QLatin1String("[[") + kind->GetMarkerText() + QLatin1String("]]");
}

void TCodeTemplateType::ResetTypes()
{
    for (auto &kind : templateKinds())
        kind->Reset();
}

TCodeTemplateType::TExpansion TCodeTemplateType::Expand(const QString &text)
{
    // An argument runs to the first "]]": single "]" may occur in it.
    static const QRegularExpression marker(
        QStringLiteral(R"(\[\[([a-z]+)(@(([\]][^\]]|[^\]])*))?\]\])"),
        QRegularExpression::CaseInsensitiveOption);
    TExpansion result;
    result.Text = text;
    ResetTypes();
    // Match positions refer to the given text; offset converts them to the changing result. In
    // "[[query@N|ab]]-[[cursor]]" answered with "ab", the first marker loses 14 characters and
    // gains 2, so offset is -12. The cursor marker found at 15 is then removed at 3, leaving "ab-"
    // with the caret at 4.
    qsizetype offset = 0;
    // The search runs over the given text, so inserted values are never read
    // as markers.
    QRegularExpressionMatchIterator it = marker.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype q = m.capturedStart() + offset; // 0-based in the result
        result.Text.remove(q, m.capturedLength());
        offset -= m.capturedLength();
        TCodeTemplateType *kind = FindType(m.captured(1));
        // A marker of an unknown name is already removed at this point and leaves nothing behind.
        if (!kind)
            continue;
        // Group 3 is the argument after "@"; it is empty for a marker without one.
        const QString value = kind->GetValue(m.captured(3));
        result.Text.insert(q, value);
        offset += value.size();
        // The first cursor takes the caret; one at the very start leaves the
        // caret at 1, so a later one still takes over.
        if (dynamic_cast<TCodeTemplateCursor *>(kind) && result.Caret == 1)
            result.Caret = int(q) + 1;
    }
    return result;
}

void TCodeTemplateType::RegisterLanguage(const QString &name,
                                         std::function<void(EditorControl *)> highlighter,
                                         std::function<void()> newDocument)
{
    templateLanguages().push_back({name, std::move(highlighter), std::move(newDocument)});
}

std::function<void(EditorControl *)> TCodeTemplateType::FindHighlighter(const QString &name)
{
    const TCodeTemplateHLType *l = findTemplateLanguage(name);
    // An unknown language gives an empty function, so callers must test the result before calling
    // it.
    return l ? l->Highlighter : nullptr;
}

std::function<void()> TCodeTemplateType::FindLanguage(const QString &name)
{
    const TCodeTemplateHLType *l = findTemplateLanguage(name);
    return l ? l->OnNewDocument : nullptr;
}

TCodeTemplateHLTypes TCodeTemplateType::GetLanguages()
{
    // Returned by value, so later registrations do not show in the caller's list.
    return templateLanguages();
}

void TCodeTemplateType::ClearLanguages()
{
    templateLanguages().clear();
}

void TCodeTemplateType::SetInput(ICodeTemplateInput *current)
{
    templateInput() = current;
}

ICodeTemplateInput *TCodeTemplateType::Input()
{
    return templateInput();
}
