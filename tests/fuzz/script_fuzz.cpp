// The script interpreter on arbitrary bytes: the input is loaded as a script
// resource by a host outside any engine, then every script it holds is run by
// name under a statement budget, and every frame still alive is offered the
// host's two messages. Nothing may crash, hang or grow without bound. The
// seeds come in GBK and in UTF-8: a clang build keeps the interpreter's
// keywords UTF-8.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/EngineMessage.h"
#include "engine/ScriptValue.h"
#include "script/ScriptHost.h"

namespace {

void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        fprintf(stderr, "check failed on line %d\n", line);
        __builtin_trap();
    }
}

constexpr int kStepBudget = 2000;
constexpr size_t kMaxScriptsRun = 16;

bool IsRunStatus(int status) {
    return status == SCRIPT_DONE || status == SCRIPT_WAIT || status == SCRIPT_ERROR || status == SCRIPT_HALT;
}

// The names of the scripts of a resource text, read the way the host reads
// them.
std::vector<std::string> ScriptNames(CScriptHost& host, const CScriptValue& text) {
    std::vector<std::string> names;
    size_t pos = 0;
    while (names.size() < kMaxScriptsRun) {
        const size_t before = pos;
        CScriptValue block = host.CutNextBlock(text, &pos);
        if (block.GetType() == kScriptNone || pos <= before)
            break;
        CScriptValue compiled = host.CompileBlock(host.StripComments(block));
        if (compiled.GetType() == kScriptNone)
            break;
        CScriptFrame frame;
        if (!frame.Load(compiled))
            break;
        names.push_back(frame.GetName().GetText());
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CScriptValue text;
    text = std::string(reinterpret_cast<const char*>(data), size);
    text.SetType(kScriptString, 0);

    CScriptHost host;
    host.SetStepBudget(kStepBudget);
    const int loaded = host.LoadScriptFile(text, 0);
    Check(loaded >= -1);
    Check(host.GetScriptCount() <= (loaded > 0 ? loaded : static_cast<int>(size)));
    if (host.GetScriptCount() == 0)
        return 0;

    int started = 0;
    for (const std::string& name : ScriptNames(host, text)) {
        CScriptValue value;
        value = name;
        Check(IsRunStatus(host.RunScriptByName(value, "1,2")));
        Check(host.GetStepCount() <= kStepBudget);
        ++started;
    }
    // Whatever halted or waits is offered both messages once; ids that ended
    // or never were are ignored.
    const DWORD last = host.NextFrameId();
    for (DWORD id = 1; id <= last && id <= 64; ++id) {
        for (DWORD msg : {kScriptMsgResume, kScriptMsgStart}) {
            EngineMessage message{msg, reinterpret_cast<void*>(static_cast<uintptr_t>(id)), 0};
            Check(host.OnMessage(&message) == 0);
        }
    }
    Check(started == 0 || host.GetRunningCount() <= static_cast<int>(host.NextFrameId()));
    return 0;
}
