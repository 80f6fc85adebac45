#pragma once
// The script interpreter's one object: it loads and compiles the script
// resources the engine hands it, keeps the compiled templates, runs frames,
// resolves their calls (built-in sets, a hook for the embedding program,
// other scripts), suspends and resumes them on the engine's messages 131 and
// 132 and reports errors as engine notices.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ScriptHostApi.h"
#include "engine/ScriptValue.h"
#include "script/ScriptFrame.h"

class GameBase;

// Engine messages of the host: a WAIT timer ran out, a parallel start. Their
// parameter is the frame's id, never a pointer.
constexpr DWORD kScriptMsgResume = 131;
constexpr DWORD kScriptMsgStart = 132;

// Flag values of the built-in sets.
constexpr DWORD kScriptSetCreate = 1;
constexpr DWORD kScriptSetEntity = 2;
constexpr DWORD kScriptSetResource = 4;

// ReportError codes.
constexpr int kScriptErrArgs = 1;       // too few arguments
constexpr int kScriptErrFailed = 10;    // no such target, wrong kind, or refused
constexpr int kScriptErrWord = 20;      // unknown operation word
constexpr int kScriptErrBroken = 30;    // a serial call was broken off

// Capacities of the expression compiler's stacks.
constexpr int kScriptOperatorCapacity = 40;
constexpr int kScriptOutputCapacity = 60;
constexpr int kScriptOperandCapacity = 60;

class CScriptHost : public ScriptHostApi {
public:
    CScriptHost();
    ~CScriptHost() override;

    // ---- Host: loading, frames and calls.
    int OnMessage(EngineMessage* msg) override;
    void EnableCreateSet() override;
    void EnableEntitySet() override;
    void EnableResourceSet() override;
    int GetScriptCount() override;
    int GetRunningCount() override;
    int LoadScriptFile(CScriptValue text, int unused) override;

    // Starts a stored script as a new frame with the comma-separated
    // arguments; the frame's status.
    int RunScriptByName(const CScriptValue& name, const std::string& args);
    // Runs a frame until it finishes, waits or fails.
    virtual int RunFrame(CScriptFrame* frame);
    // Resolves the frame's pending 函数 call.
    virtual int CallFunction(CScriptFrame* frame);
    // Functions of the embedding program; none here (15000).
    virtual int CallGameFunction(CScriptFrame* frame);
    // Shows a text (engine markup) through the engine as a notice.
    virtual void Log(const std::string& text);
    // Logs the text of a built-in call error; 13000.
    virtual int ReportError(CScriptFrame* frame, int code);

    DWORD NextFrameId() { return ++m_dwLastId; }
    DWORD GetFlags() const { return m_dwFlags; }
    // A running frame by id; null when it has ended.
    CScriptFrame* FindLiveFrame(DWORD id);
    // A stored template by name; null when none.
    const CScriptFrame* FindScript(const std::string& name) const;
    // The engine's system object through the object manager; null when the
    // host is not in an engine.
    GameBase* GetEngine() const;

    // Deepest nesting of running frames (serial calls and starts from a
    // running script): a call beyond it fails with code 30.
    static constexpr int kMaxRunDepth = 32;
    // Statements one run may execute before it stops with 14000, leaving the
    // frame where it was; 0 means no limit (the default).
    void SetStepBudget(int statements) { m_nStepBudget = statements > 0 ? statements : 0; }
    // Statements executed by the last outermost run.
    int GetStepCount() const { return m_nSteps; }
    // ---- End of host.

    // ---- Compiler.
    // The next script block of a resource text from *pos (moved past it); a
    // value of type 0 when there is none.
    CScriptValue CutNextBlock(const CScriptValue& text, size_t* pos);
    CScriptValue StripComments(const CScriptValue& block);
    // The compiled text, or a value of type 0 when the block cannot be
    // compiled (the reason logged).
    CScriptValue CompileBlock(const CScriptValue& block);
    // The lines of one "name = expression" text (the first and third part
    // of 从); an empty text when there is no name; type 0 on failure.
    CScriptValue CompileAssignment(const std::string& statement);
    // The lines that compute an infix expression ending in ';'; type 0 when
    // it cannot be compiled (the reason logged).
    CScriptValue CompileExpression(const std::string& expression);
    // The first of 缓存0..缓存4 not on the operand stack; empty when all are.
    std::string NewTemporary() const;
    // One token into the operator stack; false when a stack is full or a ')'
    // has no '('.
    bool PushToken(const std::string& token, int count);
    // false when the output list is full.
    bool AppendOutput(const std::string& token, int count);
    // Whether the operator on top of the stack goes to the output before the
    // incoming token is pushed.
    static bool PopsBefore(const std::string& top, int topCount, const std::string& incoming, int incomingCount);
    void ResetCompiler();

    // Why a script does not compile (logged with the offending text).
    static constexpr const char* kCompileNoTarget = "赋值语句缺少变量名:%s";
    static constexpr const char* kCompileUnknownToken = "运算格式无法识别的符号:%s";
    static constexpr const char* kCompileMissingParen = "运算格式缺少右括号:%s";
    static constexpr const char* kCompileSurplusParen = "运算格式括号不匹配!";
    static constexpr const char* kCompileMissingOperand = "运算格式缺少操作数:%s";
    static constexpr const char* kCompileNoTemporary = "运算格式过于复杂,缓存不足:%s";
    static constexpr const char* kCompileTooLong = "运算格式过长:%s";
    static constexpr const char* kCompileLoopHeader = "循环头格式错误:%s";
    static constexpr const char* kCompileLoopBody = "循环缺少左大括号:%s";
    // ---- End of compiler.

    // ---- Built-ins.
    // The enabled built-in sets in order; 15000 when none knows the name.
    int CallBuiltin(CScriptFrame* frame);
    int CallCoreBuiltin(CScriptFrame* frame);
    int CallCreateBuiltin(CScriptFrame* frame);
    int CallEntityBuiltin(CScriptFrame* frame);
    int CallResourceBuiltin(CScriptFrame* frame);
    // ---- End of built-ins.

private:
    // ---- Host internals.
    // A new running frame copied from a template, with the next id, in the
    // live list.
    CScriptFrame* StartFrame(const CScriptFrame& script);
    // Executes statements and resolves calls until the frame finishes,
    // waits, halts or fails.
    int RunStatements(CScriptFrame* frame);
    // Hands a finished frame's results to its caller and frees it; the
    // caller when it waits for exactly this frame, else null.
    CScriptFrame* Complete(CScriptFrame* frame);
    // Frees a failed frame, and fails with code 30 the caller that waits
    // for it, up the chain.
    void Fail(CScriptFrame* frame);
    void FreeFrame(CScriptFrame* frame);
    bool IsRunning(DWORD id) const;
    // Logs a text unless it is empty.
    void LogIfAny(const std::string& text);

    int m_nRunDepth = 0;             // frames running inside each other now
    std::vector<DWORD> m_runningIds; // their ids, outermost first
    int m_nStepBudget = 0;
    int m_nSteps = 0;                // statements of the current outermost run
    // ---- End of host internals.

    // ---- Compiler internals.
    // Why PushToken or AppendOutput refused a token.
    enum class CompileFault { None, StackFull, SurplusParen };
    // Logs format with text and answers a value of type 0.
    CScriptValue CompileFailure(const char* format, const std::string& text);
    // Moves the top of the operator stack to the output list.
    bool MoveTopToOutput();
    // The postfix output list turned into statement lines; false (the reason
    // logged) when it cannot be.
    bool EmitOutput(const std::string& expression, std::string* lines);
    // The lines of a condition in brackets read from pos and stored in 缓存0;
    // *end is set past the ')'.
    bool CompileCondition(const std::string& block, size_t pos, size_t* end, std::string* lines);
    // The position after the '{' that opens a loop body from pos (only
    // blanks before it); npos when something else stands there.
    static size_t FindLoopBody(const std::string& block, size_t pos);
    // The statement at pos copied through its ';' with the indentation and a
    // line end; the position after it.
    static size_t CopyStatement(const std::string& block, size_t pos, const char* indent, std::string* out);
    // The statements of CompileBlock that are rewritten: pos is the keyword's
    // place, used the bytes the keyword took; *next is set past what was read.
    // false when the statement does not compile (the reason logged).
    bool CompileWhile(const std::string& block, size_t pos, size_t used, size_t* next, std::string* out);
    bool CompileFor(const std::string& block, size_t pos, size_t used, size_t* next, std::string* out);
    // An assignment or an expression statement.
    bool CompileStatement(const std::string& block, size_t pos, size_t* next, std::string* out);
    CompileFault m_compileFault = CompileFault::None;
    // ---- End of compiler internals.

    // ---- Built-in internals.
    // Argument i read with ToInt; fallback when the list is shorter.
    static int ArgumentInt(const CScriptFrame& frame, int i, int fallback);
    // Frame `frame` of the named picture; false for a name no picture is
    // registered under or a negative frame.
    static bool FindPicture(GameBase* engine, const std::string& name, int frame, struct ImageDesc* out);
    // The entity whose id is argument i; null when there is none.
    class Entity* ArgumentEntity(const CScriptFrame& frame, int i) const;
    int OperateEntity(CScriptFrame* frame);
    int ReadEntity(CScriptFrame* frame);
    int BindEntity(CScriptFrame* frame);
    int UnbindEntity(CScriptFrame* frame);
    int DrawOnPlane(CScriptFrame* frame);
    int OperateSprite(CScriptFrame* frame);
    int OperatePlane(CScriptFrame* frame);
    // Draws a picture frame on a plane with its top-left corner at (x, y);
    // a side of 0 stands for the picture's own. 10500, or the error status.
    int DrawPicture(CScriptFrame* frame, class Entity* plane, const std::string& name, int pictureFrame, int x,
                    int y, int width, int height);
    // ---- End of built-in internals.

    DWORD m_dwFlags = 0;   // kScriptSet* bits
    DWORD m_dwLastId = 0;  // the last frame id given
    std::map<std::string, CScriptFrame> m_scripts; // templates by name
    std::vector<std::unique_ptr<CScriptFrame>> m_live;
    ScriptVariables m_globals;

    // The expression compiler's stacks.
    ScriptToken m_operators[kScriptOperatorCapacity];
    ScriptToken m_output[kScriptOutputCapacity];
    std::string m_operands[kScriptOperandCapacity];
    int m_nOperators = 0;
    int m_nOutput = 0;
    int m_nOperands = 0;
};

// Installs the engine's script host factory so that every engine started
// from now on has a script host.
void InstallScriptHost();
