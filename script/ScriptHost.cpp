/*
 * Keeps compiled script templates by name and runs copies of them as live frames. LoadScriptFile
 * cuts the text into blocks, compiles and loads each, and keeps the first template of each name.
 * RunScriptByName copies a template into a new live frame and drives it through RunFrame; RunFrame
 * runs statements through RunStatements, which hands each 函数 statement to CallFunction. Serial
 * callees run inside the caller's run, and the caller and wait ids link the two frames so Complete
 * and Fail can reach a suspended caller. Parallel callees are started later by engine messages
 * handled in OnMessage, and all texts reach the engine as notice messages.
 */
#include "script/ScriptHost.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/EngineMessage.h"
#include "engine/GameBase.h"
#include "engine/ObjectManager.h"
#include "engine/ResourceManager.h"

namespace {

// The engine's notice message: its parameter is a text block that the
// engine frees once it has shown it.
constexpr DWORD kNoticeMessage = 88;

// The one %s of kMissingScript is the script name; in the other texts FormatText fills the
// script's name first and then the callee's name, except kErrorBroken, which takes only a name.
constexpr char kMissingScript[] = "<break;break;>   脚本运行错误,%s不存在!<break;break>";
constexpr char kUnknownFunction[] =
    "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>%s";
constexpr char kErrorArgs[] =
    "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>参数不足!";
constexpr char kErrorFailed[] =
    "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>失败!";
constexpr char kErrorWord[] =
    "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>失败,参数不合法!";
constexpr char kErrorBroken[] = "<color=255>调用脚本<rgb=0,0,255;>%s<rgb=255,255,255>失败,串行调用被打断!";

// Frame ids travel in a message's pointer parameter; widening through uintptr_t lets ParamId give
// back the same DWORD.
void* IdParam(DWORD id) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}
DWORD ParamId(const void* param) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(param));
}

// Keeps the host's record of the frames running inside each other.
class RunScope {
public:
    // Raises the run depth and pushes the frame id, and the destructor undoes both, so every
    // return from RunFrame leaves the depth and the running ids in step.
    RunScope(int* depth, std::vector<DWORD>* ids, DWORD id) : m_depth(depth), m_ids(ids) {
        ++*m_depth;
        m_ids->push_back(id);
    }
    ~RunScope() {
        --*m_depth;
        m_ids->pop_back();
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    // Replaces the top id when RunFrame goes on with a resumed caller instead of nesting one level
    // deeper.
    void Switch(DWORD id) { m_ids->back() = id; }

private:
    int* m_depth;
    std::vector<DWORD>* m_ids;
};

} // namespace

CScriptHost::CScriptHost() = default;

CScriptHost::~CScriptHost() {
    m_live.clear();
    m_nOperators = 0;
    m_nOutput = 0;
    m_nOperands = 0;
    m_globals.clear();
    m_scripts.clear();
    // The resource manager outlives every engine: it must not keep a host
    // that is gone.
    ResourceManager* resources = ResourceManager::GetInstance();
    // The host is cleared from the resource manager only when it is the host registered there.
    if (resources->GetScriptHost() == this)
        resources->SetScriptHost(nullptr);
}

// ---- Loading.

int CScriptHost::LoadScriptFile(CScriptValue text, int) {
    // The answer is the number of blocks cut, or -1 at the first block that fails to compile or
    // load; templates kept before that failure stay in m_scripts.
    int count = 0;
    size_t pos = 0;
    for (;;) {
        const size_t before = pos;
        CScriptValue block = CutNextBlock(text, &pos);
        // A position that did not advance also stops the loop, so a cutter that returns a block
        // without moving cannot loop forever.
        if (block.GetType() == kScriptNone || pos <= before)
            break;
        ++count;
        CScriptValue compiled = CompileBlock(StripComments(block));
        if (compiled.GetType() == kScriptNone)
            return -1; // the compiler has logged why
        CScriptFrame script;
        script.SetGlobals(&m_globals);
        if (!script.Load(compiled)) {
            Log(script.GetErrorText());
            return -1;
        }
        // The first script of a name wins.
        m_scripts.try_emplace(script.GetName().GetText(), script);
    }
    return count;
}

int CScriptHost::GetScriptCount() {
    return static_cast<int>(m_scripts.size());
}

int CScriptHost::GetRunningCount() {
    return static_cast<int>(m_live.size());
}

void CScriptHost::EnableCreateSet() {
    m_dwFlags |= kScriptSetCreate;
}
void CScriptHost::EnableEntitySet() {
    m_dwFlags |= kScriptSetEntity;
}
void CScriptHost::EnableResourceSet() {
    m_dwFlags |= kScriptSetResource;
}

// ---- Frames.

CScriptFrame* CScriptHost::FindLiveFrame(DWORD id) {
    // Id 0 stands for none (templates, no caller), so it never matches; the search is linear over
    // m_live.
    if (id == 0)
        return nullptr;
    for (const auto& frame : m_live)
        if (frame->m_dwId == id)
            return frame.get();
    return nullptr;
}

const CScriptFrame* CScriptHost::FindScript(const std::string& name) const {
    auto it = m_scripts.find(name);
    return it != m_scripts.end() ? &it->second : nullptr;
}

GameBase* CScriptHost::GetEngine() const {
    return m_pCore != nullptr ? m_pCore->GetSystem() : nullptr;
}

CScriptFrame* CScriptHost::StartFrame(const CScriptFrame& script) {
    // Frames live on the heap behind unique_ptr, so the returned pointer stays valid while m_live
    // grows and until FreeFrame erases it.
    auto frame = std::make_unique<CScriptFrame>(script);
    frame->m_dwId = NextFrameId();
    frame->SetGlobals(&m_globals);
    m_live.push_back(std::move(frame));
    return m_live.back().get();
}

void CScriptHost::FreeFrame(CScriptFrame* frame) {
    // Erasing destroys the frame: callers must read anything they still need, such as its id,
    // before this.
    std::erase_if(m_live, [frame](const std::unique_ptr<CScriptFrame>& live) { return live.get() == frame; });
}

bool CScriptHost::IsRunning(DWORD id) const {
    // A frame whose id is on the running stack is already executing further up the call chain.
    return std::find(m_runningIds.begin(), m_runningIds.end(), id) != m_runningIds.end();
}

int CScriptHost::RunScriptByName(const CScriptValue& name, const std::string& args) {
    const CScriptFrame* script = FindScript(name.GetText());
    if (script == nullptr) {
        Log(CScriptFrame::FormatText(kMissingScript, {name.GetText()}));
        return SCRIPT_ERROR;
    }
    // The depth is checked before StartFrame, so a refused run leaves no live frame behind.
    if (m_nRunDepth >= kMaxRunDepth) {
        // A script that keeps starting scripts from inside itself.
        Log(CScriptFrame::FormatText(kErrorBroken, {name.GetText()}));
        return SCRIPT_ERROR;
    }
    CScriptFrame* frame = StartFrame(*script);
    // With an empty args text the arguments copied from the template are kept.
    if (!args.empty()) {
        frame->ClearArguments();
        frame->ParseArgumentList(args);
    }
    return RunFrame(frame);
}

int CScriptHost::RunFrame(CScriptFrame* frame) {
    if (frame == nullptr)
        return SCRIPT_ERROR;
    // The step count is reset only by the outermost run, so the budget covers nested callees and
    // resumed callers together.
    if (m_nRunDepth == 0)
        m_nSteps = 0;
    RunScope scope(&m_nRunDepth, &m_runningIds, frame->m_dwId);
    // Once a caller has been resumed, the status answered is about the frame first given, which
    // has completed: for example B, resumed by a message, ends, its waiting caller A runs and
    // suspends again, and RunFrame answers SCRIPT_DONE.
    bool resumedCaller = false;
    for (;;) {
        const int status = RunStatements(frame);
        if (status == SCRIPT_ERROR) {
            Fail(frame);
            return resumedCaller ? SCRIPT_DONE : SCRIPT_ERROR;
        }
        if (status != SCRIPT_DONE)
            return resumedCaller ? SCRIPT_DONE : status;
        // A caller that waited for this frame goes on at once, in this same
        // run (not one level deeper).
        frame = Complete(frame);
        if (frame == nullptr)
            return SCRIPT_DONE;
        resumedCaller = true;
        scope.Switch(frame->m_dwId);
    }
}

int CScriptHost::RunStatements(CScriptFrame* frame) {
    for (;;) {
        // A budget of 0 or less means no limit; the budget is checked before each statement.
        if (m_nStepBudget > 0 && m_nSteps >= m_nStepBudget)
            return SCRIPT_HALT;
        ++m_nSteps;
        int status = frame->ExecuteStatement();
        if (status == SCRIPT_ERROR) {
            LogIfAny(frame->GetErrorText());
            return SCRIPT_ERROR;
        }
        if (status == SCRIPT_CALL) {
            status = CallFunction(frame);
            if (status == SCRIPT_WAIT || status == SCRIPT_HALT)
                return status;
            if (status == SCRIPT_ERROR) {
                LogIfAny(frame->GetErrorText());
                return SCRIPT_ERROR;
            }
            // A call answered with SCRIPT_NEXT goes on with the next statement of the same frame.
            continue;
        }
        if (status == SCRIPT_DONE)
            return SCRIPT_DONE;
    }
}

CScriptFrame* CScriptHost::Complete(CScriptFrame* frame) {
    const DWORD id = frame->m_dwId;
    // The callee's joined arguments are appended to its caller even when that caller is not
    // waiting, as in a serial call that ends without suspending; the caller then goes on through
    // CallFunction.
    CScriptFrame* caller = FindLiveFrame(frame->m_dwCallerId);
    if (caller != nullptr)
        caller->ParseArgumentList(frame->JoinArguments().GetText());
    FreeFrame(frame);
    // In a serial call the caller's wait id is set only after the callee has suspended, so a
    // callee that ends during that first run never resumes its caller here.
    if (caller == nullptr || caller->m_dwWaitId != id)
        return nullptr;
    caller->m_dwWaitId = 0;
    return caller;
}

void CScriptHost::Fail(CScriptFrame* frame) {
    // Walks up the waiting callers: if A waits for B and B waits for C, a failing C frees C, then
    // reports a broken serial call for B and frees it, then does the same for A.
    while (frame != nullptr) {
        const DWORD id = frame->m_dwId;
        CScriptFrame* caller = FindLiveFrame(frame->m_dwCallerId);
        FreeFrame(frame);
        // A caller suspended for this frame would otherwise wait forever.
        if (caller == nullptr || caller->m_dwWaitId != id)
            return;
        caller->m_dwWaitId = 0;
        ReportError(caller, kScriptErrBroken);
        frame = caller;
    }
}

// ---- Calls.

int CScriptHost::CallFunction(CScriptFrame* frame) {
    // Built-in sets come first, then the game hook, and only then script templates named by the
    // callee.
    int status = CallBuiltin(frame);
    if (status == SCRIPT_UNKNOWN)
        status = CallGameFunction(frame);
    if (status != SCRIPT_UNKNOWN)
        return status;

    const std::string callee = frame->GetCalleeName().GetText();
    const CScriptFrame* script = FindScript(callee);
    if (script == nullptr) {
        Log(CScriptFrame::FormatText(kUnknownFunction, {frame->GetName().GetText(), callee}));
        return SCRIPT_ERROR;
    }

    // A parallel callee gets the caller's arguments but no caller id, so nothing is handed back;
    // when the engine or the control id is missing, the failure is reported and the parallel count
    // is left as it was.
    if (frame->m_dwParallel > 0) {
        // Started later from the engine's message pump, addressed by id.
        GameBase* engine = GetEngine();
        const DWORD target = GetControlId();
        if (engine == nullptr || target == 0)
            return ReportError(frame, kScriptErrFailed);
        --frame->m_dwParallel;
        CScriptFrame* started = StartFrame(*script);
        started->ParseArgumentList(frame->JoinArguments().GetText());
        frame->ClearArguments();
        engine->SendMsg(kScriptMsgStart, IdParam(started->m_dwId), target, 1);
        return SCRIPT_NEXT;
    }

    if (m_nRunDepth >= kMaxRunDepth)
        return ReportError(frame, kScriptErrBroken);
    CScriptFrame* started = StartFrame(*script);
    started->ParseArgumentList(frame->JoinArguments().GetText());
    frame->ClearArguments();
    // The caller id lets Complete and Fail find this caller once the callee ends or fails.
    started->m_dwCallerId = frame->m_dwId;
    const DWORD startedId = started->m_dwId;
    // The callee may be gone once it returns: only its id is used after.
    status = RunFrame(started);
    if (status == SCRIPT_ERROR)
        return SCRIPT_ERROR; // the callee has said why
    if (status == SCRIPT_WAIT || status == SCRIPT_HALT) {
        // Recording the wait id keeps OnMessage from resuming the caller before the callee ends;
        // the status is passed up so the caller's run stops too.
        frame->m_dwWaitId = startedId;
        frame->m_dwState = SCRIPT_WAIT;
        return status;
    }
    return SCRIPT_NEXT;
}

int CScriptHost::CallGameFunction(CScriptFrame*) {
    return SCRIPT_UNKNOWN;
}

// ---- Messages and texts.

int CScriptHost::OnMessage(EngineMessage* msg) {
    if (msg == nullptr)
        return 1;
    if (msg->msg != kScriptMsgResume && msg->msg != kScriptMsgStart)
        return 1;
    // The parameter is a frame id: an ended frame is simply not found. A
    // frame suspended for a callee goes on only when that callee ends.
    const DWORD id = ParamId(msg->param);
    CScriptFrame* frame = FindLiveFrame(id);
    // The message is ignored for a frame that is gone, that waits for a callee, or that is already
    // running further up the call chain.
    if (frame != nullptr && frame->m_dwWaitId == 0 && !IsRunning(id))
        RunFrame(frame);
    return 0;
}

void CScriptHost::Log(const std::string& text) {
    GameBase* engine = GetEngine();
    if (engine == nullptr)
        return;
    // The block is sized one byte over the text. When SendMsg answers 0 the block is freed here;
    // otherwise the engine frees it once shown. With no engine nothing is logged.
    auto* copy = static_cast<char*>(AllocParamBlock(text.size() + 1));
    if (copy == nullptr)
        return;
    std::memcpy(copy, text.data(), text.size());
    if (engine->SendMsg(kNoticeMessage, copy, 0, 0) == 0)
        FreeParamBlock(copy);
}

void CScriptHost::LogIfAny(const std::string& text) {
    if (!text.empty())
        Log(text);
}

// Always answers SCRIPT_ERROR, so a caller can return the result directly; with a null frame both
// names are empty.
int CScriptHost::ReportError(CScriptFrame* frame, int code) {
    const std::string name = frame != nullptr ? frame->GetName().GetText() : std::string();
    const std::string callee = frame != nullptr ? frame->GetCalleeName().GetText() : std::string();
    switch (code) {
    case kScriptErrArgs:
        Log(CScriptFrame::FormatText(kErrorArgs, {name, callee}));
        break;
    case kScriptErrFailed:
        Log(CScriptFrame::FormatText(kErrorFailed, {name, callee}));
        break;
    case kScriptErrWord:
        Log(CScriptFrame::FormatText(kErrorWord, {name, callee}));
        break;
    case kScriptErrBroken:
        Log(CScriptFrame::FormatText(kErrorBroken, {name}));
        break;
    default:
        break; // no text for other codes
    }
    return SCRIPT_ERROR;
}

void InstallScriptHost() {
    // Each call of the factory makes a new CScriptHost with new.
    SetScriptHostFactory([]() -> ScriptHostApi* { return new CScriptHost; });
}
