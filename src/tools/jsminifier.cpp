#include "tools/jsminifier.h"

#include <QList>

#include <algorithm>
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

bool jsMinIsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}

// The end (exclusive) of the quoted string opening at start; a line break or the end of
// the text ends one left open.
qsizetype jsMinStringEnd(const QByteArray &s, qsizetype start)
{
    const char quote = s.at(start);
    qsizetype i = start + 1;
    while (i < s.size() && s.at(i) != quote && s.at(i) != '\n')
        i += s.at(i) == '\\' ? 2 : 1;
    return qMin(i + 1, s.size());
}

// The end (exclusive) of the regular expression opening at start, flags included.
qsizetype jsMinRegExpEnd(const QByteArray &s, qsizetype start)
{
    bool inClass = false;
    qsizetype i = start + 1;
    while (i < s.size()) {
        const char c = s.at(i);
        if (c == '\n')
            return i;
        if (c == '\\') {
            i += 2;
            continue;
        }
        ++i;
        if (c == '[')
            inClass = true;
        else if (c == ']')
            inClass = false;
        else if (c == '/' && !inClass)
            break;
    }
    while (i < s.size() && jsMinIsIdentifierByte(static_cast<unsigned char>(s.at(i))))
        ++i;
    return qMin(i, s.size());
}

} // namespace

qsizetype JsTemplateLiteralEnd(const QByteArray &s, qsizetype start)
{
    const qsizetype size = s.size();
    QByteArray stack("t"); // 't' template text, 'c' code of a substitution
    QList<int> braces;     // braces open in the code of each substitution
    bool regExpAllowed = true;
    qsizetype i = start + 1;
    while (i < size) {
        const char c = s.at(i);
        if (stack.back() == 't') {
            if (c == '\\') {
                i += 2;
            } else if (c == '`') {
                stack.chop(1);
                ++i;
                if (stack.isEmpty())
                    return i;
                regExpAllowed = false;
            } else if (c == '$' && i + 1 < size && s.at(i + 1) == '{') {
                stack.append('c');
                braces.append(0);
                regExpAllowed = true;
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        const char next = i + 1 < size ? s.at(i + 1) : '\0';
        if (jsMinIsBlank(c)) {
            ++i;
        } else if (c == '`') {
            stack.append('t');
            ++i;
        } else if (c == '{') {
            ++braces.last();
            regExpAllowed = true;
            ++i;
        } else if (c == '}') {
            if (braces.last() == 0) {
                braces.removeLast();
                stack.chop(1);
            } else {
                --braces.last();
            }
            regExpAllowed = false;
            ++i;
        } else if (c == '\'' || c == '"') {
            i = jsMinStringEnd(s, i);
            regExpAllowed = false;
        } else if (c == '/' && next == '*') {
            const qsizetype end = s.indexOf("*/", i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == '/' && next == '/') {
            const qsizetype end = s.indexOf('\n', i);
            i = end < 0 ? size : end;
        } else if (c == '/' && regExpAllowed) {
            i = jsMinRegExpEnd(s, i);
            regExpAllowed = false;
        } else if (jsMinIsIdentifierByte(static_cast<unsigned char>(c))) {
            const qsizetype begin = i;
            while (i < size && jsMinIsIdentifierByte(static_cast<unsigned char>(s.at(i))))
                ++i;
            const bool afterDot = begin > 0 && s.at(begin - 1) == '.';
            regExpAllowed = !afterDot && jsMinWordBeforeExpression(s.mid(begin, i - begin));
        } else {
            // Postfix "++" and "--" end an expression like ")" and "]" do.
            const bool update = (c == '+' || c == '-') && next == c;
            regExpAllowed = c != ')' && c != ']' && !update;
            i += update ? 2 : 1;
        }
    }
    return -1;
}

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

namespace {

// Whether the "<" at i starts a token: "<<" pairs the ones before it.
bool jsMinLessThanStartsToken(const QByteArray &s, qsizetype i)
{
    qsizetype before = 0;
    while (i - before > 0 && s.at(i - before - 1) == '<')
        ++before;
    return before % 2 == 0;
}

} // namespace

TJsMinifier::TItem TJsMinifier::nextToken()
{
    const TItem item = nextItem();
    if (item.Code == '\n' || (item.Code == KeptComment && item.Text.contains('\n')))
        m_lineStart = true;
    else if (item.Code != ' ')
        m_lineStart = false;
    return item;
}

// The rest of the line from the byte just read, its line break included.
QByteArray TJsMinifier::readLine()
{
    const qsizetype start = m_position - 1;
    qsizetype end = m_input.indexOf('\n', start);
    end = end < 0 ? m_input.size() : end + 1;
    m_position = end;
    return m_input.mid(start, end - start);
}

TJsMinifier::TItem TJsMinifier::nextItem()
{
    int c = readChar();
    // A classic script reads "<!--" as a line comment and a module as "<", "!", "--": the
    // line stays as it is, which keeps both readings.
    if (c == '<' && m_input.mid(m_position, 3) == "!--" &&
        jsMinLessThanStartsToken(m_input, m_position - 1))
        return {KeptComment, readLine()};
    // "-->" after a line break is a line comment too (in a module it never parses).
    if (c == '-' && m_lineStart && m_input.mid(m_position, 2) == "->") {
        const QByteArray line = readLine();
        return {line.endsWith('\n') ? '\n' : EndOfInput, {}};
    }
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
        if (item.Text.startsWith("<!--") && m_output.endsWith('<'))
            writeByte(' ');
        m_output.append(item.Text);
        return;
    }
    const char c = static_cast<char>(item.Code);
    if (!literalEnd)
        noteClassHeading(c);
    // "<!--" opens a comment in a classic script ("a < !--b" must not become "a<!--b").
    if (c == '-' && m_output.endsWith("<!-"))
        m_output.insert(m_output.size() - 2, ' ');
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
    } else if (c == '{') {
        qsizetype end = m_output.size();
        while (end > 0 && jsMinIsSpace(m_output.at(end - 1)))
            --end;
        const bool classBody = !m_classHeadings.isEmpty() && m_classHeadings.last() == depth();
        if (classBody)
            m_classHeadings.removeLast();
        m_braces.append(classBody ? 'c' : end >= 2 && m_output.mid(end - 2, 2) == "=>" ? '1' : '0');
    } else if (c == '}') {
        if (!m_braces.isEmpty())
            m_braces.chop(1);
    }
    while (!m_classHeadings.isEmpty() && m_classHeadings.last() > depth())
        m_classHeadings.removeLast();
    writeByte(c);
}

// Follows the word class before the byte c is written: its heading lasts until the "{" of
// the body at the same depth; a ";", ",", ":" or "=" there shows it was a name ("{class:
// 1}"). Quotes and backquotes end literals, whose text is no code.
void TJsMinifier::noteClassHeading(char c)
{
    if (jsMinIsIdentifierByte(static_cast<unsigned char>(c)) || c == '"' || c == '\'' || c == '`')
        return;
    if (!m_classHeadings.isEmpty() && m_classHeadings.last() == depth() && std::strchr(";,:=", c))
        m_classHeadings.removeLast();
    bool afterDot = false;
    if (!m_output.isEmpty() && jsMinIsIdentifierByte(static_cast<unsigned char>(m_output.back())) &&
        jsMinWordBefore(m_output, m_output.size(), &afterDot) == "class" && !afterDot)
        m_classHeadings.append(depth());
}

// Whether the line break before the next significant byte may end a class field without
// a value: in a class body, before a generator method ("x" / "*g() {}"), which would
// otherwise read as a product, or "async" / "*g() {}" as an async generator, and before a
// computed name ("'k'" / "[k]() {}"), which would read as a member access.
bool TJsMinifier::breakEndsClassField() const
{
    if (!m_braces.endsWith('c'))
        return false;
    const qsizetype at = nextSignificant();
    return at >= 0 && (m_input.at(at) == '*' || m_input.at(at) == '[');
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
    // The backquote came through nextToken, which never peeks past it; a pending
    // look-ahead would be the byte after it.
    const qsizetype start = m_position - 1 - (m_hasLookAhead ? 1 : 0);
    m_hasLookAhead = false;
    const qsizetype end = JsTemplateLiteralEnd(m_input, start);
    if (end < 0)
        fail(QStringLiteral("Error: unterminated string literal: EOF"));
    // The closing backquote stays in current, written by the next action.
    m_output.append(m_input.constData() + start, end - 1 - start);
    m_position = end;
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

// Where the next byte that is neither white space nor inside a comment stands, from the
// pending look-ahead on; -1 at the end of the input.
qsizetype TJsMinifier::nextSignificant() const
{
    if (m_hasLookAhead && m_lookAhead == EndOfInput)
        return -1;
    qsizetype i = m_hasLookAhead ? m_position - 1 : m_position;
    const qsizetype size = m_input.size();
    while (i < size) {
        const char c = m_input.at(i);
        if (jsMinIsBlank(c)) {
            ++i;
        } else if (c == '/' && i + 1 < size && m_input.at(i + 1) == '*') {
            const qsizetype end = m_input.indexOf("*/", i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == '/' && i + 1 < size && m_input.at(i + 1) == '/') {
            const qsizetype end = m_input.indexOf('\n', i);
            i = end < 0 ? size : end;
        } else {
            return i;
        }
    }
    return -1;
}

// Whether the line break that follows current may be where a statement ends without its
// semicolon: current ends an operand (")", "]", "}", a quote, a postfix "++" or "--") and
// the next line starts one (a name, a number, a string, "{", "!", "~", "++" or "--").
// Level 3 drops the break after an operand only where the next line can only go on with
// the expression ("(", "[", "+", "-", ".", an operator).
bool TJsMinifier::breakMayEndStatement() const
{
    const int a = m_current.Code;
    // An arrow function is no operand of "(", "[", "/" or any operator: after its body
    // the line break ends the statement whatever follows.
    if (a == '}' && m_braces.endsWith('1'))
        return true;
    if (breakEndsClassField())
        return true;
    const bool postfix = (a == '+' || a == '-') && m_output.endsWith(static_cast<char>(a));
    if (!postfix && !(a > 0 && std::strchr(")]}\"'`", a)))
        return false;
    const qsizetype at = nextSignificant();
    if (at < 0)
        return false;
    const char b = m_input.at(at);
    if (isAlphanumByte(static_cast<unsigned char>(b)) || std::strchr("{!~'\"`", b))
        return true;
    return (b == '+' || b == '-') && at + 1 < m_input.size() && m_input.at(at + 1) == b;
}

// Whether following is a dot that, written right after the output, would become the
// decimal point of the integer the output ends with ("1 .toString()").
bool TJsMinifier::dotWouldJoinNumber() const
{
    if (m_following.Code != '.')
        return false;
    bool afterDot = false;
    const QByteArray word = jsMinWordBefore(m_output, m_output.size(), &afterDot);
    return !afterDot && !word.isEmpty() &&
           std::all_of(word.begin(), word.end(), [](char d) { return d >= '0' && d <= '9'; });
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
            action(isAlphanum(m_following) || dotWouldJoinNumber() ? 1 : 2);
        } else if (a == '\n' && dotWouldJoinNumber()) {
            action(1);
        } else if (a == '\n') {
            // Besides "{[(+-", a line break before "!", "~" or a quote may be where a
            // statement ends without its semicolon.
            if (b > 0 && std::strchr("{[(+-", b))
                action(1);
            else if (b > 0 && !m_output.isEmpty() && std::strchr("!~'\"`", b))
                action(1);
            else if (b == '*' && m_braces.endsWith('c'))
                action(1);
            else if (b == ' ')
                action(3);
            else if (isAlphanum(m_following))
                action(1);
            else if (m_level == 1 && b != '\n')
                action(1);
            else
                action(2);
        } else if (m_currentEndsRegExp && (b == ' ' || b == '\n')) {
            // A word or a line joined to a regular expression would read as its flags.
            action(1);
        } else if (b == ' ') {
            if (isAlphanum(m_current))
                action(1);
            else
                dropFollowing();
        } else if (b == '\n') {
            if (m_level == 1) {
                action(1);
            } else if (a >= 0 && a != 0 && std::strchr(")]}+-\"'`", a)) {
                if (m_level == 3 && !breakMayEndStatement())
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
    // A "#!" interpreter line stays first, as it stands.
    qsizetype bodyStart = 0;
    if (text.startsWith("#!")) {
        const qsizetype end = text.indexOf('\n');
        bodyStart = end < 0 ? text.size() : end + 1;
    }
    TJsMinifier minifier(text.mid(bodyStart), level);
    QByteArray out;
    const bool ok = minifier.Execute(out);
    if (error)
        *error = ok ? QString() : minifier.Error();
    if (ok && bodyStart > 0) {
        QByteArray line = text.left(bodyStart);
        if (!line.endsWith('\n'))
            line.append('\n');
        out.prepend(line);
    }
    return out;
}
