#include "tools/jsbeautifier.h"

#include "tools/jsminifier.h"

#include <algorithm>
#include <cstring>

namespace {

bool jsbIsSpace(char c)
{
    return c == '\n' || c == '\r' || c == '\t' || c == ' ';
}

bool jsbIsWordChar(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '\\' || c >= 0x80;
}

// Digits with at most one decimal point ("1", "1.5"), as a number before its exponent.
bool jsbIsDecimal(const QByteArray &text)
{
    return !text.isEmpty() && text.count('.') <= 1 && text != "." &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

bool jsbIsDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool jsbInList(const QByteArray &text, std::initializer_list<const char *> list)
{
    for (const char *item : list) {
        if (text == item)
            return true;
    }
    return false;
}

bool jsbIsPunctuator(const QByteArray &text)
{
    return jsbInList(text, {"+",  "-",  "*",  "/",   "%",   "&",    "++",   "--",  "=",  "+=",
                            "-=", "*=", "/=", "%=",  "==",  "===",  "!=",   "!==", ">",  "<",
                            ">=", "<=", ">>", "<<",  ">>>", ">>>=", ">>=",  "<<=", "&&", "&=",
                            "|",  "||", "!",  "!!",  ",",   ":",    "?",    "^",   "^=", "|=",
                            "::", "=>", "**", "**=", "?.",  "??",   "?\?=", "&&=", "||="});
}

bool jsbIsLineStarter(const QByteArray &text)
{
    return jsbInList(text, {"continue", "try", "throw", "return", "var", "if", "switch", "case",
                            "default", "for", "while", "break", "function"});
}

// Words after which an expression starts (a slash there opens a regular expression).
bool jsbIsExpressionKeyword(const QByteArray &text)
{
    return jsbInList(text, {"return", "typeof", "instanceof", "in", "of", "new", "delete", "void",
                            "throw", "case", "do", "else", "yield", "await"});
}

// Words after which a line break ends the statement, whatever follows.
bool jsbIsRestrictedKeyword(const QByteArray &text)
{
    return jsbInList(text, {"return", "break", "continue", "throw", "yield"});
}

bool jsbIsElseCatchFinally(const QByteArray &text)
{
    const QByteArray lower = text.toLower();
    return lower == "else" || lower == "catch" || lower == "finally";
}

// Whether a text ending in last and a token starting with first would read as one token.
bool jsbWouldJoin(const QByteArray &lastItem, const QByteArray &token)
{
    if (lastItem.isEmpty() || token.isEmpty())
        return false;
    const char a = lastItem.back();
    const char b = token.front();
    if (jsbIsWordChar(a) && jsbIsWordChar(b))
        return true;
    if ((a == '+' || a == '-') && b == a)
        return true;
    if (a == '/' && (b == '/' || b == '*'))
        return true;
    return b == '.' && jsbIsDigits(lastItem);
}

} // namespace

TJsBeautifier::TJsBeautifier(const QByteArray &input, const TJsBeautifyOptions &options)
    : m_input(input)
    , m_options(options)
{
    m_indentString = QByteArray(qMax(options.IndentSize, 1), options.IndentChar);
}

void TJsBeautifier::TrimOutput(bool eatNewlines)
{
    while (!m_output.isEmpty()) {
        const QByteArray &last = m_output.last();
        if (last == " " || last == m_indentString ||
            (eatNewlines && (last == "\n" || last == "\r")))
            m_output.removeLast();
        else
            break;
    }
}

void TJsBeautifier::PrintNewLine(bool ignoreRepeated)
{
    if (m_options.KeepArrayIndentation && IsArray(m_flags.Mode))
        return;
    m_flags.IfLine = false;
    TrimOutput();
    if (m_output.isEmpty())
        return;
    if (m_output.last() != "\n" || !ignoreRepeated) {
        m_justAddedNewline = true;
        m_output.append(QByteArrayLiteral("\n"));
    }
    for (int i = 0; i < m_flags.IndentationLevel; ++i)
        m_output.append(m_indentString);
    if (m_flags.VarLine && m_flags.VarLineReindented) {
        if (m_options.IndentChar == ' ') {
            for (int i = 0; i < 4; ++i)
                m_output.append(QByteArrayLiteral(" "));
        } else {
            m_output.append(m_indentString);
        }
    }
}

void TJsBeautifier::PrintSpace()
{
    if (m_output.isEmpty())
        return;
    const QByteArray &last = m_output.last();
    if (last == " " || last == "\n" || last == m_indentString)
        return;
    m_output.append(QByteArrayLiteral(" "));
}

void TJsBeautifier::PrintToken(const QByteArray &text)
{
    m_justAddedNewline = false;
    // Counted as written, so that telling a conditional's ":" costs nothing however long
    // the block before it (a bundle's object of modules); brackets open a level of their own.
    if (text == "?")
        ++m_flags.OpenConditionals;
    else if (text == ":" && m_flags.OpenConditionals > 0)
        --m_flags.OpenConditionals;
    // Two tokens written together must not read as another token.
    if (!m_output.isEmpty() && jsbWouldJoin(m_output.last(), text))
        m_output.append(QByteArrayLiteral(" "));
    m_output.append(text);
}

void TJsBeautifier::RemoveIndent()
{
    if (!m_output.isEmpty() && m_output.last() == m_indentString)
        m_output.removeLast();
}

void TJsBeautifier::SetMode(TMode mode)
{
    m_stack.append(m_flags);
    const TFlags old = m_flags;
    m_flags = TFlags();
    m_flags.PreviousMode = old.Mode;
    m_flags.Mode = mode;
    m_flags.IndentationLevel =
        old.IndentationLevel + (old.VarLine && old.VarLineReindented ? 1 : 0);
}

void TJsBeautifier::RestoreMode()
{
    m_doBlockJustClosed = m_flags.Mode == DO_BLOCK;
    if (!m_stack.isEmpty())
        m_flags = m_stack.takeLast();
}

bool TJsBeautifier::IsTernaryOp() const
{
    return m_flags.OpenConditionals > 0;
}

bool TJsBeautifier::lastIsLineStarter() const
{
    return !m_lastIsProperty && jsbIsLineStarter(m_lastText);
}

bool TJsBeautifier::lastEndsExpression() const
{
    switch (m_lastType) {
    case TK_WORD:
        return m_lastIsProperty || !jsbIsExpressionKeyword(m_lastText);
    case TK_END_EXPR:
    case TK_END_BLOCK:
    case TK_STRING:
        return true;
    case TK_OPERATOR:
        return m_lastText == "++" || m_lastText == "--";
    default:
        return false;
    }
}

TJsBeautifier::TToken TJsBeautifier::GetNextToken()
{
    m_newlineCount = 0;
    const qsizetype size = m_input.size();
    if (m_position >= size)
        return {{}, TK_EOF};
    m_wantedNewline = false;
    char c = m_input.at(m_position++);
    // Only white space and comments since a line break or the start ("-->" is a comment
    // there).
    bool lineStart = m_output.isEmpty() || m_lastType == TK_BLOCK_COMMENT;

    if (m_options.KeepArrayIndentation && IsArray(m_flags.Mode)) {
        int count = 0;
        bool lineFeed = false;
        while (jsbIsSpace(c)) {
            if (c == '\n') {
                TrimOutput();
                m_output.append(QByteArrayLiteral("\n"));
                m_justAddedNewline = true;
                lineFeed = true;
                count = 0;
            } else if (c == '\t') {
                count += 4;
            } else if (c == ' ') {
                count += 1;
            }
            if (m_position >= size)
                return {{}, TK_EOF};
            c = m_input.at(m_position++);
        }
        // The baseline is the indentation of the array's first line break, so that a
        // second run finds the lines where the first put them.
        lineStart = lineStart || lineFeed;
        if (lineFeed) {
            if (m_flags.IndentationBaseline == -1)
                m_flags.IndentationBaseline = count;
            for (int i = 0; i < m_flags.IndentationLevel + 1; ++i)
                m_output.append(m_indentString);
            for (int i = 0; i < count - m_flags.IndentationBaseline; ++i)
                m_output.append(QByteArrayLiteral(" "));
        }
    } else {
        while (jsbIsSpace(c)) {
            if (c == '\n')
                ++m_newlineCount;
            if (m_position >= size)
                return {{}, TK_EOF};
            c = m_input.at(m_position++);
        }
        if (m_options.PreserveEmptyLines && m_newlineCount > 1) {
            for (int i = 0; i < m_newlineCount; ++i) {
                PrintNewLine(i == 0);
                m_justAddedNewline = true;
            }
        }
        m_wantedNewline = m_newlineCount > 0 || m_newlineBeforeComment;
        lineStart = lineStart || m_wantedNewline;
    }
    m_newlineBeforeComment = false;

    if (jsbIsWordChar(c)) {
        QByteArray word(1, c);
        while (m_position < size && jsbIsWordChar(m_input.at(m_position)))
            word.append(m_input.at(m_position++));
        // A decimal number with its point is one word, also without a fraction ("1." of
        // "1..toString()"); a legacy octal number ("07") takes no point.
        const bool legacyOctal = word.size() > 1 && word.front() == '0' &&
                                 std::all_of(word.begin(), word.end(),
                                             [](char d) { return d >= '0' && d <= '7'; });
        if (jsbIsDigits(word) && !legacyOctal && m_position < size &&
            m_input.at(m_position) == '.') {
            word.append(m_input.at(m_position++));
            while (m_position < size && jsbIsWordChar(m_input.at(m_position)))
                word.append(m_input.at(m_position++));
        }
        // 1E-10 and 2e+5 are one word.
        if (m_position < size && (word.endsWith('e') || word.endsWith('E')) &&
            jsbIsDecimal(word.chopped(1)) &&
            (m_input.at(m_position) == '-' || m_input.at(m_position) == '+')) {
            const char sign = m_input.at(m_position++);
            const TToken rest = GetNextToken();
            return {word + sign + rest.Text, TK_WORD};
        }
        // A line of a class body may hold a field named so.
        if ((word == "in" || word == "instanceof") && !(m_flags.ClassBody && m_wantedNewline))
            return {word, TK_OPERATOR};
        const bool afterUpdate =
            m_lastType == TK_OPERATOR && (m_lastText == "++" || m_lastText == "--");
        if (m_wantedNewline && (m_lastType != TK_OPERATOR || afterUpdate) && !m_flags.IfLine &&
            (m_options.PreserveEmptyLines || m_lastText != "var"))
            PrintNewLine();
        return {word, TK_WORD};
    }

    switch (c) {
    case '(':
    case '[':
        return {QByteArray(1, c), TK_START_EXPR};
    case ')':
    case ']':
        return {QByteArray(1, c), TK_END_EXPR};
    case '{':
        return {"{", TK_START_BLOCK};
    case '}':
        return {"}", TK_END_BLOCK};
    case ';':
        return {";", TK_SEMICOLON};
    default:
        break;
    }

    if (c == '/' && m_position < size && m_input.at(m_position) == '*') {
        const qsizetype end = m_input.indexOf("*/", m_position + 1);
        const qsizetype stop = end < 0 ? size : end;
        const QByteArray body = m_input.mid(m_position + 1, stop - m_position - 1);
        m_position = end < 0 ? size : end + 2;
        const bool multiLine = body.contains('\n') || body.contains('\r');
        // A comment left open runs to the end of the text and stays open.
        return {"/*" + body + (end < 0 ? "" : "*/"),
                multiLine ? TK_BLOCK_COMMENT : TK_INLINE_COMMENT};
    }
    // A classic script reads "<!--", and "-->" at a line's start, as "//" (a module reads
    // "<!--" as "<", "!" and "--", which the comment's text keeps as it stands).
    const bool htmlComment = (c == '<' && m_input.mid(m_position, 3) == "!--") ||
                             (c == '-' && lineStart && m_input.mid(m_position, 2) == "->");
    if (htmlComment || (c == '/' && m_position < size && m_input.at(m_position) == '/')) {
        qsizetype end = m_position;
        while (end < size && m_input.at(end) != '\n' && m_input.at(end) != '\r')
            ++end;
        const QByteArray comment = m_input.mid(m_position - 1, end - m_position + 1);
        // The line break stays unread: it counts with the empty lines after the comment.
        m_position = end;
        if (m_wantedNewline)
            PrintNewLine();
        return {comment, TK_COMMENT};
    }

    const bool regExpContext =
        (m_lastType == TK_WORD && !m_lastIsProperty && jsbIsExpressionKeyword(m_lastText)) ||
        m_lastType == TK_START_EXPR || m_lastType == TK_START_BLOCK || m_lastType == TK_END_BLOCK ||
        m_lastType == TK_EQUALS || m_lastType == TK_EOF || m_lastType == TK_SEMICOLON ||
        m_lastType == TK_COMMENT ||
        (m_lastType == TK_OPERATOR && m_lastText != "++" && m_lastText != "--") ||
        (m_lastType == TK_END_EXPR && m_lastText == ")" && m_lastParenWasCondition);
    if (c == '`') {
        const qsizetype start = m_position - 1;
        const qsizetype end = JsTemplateLiteralEnd(m_input, start);
        // A template left open runs to the end of the text.
        m_position = end < 0 ? size : end;
        return {m_input.mid(start, m_position - start), TK_STRING};
    }
    if (c == '\'' || c == '"' || (c == '/' && regExpContext)) {
        const qsizetype start = m_position - 1;
        bool escaped = false;
        bool inClass = false;
        while (m_position < size) {
            const char s = m_input.at(m_position);
            if (!escaped && !inClass && s == c)
                break;
            if (s == '\n' && !escaped) {
                // A line break ends an unterminated string or expression: the rest of the
                // text is read as code again.
                break;
            }
            if (escaped) {
                escaped = false;
            } else {
                escaped = s == '\\';
                if (c == '/' && s == '[')
                    inClass = true;
                else if (c == '/' && s == ']')
                    inClass = false;
            }
            ++m_position;
        }
        if (m_position < size && m_input.at(m_position) == c) {
            ++m_position;
            if (c == '/') {
                while (m_position < size && jsbIsWordChar(m_input.at(m_position)))
                    ++m_position;
            }
        }
        return {m_input.mid(start, m_position - start), TK_STRING};
    }

    if (c == '#' && m_position < size && m_input.at(m_position) >= '0' &&
        m_input.at(m_position) <= '9') {
        QByteArray sharp(1, c);
        char last = c;
        do {
            last = m_input.at(m_position++);
            sharp.append(last);
        } while (m_position < size && last != '#' && last != '=');
        if (last != '#' && m_position + 1 < size) {
            const QByteArray pair = m_input.mid(m_position, 2);
            if (pair == "[]" || pair == "{}") {
                sharp.append(pair);
                m_position += 2;
            }
        }
        return {sharp, TK_WORD};
    }

    if (c == '.' && m_input.mid(m_position, 2) == "..") {
        m_position += 2;
        return {"...", TK_OPERATOR};
    }
    QByteArray punct(1, c);
    if (jsbIsPunctuator(punct)) {
        while (m_position < size && jsbIsPunctuator(punct + m_input.at(m_position))) {
            // "?." before a digit is a "?" and a number.
            if (punct == "?" && m_input.at(m_position) == '.' && m_position + 1 < size &&
                m_input.at(m_position + 1) >= '0' && m_input.at(m_position + 1) <= '9')
                break;
            punct.append(m_input.at(m_position++));
        }
        return {punct, punct == "=" ? TK_EQUALS : TK_OPERATOR};
    }
    return {punct, TK_UNKNOWN};
}

// Whether the token being laid out starts a member of the class body it stands in.
bool TJsBeautifier::atClassMemberStart() const
{
    return m_flags.ClassBody && (m_lastType == TK_START_BLOCK || m_lastType == TK_END_BLOCK ||
                                 m_lastType == TK_SEMICOLON || m_justAddedNewline);
}

void TJsBeautifier::handleStartExpr(const QByteArray &text)
{
    if (text == "[" && atClassMemberStart()) {
        // A computed name starts its member's line.
        PrintNewLine();
        SetMode(EXPRESSION);
        PrintToken(text);
        return;
    }
    if (text == "[") {
        if (m_lastType == TK_WORD || m_lastText == ")") {
            if (lastIsLineStarter())
                PrintSpace();
            SetMode(EXPRESSION);
            PrintToken(text);
            return;
        }
        if (IsArray(m_flags.Mode)) {
            if ((m_lastText == "," && m_lastLastText == "]") || m_lastText == "[") {
                if (m_flags.Mode == ARRAY_EXPRESSION) {
                    m_flags.Mode = ARRAY_INDENTED;
                    if (!m_options.KeepArrayIndentation)
                        Indent();
                }
                SetMode(ARRAY_EXPRESSION);
                if (!m_options.KeepArrayIndentation)
                    PrintNewLine();
            } else {
                SetMode(ARRAY_EXPRESSION);
            }
        } else {
            SetMode(ARRAY_EXPRESSION);
        }
    } else {
        const bool condition = m_lastType == TK_WORD && !m_lastIsProperty &&
                               (m_lastText == "if" || m_lastText == "while" ||
                                m_lastText == "for" || m_lastText == "with");
        // In a class body or an object literal a "(" opens a method's parameters.
        const bool heading = condition || m_functionHeading || m_flags.MemberBlock ||
                             (m_lastType == TK_WORD && !m_lastIsProperty &&
                              (m_lastText == "switch" || m_lastText == "catch" ||
                               (m_lastText == "await" && m_lastLastText == "for")));
        m_functionHeading = false;
        SetMode(EXPRESSION);
        m_flags.ConditionParen = condition;
        m_flags.HeadingParen = heading;
    }
    if (m_lastText == ";" || m_lastType == TK_START_BLOCK) {
        PrintNewLine();
    } else if (m_lastType == TK_END_EXPR || m_lastType == TK_START_EXPR ||
               m_lastType == TK_END_BLOCK || m_lastText == ".") {
        // nothing between
    } else if (m_lastType != TK_WORD && m_lastType != TK_OPERATOR) {
        PrintSpace();
    } else if (m_lastWord == "function") {
        // no blank between function and its parameters
    } else if (lastIsLineStarter() || m_lastText == "catch") {
        PrintSpace();
    }
    PrintToken(text);
}

void TJsBeautifier::handleEndExpr(const QByteArray &text)
{
    m_lastParenWasCondition = text == ")" && m_flags.ConditionParen;
    m_lastParenWasHeading = text == ")" && m_flags.HeadingParen;
    if (text == "]") {
        if (m_options.KeepArrayIndentation) {
            if (m_lastText == "}") {
                RemoveIndent();
                PrintToken(text);
                RestoreMode();
                return;
            }
        } else if (m_flags.Mode == ARRAY_INDENTED && m_lastText == "]") {
            RestoreMode();
            PrintNewLine();
            PrintToken(text);
            return;
        }
    }
    RestoreMode();
    // The statement of an if starts after its condition: a line break there may end it.
    if (m_lastParenWasCondition)
        m_flags.IfLine = false;
    PrintToken(text);
}

// Whether the "{" on a line after the last token opens a statement of its own: after an
// expression or declaration that it cannot go on with ("let a" / "{", "f = function () {}"
// / "{", "foo()" / "{"), the line break ended the statement and stays.
bool TJsBeautifier::braceStartsStatement() const
{
    if (!m_wantedNewline || inClassHeading())
        return false;
    switch (m_lastType) {
    case TK_WORD:
        return m_lastIsProperty ||
               (!jsbIsExpressionKeyword(m_lastText) &&
                !jsbInList(m_lastText, {"try", "finally", "catch", "static", "get", "set"}));
    case TK_END_BLOCK:
    case TK_STRING:
        return true;
    case TK_END_EXPR:
        // After a call or a parenthesised expression, not after the parentheses of a
        // heading ("if (a)" / "{") or a method's parameters.
        return m_lastText == "]" ||
               (m_lastText == ")" && !m_lastParenWasHeading && !m_flags.MemberBlock);
    case TK_OPERATOR:
        return m_lastText == "++" || m_lastText == "--";
    default:
        return false;
    }
}

bool TJsBeautifier::inClassHeading() const
{
    return m_classHeadingDepth >= 0 && m_classHeadingDepth == m_stack.size();
}

// Whether the "{" about to open starts an object literal: it stands where an operand
// does. A block never does (after "=>" it is a function body).
bool TJsBeautifier::braceOpensObject() const
{
    switch (m_lastType) {
    case TK_EQUALS:
    case TK_START_EXPR:
        return true;
    case TK_OPERATOR:
        return !jsbInList(m_lastText, {"=>", ":", "++", "--"});
    case TK_WORD:
        return !m_lastIsProperty &&
               jsbInList(m_lastText, {"return", "throw", "yield", "await", "typeof", "void"});
    default:
        return false;
    }
}

void TJsBeautifier::handleStartBlock()
{
    if (braceStartsStatement())
        PrintNewLine();
    const bool classBody = inClassHeading();
    if (classBody)
        m_classHeadingDepth = -1;
    m_functionHeading = false;
    const bool object = braceOpensObject();
    const bool arrowBody = m_lastType == TK_OPERATOR && m_lastText == "=>";
    SetMode(m_lastWord == "do" ? DO_BLOCK : BLOCK);
    m_flags.ArrowBody = arrowBody;
    m_flags.ClassBody = classBody;
    m_flags.MemberBlock = classBody || object;
    if (m_options.BracesOnOwnLine) {
        // A line break after return, throw or yield would end the statement there; inside
        // a kept array the input's line breaks stand as they are.
        const bool restricted =
            m_lastType == TK_WORD && !m_lastIsProperty && jsbIsRestrictedKeyword(m_lastText);
        const bool keptArray = m_options.KeepArrayIndentation && IsArray(m_flags.PreviousMode);
        if (restricted)
            PrintSpace();
        else if (m_lastType != TK_OPERATOR && !keptArray)
            PrintNewLine(true);
        PrintToken("{");
        Indent();
        return;
    }
    if (m_lastType != TK_OPERATOR && m_lastType != TK_START_EXPR) {
        if (m_lastType == TK_START_BLOCK)
            PrintNewLine();
        else
            PrintSpace();
    } else if (IsArray(m_flags.PreviousMode) && m_lastText == ",") {
        if (m_lastLastText == "}")
            PrintSpace();
        else
            PrintNewLine();
    }
    Indent();
    PrintToken("{");
}

void TJsBeautifier::handleEndBlock(const QByteArray &text)
{
    m_arrowBodyJustClosed = m_flags.ArrowBody;
    RestoreMode();
    // A closing brace starts its line, inside a kept array too.
    const auto newLine = [this] {
        const bool keep = m_options.KeepArrayIndentation;
        m_options.KeepArrayIndentation = false;
        PrintNewLine();
        m_options.KeepArrayIndentation = keep;
    };
    if (m_options.BracesOnOwnLine) {
        newLine();
    } else if (m_lastType == TK_START_BLOCK) {
        if (m_justAddedNewline)
            RemoveIndent();
        else
            TrimOutput();
    } else {
        newLine();
    }
    PrintToken(text);
}

void TJsBeautifier::handleWord(const QByteArray &text)
{
    if (m_lastText != "." && m_lastText != "?.") {
        if (text == "class")
            m_classHeadingDepth = int(m_stack.size());
        else if (text == "function")
            m_functionHeading = true;
    }
    if (m_doBlockJustClosed) {
        PrintSpace();
        PrintToken(text);
        PrintSpace();
        m_doBlockJustClosed = false;
        return;
    }
    // After a dot a word is a property name, whatever keyword it spells (node.function).
    if (m_lastText == "." || m_lastText == "?.") {
        PrintToken(text);
        return;
    }
    // "export default async function f" is one declaration: a line break after async
    // would make it a plain name, and the others read better on one line.
    const bool declarationPrefix =
        m_lastType == TK_WORD &&
        ((m_lastText == "async" && text == "function") || m_lastText == "export" ||
         (m_lastText == "default" && m_lastLastText == "export"));
    if (declarationPrefix) {
        PrintSpace();
        PrintToken(text);
        m_lastWord = text;
        if (text == "var" || text == "let" || text == "const") {
            m_flags.VarLine = true;
            m_flags.VarLineReindented = false;
            m_flags.VarLineTainted = false;
        }
        return;
    }
    if (text == "function" &&
        (m_justAddedNewline || m_lastText == ";" || m_lastType == TK_END_BLOCK) &&
        m_lastText != "{" && !m_followsComment) {
        // A function after a statement gets one empty line before it, however many line
        // breaks stood there, so a second run finds what the first wrote. A comment in
        // front of it stays with it, whether it ended its line or not.
        int breaks = 0;
        for (qsizetype i = m_output.size() - 1; i >= 0; --i) {
            const QByteArray &item = m_output.at(i);
            if (item == "\n")
                ++breaks;
            else if (item != " " && item != m_indentString)
                break;
        }
        for (int i = breaks; i < 2; ++i)
            PrintNewLine(false);
    }
    if (text == "case" || text == "default") {
        if (m_lastText == ":") {
            RemoveIndent();
        } else {
            --m_flags.IndentationLevel;
            PrintNewLine();
            ++m_flags.IndentationLevel;
        }
        PrintToken(text);
        m_flags.InCase = true;
        return;
    }
    enum { None, Newline, Space } prefix = None;
    if (m_lastType == TK_END_BLOCK) {
        if (!jsbIsElseCatchFinally(text)) {
            prefix = Newline;
        } else if (m_options.BracesOnOwnLine) {
            prefix = Newline;
        } else {
            prefix = Space;
            PrintSpace();
        }
    } else if (m_lastType == TK_SEMICOLON && (m_flags.Mode == BLOCK || m_flags.Mode == DO_BLOCK)) {
        prefix = Newline;
    } else if (m_lastType == TK_SEMICOLON && IsExpression(m_flags.Mode)) {
        prefix = Space;
    } else if (m_lastType == TK_STRING) {
        prefix = Newline;
    } else if (m_lastType == TK_WORD) {
        prefix = Space;
    } else if (m_lastType == TK_START_BLOCK) {
        prefix = Newline;
    } else if (m_lastType == TK_END_EXPR) {
        PrintSpace();
        prefix = Newline;
    }
    if (m_flags.IfLine && m_lastType == TK_END_EXPR)
        m_flags.IfLine = false;

    const bool lineStarter = jsbIsLineStarter(text);
    if (jsbIsElseCatchFinally(text)) {
        if (m_lastType != TK_END_BLOCK || m_options.BracesOnOwnLine) {
            PrintNewLine();
        } else {
            TrimOutput(true);
            PrintSpace();
        }
    } else if ((lineStarter || prefix == Newline) &&
               !(text == "function" && (m_lastType == TK_START_EXPR || m_lastText == "=" ||
                                        m_lastText == "," || m_lastText == "?"))) {
        // A word that takes an operand keeps it on its line: "typeof function () {}",
        // "new function () {}" (a break there would become an empty line on a second run).
        if (m_lastType == TK_WORD && jsbIsExpressionKeyword(m_lastText) && m_lastText != "do" &&
            m_lastText != "else" && m_lastText != "case") {
            PrintSpace();
        } else if (m_lastType != TK_END_EXPR) {
            if ((m_lastType != TK_START_EXPR || text != "var") && m_lastText != ":") {
                if (text == "if" && m_lastWord == "else" && m_lastText != "{")
                    PrintSpace();
                else
                    PrintNewLine();
            }
        } else if (lineStarter && m_lastText != ")") {
            PrintNewLine();
        }
    } else if (IsArray(m_flags.Mode) && m_lastText == "," && m_lastLastText == "}") {
        PrintNewLine();
    } else if (prefix == Space) {
        PrintSpace();
    }
    PrintToken(text);
    m_lastWord = text;
    if (text == "var" || text == "let" || text == "const") {
        m_flags.VarLine = true;
        m_flags.VarLineReindented = false;
        m_flags.VarLineTainted = false;
    }
    if (text == "if")
        m_flags.IfLine = true;
    if (text == "else")
        m_flags.IfLine = false;
}

void TJsBeautifier::handleOperator(const QByteArray &text)
{
    bool spaceBefore = true;
    bool spaceAfter = true;
    if (m_flags.VarLine && text == "," && IsExpression(m_flags.Mode))
        m_flags.VarLineTainted = false;
    if (m_flags.VarLine && text == ",") {
        if (m_flags.VarLineTainted) {
            PrintToken(text);
            m_flags.VarLineReindented = true;
            m_flags.VarLineTainted = false;
            PrintNewLine();
            return;
        }
        m_flags.VarLineTainted = false;
    }
    if (m_lastText == "return" || m_lastText == "throw") {
        PrintSpace();
        PrintToken(text);
        return;
    }
    if (text == ":" && m_flags.InCase) {
        PrintToken(text);
        PrintNewLine();
        m_flags.InCase = false;
        return;
    }
    if (text == "::") {
        PrintToken(text);
        return;
    }
    // A generator method's star goes with its name, on the member's line.
    if (text == "*" &&
        (atClassMemberStart() || (m_flags.ClassBody && m_lastType == TK_WORD &&
                                  (m_lastText == "static" || m_lastText == "async")))) {
        if (m_lastType == TK_WORD && !m_justAddedNewline)
            PrintSpace();
        else
            PrintNewLine();
        PrintToken(text);
        return;
    }
    if (text == ",") {
        if (m_flags.VarLine) {
            PrintToken(text);
            PrintSpace();
        } else if (m_lastType == TK_END_BLOCK && m_flags.Mode != EXPRESSION) {
            PrintToken(text);
            if (m_flags.Mode == OBJECT && m_lastText == "}")
                PrintNewLine();
            else
                PrintSpace();
        } else if (m_flags.Mode == OBJECT) {
            PrintToken(text);
            PrintNewLine();
        } else {
            PrintToken(text);
            PrintSpace();
        }
        return;
    }
    const bool afterOperand = m_lastType == TK_START_BLOCK || m_lastType == TK_START_EXPR ||
                              m_lastType == TK_EQUALS || m_lastType == TK_OPERATOR;
    if (text == "--" || text == "++" || text == "!" ||
        ((text == "-" || text == "+") && (afterOperand || lastIsLineStarter()))) {
        spaceBefore = false;
        spaceAfter = false;
        if (m_lastText == ";" && IsExpression(m_flags.Mode))
            spaceBefore = true;
        if (m_lastType == TK_WORD && lastIsLineStarter())
            spaceBefore = true;
        if (m_flags.Mode == BLOCK && (m_lastText == "{" || m_lastText == ";"))
            PrintNewLine();
    } else if (text == "...") {
        spaceBefore = m_lastType != TK_START_EXPR && m_lastType != TK_START_BLOCK;
        spaceAfter = false;
    } else if (text == "?.") {
        spaceBefore = false;
        spaceAfter = false;
    } else if (text == ":") {
        if (!IsTernaryOp()) {
            m_flags.Mode = OBJECT;
            spaceBefore = false;
        }
    }
    if (spaceBefore)
        PrintSpace();
    PrintToken(text);
    if (spaceAfter)
        PrintSpace();
}

void TJsBeautifier::handleBlockComment(const QByteArray &text)
{
    const QByteArrayList lines = text.split('\n');
    if (text.contains("/**")) {
        PrintNewLine();
        m_output.append(lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            PrintNewLine();
            m_output.append(QByteArrayLiteral(" "));
            m_output.append(lines.at(i).trimmed());
        }
    } else {
        if (lines.size() > 1) {
            PrintNewLine();
            TrimOutput();
        } else {
            PrintSpace();
        }
        for (const QByteArray &line : lines) {
            m_output.append(line);
            m_output.append(QByteArrayLiteral("\n"));
        }
    }
    PrintNewLine();
}

QByteArray TJsBeautifier::Beautify()
{
    m_output.clear();
    m_lastType = TK_START_EXPR;
    m_lastText.clear();
    m_lastLastText.clear();
    m_lastWord.clear();
    m_lastIsProperty = false;
    m_flags = TFlags();
    m_flags.IndentationLevel = qMax(m_options.InitialIndentationLevel, 0);
    m_stack.clear();
    SetMode(BLOCK);
    for (;;) {
        const TToken token = GetNextToken();
        if (token.Type == TK_EOF)
            break;
        const QByteArray &text = token.Text;
        // A line break after return and the like, or before "++", "--", "(" or a string
        // that follows a complete expression, ends the statement: it stays.
        const bool comment = token.Type == TK_COMMENT || token.Type == TK_BLOCK_COMMENT ||
                             token.Type == TK_INLINE_COMMENT;
        m_followsComment =
            m_inlineCommentLast || m_lastType == TK_COMMENT || m_lastType == TK_BLOCK_COMMENT;
        m_inlineCommentLast = false;
        if (m_wantedNewline && !comment && m_lastType == TK_WORD && !m_lastIsProperty &&
            jsbIsRestrictedKeyword(m_lastText)) {
            PrintNewLine();
        } else if (m_wantedNewline && lastEndsExpression() &&
                   ((token.Type == TK_OPERATOR && (text == "++" || text == "--" || text == "!")) ||
                    (token.Type == TK_UNKNOWN && text == "~") ||
                    (token.Type == TK_STRING && (text.startsWith('"') || text.startsWith('\''))))) {
            PrintNewLine();
        } else if (m_wantedNewline && !comment && m_lastType == TK_END_BLOCK &&
                   m_arrowBodyJustClosed && token.Type != TK_END_EXPR &&
                   token.Type != TK_END_BLOCK && token.Type != TK_SEMICOLON &&
                   !jsbInList(text, {",", ".", "?.", "?", ":"})) {
            // "[", "(", a regular expression or an operator would otherwise join the
            // arrow function, which none of them can continue.
            PrintNewLine();
        } else if (m_wantedNewline && !comment && m_flags.ClassBody &&
                   ((token.Type == TK_OPERATOR && text == "*") ||
                    (token.Type == TK_START_EXPR && text == "["))) {
            // A field without a value ends at the line break before a generator method or
            // a computed name ("x" / "*g() {}", "async" / "*g() {}"): joined, the two
            // would read as one expression or as an async generator.
            PrintNewLine();
        }
        // A class heading ends with its body's "{"; a key named class does not start one.
        if (inClassHeading() && (token.Type == TK_SEMICOLON || token.Type == TK_EQUALS ||
                                 token.Type == TK_END_BLOCK || token.Type == TK_END_EXPR ||
                                 (token.Type == TK_OPERATOR && (text == ":" || text == ","))))
            m_classHeadingDepth = -1;
        switch (token.Type) {
        case TK_START_EXPR:
            handleStartExpr(text);
            break;
        case TK_END_EXPR:
            handleEndExpr(text);
            break;
        case TK_START_BLOCK:
            handleStartBlock();
            break;
        case TK_END_BLOCK:
            handleEndBlock(text);
            break;
        case TK_WORD:
            handleWord(text);
            break;
        case TK_SEMICOLON:
            PrintToken(text);
            m_flags.VarLine = false;
            m_flags.VarLineReindented = false;
            break;
        case TK_STRING:
            if (m_lastType == TK_START_BLOCK || m_lastType == TK_END_BLOCK ||
                m_lastType == TK_SEMICOLON)
                PrintNewLine();
            else if (m_lastType == TK_WORD || (m_lastType == TK_END_EXPR && m_lastParenWasCondition))
                PrintSpace();
            PrintToken(text);
            break;
        case TK_EQUALS:
            if (m_flags.VarLine)
                m_flags.VarLineTainted = true;
            PrintSpace();
            PrintToken(text);
            PrintSpace();
            break;
        case TK_OPERATOR:
            handleOperator(text);
            break;
        case TK_BLOCK_COMMENT:
            handleBlockComment(text);
            break;
        case TK_INLINE_COMMENT:
            // A comment on one line stands where it stood: ending the line after it could
            // end a statement early ("return /* x */ 42") or part an operator from its
            // operand ("a[0] /*c*/ ++"). The next token is laid out as if it were not there.
            if (m_wantedNewline && !m_output.isEmpty() &&
                (m_lastType == TK_SEMICOLON || m_lastType == TK_START_BLOCK ||
                 m_lastType == TK_END_BLOCK || m_lastType == TK_COMMENT ||
                 m_lastType == TK_BLOCK_COMMENT) &&
                !IsExpression(m_flags.Mode)) {
                PrintNewLine();
            } else {
                m_newlineBeforeComment = m_wantedNewline;
                PrintSpace();
            }
            PrintToken(text);
            PrintSpace();
            m_inlineCommentLast = true;
            continue;
        case TK_COMMENT:
            if (m_wantedNewline)
                PrintNewLine();
            else
                PrintSpace();
            PrintToken(text);
            PrintNewLine();
            break;
        case TK_UNKNOWN:
            if (m_lastText == "return" || m_lastText == "throw")
                PrintSpace();
            PrintToken(text);
            break;
        case TK_EOF:
            break;
        }
        m_lastIsProperty = token.Type == TK_WORD && (m_lastText == "." || m_lastText == "?.");
        m_lastLastText = m_lastText;
        m_lastType = token.Type;
        m_lastText = text;
    }
    QByteArray out = m_output.join();
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

QByteArray JsBeautify(const QByteArray &text, const TJsBeautifyOptions &options)
{
    TJsBeautifier beautifier(text, options);
    return beautifier.Beautify();
}
