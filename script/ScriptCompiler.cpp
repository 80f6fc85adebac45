// The script compiler: cuts a resource text into scripts, removes their
// comments and rewrites the structured statements (conditions, loops, infix
// expressions) into the flat statement language that a frame executes, one
// statement per line.

#include "script/ScriptHost.h"

namespace {

constexpr const char* kScriptBegin = "脚本开始";
constexpr const char* kScriptEnd = "脚本结束";

// Every compiled statement but the header and the end is indented thus and
// ends with ";\r\n"; those two end with the line end alone.
constexpr const char* kIndent = "       ";
constexpr const char* kLineEnd = ";\r\n";
constexpr const char* kCrLf = "\r\n";
// The condition of 如果, 或者, 当 and 从 is kept in the first temporary.
constexpr const char* kStoreCondition = "传入 缓存0;\r\n";
constexpr const char* kConditionTail = " 缓存0;\r\n";

constexpr const char* kTemporary = "缓存";
constexpr int kTemporaryCount = 5;

// Statements that are copied as written, through their ';'.
bool IsFlatKeyword(const std::string& word) {
    static const char* const kWords[] = {"解释器", "传入", "传出", "变量", "全局变量", "函数",
                                         "跳转", "标记", "运算", "返回", "匹配"};
    for (const char* w : kWords) {
        if (word == w)
            return true;
    }
    return false;
}

std::string Line(const std::string& statement) {
    return kIndent + statement + kLineEnd;
}

// A minus with no left operand computes 0 - x. On the operator stack it is
// told from the binary one by this count (an operator's count is 2); it binds
// tighter than every binary operator, so that a * -b is a * (0 - b), and it
// goes to the output with the count 2 of the subtraction it becomes.
constexpr int kPrefixMinusCount = 1;
constexpr int kPrefixMinusPrecedence = 12;

bool IsPrefixMinus(const std::string& token, int count) {
    return count == kPrefixMinusCount && token == "-";
}

// Operator precedence; a higher one binds tighter. Function names (and the
// bare words an expression may hold) bind tightest of all.
int Precedence(const std::string& token, int count) {
    if (IsPrefixMinus(token, count))
        return kPrefixMinusPrecedence;
    if (token.empty() || token == ";" || token == "(")
        return 0;
    if (token == ",")
        return 1;
    if (token == "&&" || token == "||")
        return 2;
    if (token == "&" || token == "|")
        return 3;
    if (token == ">" || token == "<" || token == "==" || token == ">=" || token == "<=" || token == "!=")
        return 4;
    if (token == "+" || token == "-")
        return 5;
    if (token == "*" || token == "/" || token == "%")
        return 10;
    return 15;
}

bool IsSeparator(const std::string& token) {
    return token == ";" || token == "(" || token == ")" || token == ",";
}

// The texts joined by ",".
std::string Join(const std::string* texts, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        out += texts[i];
    }
    return out;
}

// The end of a statement: its ';' outside quotes, or the end of the text.
size_t StatementEnd(const std::string& text, size_t pos) {
    size_t semi = CScriptFrame::FindOutsideQuotes(text, ';', pos);
    return semi == std::string::npos ? text.size() : semi;
}

} // namespace

CScriptValue CScriptHost::CutNextBlock(const CScriptValue& text, size_t* pos) {
    const std::string& t = text.Text();
    size_t start = CScriptFrame::FindText(t, kScriptBegin, *pos);
    if (start == std::string::npos)
        return CScriptValue();
    // The end is looked for after the start, so that stray text between two
    // scripts cannot cut a block backwards.
    size_t end = CScriptFrame::FindText(t, kScriptEnd, start + std::char_traits<char>::length(kScriptBegin));
    if (end == std::string::npos)
        return CScriptValue();
    size_t semi = t.find(';', end + std::char_traits<char>::length(kScriptEnd));
    if (semi == std::string::npos)
        return CScriptValue();
    *pos = semi + 1;
    CScriptValue block;
    block = t.substr(start, semi + 1 - start);
    return block;
}

CScriptValue CScriptHost::StripComments(const CScriptValue& block) {
    std::string t = block.Text();
    size_t at = t.find("//");
    while (at != std::string::npos) {
        size_t lineFeed = t.find('\n', at + 2);
        // A comment on the last line has no line feed: it runs to the end.
        size_t stop = lineFeed == std::string::npos ? t.size() : lineFeed + 1;
        t.erase(at, stop - at);
        // The text before the comment holds no "//" and does not end in '/'
        // (the comment would have started a byte earlier).
        at = t.find("//", at);
    }
    CScriptValue out = block;
    out = t;
    return out;
}

CScriptValue CScriptHost::CompileBlock(const CScriptValue& block) {
    const std::string& text = block.Text();
    std::string out;
    size_t pos = 0;
    while ((pos = CScriptFrame::SkipBlanks(text, pos)) < text.size()) {
        size_t used = 0;
        std::string word = CScriptFrame::ReadKeyword(text, pos, &used).Text();
        bool ok = true;
        if (word == kScriptBegin || word == kScriptEnd) {
            pos = CopyStatement(text, pos, "", &out);
        } else if (IsFlatKeyword(word)) {
            pos = CopyStatement(text, pos, kIndent, &out);
        } else if (CScriptFrame::IsBareWord(word) || word == "否则") {
            out += Line(word);
            pos += used;
        } else if (word == "如果" || word == "或者") {
            std::string lines;
            ok = CompileCondition(text, pos + used, &pos, &lines);
            out += lines + kIndent + word + kConditionTail;
        } else if (word == "当") {
            ok = CompileWhile(text, pos, used, &pos, &out);
        } else if (word == "从") {
            ok = CompileFor(text, pos, used, &pos, &out);
        } else {
            ok = CompileStatement(text, pos, &pos, &out);
        }
        if (!ok)
            return CScriptValue();
    }
    CScriptValue compiled;
    compiled = out;
    return compiled;
}

CScriptValue CScriptHost::CompileAssignment(const std::string& statement) {
    std::string error;
    size_t nameUsed = 0;
    CScriptValue name = CScriptFrame::ReadPrefix(statement, 0, &nameUsed, &error);
    CScriptValue out;
    out = "";
    if (name.GetType() == kScriptNone) {
        // No name at all (an empty part) compiles to nothing; a name that is
        // too long is an error.
        return error.empty() ? out : CompileFailure("%s", error);
    }
    size_t exprUsed = 0;
    CScriptValue expression = CScriptFrame::ReadSuffix(statement, nameUsed, &exprUsed, &error);
    if (expression.GetType() == kScriptNone)
        return CompileFailure("%s", error);
    CScriptValue lines = CompileExpression(expression.Text() + ";");
    if (lines.GetType() == kScriptNone)
        return lines;
    out = lines.Text() + Line("传入 " + name.Text());
    return out;
}

CScriptValue CScriptHost::CompileExpression(const std::string& expression) {
    ResetCompiler();
    size_t pos = 0;
    for (;;) {
        size_t at = CScriptFrame::SkipBlanks(expression, pos);
        if (at >= expression.size()) {
            // An expression without its ';' ends at the end of its text.
            PushToken(";", 0);
            break;
        }
        ScriptToken token;
        size_t used = CScriptFrame::NextToken(expression, pos, &token);
        if (used == 0)
            return CompileFailure(token.text.empty() ? kCompileUnknownToken : kCompileMissingParen, expression);
        pos += used;
        bool ok = true;
        if (token.count < 0) {
            ok = AppendOutput(token.text, token.count);
        } else if (CScriptFrame::IsOperatorWord(token.text)) {
            // A '-' with no left operand subtracts from 0.
            int count = token.count;
            if (token.text == "-" && CScriptFrame::MinusIsUnary(expression, at)) {
                ok = AppendOutput("0", -1);
                count = kPrefixMinusCount;
            }
            ok = ok && PushToken(token.text, count);
        } else if (!IsSeparator(token.text) && !CScriptFrame::IsBareWord(token.text)) {
            // A function name opens its own bracket.
            ok = PushToken(token.text, token.count) && PushToken("(", 0);
        } else {
            ok = PushToken(token.text, 0);
        }
        if (!ok)
            break;
        if (token.text == ";")
            break;
    }
    if (m_compileFault == CompileFault::StackFull)
        return CompileFailure(kCompileTooLong, expression);
    if (m_compileFault == CompileFault::SurplusParen)
        return CompileFailure(kCompileSurplusParen, expression);
    for (int i = 0; i < m_nOperators; ++i) {
        if (m_operators[i].text == "(")
            return CompileFailure(kCompileMissingParen, expression);
    }
    std::string lines;
    if (!EmitOutput(expression, &lines))
        return CScriptValue();
    CScriptValue out;
    out = lines;
    return out;
}

bool CScriptHost::EmitOutput(const std::string& expression, std::string* lines) {
    m_nOperands = 0;
    for (int i = 0; i < m_nOutput; ++i) {
        const ScriptToken& entry = m_output[i];
        if (entry.count < 0) {
            if (m_nOperands >= kScriptOperandCapacity) {
                CompileFailure(kCompileTooLong, expression);
                return false;
            }
            m_operands[m_nOperands++] = entry.text;
            continue;
        }
        if (entry.count == 0) {
            *lines += Line(CScriptFrame::IsBareWord(entry.text) ? entry.text : "函数 " + entry.text);
            continue;
        }
        if (entry.count > m_nOperands) {
            CompileFailure(kCompileMissingOperand, expression);
            return false;
        }
        m_nOperands -= entry.count;
        *lines += Line("传出 " + Join(m_operands + m_nOperands, entry.count));
        std::string temporary = NewTemporary();
        if (temporary.empty()) {
            CompileFailure(kCompileNoTemporary, expression);
            return false;
        }
        *lines += Line((CScriptFrame::IsOperatorWord(entry.text) ? "运算 " : "函数 ") + entry.text);
        if (i == m_nOutput - 1 && m_nOperands == 0)
            continue;
        *lines += Line("传入 " + temporary);
        m_operands[m_nOperands++] = temporary;
    }
    if (m_nOperands > 0)
        *lines += Line("传出 " + Join(m_operands, m_nOperands));
    return true;
}

std::string CScriptHost::NewTemporary() const {
    for (int digit = 0; digit < kTemporaryCount; ++digit) {
        std::string name = kTemporary + std::to_string(digit);
        bool inUse = false;
        for (int i = 0; i < m_nOperands && !inUse; ++i)
            inUse = m_operands[i] == name;
        if (!inUse)
            return name;
    }
    return std::string();
}

bool CScriptHost::PushToken(const std::string& token, int count) {
    if (token == ")") {
        while (m_nOperators > 0) {
            if (m_operators[m_nOperators - 1].text == "(") {
                --m_nOperators;
                return true;
            }
            if (!MoveTopToOutput())
                return false;
        }
        m_compileFault = CompileFault::SurplusParen;
        return false;
    }
    // An opening bracket and a prefix operator take nothing from the stack.
    if (token != "(" && !IsPrefixMinus(token, count)) {
        while (m_nOperators > 0) {
            const ScriptToken& top = m_operators[m_nOperators - 1];
            if (!PopsBefore(top.text, top.count, token, count))
                break;
            if (!MoveTopToOutput())
                return false;
        }
        if (token == ",")
            return true;
    }
    if (m_nOperators >= kScriptOperatorCapacity) {
        m_compileFault = CompileFault::StackFull;
        return false;
    }
    m_operators[m_nOperators++] = ScriptToken{token, count};
    return true;
}

bool CScriptHost::MoveTopToOutput() {
    const ScriptToken& top = m_operators[m_nOperators - 1];
    if (!AppendOutput(top.text, IsPrefixMinus(top.text, top.count) ? 2 : top.count))
        return false;
    --m_nOperators;
    return true;
}

bool CScriptHost::AppendOutput(const std::string& token, int count) {
    if (m_nOutput >= kScriptOutputCapacity) {
        m_compileFault = CompileFault::StackFull;
        return false;
    }
    m_output[m_nOutput++] = ScriptToken{token, count};
    return true;
}

bool CScriptHost::PopsBefore(const std::string& top, int topCount, const std::string& incoming, int incomingCount) {
    if (top == "(")
        return false;
    return Precedence(top, topCount) >= Precedence(incoming, incomingCount);
}

void CScriptHost::ResetCompiler() {
    m_nOperators = 0;
    m_nOutput = 0;
    m_nOperands = 0;
    m_compileFault = CompileFault::None;
}

CScriptValue CScriptHost::CompileFailure(const char* format, const std::string& text) {
    Log(CScriptFrame::FormatText(format, text));
    return CScriptValue();
}

bool CScriptHost::CompileCondition(const std::string& block, size_t pos, size_t* end, std::string* lines) {
    std::string error;
    size_t used = 0;
    CScriptValue condition = CScriptFrame::ReadCondition(block, pos, &used, &error);
    if (condition.GetType() == kScriptNone) {
        CompileFailure("%s", error);
        return false;
    }
    CScriptValue compiled = CompileExpression(condition.Text() + ";");
    if (compiled.GetType() == kScriptNone)
        return false;
    *lines = compiled.Text() + kIndent + kStoreCondition;
    *end = pos + used;
    return true;
}

size_t CScriptHost::FindLoopBody(const std::string& block, size_t pos) {
    size_t at = CScriptFrame::SkipBlanks(block, pos);
    if (at < block.size() && block[at] == '{')
        return at + 1;
    return std::string::npos;
}

size_t CScriptHost::CopyStatement(const std::string& block, size_t pos, const char* indent, std::string* out) {
    size_t end = StatementEnd(block, pos);
    *out += indent + block.substr(pos, end - pos) + (end < block.size() ? ";" : "") + kCrLf;
    return end + 1;
}

bool CScriptHost::CompileWhile(const std::string& block, size_t pos, size_t used, size_t* next, std::string* out) {
    std::string lines;
    size_t end = 0;
    if (!CompileCondition(block, pos + used, &end, &lines))
        return false;
    size_t body = FindLoopBody(block, end);
    if (body == std::string::npos) {
        CompileFailure(kCompileLoopBody, block.substr(pos));
        return false;
    }
    *out += Line("%WhileStart%") + lines + kIndent + "当" + kConditionTail;
    *next = body;
    return true;
}

bool CScriptHost::CompileFor(const std::string& block, size_t pos, size_t used, size_t* next, std::string* out) {
    std::string error;
    size_t headerUsed = 0;
    CScriptValue header = CScriptFrame::ReadCondition(block, pos + used, &headerUsed, &error);
    if (header.GetType() == kScriptNone) {
        CompileFailure("%s", error);
        return false;
    }
    // The three parts are cut at the separators themselves, so blanks before
    // the '(' do not move them.
    const std::string& h = header.Text();
    size_t first = CScriptFrame::FindOutsideQuotes(h, ';', 0);
    size_t second = first == std::string::npos ? first : CScriptFrame::FindOutsideQuotes(h, ';', first + 1);
    if (second == std::string::npos) {
        CompileFailure(kCompileLoopHeader, h);
        return false;
    }
    CScriptValue init = CompileAssignment(h.substr(0, first + 1));
    CScriptValue step = CompileAssignment(h.substr(second + 1));
    CScriptValue condition = CompileExpression(h.substr(first + 1, second - first));
    if (init.GetType() == kScriptNone || step.GetType() == kScriptNone || condition.GetType() == kScriptNone)
        return false;
    size_t body = FindLoopBody(block, pos + used + headerUsed);
    if (body == std::string::npos) {
        CompileFailure(kCompileLoopBody, block.substr(pos));
        return false;
    }
    // The step stands before the condition: the loop start skips it on the
    // first pass, and the body's '}' comes back to it on every other.
    *out += init.Text() + Line("%ForStart%") + step.Text() + Line("%ForBeGin%") + condition.Text() + kIndent +
            kStoreCondition + kIndent + "%ForIF%" + kConditionTail;
    *next = body;
    return true;
}

bool CScriptHost::CompileStatement(const std::string& block, size_t pos, size_t* next, std::string* out) {
    if (!CScriptFrame::HasAssignment(block, pos, ';')) {
        // An expression, mostly a call: its lines leave its value behind.
        size_t end = StatementEnd(block, pos);
        CScriptValue lines = CompileExpression(block.substr(pos, end - pos) + ";");
        if (lines.GetType() == kScriptNone)
            return false;
        *out += lines.Text();
        *next = end + 1;
        return true;
    }
    std::string error;
    size_t nameUsed = 0;
    size_t exprUsed = 0;
    CScriptValue name = CScriptFrame::ReadPrefix(block, pos, &nameUsed, &error);
    if (name.GetType() == kScriptNone) {
        CompileFailure("%s", error.empty() ? CScriptFrame::FormatText(kCompileNoTarget, block.substr(pos)) : error);
        return false;
    }
    CScriptValue expression = CScriptFrame::ReadSuffix(block, pos + nameUsed, &exprUsed, &error);
    if (expression.GetType() == kScriptNone) {
        CompileFailure("%s", error);
        return false;
    }
    CScriptValue lines = CompileExpression(expression.Text() + ";");
    if (lines.GetType() == kScriptNone)
        return false;
    *out += lines.Text() + Line("传入 " + name.Text());
    *next = pos + nameUsed + exprUsed;
    return true;
}
