#pragma once
// The script tests' fixture: the headless engine started directly under a
// virtual clock, with the script host factory installed, so that the engine
// makes, registers and enables the host as it does in the client. The host
// the factory makes records every text it logs before passing it on to the
// engine (as notice message 88).
//
//   class MyTest : public scripttest::ScriptEngineTest {};
//   TEST_F(MyTest, X) {
//       ASSERT_EQ(Load("脚本开始 a() { 传出 1; } 脚本结束"), 1);
//       EXPECT_EQ(Run("a"), SCRIPT_DONE);
//       RunFor(100);               // the virtual clock and the engine's frames
//       EXPECT_TRUE(Logged("..."));
//   }
//
// A test that needs its own host (a game-function hook, say) overrides
// MakeHost with a subclass of RecordingHost.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameBase.h"
#include "engine/ResourceManager.h"
#include "engine/ScriptValue.h"
#include "script/ScriptHost.h"
#include "tests/engine/EngineFixture.h"

namespace scripttest {

// A host that keeps what it logs.
class RecordingHost : public CScriptHost {
public:
    void Log(const std::string& text) override {
        logs.push_back(text);
        CScriptHost::Log(text);
    }
    std::vector<std::string> logs;
};

// A string value of a script text, as the resource manager hands one over.
inline CScriptValue ScriptText(const std::string& text) {
    CScriptValue value;
    value = text;
    value.SetType(kScriptString, 0);
    return value;
}

class ScriptEngineTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        enginetest::EngineFixture::SetUp();
        ResourceManager::GetInstance()->SetScriptHost(nullptr);
        s_current = this;
        m_previous = SetScriptHostFactory(&MakeForCurrentTest);
        StartDirect(kWidth, kHeight);
        // One frame, so that the engine's clock (which timers count from)
        // is the virtual clock's.
        RunFrames(1);
        host = dynamic_cast<RecordingHost*>(engine->GetScriptHost());
        ASSERT_NE(host, nullptr) << "the engine made no script host";
    }
    void TearDown() override {
        host = nullptr;
        // Queued notices own their texts: show them so that they are freed.
        if (engine && engine->IsScreenReady())
            engine->PumpMessages();
        enginetest::EngineFixture::TearDown(); // the engine deletes its host
        ResourceManager::GetInstance()->SetScriptHost(nullptr);
        SetScriptHostFactory(m_previous);
        s_current = nullptr;
    }

    // The host the engine gets; the engine owns it.
    virtual RecordingHost* MakeHost() { return new RecordingHost; }

    // Loads a script resource text: the host's answer (blocks read or -1).
    int Load(const std::string& text) { return host->LoadScriptFile(ScriptText(text), 0); }
    // Starts a stored script by name with comma-separated arguments.
    int Run(const std::string& name, const std::string& args = "") {
        return host->RunScriptByName(ScriptText(name), args);
    }
    // Delivers the engine's queued messages (parallel starts, notices).
    void Pump() { engine->PumpMessages(); }
    // Lets ms milliseconds pass on the virtual clock, frame by frame, with
    // one frame more so that a timer due at the end has run.
    void RunFor(int ms) {
        const int interval = engine->GetFrameInterval() > 0 ? engine->GetFrameInterval() : 1;
        RunFrames(ms / interval + 2);
    }
    // Whether a logged text contains part.
    bool Logged(const std::string& part) const {
        for (const std::string& text : host->logs)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The texts logged, one a line, for failure messages.
    std::string Logs() const {
        std::string all;
        for (const std::string& text : host->logs)
            all += text + "\n";
        return all;
    }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;
    RecordingHost* host = nullptr;

private:
    static ScriptHostApi* MakeForCurrentTest() { return s_current != nullptr ? s_current->MakeHost() : nullptr; }

    static inline ScriptEngineTest* s_current = nullptr;
    ScriptHostFactory m_previous = nullptr;
};

} // namespace scripttest
