/*
 * Interprets compiled script text one statement at a time: ExecuteStatement reads the keyword at
 * m_dwPos, finds its handler in kHandlers, and the handler moves m_dwPos on and returns
 * SCRIPT_NEXT, SCRIPT_CALL, SCRIPT_DONE or SCRIPT_ERROR, with the message in m_error. Load must
 * run first; it installs the text and counts the parameters from the header. The argument list
 * m_args is the channel between statements and calls: 传出 fills it, 运算 consumes two values and
 * leaves the result, a closed block leaves "TRUE" for 否则, and the entity builtins read and replace
 * it. A fixed stack, m_blocks, records the open blocks: 0 for a plain brace and a start position
 * for a loop, to which that loop's '}' returns.
 */
#include "script/ScriptFrame.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr size_t kNotFound = std::string::npos;

// Loop markers are statements in kHandlers, and NextBrace also counts them as block openers.
const char kLoopMarkWhile[] = "%WhileStart%";
const char kLoopMarkFor[] = "%ForStart%";
// ExecForStart searches for this marker; reaching it as a statement does nothing.
const char kForBegin[] = "%ForBeGin%";
// Closes the range searched by 匹配 and is itself a statement that does nothing.
const char kMatchEnd[] = "匹配完毕";
// The trailing space is part of the needle that ExecMatch searches for.
const char kLabelPrefix[] = "标记 ";
const char kHeaderKeyword[] = "脚本开始";

// compare clamps the length at the end of the text, so a word running past the end does not match;
// i must not exceed the text size, and NextBrace only calls it with i below it.
bool StartsWith(const std::string& text, size_t i, const char* word) {
    return text.compare(i, std::char_traits<char>::length(word), word) == 0;
}

// Builds a value by assigning text to a default value.
CScriptValue StringValue(const std::string& text) {
    CScriptValue value;
    value = text;
    return value;
}

} // namespace

// ---- The statements, in the order in which keywords are compared.
const CScriptFrame::KeywordHandler CScriptFrame::kHandlers[] = {
    {"变量", &CScriptFrame::ExecVariable},
    {"全局变量", &CScriptFrame::ExecGlobal},
    {"传入", &CScriptFrame::ExecBind},
    {"传出", &CScriptFrame::ExecOutput},
    {"函数", &CScriptFrame::ExecCall},
    {"跳转", &CScriptFrame::ExecJump},
    {"标记", &CScriptFrame::ExecLabel},
    {"运算", &CScriptFrame::ExecOperate},
    {"脚本开始", &CScriptFrame::ExecHeader},
    {"脚本结束", &CScriptFrame::ExecFinish},
    {"解释器", &CScriptFrame::ExecInterpreter},
    {"匹配", &CScriptFrame::ExecMatch},
    {"如果", &CScriptFrame::ExecCondition},
    {"或者", &CScriptFrame::ExecCondition},
    {"否则", &CScriptFrame::ExecElse},
    {kLoopMarkWhile, &CScriptFrame::ExecWhileStart},
    {"当", &CScriptFrame::ExecLoopCondition},
    {"跳出", &CScriptFrame::ExecBreak},
    {kLoopMarkFor, &CScriptFrame::ExecForStart},
    {kForBegin, &CScriptFrame::ExecNothing},
    {"%ForIF%", &CScriptFrame::ExecLoopCondition},
    {"{", &CScriptFrame::ExecBlockOpen},
    {"}", &CScriptFrame::ExecBlockClose},
    {"返回", &CScriptFrame::ExecFinish},
    {"并行", &CScriptFrame::ExecParallel},
    {"默认类型", &CScriptFrame::ExecTypeMode},
    {"整数", &CScriptFrame::ExecTypeMode},
    {"小数", &CScriptFrame::ExecTypeMode},
    {"字符", &CScriptFrame::ExecTypeMode},
    {"句柄", &CScriptFrame::ExecTypeMode},
    {kMatchEnd, &CScriptFrame::ExecNothing},
};

// The end of the text sets SCRIPT_DONE on every call, before the state is checked. DONE and HALT
// then return unchanged until Load or ExecFinish clears the state.
int CScriptFrame::ExecuteStatement() {
    const std::string& text = m_text.Text();
    if (m_dwPos >= text.size()) {
        m_dwState = SCRIPT_DONE;
        return SCRIPT_DONE;
    }
    if (m_dwState == SCRIPT_DONE || m_dwState == SCRIPT_HALT)
        return static_cast<int>(m_dwState);
    m_dwState = SCRIPT_NEXT;

    Statement st;
    size_t used = 0;
    st.keyword = ReadKeyword(text, m_dwPos, &used).GetText();
    // The consumed length is clamped to the text remaining, so st.operands never passes the end.
    st.operands = m_dwPos + std::min(used, text.size() - m_dwPos);
    // A statement is ended when the last consumed character is ';', meaning the keyword has no
    // operands; then st.next is st.operands instead of the position past the next unquoted ';'.
    st.ended = !st.keyword.empty() && st.operands > m_dwPos && text[st.operands - 1] == ';';
    st.next = st.ended ? st.operands : PastSemicolon(st.operands);
    // Handlers that leave m_dwPos alone (ExecNothing, ExecParallel, ExecTypeMode, ExecWhileStart,
    // and ExecElse when it does not skip) resume at st.operands, so the text after the keyword is
    // read as the next statement.
    m_dwPos = static_cast<DWORD>(st.operands);

    // An empty keyword still moves the position forward by one character, so the loop always
    // progresses.
    if (st.keyword.empty()) {
        // A lone ';' or an over-long word: step one character on.
        if (m_dwPos < text.size())
            m_dwPos += static_cast<DWORD>(ScriptCharLength(text, m_dwPos));
        return SCRIPT_NEXT;
    }
    // Lookup is a linear scan in table order; 如果 and 或者 share a handler, as do 脚本结束 and 返回, and
    // the five type words.
    for (const KeywordHandler& handler : kHandlers) {
        if (st.keyword == handler.keyword)
            return (this->*handler.run)(st);
    }
    return Fail(FormatText("脚本调用了一个无法识别的符号:%s!", {st.keyword}));
}

// ---- Argument list.

int CScriptFrame::PushArgument(const CScriptValue& value) {
    // Returns the new argument count, unlike PushResult, which always returns 1.
    m_args.push_back(value);
    return static_cast<int>(m_args.size());
}

int CScriptFrame::PushResult(const CScriptValue& value) {
    m_args.push_back(value);
    return 1;
}

// An empty list gives a default value; ExecElse checks for emptiness before popping.
CScriptValue CScriptFrame::PopArgument() {
    if (m_args.empty())
        return CScriptValue();
    CScriptValue last = m_args.back();
    m_args.pop_back();
    return last;
}

// An index outside the list gives a default value instead of failing.
CScriptValue CScriptFrame::GetArgument(int i) const {
    if (i < 0 || i >= static_cast<int>(m_args.size()))
        return CScriptValue();
    return m_args[static_cast<size_t>(i)];
}

// Joins the argument texts with commas and no spaces.
CScriptValue CScriptFrame::JoinArguments() const {
    std::string joined;
    for (size_t i = 0; i < m_args.size(); ++i) {
        if (i > 0)
            joined += ',';
        joined += m_args[i].Text();
    }
    return StringValue(joined);
}

// Appends to the list without clearing it. Text is split at commas outside quotes, quotes are kept
// in the pieces, and blanks are trimmed: leading ones from every piece, trailing ones from all but
// the last. E.g. "a, b ,c," adds "a", "b", "c". Empty text adds nothing, while " " adds a single
// empty piece because no comma was seen.
int CScriptFrame::ParseArgumentList(const std::string& text) {
    auto trimmed = [&](size_t start, size_t stop, bool trailing) {
        while (start < stop && text[start] == ' ')
            ++start;
        while (trailing && stop > start && text[stop - 1] == ' ')
            --stop;
        return text.substr(start, stop - start);
    };
    if (text.empty())
        return static_cast<int>(m_args.size());
    size_t start = 0;
    bool quoted = false;
    // Steps by whole characters, so a trailing byte of a multi-byte character is never taken as a
    // quote or comma.
    for (size_t i = 0; i < text.size(); i += ScriptCharLength(text, i)) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == ',' && !quoted) {
            m_args.push_back(StringValue(trimmed(start, i, true)));
            start = i + 1;
        }
    }
    // The last piece runs to the end of the text; after a final comma an
    // empty one is not appended.
    std::string last = trimmed(start, text.size(), false);
    if (!last.empty() || start == 0)
        m_args.push_back(StringValue(last));
    return static_cast<int>(m_args.size());
}

// Reads the first token up to a delimiter outside quotes. A quoted token pushes its inner text,
// e.g. "x y" pushes x y. A local's name pushes its value. An empty token pushes a default value.
// Any other token pushes its own text. Globals are not consulted here, unlike GetValue.
void CScriptFrame::PushArgumentByName(const std::string& item) {
    size_t i = 0;
    while (i < item.size() && IsBlank(item[i]))
        ++i;
    size_t start = i;
    bool quoted = false;
    while (i < item.size()) {
        if (item[i] == '"')
            quoted = !quoted;
        else if (!quoted && IsDelimiter(item, i))
            break;
        i += ScriptCharLength(item, i);
    }
    std::string token = item.substr(start, i - start);
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        m_args.push_back(StringValue(token.substr(1, token.size() - 2)));
        return;
    }
    auto local = m_locals.find(token);
    if (local != m_locals.end())
        m_args.push_back(local->second);
    else if (token.empty())
        m_args.push_back(CScriptValue());
    else
        m_args.push_back(StringValue(token));
}

// ---- Variables and blocks.

CScriptValue CScriptFrame::GetValue(const std::string& name) const {
    // Looks in locals, then globals; an unknown name evaluates to its own text, and 如果 and 当 test
    // the truth of that value.
    auto local = m_locals.find(name);
    if (local != m_locals.end())
        return local->second;
    if (m_pGlobals != nullptr) {
        auto global = m_pGlobals->find(name);
        if (global != m_pGlobals->end())
            return global->second;
    }
    return StringValue(name);
}

void CScriptFrame::SetVariable(const std::string& name, const CScriptValue& value) {
    // Overwrites any earlier local of the same name, including a label set by 标记.
    m_locals[name] = value;
}

// Returns 0, setting nothing, when argument i is absent.
int CScriptFrame::SetFromArgument(int i, const std::string& name) {
    if (i < 0 || i >= static_cast<int>(m_args.size()))
        return 0;
    SetVariable(name, m_args[static_cast<size_t>(i)]);
    return 1;
}

// ExecBlockClose, ExecLoopCondition and ExecBreak treat a nonzero entry as a loop whose start is
// that position, and 0 as a plain brace block; depth beyond kScriptBlockDepth fails with m_error
// set.
bool CScriptFrame::PushBlock(DWORD entry) {
    if (m_nBlockDepth >= kScriptBlockDepth) {
        m_error = "段落嵌套过多!";
        return false;
    }
    m_blocks[m_nBlockDepth++] = entry;
    return true;
}

// Popping an empty stack does nothing.
void CScriptFrame::PopBlock() {
    if (m_nBlockDepth > 0)
        --m_nBlockDepth;
}

// ---- Templates.

bool CScriptFrame::Load(const CScriptValue& compiled) {
    // Reset runs only when text was already loaded, so a first Load keeps any arguments pushed
    // before it. Loading succeeds only when the header parses.
    if (m_text.GetLength() > 0)
        Reset();
    m_text = compiled;
    m_version = 1.0;
    m_dwPos = 0;
    m_dwState = 0;
    // Block entries are positions in the old text.
    m_nBlockDepth = 0;
    return ParseHeader() == 1;
}

// Requires the header keyword, a name, and a '(' and later a ')'; any missing part returns 0. The
// parameter count is clamped to 0 to 255 for the BYTE field, e.g. 300 is stored as 255.
int CScriptFrame::ParseHeader() {
    const std::string& text = m_text.Text();
    size_t header = FindText(text, kHeaderKeyword, 0);
    if (header == kNotFound)
        return 0;
    size_t pos = header + std::char_traits<char>::length(kHeaderKeyword);
    if (!ReadScriptName(pos, &pos))
        return 0;
    size_t open = text.find('(', pos);
    if (open == kNotFound)
        return 0;
    size_t close = text.find(')', open + 1);
    if (close == kNotFound)
        return 0;
    int count = CountParams(text.substr(open + 1, close - open - 1));
    m_nParamCount = static_cast<BYTE>(std::clamp(count, 0, 255));
    return 1;
}

// Neither the block depth nor m_error is cleared here; Load sets the depth itself.
void CScriptFrame::Reset() {
    m_args.clear();
    m_locals.clear();
    m_version = 0;
    m_dwPos = 0;
    m_callee.ResetType();
    m_text = CScriptValue();
}

// ---- Execution internals.

int CScriptFrame::Fail(const std::string& text) {
    // Handlers return this status directly, so an error ends the statement with m_dwPos wherever
    // the handler left it.
    m_error = text;
    return SCRIPT_ERROR;
}

// Gives the remaining text for error messages, or an empty string past the end.
std::string CScriptFrame::RestOfText(size_t pos) const {
    const std::string& text = m_text.Text();
    return pos < text.size() ? text.substr(pos) : std::string();
}

// Returns the position just after the next ';' outside quotes, or the text size when none follows.
size_t CScriptFrame::PastSemicolon(size_t from) const {
    const std::string& text = m_text.Text();
    if (from >= text.size())
        return text.size();
    size_t semicolon = FindOutsideQuotes(text, ';', from);
    return semicolon == kNotFound ? text.size() : semicolon + 1;
}

// Scans from `from`, skipping quoted text, to the next block opener (step +1) or '}' (step -1);
// returns kNotFound when neither follows.
size_t CScriptFrame::NextBrace(size_t from, int* step) const {
    const std::string& text = m_text.Text();
    bool quoted = false;
    for (size_t i = from; i < text.size(); i += ScriptCharLength(text, i)) {
        char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '{' || StartsWith(text, i, kLoopMarkWhile) || StartsWith(text, i, kLoopMarkFor)) {
            // A loop body has no '{' of its own: its start marker opens it.
            *step = 1;
            return i;
        } else if (c == '}') {
            *step = -1;
            return i;
        }
    }
    return kNotFound;
}

// Adds each step to `depth` and returns the '}' that brings it back to 0. Starting at 0, as after
// 如果, "{ a; { b; } c; }" goes 1, 2, 1, 0 and returns the last brace. Starting at 1, as inside a
// loop, the first unmatched '}' is returned. A '}' that drops below 0 is passed over.
size_t CScriptFrame::FindBlockEnd(size_t from, int depth) const {
    int step = 0;
    for (size_t i = NextBrace(from, &step); i != kNotFound; i = NextBrace(i + 1, &step)) {
        depth += step;
        if (step < 0 && depth == 0)
            return i;
    }
    return kNotFound;
}

// *after is set even when reading fails; m_name changes only on success.
bool CScriptFrame::ReadScriptName(size_t pos, size_t* after) {
    const std::string& text = m_text.Text();
    size_t used = 0;
    CScriptValue name = ReadName(text, pos, &used, nullptr);
    *after = std::min(pos + used, text.size());
    if (name.GetType() == kScriptNone) {
        // A delimiter right after the keyword is an empty name; only blanks
        // to the end, or a name too long, is none.
        size_t first = SkipBlanks(text, pos);
        if (first >= text.size() || !IsDelimiter(text, first)) {
            m_error = "脚本名为空!";
            return false;
        }
        name = StringValue(std::string());
    }
    m_name = name;
    return true;
}

// An ended statement has no operand, so this gives a default value and leaves *after at
// st.operands; otherwise *after is clamped to st.next.
CScriptValue CScriptFrame::ReadOperandName(const Statement& st, size_t* after) {
    *after = st.operands;
    if (st.ended)
        return CScriptValue();
    size_t used = 0;
    CScriptValue name = ReadPrefix(m_text.Text(), st.operands, &used, &m_error);
    *after = std::min(st.operands + used, st.next);
    return name;
}

// Otherwise the text is read from `after`, and any read error goes to m_error.
CScriptValue CScriptFrame::ReadOperandText(const Statement& st, size_t after) {
    const std::string& text = m_text.Text();
    // Only a name that ended at '=' has a text after it.
    if (after <= st.operands || after >= st.next || text[after - 1] != '=')
        return StringValue(std::string());
    size_t used = 0;
    return ReadSuffix(text, after, &used, &m_error);
}

// Gives the arguments, in order, to the comma-separated names from pos until the end, a ';' or a
// ')'. E.g. arguments "5" and "x" with "a, b" set a to "5" and b to "x". An empty name before a
// comma fails, as does a name beyond the last argument.
int CScriptFrame::BindNames(size_t pos) {
    const std::string& text = m_text.Text();
    int index = 0;
    size_t i = pos;
    for (;;) {
        i = SkipBlanks(text, i);
        if (i >= text.size() || text[i] == ';' || text[i] == ')')
            return SCRIPT_NEXT;
        size_t start = i;
        while (!IsDelimiter(text, i))
            i += ScriptCharLength(text, i);
        if (i == start) {
            if (text[i] == ',')
                return Fail("传入：接受参数名不能为空!");
            ++i; // a '(' or '=' where a name should stand: no name
            continue;
        }
        if (index >= static_cast<int>(m_args.size()))
            return Fail(FormatText("%s:GetParamValue错误,传入参数不足!", {m_name.GetText()}));
        SetFromArgument(index++, text.substr(start, i - start));
        i = SkipBlanks(text, i);
        if (i < text.size() && text[i] == ',')
            ++i;
    }
}

// Under type modes 1 to 4, both operands are forced to that mode's type; mode 0 infers each
// operand's type. a and b are copies, so the caller's values are not retyped. `*known` is false
// only for an operator outside the list.
CScriptValue CScriptFrame::Operate(CScriptValue a, CScriptValue b, const std::string& op, bool* known) const {
    static const BYTE kModeTypes[] = {kScriptNone, kScriptInteger, kScriptUnsigned, kScriptFloat, kScriptString};
    // The index is the mode set by ExecTypeMode, e.g. 整数 gives mode 1 and so kScriptInteger.
    if (m_dwTypeMode >= 1 && m_dwTypeMode <= 4) {
        a.SetType(kModeTypes[m_dwTypeMode], 0);
        b.SetType(kModeTypes[m_dwTypeMode], 0);
    } else {
        a.InferType();
        b.InferType();
    }
    // & and | work on the operands as unsigned ints.
    auto bits = [&](bool orBits) {
        auto x = static_cast<unsigned>(a.ToInt());
        auto y = static_cast<unsigned>(b.ToInt());
        return CScriptValue(orBits ? (x | y) : (x & y));
    };
    *known = true;
    if (op == "+")
        return a + b;
    if (op == "-")
        return a - b;
    if (op == "*")
        return a * b;
    if (op == "/")
        return a / b;
    if (op == "%")
        return CScriptValue(ScriptRemainder(a.ToInt(), b.ToInt()));
    if (op == ">=")
        return CScriptValue(a >= b);
    // Unlike the other comparisons, > compares the operands' int values.
    if (op == ">")
        return CScriptValue(a.ToInt() > b.ToInt());
    if (op == "<")
        return CScriptValue(a < b);
    if (op == "==")
        return CScriptValue(a == b);
    // <= is composed from < and == on the typed values.
    if (op == "<=")
        return CScriptValue(a < b || a == b);
    if (op == "!=")
        return CScriptValue(a != b);
    if (op == "&&")
        return CScriptValue(a.ToBool() != 0 && b.ToBool() != 0);
    if (op == "||")
        return CScriptValue(a.ToBool() != 0 || b.ToBool() != 0);
    if (op == "&")
        return bits(false);
    if (op == "|")
        return bits(true);
    *known = false;
    return CScriptValue();
}

// ---- The statements.

int CScriptFrame::ExecVariable(const Statement& st) {
    // The value is the text after '=', or an empty string when the name has no '='; it is always
    // stored as a string local, replacing any earlier one.
    size_t after = 0;
    std::string name = ReadOperandName(st, &after).GetText();
    CScriptValue value = ReadOperandText(st, after);
    value.SetType(kScriptString, 0);
    m_dwPos = static_cast<DWORD>(st.next);
    SetVariable(name, value);
    return SCRIPT_NEXT;
}

// With no globals map, the statement is skipped silently. A name already defined fails, after the
// position has moved past the statement.
int CScriptFrame::ExecGlobal(const Statement& st) {
    size_t after = 0;
    std::string name = ReadOperandName(st, &after).GetText();
    CScriptValue value = ReadOperandText(st, after);
    value.SetType(kScriptString, 0);
    m_dwPos = static_cast<DWORD>(st.next);
    if (m_pGlobals == nullptr)
        return SCRIPT_NEXT;
    if (m_pGlobals->count(name) != 0)
        return Fail(FormatText("脚本%s全局变量%s重复定义!", {m_name.GetText(), name}));
    (*m_pGlobals)[name] = value;
    return SCRIPT_NEXT;
}

// 传入 with names binds the current arguments to them; with none, it does nothing.
int CScriptFrame::ExecBind(const Statement& st) {
    m_dwPos = static_cast<DWORD>(st.next);
    return st.ended ? SCRIPT_NEXT : BindNames(st.operands);
}

// Clears the arguments, then pushes one value per comma-separated place up to the first ';'
// outside quotes. A blank place pushes a default value, except after the last comma. E.g. `a,
// ,"t"` pushes the value of a, a default value, then t.
int CScriptFrame::ExecOutput(const Statement& st) {
    m_args.clear();
    m_dwPos = static_cast<DWORD>(st.next);
    if (st.ended)
        return SCRIPT_NEXT;
    const std::string& text = m_text.Text();
    size_t end = std::min(FindOutsideQuotes(text, ';', st.operands), text.size());
    size_t start = st.operands;
    size_t i = start;
    bool quoted = false;
    for (;;) {
        bool atEnd = i >= end;
        if (!atEnd) {
            if (text[i] == '"')
                quoted = !quoted;
            if (quoted || text[i] != ',') {
                // Steps stay within `end`, so a multi-byte character cannot carry i past it.
                i = std::min(i + ScriptCharLength(text, i), end);
                continue;
            }
        }
        std::string place = text.substr(start, std::min(i, end) - start);
        bool blank = place.find_first_not_of(" \r\n") == kNotFound;
        // An empty place after the last comma appends nothing.
        if (atEnd && blank)
            break;
        if (blank)
            m_args.push_back(CScriptValue());
        else
            PushArgumentByName(place);
        if (atEnd)
            break;
        start = ++i;
    }
    return SCRIPT_NEXT;
}

// A name starting with '@' makes the callee whatever the rest names (a local, a global, or its own
// text). SCRIPT_CALL is both returned and kept in m_dwState, and the arguments are left in place.
int CScriptFrame::ExecCall(const Statement& st) {
    size_t after = 0;
    CScriptValue name = ReadOperandName(st, &after);
    m_dwPos = static_cast<DWORD>(st.next);
    if (name.GetAt(0) == '@')
        m_callee = GetValue(name.Text().substr(1));
    else
        m_callee = name;
    m_dwState = SCRIPT_CALL;
    return SCRIPT_CALL;
}

// A label is a local holding a position, so only labels whose 标记 has already run are found; an
// unknown label just continues after the statement. The block stack is emptied because the jump
// leaves the blocks recorded there.
int CScriptFrame::ExecJump(const Statement& st) {
    size_t after = 0;
    std::string name = ReadOperandName(st, &after).GetText();
    m_dwPos = static_cast<DWORD>(st.next);
    auto label = m_locals.find(name);
    if (label == m_locals.end())
        return SCRIPT_NEXT;
    m_nBlockDepth = 0;
    // A target outside the text ends the frame as the end of the text does.
    int target = label->second.ToInt();
    size_t size = m_text.GetLength();
    // E.g. a target of -1, or one past the length, becomes the length, and the next
    // ExecuteStatement returns SCRIPT_DONE.
    m_dwPos = static_cast<DWORD>(target < 0 || static_cast<size_t>(target) > size ? size : static_cast<size_t>(target));
    return SCRIPT_NEXT;
}

// Stores the position after this statement as a local, so labels share names with variables.
int CScriptFrame::ExecLabel(const Statement& st) {
    size_t after = 0;
    std::string name = ReadOperandName(st, &after).GetText();
    m_dwPos = static_cast<DWORD>(st.next);
    SetVariable(name, CScriptValue(static_cast<unsigned>(st.next)));
    return SCRIPT_NEXT;
}

// Uses the first two arguments and drops the rest, leaving only the result. The operator is the
// text after the keyword; an ended statement gives an empty operator, which Operate does not know.
int CScriptFrame::ExecOperate(const Statement& st) {
    if (m_args.size() < 2)
        return Fail(FormatText("运算传入参数不能小于2,%s", {RestOfText(st.operands)}));
    std::string op;
    if (!st.ended) {
        size_t used = 0;
        CScriptValue read = ReadSuffix(m_text.Text(), st.operands, &used, &m_error);
        // ReadSuffix has already put its message in m_error; m_dwPos stays at st.operands.
        if (read.GetType() == kScriptNone)
            return SCRIPT_ERROR;
        op = read.GetText();
    }
    m_dwPos = static_cast<DWORD>(st.next);
    CScriptValue a = m_args[0];
    CScriptValue b = m_args[1];
    m_args.clear();
    bool known = false;
    CScriptValue result = Operate(a, b, op, &known);
    if (!known)
        return Fail(FormatText("无法匹配的运算操作符%s!", {op}));
    m_args.push_back(result);
    return SCRIPT_NEXT;
}

// When run, the header binds the current arguments to its parameter names, skipping the '(' so
// that BindNames stops at ')'.
int CScriptFrame::ExecHeader(const Statement& st) {
    const std::string& text = m_text.Text();
    m_dwPos = static_cast<DWORD>(st.next);
    if (st.ended) {
        // "脚本开始;": an empty name and no parameters.
        m_name = StringValue(std::string());
        return SCRIPT_NEXT;
    }
    size_t i = 0;
    if (!ReadScriptName(st.operands, &i))
        return SCRIPT_ERROR;
    i = SkipBlanks(text, i);
    if (i < text.size() && text[i] == '(')
        ++i;
    return BindNames(i);
}

// Sets the position and state back to 0, not SCRIPT_DONE, so another ExecuteStatement starts the
// script again from the top.
int CScriptFrame::ExecFinish(const Statement&) {
    m_dwState = 0;
    m_dwPos = 0;
    return SCRIPT_DONE;
}

// An ended statement leaves the version a default value. A version above 1.0 fails, and any other
// is stored as a double.
int CScriptFrame::ExecInterpreter(const Statement& st) {
    CScriptValue version;
    if (!st.ended) {
        size_t used = 0;
        version = ReadSuffix(m_text.Text(), st.operands, &used, &m_error);
    }
    m_dwPos = static_cast<DWORD>(st.next);
    if (version > 1.0)
        return Fail("脚本版本号过高,请换用更高级的脚本解释器!");
    m_version = version.ToDouble();
    return SCRIPT_NEXT;
}

// Looks up the value of the named operand, then searches from the current position up to 匹配完毕 for
// a statement "标记 <value>" followed, after spaces, by ';'. Execution continues past that ';'; with
// no match it continues one character past the end of 匹配完毕.
int CScriptFrame::ExecMatch(const Statement& st) {
    const std::string& text = m_text.Text();
    size_t after = 0;
    CScriptValue name = ReadOperandName(st, &after);
    m_dwPos = static_cast<DWORD>(st.next);
    CScriptValue value;
    if (name.GetType() != kScriptNone && name.GetLength() > 0)
        value = GetValue(name.Text());
    if (value.GetType() == kScriptNone)
        return Fail("匹配语句不能匹配空.");
    size_t end = FindText(text, kMatchEnd, m_dwPos);
    if (end == kNotFound)
        return Fail("匹配错误，没有正确的结束语.");
    size_t endLength = std::char_traits<char>::length(kMatchEnd);
    // The label is "标记 " and the value itself, then its ';': a value 1
    // does not find the label 10.
    std::string needle = kLabelPrefix + value.Text();
    for (size_t i = FindText(text, needle, m_dwPos); i != kNotFound && i < end + endLength;
         i = FindText(text, needle, i + ScriptCharLength(text, i))) {
        size_t j = i + needle.size();
        while (j < text.size() && text[j] == ' ')
            ++j;
        // The label must begin a statement: at the start of the text, or after a blank or ';'.
        bool statementStart = i == 0 || IsBlank(text[i - 1]) || text[i - 1] == ';';
        if (statementStart && j < text.size() && text[j] == ';') {
            m_dwPos = static_cast<DWORD>(j + 1);
            return SCRIPT_NEXT;
        }
    }
    m_dwPos = static_cast<DWORD>(std::min(end + endLength + 1, text.size()));
    return SCRIPT_NEXT;
}

// A true value continues into the block that follows; its '{' then pushes a block. A false value
// skips to the '}' that closes that block and past the next ';', leaving the arguments unchanged,
// so a following 否则 decides from whatever argument is last.
int CScriptFrame::ExecCondition(const Statement& st) {
    size_t after = 0;
    std::string name = ReadOperandName(st, &after).GetText();
    m_dwPos = static_cast<DWORD>(st.next);
    if (GetValue(name).ToBool() != 0)
        return SCRIPT_NEXT;
    size_t brace = FindBlockEnd(m_dwPos, 0);
    if (brace == kNotFound)
        return Fail(FormatText("条件句括号匹配错误!%s", {RestOfText(m_dwPos)}));
    m_dwPos = static_cast<DWORD>(PastSemicolon(brace + 1));
    return SCRIPT_NEXT;
}

// Pops the last argument: a false value runs the block that follows, because the position stays at
// st.operands; a true value, such as the "TRUE" left by a closed block, skips it.
int CScriptFrame::ExecElse(const Statement& st) {
    if (m_args.empty())
        return Fail(FormatText("Else语法错误，缺乏前置条件%s", {RestOfText(m_dwPos)}));
    if (PopArgument().ToBool() == 0)
        return SCRIPT_NEXT;
    size_t brace = FindBlockEnd(st.operands, 0);
    if (brace == kNotFound)
        return Fail(FormatText("条件句Else括号匹配错误!%s", {RestOfText(m_dwPos)}));
    m_dwPos = static_cast<DWORD>(PastSemicolon(brace + 1));
    return SCRIPT_NEXT;
}

// Pushes the position just after the marker, which is also where execution continues, so the
// loop's '}' returns there and the statements that follow run again.
int CScriptFrame::ExecWhileStart(const Statement& st) {
    return PushBlock(static_cast<DWORD>(st.operands)) ? SCRIPT_NEXT : SCRIPT_ERROR;
}

int CScriptFrame::ExecLoopCondition(const Statement& st) {
    size_t after = 0;
    std::string name = ReadOperandName(st, &after).GetText();
    m_dwPos = static_cast<DWORD>(st.next);
    if (GetValue(name).ToBool() != 0)
        return SCRIPT_NEXT;
    // Depth starts at 1 because the loop's opener lies before the position, so the first unmatched
    // '}' ends the loop.
    size_t brace = FindBlockEnd(m_dwPos, 1);
    if (brace == kNotFound) {
        const char* format = st.keyword == "当" ? "While条件句括号匹配错误!%s" : "条件句括号匹配错误!%s";
        return Fail(FormatText(format, {RestOfText(m_dwPos)}));
    }
    m_dwPos = static_cast<DWORD>(PastSemicolon(brace + 1));
    // The block is popped only when the top entry is a loop entry.
    if (TopBlock() != 0)
        PopBlock();
    return SCRIPT_NEXT;
}

// Scans forward from the statement: openers found later, and their matching '}', are skipped; each
// unmatched '}' pops one open block. At the first loop entry popped, execution resumes right after
// that '}'. With no open blocks, 跳出 does nothing. Running out of braces or blocks fails.
int CScriptFrame::ExecBreak(const Statement& st) {
    if (m_nBlockDepth == 0)
        return SCRIPT_NEXT;
    int count = 0;
    int step = 0;
    for (size_t i = NextBrace(st.operands, &step); i != kNotFound; i = NextBrace(i + 1, &step)) {
        if (step > 0) {
            ++count;
            continue;
        }
        if (count > 0) {
            --count;
            continue;
        }
        // A '}' of a block that was open when 跳出 ran.
        if (m_nBlockDepth == 0)
            break;
        bool loop = TopBlock() != 0;
        PopBlock();
        if (loop) {
            m_dwPos = static_cast<DWORD>(i + 1);
            return SCRIPT_NEXT;
        }
    }
    return Fail(FormatText("跳出失败!%s", {RestOfText(st.operands)}));
}

int CScriptFrame::ExecForStart(const Statement& st) {
    // The loop entry is the position after the marker, so when '}' returns there, the text up to
    // kForBegin runs on every later pass.
    if (!PushBlock(static_cast<DWORD>(st.operands)))
        return SCRIPT_ERROR;
    // The step is skipped on the first pass.
    size_t begin = FindText(m_text.Text(), kForBegin, st.operands);
    if (begin != kNotFound)
        m_dwPos = static_cast<DWORD>(begin + std::char_traits<char>::length(kForBegin));
    return SCRIPT_NEXT;
}

// Serves kForBegin and 匹配完毕, which only mark positions.
int CScriptFrame::ExecNothing(const Statement&) {
    return SCRIPT_NEXT;
}

// A plain brace block is recorded with entry 0.
int CScriptFrame::ExecBlockOpen(const Statement& st) {
    if (!PushBlock(0))
        return SCRIPT_ERROR;
    m_dwPos = static_cast<DWORD>(st.next);
    return SCRIPT_NEXT;
}

// A loop's '}' jumps back to the loop start and keeps the block, which is popped only by a failing
// condition or by 跳出. A plain block is popped and leaves "TRUE" as the only argument.
int CScriptFrame::ExecBlockClose(const Statement&) {
    if (m_nBlockDepth == 0)
        return Fail("右括号匹配错误!少了一个左括号,大哥!");
    DWORD top = TopBlock();
    if (top != 0) {
        // The loop runs again from its start.
        m_dwPos = top;
        return SCRIPT_NEXT;
    }
    PopBlock();
    m_args.clear();
    // A block that ran makes a following 否则 skip its own.
    m_args.push_back(StringValue("TRUE"));
    return SCRIPT_NEXT;
}

// Only counts 并行 statements; nothing in this file reads the count.
int CScriptFrame::ExecParallel(const Statement&) {
    ++m_dwParallel;
    return SCRIPT_NEXT;
}

// The mode numbers are the indexes of Operate's type table; 默认类型 gives 0, which returns Operate to
// type inference. An unlisted keyword leaves the mode as it was.
int CScriptFrame::ExecTypeMode(const Statement& st) {
    static const struct {
        const char* word;
        DWORD mode;
    } kModes[] = {{"默认类型", 0}, {"整数", 1}, {"句柄", 2}, {"小数", 3}, {"字符", 4}};
    for (const auto& entry : kModes) {
        if (st.keyword == entry.word)
            m_dwTypeMode = entry.mode;
    }
    return SCRIPT_NEXT;
}
