/*
 * Lexical helpers of script frames: readers that cut keywords, names, prefixes, suffixes,
 * conditions and expression tokens out of script text, plus the small text searches they use. Text
 * is walked with ScriptCharLength, so a two-byte character's trail byte is never taken for ASCII
 * punctuation. Each reader starts at pos, sets *used to the bytes consumed from pos (leading
 * blanks included), returns the default value on failure, and writes a formatted message through
 * error when a length limit is passed. In most scanners a double quote toggles a quoted state in
 * which punctuation is plain text.
 */
#include "script/ScriptFrame.h"

#include <cstring>

namespace {

// Messages of the readers that pass their limits; each takes the text from
// the reading position to its end.
constexpr const char* kNameTooLong = "函数名超长:%s";
constexpr const char* kConditionTooLong = "条件超长:%s";
constexpr const char* kPrefixTooLong = "前缀超长:%s";
constexpr const char* kSuffixTooLong = "后缀超长:%s";

// strchr also matches the set's terminating NUL, so '\0' is excluded here; otherwise a NUL byte
// would count as a member of every set.
bool IsOneOf(char c, const char* set) {
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// Bytes that end a word of an expression (outside double quotes).
bool EndsExpressionWord(char c) {
    return CScriptFrame::IsBlank(c) || IsOneOf(c, "+-*/%()&|=><!;,");
}

// Whether text at i starts with a two-byte operator.
bool IsTwoByteOperator(const std::string& text, size_t i) {
    static const char* const kPairs[] = {"==", "&&", "||", ">=", "<=", "!="};
    // A byte in the last position cannot start a pair.
    if (i + 1 >= text.size())
        return false;
    for (const char* pair : kPairs) {
        if (text[i] == pair[0] && text[i + 1] == pair[1])
            return true;
    }
    return false;
}

void SetError(std::string* error, const char* format, const std::string& text, size_t pos) {
    // A null error means the caller wants no message; a pos at or past the end gives an empty text
    // in the message.
    if (error)
        *error = CScriptFrame::FormatText(format, pos < text.size() ? text.substr(pos) : std::string());
}

CScriptValue Failed() {
    return CScriptValue();
}

CScriptValue Read(const std::string& text, size_t begin, size_t end) {
    CScriptValue value;
    value = text.substr(begin, end - begin);
    return value;
}

// End of text[begin, end) without its trailing blanks.
size_t TrimBlanks(const std::string& text, size_t begin, size_t end) {
    while (end > begin && CScriptFrame::IsBlank(text[end - 1]))
        --end;
    return end;
}

} // namespace

// Bytes 0x81 to 0xFE lead a two-byte character, except when they are the text's last byte, which
// then counts alone.
size_t ScriptCharLength(const std::string& text, size_t i) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size())
        return 2;
    return 1;
}

bool CScriptFrame::IsBlank(char c) {
    // Only space, LF and CR count as blanks; a tab does not.
    return c == ' ' || c == '\n' || c == '\r';
}

bool CScriptFrame::IsDelimiter(const std::string& text, size_t i) {
    // A position at or past the end counts as a delimiter, which is what stops ReadName's loop at
    // the text's end.
    return i >= text.size() || IsBlank(text[i]) || IsOneOf(text[i], ";,()=");
}

bool CScriptFrame::IsOperatorChar(char c) {
    return IsOneOf(c, "+*-/%><&|=!");
}

bool CScriptFrame::IsOperatorWord(const std::string& word) {
    static const char* const kWords[] = {"+", "*", "-", "/", "%", ">", "<", "==",
                                         ">=", "<=", "&&", "||", "&", "|", "!="};
    for (const char* w : kWords) {
        if (word == w)
            return true;
    }
    return false;
}

bool CScriptFrame::IsBareWord(const std::string& word) {
    // NextToken hands these words back with count 0 and never treats a bracket after them as a
    // call.
    static const char* const kWords[] = {"并行", "整数", "小数", "句柄", "字符",
                                         "默认类型", "匹配完毕", "{", "}", "跳出"};
    for (const char* w : kWords) {
        if (word == w)
            return true;
    }
    return false;
}

size_t CScriptFrame::SkipBlanks(const std::string& text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

std::string CScriptFrame::FormatText(const char* format, const std::string& text) {
    return FormatText(format, {text});
}

// Each "%s" takes the next text in order; a "%s" with no text left becomes nothing and extra texts
// are dropped, e.g. "x%sy%s" with {"1"} gives "x1y".
std::string CScriptFrame::FormatText(const char* format, std::initializer_list<std::string> texts) {
    std::string out;
    auto next = texts.begin();
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (next != texts.end())
                out += *next++;
            // Skips the 's' so that the loop's own increment moves past the pair.
            ++p;
            continue;
        }
        out += *p;
    }
    return out;
}

size_t CScriptFrame::FindText(const std::string& text, const std::string& needle, size_t pos) {
    // An empty needle is found at pos itself, including pos equal to the size.
    if (needle.empty())
        return pos <= text.size() ? pos : std::string::npos;
    // Stepping by characters keeps a match from starting on a trail byte.
    for (size_t i = pos; i < text.size(); i += ScriptCharLength(text, i)) {
        if (text.compare(i, needle.size(), needle) == 0)
            return i;
    }
    return std::string::npos;
}

size_t CScriptFrame::FindOutsideQuotes(const std::string& text, char ch, size_t pos) {
    bool quoted = false;
    for (size_t i = pos; i < text.size(); i += ScriptCharLength(text, i)) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && text[i] == ch)
            return i;
    }
    return std::string::npos;
}

CScriptValue CScriptFrame::ReadKeyword(const std::string& text, size_t pos, size_t* used) {
    size_t begin = SkipBlanks(text, pos);
    // A brace is a keyword of its own even when glued to the following text.
    if (begin < text.size() && (text[begin] == '{' || text[begin] == '}')) {
        *used = begin + 1 - pos;
        return Read(text, begin, begin + 1);
    }
    size_t end = begin;
    // The word ends at a blank, ';', '(' or '{'; e.g. "  abc;" from 0 gives begin 2, end 5, and
    // used 6 because the ';' is taken too.
    while (end < text.size() && !IsBlank(text[end]) && !IsOneOf(text[end], ";({"))
        end += ScriptCharLength(text, end);
    // The limit is in bytes, not characters.
    if (end - begin > kScriptKeywordMax) {
        // Too long to be a keyword: nothing is taken, the caller reads the
        // statement some other way.
        *used = 0;
        return Failed();
    }
    // Nothing but blanks before a stop byte or the end: used covers the blanks and the value read
    // is empty instead of the failure value.
    if (end == begin) {
        *used = begin - pos;
        return Read(text, begin, begin);
    }
    // One blank or ';' right after the keyword belongs to it.
    bool takesNext = end < text.size() && (IsBlank(text[end]) || text[end] == ';');
    *used = end + (takesNext ? 1 : 0) - pos;
    return Read(text, begin, end);
}

// used is set before the checks, so the caller can step past an overlong name; an empty name fails
// without a message.
CScriptValue CScriptFrame::ReadName(const std::string& text, size_t pos, size_t* used, std::string* error) {
    size_t begin = SkipBlanks(text, pos);
    size_t end = begin;
    while (!IsDelimiter(text, end))
        end += ScriptCharLength(text, end);
    *used = end - pos;
    if (end - begin > kScriptNameMax) {
        SetError(error, kNameTooLong, text, pos);
        return Failed();
    }
    if (end == begin)
        return Failed();
    return Read(text, begin, end);
}

// Reads up to the first '=' or ';' with no regard for quotes, consumes that byte, and drops
// trailing blanks; e.g. " a = 1" from 0 gives end 3, used 4, value "a".
CScriptValue CScriptFrame::ReadPrefix(const std::string& text, size_t pos, size_t* used, std::string* error) {
    size_t begin = SkipBlanks(text, pos);
    size_t end = begin;
    while (end < text.size() && text[end] != '=' && text[end] != ';')
        end += ScriptCharLength(text, end);
    *used = (end < text.size() ? end + 1 : end) - pos;
    size_t last = TrimBlanks(text, begin, end);
    if (last - begin > kScriptPrefixMax) {
        SetError(error, kPrefixTooLong, text, pos);
        return Failed();
    }
    if (last == begin)
        return Failed();
    return Read(text, begin, last);
}

// Reads up to the first ';' outside quotes, consuming it; inner blanks stay, trailing blanks are
// dropped, and an empty result is not a failure.
CScriptValue CScriptFrame::ReadSuffix(const std::string& text, size_t pos, size_t* used, std::string* error) {
    size_t begin = SkipBlanks(text, pos);
    size_t end = begin;
    size_t last = begin; // after the last byte that is kept
    bool quoted = false;
    while (end < text.size() && (quoted || text[end] != ';')) {
        if (text[end] == '"')
            quoted = !quoted;
        size_t step = ScriptCharLength(text, end);
        // The quote test keeps a closing quote, which has already switched quoted off; e.g. ` "a
        // b" ;` gives the value `"a b"`.
        if (quoted || text[end] == '"' || !IsBlank(text[end]))
            last = end + step;
        end += step;
    }
    *used = (end < text.size() ? end + 1 : end) - pos;
    if (last - begin > kScriptSuffixMax) {
        SetError(error, kSuffixTooLong, text, pos);
        return Failed();
    }
    return Read(text, begin, last);
}

// The search for '(' ignores quotes; the matching ')' is found quote-aware.
CScriptValue CScriptFrame::ReadCondition(const std::string& text, size_t pos, size_t* used, std::string* error) {
    size_t open = pos;
    while (open < text.size() && text[open] != '(')
        open += ScriptCharLength(text, open);
    // Brackets inside double quotes are text, as everywhere else.
    int close = open < text.size() ? FindClosingParen(text, open + 1) : -1;
    if (close < 0) {
        // No bracket pair before the end of the text: the condition never
        // ends, which is the same fault as one that is too long.
        *used = text.size() - pos;
        SetError(error, kConditionTooLong, text, pos);
        return Failed();
    }
    auto closeAt = static_cast<size_t>(close);
    *used = closeAt + 1 - pos;
    // The limit applies to the bytes between the brackets only.
    if (closeAt - (open + 1) > kScriptConditionMax) {
        SetError(error, kConditionTooLong, text, pos);
        return Failed();
    }
    return Read(text, open + 1, closeAt);
}

// Looks for a lone '=' outside quotes before the first unquoted stop byte; "==", ">=", "<=" and
// "!=" are passed over by checking the neighbours, e.g. "a==b" gives false.
bool CScriptFrame::HasAssignment(const std::string& text, size_t pos, char stop) {
    bool quoted = false;
    for (size_t i = pos; i < text.size(); i += ScriptCharLength(text, i)) {
        char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == stop)
            return false;
        if (c != '=')
            continue;
        char before = i > pos ? text[i - 1] : '\0';
        char after = i + 1 < text.size() ? text[i + 1] : '\0';
        if (!IsOneOf(before, "=><!") && after != '=')
            return true;
    }
    return false;
}

// Counts top-level commas outside quotes; a trailing part holding only blanks is not counted, so
// "" gives 0, "a," gives 1 and ", b" gives 2.
int CScriptFrame::CountParams(const std::string& list) {
    int parts = 1;
    int depth = 0;
    bool quoted = false;
    bool lastEmpty = true; // the part being read holds only blanks so far
    for (size_t i = 0; i < list.size(); i += ScriptCharLength(list, i)) {
        char c = list[i];
        if (c == '"')
            quoted = !quoted;
        if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')')
            --depth;
        if (!quoted && depth == 0 && c == ',') {
            ++parts;
            lastEmpty = true;
        } else if (!IsBlank(c)) {
            lastEmpty = false;
        }
    }
    return lastEmpty ? parts - 1 : parts;
}

// Starts at depth 1, so pos must be just past the opening '('; answers the index of the matching
// ')' or -1.
int CScriptFrame::FindClosingParen(const std::string& text, size_t pos) {
    int depth = 1;
    bool quoted = false;
    for (size_t i = pos; i < text.size(); i += ScriptCharLength(text, i)) {
        char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// A '-' is unary when nothing but blanks precedes it, or when the last preceding character is a
// one-byte operator, '(' or ','; after a two-byte character or ')' it is binary, e.g. "a*-b" at 2
// is unary.
bool CScriptFrame::MinusIsUnary(const std::string& text, size_t pos) {
    // Walk forward, since a GBK trail byte read backwards may look like '|'.
    size_t last = std::string::npos;
    size_t lastLength = 0;
    for (size_t i = 0; i < pos && i < text.size();) {
        size_t step = ScriptCharLength(text, i);
        if (!IsBlank(text[i])) {
            last = i;
            lastLength = step;
        }
        i += step;
    }
    if (last == std::string::npos)
        return true;
    if (lastLength != 1)
        return false;
    return IsOperatorChar(text[last]) || text[last] == '(' || text[last] == ',';
}

// Answers the bytes consumed from pos; 0 signals a token that cannot be read. count is 2 for
// operators, 0 for ";(),", bare words or the end, the argument count for a call, and -1 for other
// words.
size_t CScriptFrame::NextToken(const std::string& text, size_t pos, ScriptToken* token) {
    token->text.clear();
    token->count = 0;
    size_t begin = SkipBlanks(text, pos);
    if (begin >= text.size())
        return begin - pos;
    char c = text[begin];
    if (IsTwoByteOperator(text, begin)) {
        token->text = text.substr(begin, 2);
        token->count = 2;
        return begin + 2 - pos;
    }
    // "==" and "!=" were matched above, so a '=' or '!' reaching the next checks stands alone and
    // is refused.
    if (IsOneOf(c, "+-*/%&|><")) {
        token->text = std::string(1, c);
        token->count = 2;
        return begin + 1 - pos;
    }
    if (IsOneOf(c, ";(),")) {
        token->text = std::string(1, c);
        return begin + 1 - pos;
    }
    if (c == '=' || c == '!')
        return 0;
    size_t end = begin;
    bool quoted = false;
    // A quoted string is read whole as one word, blanks and operators inside it included.
    while (end < text.size() && (quoted || !EndsExpressionWord(text[end]))) {
        if (text[end] == '"')
            quoted = !quoted;
        end += ScriptCharLength(text, end);
    }
    token->text = text.substr(begin, end - begin);
    if (IsBareWord(token->text))
        return end - pos;
    size_t next = SkipBlanks(text, end);
    // A call stops right after its '(' so that the arguments come as later tokens; e.g. "f(1,
    // 2)+x" from 0 gives "f" with count 2 and returns 2.
    if (next < text.size() && text[next] == '(') {
        int close = FindClosingParen(text, next + 1);
        if (close < 0)
            return 0;
        token->count = CountParams(text.substr(next + 1, static_cast<size_t>(close) - next - 1));
        return next + 1 - pos;
    }
    token->count = -1;
    return end - pos;
}
