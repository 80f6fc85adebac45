// The interpreter's statement rate: a script whose loop runs 10,000 times,
// run by a host outside any engine. One item is one executed statement.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/ScriptValue.h"
#include "script/ScriptHost.h"

namespace {

// Wraps text in a value of type kScriptString. Both the script source and the script's name reach
// the host in this form.
CScriptValue Text(const std::string& text) {
    CScriptValue value;
    value = text;
    value.SetType(kScriptString, 0);
    return value;
}

void BM_ScriptLoop(benchmark::State& state) {
    CScriptHost host;
    // The script is loaded once, outside the timed loop, so only runs are measured. Any load
    // result other than 1 skips the benchmark.
    if (host.LoadScriptFile(Text("脚本开始 循环();\r\n"
                                 "    s = 0;\r\n"
                                 "    从 (i = 0; i < 10000; i = i + 1) { s = s + i; }\r\n"
                                 "    传出 s;\r\n"
                                 "脚本结束;\r\n"),
                            0) != 1) {
        state.SkipWithError("the script did not load");
        return;
    }
    const CScriptValue name = Text("循环");
    int64_t statements = 0;
    for (auto _ : state) {
        if (host.RunScriptByName(name, "") != SCRIPT_DONE) {
            state.SkipWithError("the script did not finish");
            return;
        }
        // The step count is read after each run and summed. With k iterations of N statements
        // each, the items processed come to k × N.
        statements += host.GetStepCount();
    }
    state.SetItemsProcessed(statements);
    // This counter reports the step count of the last run only.
    state.counters["statements/run"] = static_cast<double>(host.GetStepCount());
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);

} // namespace
