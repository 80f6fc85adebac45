#pragma once
// One script instance: a compiled, never-run template kept by the host, or a
// running copy of one. A frame executes the flat compiled text statement by
// statement; statements hand values to each other through the argument list.
// The lexical readers shared by the compiler and the executor live here too.

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/ScriptValue.h"
#include "platform/base/Types.h"

// Statuses of statements and frames.
constexpr int SCRIPT_DONE = 10000;    // the frame has finished
constexpr int SCRIPT_NEXT = 10500;    // go on with the next statement
constexpr int SCRIPT_WAIT = 11000;    // suspended (a timer or a serial callee)
constexpr int SCRIPT_CALL = 12000;    // a 函数 statement: the host resolves it
constexpr int SCRIPT_ERROR = 13000;   // the error text says which
constexpr int SCRIPT_HALT = 14000;    // stopped by the embedding program
constexpr int SCRIPT_UNKNOWN = 15000; // no built-in set or hook knows the name

// Depth of a frame's block stack.
constexpr int kScriptBlockDepth = 12;

// Longest texts the readers accept.
constexpr size_t kScriptNameMax = 32;
constexpr size_t kScriptConditionMax = 1024;
constexpr size_t kScriptPrefixMax = 256;
constexpr size_t kScriptSuffixMax = 1024;
constexpr size_t kScriptKeywordMax = 16;

// Variables by name; std::string orders by unsigned bytes.
using ScriptVariables = std::map<std::string, CScriptValue>;

// Bytes of the character at i: 2 for a GBK lead byte (0x81-0xFE) with a byte
// after it, else 1. Scanners step by it so that a trail byte ('{', '|', '}'
// and letters are possible trail bytes) is never read as a character.
size_t ScriptCharLength(const std::string& text, size_t i);

// A token of an infix expression: its text and its argument count (-1 an
// operand, 2 an operator, 0 brackets, separators and bare words, n the
// arguments of a function name).
struct ScriptToken {
    std::string text;
    int count = 0;
};

class CScriptFrame {
public:
    CScriptFrame() = default;
    CScriptFrame(const CScriptFrame&) = default;
    CScriptFrame& operator=(const CScriptFrame&) = default;

    // ---- Lexical readers.
    // Each reads text from pos, sets *used to the bytes consumed (blanks
    // skipped included) and answers a string value, or a value of type 0
    // when it fails; the failing readers but ReadKeyword write their message
    // into *error when it is given.
    static bool IsBlank(char c);
    // Blank, ';', ',', '(', ')', '=' or the end of the text.
    static bool IsDelimiter(const std::string& text, size_t i);
    static bool IsOperatorChar(char c);
    static bool IsOperatorWord(const std::string& word);
    static bool IsBareWord(const std::string& word);
    static CScriptValue ReadKeyword(const std::string& text, size_t pos, size_t* used);
    static CScriptValue ReadName(const std::string& text, size_t pos, size_t* used, std::string* error);
    static CScriptValue ReadPrefix(const std::string& text, size_t pos, size_t* used, std::string* error);
    static CScriptValue ReadSuffix(const std::string& text, size_t pos, size_t* used, std::string* error);
    static CScriptValue ReadCondition(const std::string& text, size_t pos, size_t* used, std::string* error);
    // A bare '=' outside double quotes before stop (not part of "==", ">=",
    // "<=" or "!=").
    static bool HasAssignment(const std::string& text, size_t pos, char stop);
    // Comma-separated parts at bracket depth 0 outside quotes; an empty last
    // part is not counted.
    static int CountParams(const std::string& list);
    // Index of the ')' closing a '(' opened before pos (quotes skipped), -1
    // when there is none.
    static int FindClosingParen(const std::string& text, size_t pos);
    // Whether a '-' at pos has no left operand.
    static bool MinusIsUnary(const std::string& text, size_t pos);
    // The next expression token from pos; the bytes consumed. A function
    // name takes its '(' and counts its arguments. A function name whose ')'
    // is missing, a lone '=' and a '!' not followed by '=' consume nothing:
    // 0, with token->text the function's name, or empty. At the end of the
    // text the token is empty with count 0.
    static size_t NextToken(const std::string& text, size_t pos, ScriptToken* token);
    // Index of the first occurrence of needle at a character start at or
    // after pos (pos itself a character start); npos when there is none.
    static size_t FindText(const std::string& text, const std::string& needle, size_t pos);
    // Index of the first byte ch at or after pos outside double quotes,
    // stepping over GBK characters whole; npos when there is none.
    static size_t FindOutsideQuotes(const std::string& text, char ch, size_t pos);
    // pos moved over blanks.
    static size_t SkipBlanks(const std::string& text, size_t pos);
    // format with its one "%s" replaced by text (texts may be any length).
    static std::string FormatText(const char* format, const std::string& text);
    // format with each "%s" replaced by the next of texts, in order.
    static std::string FormatText(const char* format, std::initializer_list<std::string> texts);
    // ---- End of lexical readers.

    // ---- Execution.
    // Executes the statement at the reading position; its status.
    int ExecuteStatement();

    // The argument list.
    int PushArgument(const CScriptValue& value);
    int PushResult(const CScriptValue& value);
    CScriptValue PopArgument();
    // A copy of argument i; an empty value of type 0 outside the list.
    CScriptValue GetArgument(int i) const;
    int GetArgumentCount() const { return static_cast<int>(m_args.size()); }
    void ClearArguments() { m_args.clear(); }
    // All argument texts joined by ",".
    CScriptValue JoinArguments() const;
    // Appends the comma-separated pieces of text; the new count.
    int ParseArgumentList(const std::string& text);
    // Appends one 传出 item.
    void PushArgumentByName(const std::string& item);

    // Variables: the local one, else the global one, else the name itself.
    CScriptValue GetValue(const std::string& name) const;
    void SetVariable(const std::string& name, const CScriptValue& value);
    int SetFromArgument(int i, const std::string& name);
    const ScriptVariables& GetLocals() const { return m_locals; }
    void SetGlobals(ScriptVariables* globals) { m_pGlobals = globals; }

    // Adds a block stack entry (0 a plain block, else a loop start); false
    // with "段落嵌套过多!" in the error text when the stack is full.
    bool PushBlock(DWORD entry);
    int GetBlockDepth() const { return m_nBlockDepth; }

    // Prepares a template from compiled text: true when the header is valid.
    bool Load(const CScriptValue& compiled);
    // 1 when the header is valid, 0 otherwise.
    int ParseHeader();
    // Arguments and locals cleared, version and position 0, callee name
    // untyped, text emptied.
    void Reset();
    // ---- End of execution.

    // ---- Accessors.
    CScriptValue GetName() const { return m_name; }
    std::string GetErrorText() const { return m_error; }
    void SetErrorText(const std::string& text) { m_error = text; }
    CScriptValue GetCalleeName() const { return m_callee; }
    void SetCalleeName(const CScriptValue& name) { m_callee = name; }
    const CScriptValue& GetText() const { return m_text; }
    DWORD GetId() const { return m_dwId; }
    DWORD GetState() const { return m_dwState; }
    DWORD GetPosition() const { return m_dwPos; }
    DWORD GetTypeMode() const { return m_dwTypeMode; }
    double GetVersion() const { return m_version; }
    int GetParamCount() const { return m_nParamCount; }
    DWORD GetParallelCount() const { return m_dwParallel; }
    // ---- End of accessors.

private:
    friend class CScriptHost;

    // ---- Execution internals.
    // The statement being executed: its keyword; its operands start at
    // operands; next is the position after its ';'; ended when the keyword
    // reader took that ';' already (the statement has no operands).
    struct Statement {
        std::string keyword;
        size_t operands = 0;
        size_t next = 0;
        bool ended = false;
    };
    using Handler = int (CScriptFrame::*)(const Statement&);
    struct KeywordHandler {
        const char* keyword;
        Handler run;
    };
    static const KeywordHandler kHandlers[];

    int Fail(const std::string& text);
    std::string RestOfText(size_t pos) const;
    // Reads the script name after the header keyword into the name; false
    // with "脚本名为空!" in the error text when there is none.
    bool ReadScriptName(size_t pos, size_t* after);
    // The first name operand (up to '=' or ';'), an empty value of type 0
    // when the statement has none or the reader failed (its message kept).
    CScriptValue ReadOperandName(const Statement& st, size_t* after);
    // The text operand after *after (up to ';' outside quotes).
    CScriptValue ReadOperandText(const Statement& st, size_t after);
    // Binds the names from pos (up to ';' or ')') to the arguments in order.
    int BindNames(size_t pos);
    // The next '{' or loop start marker (*step = 1) or '}' (*step = -1) at
    // or after from, outside double quotes; kNotFound at the end.
    size_t NextBrace(size_t from, int* step) const;
    // The index of the '}' that brings depth to 0 (quotes and GBK characters
    // stepped over), or npos; then the position after the ';' following it.
    size_t FindBlockEnd(size_t from, int depth) const;
    size_t PastSemicolon(size_t from) const;
    void PopBlock();
    DWORD TopBlock() const { return m_nBlockDepth > 0 ? m_blocks[m_nBlockDepth - 1] : 0; }
    CScriptValue Operate(CScriptValue a, CScriptValue b, const std::string& op, bool* known) const;

    int ExecVariable(const Statement& st);
    int ExecGlobal(const Statement& st);
    int ExecBind(const Statement& st);
    int ExecOutput(const Statement& st);
    int ExecCall(const Statement& st);
    int ExecJump(const Statement& st);
    int ExecLabel(const Statement& st);
    int ExecOperate(const Statement& st);
    int ExecHeader(const Statement& st);
    int ExecFinish(const Statement& st);
    int ExecInterpreter(const Statement& st);
    int ExecMatch(const Statement& st);
    int ExecCondition(const Statement& st);
    int ExecElse(const Statement& st);
    int ExecWhileStart(const Statement& st);
    int ExecLoopCondition(const Statement& st);
    int ExecBreak(const Statement& st);
    int ExecForStart(const Statement& st);
    int ExecNothing(const Statement& st);
    int ExecBlockOpen(const Statement& st);
    int ExecBlockClose(const Statement& st);
    int ExecParallel(const Statement& st);
    int ExecTypeMode(const Statement& st);
    // ---- End of execution internals.

    DWORD m_dwParallel = 0;   // script calls still to start in parallel
    BYTE m_nParamCount = 0;   // names in the header's parameter list
    CScriptValue m_text;      // the compiled text
    DWORD m_dwCallerId = 0;   // the serial caller waiting for this frame, 0 none
    CScriptValue m_name;      // from the header
    std::string m_error;      // the last error
    double m_version = 1.0;
    DWORD m_dwPos = 0;        // byte offset of the next statement
    DWORD m_dwState = 0;      // status code
    DWORD m_dwId = 0;         // 0 in a template
    DWORD m_dwWaitId = 0;     // id of the callee this frame waits for, 0 none
    DWORD m_dwTypeMode = 0;   // 0 默认类型, 1 整数, 2 句柄, 3 小数, 4 字符
    DWORD m_blocks[kScriptBlockDepth] = {};
    BYTE m_nBlockDepth = 0;
    CScriptValue m_callee;    // the name given by the last 函数 statement
    std::vector<CScriptValue> m_args;
    ScriptVariables m_locals;
    ScriptVariables* m_pGlobals = nullptr; // the host's map
};
