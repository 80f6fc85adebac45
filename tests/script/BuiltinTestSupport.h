#pragma once
// The built-in tests' fixture: the script test engine with a host that also
// records the error codes it reports and the calls of a probe function
// "探针" (each with the calling script's name, its arguments and the clock),
// a hand-filled frame to offer one call to the built-in sets, and pictures
// registered by name.
//
//   TEST_F(MyTest, X) {
//       EXPECT_EQ(Call("RGB", {"255", "0", "0"}), SCRIPT_NEXT);
//       EXPECT_EQ(Args(), (Texts{"255"}));
//   }

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineClock.h"
#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/ImageInfo.h"
#include "script/ScriptHost.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tests/script/ScriptTestSupport.h"

namespace builtintest {

using Texts = std::vector<std::string>;

struct ProbeCall {
    std::string script;
    Texts args;
    DWORD time = 0;
};

class BuiltinHost : public scripttest::RecordingHost {
public:
    int CallGameFunction(CScriptFrame* frame) override {
        if (frame->GetCalleeName().Text() != "探针")
            return CScriptHost::CallGameFunction(frame);
        ProbeCall call{frame->GetName().Text(), {}, GetLastClockMs()};
        for (int i = 0; i < frame->GetArgumentCount(); i++)
            call.args.push_back(frame->GetArgument(i).Text());
        probes.push_back(call);
        return SCRIPT_NEXT;
    }
    int ReportError(CScriptFrame* frame, int code) override {
        errors.push_back(code);
        return CScriptHost::ReportError(frame, code);
    }
    std::vector<ProbeCall> probes;
    std::vector<int> errors;
};

class BuiltinTest : public scripttest::ScriptEngineTest {
protected:
    void TearDown() override {
        scripttest::ScriptEngineTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    scripttest::RecordingHost* MakeHost() override { return new BuiltinHost; }
    BuiltinHost& Host() { return *static_cast<BuiltinHost*>(host); }

    // Offers name(args...) to the enabled sets on a fresh hand-filled frame;
    // the arguments arrive as string values, as an output list gives them.
    int Call(const std::string& name, const Texts& args) {
        frame = CScriptFrame();
        CScriptValue callee;
        callee = name;
        frame.SetCalleeName(callee);
        for (const std::string& text : args) {
            CScriptValue value;
            value = text;
            frame.PushArgument(value);
        }
        return host->CallBuiltin(&frame);
    }
    // The frame's argument texts after the call.
    Texts Args() const {
        Texts texts;
        for (int i = 0; i < frame.GetArgumentCount(); i++)
            texts.push_back(frame.GetArgument(i).Text());
        return texts;
    }
    // The last error code reported, 0 when none.
    int LastError() { return Host().errors.empty() ? 0 : Host().errors.back(); }

    // Registers a picture of frames frames of width x height each, stacked
    // vertically, under name; its resource id.
    DWORD Picture(const std::string& name, int width, int height, int frames = 1) {
        std::filesystem::create_directories(m_folder);
        std::string path = m_folder + "/" + std::to_string(m_files++) + ".bmp";
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height * frames), 0x3366CC);
        imaging_test::Bytes bytes = imaging_test::MakeBmp(width, height * frames, 24, {}, pixels);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        DWORD id = engine->LoadImage(name.c_str(), 0, path.c_str(), 0xff00ff, 0);
        ImageInfo* info = id != 0 ? engine->GetImageRecord(id) : nullptr;
        if (info != nullptr) {
            info->wHeight = static_cast<WORD>(height);
            info->wFrames = static_cast<WORD>(frames);
        }
        return id;
    }

    Entity* EntityById(DWORD id) { return engine->GetObjectManager().GetEntity(id); }
    static DWORD IdOf(const std::string& text) { return static_cast<DWORD>(std::stoul(text)); }

    CScriptFrame frame;

private:
    std::string m_folder = (std::filesystem::temp_directory_path() /
                            ("qorv-builtins-" + std::to_string(::getpid()))).string();
    int m_files = 0;
};

} // namespace builtintest
