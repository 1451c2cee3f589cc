#include "tools/jsminifier.h"

#include <cstring>

namespace {

bool jsMinIsSpace(int c)
{
    return c == ' ' || c == '\n';
}

bool jsMinIsIdentifierByte(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '\\' || c > 126;
}

// Words after which a slash starts a regular expression, as the language's lexer reads it.
bool jsMinWordBeforeExpression(const QByteArray &word)
{
    static const char *const words[] = {"return", "typeof", "instanceof", "in",    "of",
                                        "new",    "delete", "void",       "throw", "case",
                                        "do",     "else",   "yield",      "await", "extends"};
    for (const char *w : words) {
        if (word == w)
            return true;
    }
    return false;
}

bool jsMinConditionWord(const QByteArray &word)
{
    return word == "if" || word == "while" || word == "for" || word == "with";
}

// The identifier that ends at end (exclusive) in text, and whether a dot stands before it.
QByteArray jsMinWordBefore(const QByteArray &text, qsizetype end, bool *afterDot = nullptr)
{
    qsizetype start = end;
    while (start > 0 && jsMinIsIdentifierByte(static_cast<unsigned char>(text.at(start - 1))))
        --start;
    if (afterDot)
        *afterDot = start > 0 && text.at(start - 1) == '.';
    return text.mid(start, end - start);
}

} // namespace

TJsMinifier::TJsMinifier(const QByteArray &input, int level)
    : m_input(input)
    , m_level(level >= 1 && level <= 3 ? level : 2)
{
}

void TJsMinifier::fail(const QString &message)
{
    throw TFailure{message};
}

int TJsMinifier::readRaw()
{
    if (m_hasLookAhead) {
        m_hasLookAhead = false;
        return m_lookAhead;
    }
    if (m_position >= m_input.size())
        return EndOfInput;
    return static_cast<unsigned char>(m_input.at(m_position++));
}

namespace {

int jsMinTranslate(int c)
{
    if (c == '\r')
        return '\n';
    if (c >= 0 && c < 32 && c != '\n')
        return ' ';
    return c;
}

} // namespace

int TJsMinifier::readChar()
{
    return jsMinTranslate(readRaw());
}

int TJsMinifier::peekChar()
{
    if (!m_hasLookAhead) {
        m_lookAhead = readRaw();
        m_hasLookAhead = true;
    }
    return jsMinTranslate(m_lookAhead);
}

TJsMinifier::TItem TJsMinifier::nextToken()
{
    int c = readChar();
    if (c != '/')
        return {c, {}};
    const int p = peekChar();
    if (p == '/') {
        for (;;) {
            c = readChar();
            if (c == '\n' || c == EndOfInput)
                return {c, {}};
        }
    }
    if (p != '*')
        return {'/', {}};
    readChar();
    if (peekChar() != '!') {
        // A comment holding a line break ends a line as far as semicolon insertion goes.
        bool lineBreak = false;
        for (;;) {
            c = readChar();
            if (c == EndOfInput)
                fail(QStringLiteral("Error: Unterminated comment."));
            if (c == '\n')
                lineBreak = true;
            if (c == '*' && peekChar() == '/') {
                readChar();
                return {lineBreak ? '\n' : ' ', {}};
            }
        }
    }
    readChar();
    QByteArray kept("/*!");
    for (;;) {
        c = readRaw();
        if (c == EndOfInput)
            fail(QStringLiteral("Error: Unterminated comment."));
        if (c == '*' && peekChar() == '/')
            break;
        kept.append(static_cast<char>(c));
    }
    readChar();
    kept.append("*/");
    return {KeptComment, kept};
}

bool TJsMinifier::isAlphanumByte(int c)
{
    return c >= 0 && jsMinIsIdentifierByte(c);
}

bool TJsMinifier::isAlphanum(const TItem &item) const
{
    return isAlphanumByte(item.Code);
}

void TJsMinifier::writeByte(char c)
{
    m_output.append(c);
}

void TJsMinifier::write(const TItem &item)
{
    if (item.Code == EndOfInput)
        return;
    // "/" then "/" or "*" would open a comment; the closing slash of a regular expression
    // belongs to its literal.
    const bool literalEnd = &item == &m_current && m_currentEndsRegExp;
    const bool opensComment = item.Code == '/' || item.Code == '*' || item.Code == KeptComment;
    if (opensComment && !literalEnd && m_output.endsWith('/'))
        writeByte(' ');
    if (item.Code == KeptComment) {
        m_output.append(item.Text);
        return;
    }
    const char c = static_cast<char>(item.Code);
    if (c == '(') {
        qsizetype end = m_output.size();
        while (end > 0 && jsMinIsSpace(m_output.at(end - 1)))
            --end;
        bool afterDot = false;
        const QByteArray word = jsMinWordBefore(m_output, end, &afterDot);
        m_parens.append(!afterDot && jsMinConditionWord(word) ? '1' : '0');
    } else if (c == ')') {
        m_lastParenWasCondition = m_parens.endsWith('1');
        if (!m_parens.isEmpty())
            m_parens.chop(1);
    }
    writeByte(c);
}

void TJsMinifier::copyString(int quote)
{
    writeByte(static_cast<char>(quote));
    for (;;) {
        int c = readRaw();
        if (c == quote)
            break;
        if (c == EndOfInput)
            fail(QStringLiteral("Error: unterminated string literal: EOF"));
        if (c == '\n' || c == '\r')
            fail(QStringLiteral("Error: unterminated string literal: ") + QChar(c));
        writeByte(static_cast<char>(c));
        if (c == '\\') {
            c = readRaw();
            if (c == EndOfInput)
                fail(QStringLiteral("Error: unterminated string literal: EOF"));
            writeByte(static_cast<char>(c));
        }
    }
    m_current = {quote, {}};
}

void TJsMinifier::copyTemplate()
{
    // A template inside a substitution nests; its "${" parts count their own braces.
    auto failTemplate = [] { fail(QStringLiteral("Error: unterminated string literal: EOF")); };
    writeByte('`');
    QByteArray braces;    // per open part: braces opened in its code
    QByteArray templates; // per nesting: 't' inside a literal, 'c' inside code
    templates.append('t');
    while (!templates.isEmpty()) {
        int c = readRaw();
        if (c == EndOfInput)
            failTemplate();
        const bool inLiteral = templates.back() == 't';
        if (inLiteral) {
            if (c == '`') {
                templates.chop(1);
                if (templates.isEmpty())
                    break;
                writeByte('`');
                continue;
            }
            writeByte(static_cast<char>(c));
            if (c == '\\') {
                c = readRaw();
                if (c == EndOfInput)
                    failTemplate();
                writeByte(static_cast<char>(c));
            } else if (c == '$' && peekChar() == '{') {
                writeByte(static_cast<char>(readRaw()));
                templates.append('c');
                braces.append(char(0));
            }
            continue;
        }
        writeByte(static_cast<char>(c));
        if (c == '`') {
            templates.append('t');
        } else if (c == '{') {
            ++braces.back();
        } else if (c == '}') {
            if (braces.back() == 0) {
                braces.chop(1);
                templates.chop(1);
            } else {
                --braces.back();
            }
        } else if (c == '\'' || c == '"') {
            for (;;) {
                int s = readRaw();
                if (s == EndOfInput)
                    failTemplate();
                writeByte(static_cast<char>(s));
                if (s == c)
                    break;
                if (s == '\\') {
                    s = readRaw();
                    if (s == EndOfInput)
                        failTemplate();
                    writeByte(static_cast<char>(s));
                }
            }
        } else if (c == '/' && peekChar() == '*') {
            writeByte(static_cast<char>(readRaw()));
            int last = 0;
            for (;;) {
                const int s = readRaw();
                if (s == EndOfInput)
                    fail(QStringLiteral("Error: Unterminated comment."));
                writeByte(static_cast<char>(s));
                if (last == '*' && s == '/')
                    break;
                last = s;
            }
        } else if (c == '/' && peekChar() == '/') {
            for (;;) {
                const int s = readRaw();
                if (s == EndOfInput)
                    failTemplate();
                writeByte(static_cast<char>(s));
                if (s == '\n' || s == '\r')
                    break;
            }
        }
    }
    m_current = {'`', {}};
}

void TJsMinifier::copyRegExp()
{
    const QString unterminated = QStringLiteral("Error: unterminated Regular Expression literal");
    bool inClass = false;
    for (;;) {
        int c = readRaw();
        if (c == EndOfInput || c == '\n' || c == '\r')
            fail(unterminated);
        if (c == '/' && !inClass)
            break;
        writeByte(static_cast<char>(c));
        if (c == '[') {
            inClass = true;
        } else if (c == ']') {
            inClass = false;
        } else if (c == '\\') {
            c = readRaw();
            if (c == EndOfInput || c == '\n' || c == '\r')
                fail(unterminated);
            writeByte(static_cast<char>(c));
        }
    }
    m_current = {'/', {}};
    m_currentEndsRegExp = true;
}

bool TJsMinifier::regExpAllowed() const
{
    int prev = -1;
    QByteArray word;
    bool afterDot = false;
    const bool currentCounts = m_current.Code >= 0 && !jsMinIsSpace(m_current.Code);
    if (currentCounts) {
        prev = m_current.Code;
        if (isAlphanumByte(prev)) {
            word = jsMinWordBefore(m_output, m_output.size(), &afterDot);
            word.append(static_cast<char>(prev));
        }
        if (prev == '/' && m_currentEndsRegExp)
            return false;
        if (prev == ')')
            return m_parens.endsWith('1');
    } else {
        qsizetype end = m_output.size();
        while (end > 0 && jsMinIsSpace(m_output.at(end - 1)))
            --end;
        if (end == 0)
            return true;
        prev = static_cast<unsigned char>(m_output.at(end - 1));
        if (isAlphanumByte(prev))
            word = jsMinWordBefore(m_output, end, &afterDot);
        if (prev == '/' && end == m_regExpEnd)
            return false;
        if (prev == ')')
            return m_lastParenWasCondition;
        if ((prev == '+' || prev == '-') && end >= 2 && m_output.at(end - 2) == prev)
            return false;
        if (m_current.Code == KeptComment)
            return true;
    }
    if (isAlphanumByte(prev))
        return !afterDot && jsMinWordBeforeExpression(word);
    if (prev == '+' || prev == '-') {
        // Postfix "++" and "--" end an expression.
        return !(m_output.endsWith(static_cast<char>(prev)) && currentCounts);
    }
    return !std::strchr(")]'\"`", prev);
}

void TJsMinifier::takeFollowing()
{
    m_following = nextToken();
    while (m_following.Code == '/' && regExpAllowed()) {
        write(m_current);
        if (m_current.Code == '/' && m_currentEndsRegExp)
            m_regExpEnd = m_output.size();
        write({'/', {}});
        copyRegExp();
        m_following = nextToken();
    }
}

void TJsMinifier::action(int d)
{
    if (d == 1) {
        write(m_current);
        if (m_current.Code == '/' && m_currentEndsRegExp)
            m_regExpEnd = m_output.size();
    }
    if (d <= 2) {
        m_current = m_following;
        m_currentEndsRegExp = false;
        if (m_current.Code == '\'' || m_current.Code == '"')
            copyString(m_current.Code);
        else if (m_current.Code == '`')
            copyTemplate();
    }
    takeFollowing();
}

void TJsMinifier::run()
{
    auto dropFollowing = [this] {
        // Dropping the white space between "+" and "+" (or "-" and "-") would join them
        // into one operator.
        const int c = m_current.Code;
        if (c != '+' && c != '-') {
            action(3);
            return;
        }
        takeFollowing();
        if (m_following.Code == c) {
            write(m_current);
            writeByte(' ');
            action(2);
        }
    };
    m_current = {'\n', {}};
    action(3);
    while (m_current.Code != EndOfInput) {
        const int a = m_current.Code;
        const int b = m_following.Code;
        if (a == ' ') {
            action(isAlphanum(m_following) ? 1 : 2);
        } else if (a == '\n') {
            // Besides "{[(+-", a line break before "!", "~" or a quote may be where a
            // statement ends without its semicolon.
            if (b > 0 && std::strchr("{[(+-", b))
                action(1);
            else if (b > 0 && !m_output.isEmpty() && std::strchr("!~'\"`", b))
                action(1);
            else if (b == ' ')
                action(3);
            else if (isAlphanum(m_following))
                action(1);
            else if (m_level == 1 && b != '\n')
                action(1);
            else
                action(2);
        } else if (b == ' ') {
            if (isAlphanum(m_current))
                action(1);
            else
                dropFollowing();
        } else if (b == '\n') {
            if (m_level == 1) {
                action(1);
            } else if (a >= 0 && a != 0 && std::strchr(")]}+-\"'`", a)) {
                if (m_level == 3)
                    dropFollowing();
                else
                    action(1);
            } else if (isAlphanum(m_current)) {
                action(1);
            } else {
                dropFollowing();
            }
        } else {
            action(1);
        }
    }
}

bool TJsMinifier::Execute(QByteArray &output)
{
    try {
        run();
    } catch (const TFailure &failure) {
        m_error = failure.Message;
        output.clear();
        return false;
    }
    output = m_output;
    return true;
}

QByteArray JsMinify(const QByteArray &text, int level, QString *error)
{
    TJsMinifier minifier(text, level);
    QByteArray out;
    const bool ok = minifier.Execute(out);
    if (error)
        *error = ok ? QString() : minifier.Error();
    return out;
}
