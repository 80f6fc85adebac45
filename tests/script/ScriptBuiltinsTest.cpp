// The core, creation and resource sets of the built-in functions on the
// headless engine: results, waits, started scripts, created entities, the
// resource folder, and the errors of each.

#include <gtest/gtest.h>

#include <string>

#include "engine/Entity.h"
#include "engine/EngineUtil.h"
#include "engine/Plane.h"
#include "engine/Sprite.h"
#include "engine/ResourceManager.h"
#include "tests/script/BuiltinTestSupport.h"

namespace {

using builtintest::Texts;

// Each test gets the engine and a BuiltinHost from the fixture; Call offers one name to the
// built-in sets on a frame filled by hand.
class ScriptBuiltinsTest : public builtintest::BuiltinTest {};

// The components are cut to eight bits and packed as r + g*256 + b*65536. So 300 becomes 300 & 255
// = 44, -1 becomes 255, and (0, 0, 255) gives 16711680. A fourth argument is ignored. All three
// names behave alike, and the result replaces every argument.
TEST_F(ScriptBuiltinsTest, ColoursCutEachComponentToEightBits) {
    struct Case {
        const char* name;
        Texts args;
        const char* colour;
    };
    const Case cases[] = {
        {"RGB", {"255", "0", "0"}, "255"},
        {"RGB", {"0", "0", "255"}, "16711680"},
        {"颜色", {"0", "255", "0"}, "65280"},
        {"红黄绿", {"300", "0", "0"}, "44"},
        {"RGB", {"-1", "-1", "-1"}, "16777215"},
        {"RGB", {"255", "255", "255", "extra"}, "16777215"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string("(") + c.args[0] + ")");
        EXPECT_EQ(Call(c.name, c.args), SCRIPT_NEXT);
        EXPECT_EQ(Args(), (Texts{c.colour}));
        // The packed colour comes back typed as unsigned, not as a string.
        EXPECT_EQ(frame.GetArgument(0).GetType(), kScriptUnsigned);
    }
    EXPECT_TRUE(Host().errors.empty());
}

// Each listed call is one argument short, or more. It returns SCRIPT_ERROR after reporting only
// kScriptErrArgs, and the frame keeps its arguments.
TEST_F(ScriptBuiltinsTest, TooFewArgumentsFailWithCodeOne) {
    const std::pair<const char*, Texts> cases[] = {
        {"等待", {}},          {"WAIT", {}},          {"RGB", {"1", "2"}},  {"触发脚本", {}},
        {"RUNSCRIPT", {}},     {"时间戳", {}},        {"播放音效", {}},     {"创建平面", {"100"}},
        {"创建图片", {}},      {"设置资源目录", {}}, {"动态加载", {}},
    };
    for (const auto& [name, args] : cases) {
        SCOPED_TRACE(name);
        // Clearing first lets each case compare the error list exactly.
        Host().errors.clear();
        EXPECT_EQ(Call(name, args), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{kScriptErrArgs});
        EXPECT_EQ(Args(), args) << "the arguments stay";
    }
}

// An unknown name returns SCRIPT_UNKNOWN with no error and untouched arguments, leaving the call
// to other handlers.
TEST_F(ScriptBuiltinsTest, UnknownNamesPassThroughEverySet) {
    EXPECT_EQ(Call("没有这个", {"1"}), SCRIPT_UNKNOWN);
    EXPECT_EQ(Args(), (Texts{"1"}));
    EXPECT_TRUE(Host().errors.empty());
}

// A host outside the engine answers the creation name with SCRIPT_UNKNOWN until EnableCreateSet.
// After that it answers, but fails with kScriptErrFailed because no engine is attached.
TEST_F(ScriptBuiltinsTest, SetsAnswerOnlyWhenEnabled) {
    // A host outside the engine enables nothing: only the core set answers.
    builtintest::BuiltinHost bare;
    CScriptFrame call;
    CScriptValue name;
    name = "创建平面";
    call.SetCalleeName(name);
    // These arguments are pushed as integers, not the strings that Call uses.
    call.PushArgument(CScriptValue(10));
    call.PushArgument(CScriptValue(10));
    EXPECT_EQ(bare.CallBuiltin(&call), SCRIPT_UNKNOWN);
    bare.EnableCreateSet();
    // Enabled, but without an engine the creation fails.
    EXPECT_EQ(bare.CallBuiltin(&call), SCRIPT_ERROR);
    EXPECT_EQ(bare.errors, std::vector<int>{kScriptErrFailed});
}

// Any arguments, three here, are replaced by exactly two integers, the width and the height.
TEST_F(ScriptBuiltinsTest, ScreenSizeReplacesAllArgumentsByTwo) {
    EXPECT_EQ(Call("获取当前屏幕大小", {"a", "b", "c"}), SCRIPT_NEXT);
    EXPECT_EQ(Args(), (Texts{std::to_string(kWidth), std::to_string(kHeight)}));
    EXPECT_EQ(frame.GetArgument(0).GetType(), kScriptInteger);
}

// The wait suspends the script with SCRIPT_WAIT. After 400 ms the probe has not run; by 600 ms it
// has, once, at least 500 ms after start. The probe sees "500" because the resumed frame keeps the
// wait's arguments.
TEST_F(ScriptBuiltinsTest, WaitResumesTheFrameLaterWithItsArguments) {
    ASSERT_EQ(Load("脚本开始 等一等(); 等待(500); 探针(); 脚本结束;"), 1);
    const DWORD start = GetClockMs();
    EXPECT_EQ(Run("等一等"), SCRIPT_WAIT);
    EXPECT_EQ(host->GetRunningCount(), 1);
    RunFor(400);
    EXPECT_TRUE(Host().probes.empty()) << "resumed too early";
    RunFor(200);
    ASSERT_EQ(Host().probes.size(), 1u) << Logs();
    EXPECT_EQ(Host().probes[0].args, (Texts{"500"}));
    EXPECT_GE(Host().probes[0].time - start, 500u);
    EXPECT_EQ(host->GetRunningCount(), 0);
}

// A negative duration reports kScriptErrFailed rather than waiting.
TEST_F(ScriptBuiltinsTest, AWaitOfANegativeTimeFails) {
    EXPECT_EQ(Call("WAIT", {"-5"}), SCRIPT_ERROR);
    EXPECT_EQ(LastError(), kScriptErrFailed);
}

// The first argument names the script and the rest become its inputs. 子 passes a, b out as b, a,
// so the probe sees "2", "1". Both names act alike, and the caller's frame keeps its arguments.
TEST_F(ScriptBuiltinsTest, RunScriptStartsTheNamedScriptWithTheOtherArguments) {
    ASSERT_EQ(Load("脚本开始 子(a, b); 传入 a, b; 传出 b, a; 函数 探针; 脚本结束;"), 1);
    for (const char* name : {"触发脚本", "RUNSCRIPT"}) {
        SCOPED_TRACE(name);
        Host().probes.clear();
        EXPECT_EQ(Call(name, {"子", "1", "2"}), SCRIPT_NEXT);
        ASSERT_EQ(Host().probes.size(), 1u) << Logs();
        EXPECT_EQ(Host().probes[0].script, "子");
        EXPECT_EQ(Host().probes[0].args, (Texts{"2", "1"}));
        EXPECT_EQ(Args(), (Texts{"子", "1", "2"})) << "the caller's arguments stay";
    }
    // A script that does not exist logs its own error; the caller goes on.
    EXPECT_EQ(Call("触发脚本", {"无此脚本"}), SCRIPT_NEXT);
    EXPECT_TRUE(Logged("无此脚本")) << Logs();
    EXPECT_TRUE(Host().errors.empty());
}

TEST_F(ScriptBuiltinsTest, TimeStampAndSoundAreAcceptedAsTheyAre) {
    // A '%' in the text is data, not a format.
    EXPECT_EQ(Call("时间戳", {"50%s%n"}), SCRIPT_NEXT);
    EXPECT_EQ(Args(), (Texts{"50%s%n"}));
    EXPECT_EQ(Call("播放音效", {"ding.wav"}), SCRIPT_NEXT);
    EXPECT_EQ(Args(), (Texts{"ding.wav"}));
    EXPECT_TRUE(Host().errors.empty());
}

// Omitted arguments default to fill 0xff00ff and layer 4. Each plane starts hidden at -100000, and
// its id comes back as one unsigned value.
TEST_F(ScriptBuiltinsTest, CreatePlaneMakesAHiddenPlaneWithItsDefaults) {
    struct Case {
        Texts args;
        int layer;
        DWORD back;
    };
    const Case cases[] = {
        {{"100", "50"}, 4, 0xff00ff},
        {{"100", "50", "255"}, 4, 255},
        {{"100", "50", "255", "0"}, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        ASSERT_EQ(Call("创建平面", c.args), SCRIPT_NEXT) << Logs();
        ASSERT_EQ(Args().size(), 1u);
        EXPECT_EQ(frame.GetArgument(0).GetType(), kScriptUnsigned);
        Entity* plane = EntityById(IdOf(Args()[0]));
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->GetKind(), static_cast<DWORD>(ENTITY_PLANE));
        EXPECT_EQ(plane->GetWidth(), 100);
        EXPECT_EQ(plane->GetHeight(), 50);
        EXPECT_EQ(plane->GetLayer(), c.layer);
        EXPECT_EQ(plane->GetX(), -100000);
        EXPECT_EQ(plane->GetCenterY(), -100000);
        EXPECT_EQ(plane->IsVisible(), 0);
        ASSERT_NE(Plane::GetRecord(plane), nullptr);
        EXPECT_EQ(Plane::GetRecord(plane)->dwFillColor, c.back);
    }
}

// Layers 5, 6 and -1, zero or negative sizes, and a 100000 square are all refused. The unchanged
// entity count shows that nothing is left half made.
TEST_F(ScriptBuiltinsTest, CreatePlaneRefusesSizesAndLayersTheEngineCannotMake) {
    const DWORD before = engine->GetObjectManager().GetEntityCount();
    const Texts cases[] = {
        {"100", "50", "255", "6"}, {"100", "50", "255", "5"}, {"100", "50", "255", "-1"},
        {"0", "50"},               {"100", "-3"},             {"100000", "100000"},
    };
    for (const Texts& args : cases) {
        SCOPED_TRACE(args[0] + "x" + args[1]);
        Host().errors.clear();
        EXPECT_EQ(Call("创建平面", args), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{kScriptErrFailed});
    }
    EXPECT_EQ(engine->GetObjectManager().GetEntityCount(), before);
}

// The picture stacks three 8x6 frames, so frame 2 starts at source y 2*6 = 12. The sprite keeps
// the frame's size and takes layer 1 here, or layer 4 when the layer is omitted.
TEST_F(ScriptBuiltinsTest, CreatePictureMakesASpriteOfTheNamedFrame) {
    ASSERT_NE(Picture("人物", 8, 6, 3), 0u);
    ASSERT_EQ(Call("创建图片", {"人物", "2", "1"}), SCRIPT_NEXT) << Logs();
    ASSERT_EQ(Args().size(), 1u);
    Entity* sprite = EntityById(IdOf(Args()[0]));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetKind(), static_cast<DWORD>(ENTITY_SPRITE));
    EXPECT_EQ(sprite->GetLayer(), 1);
    EXPECT_EQ(sprite->GetWidth(), 8);
    EXPECT_EQ(sprite->GetHeight(), 6);
    EXPECT_EQ(sprite->IsVisible(), 0);
    EXPECT_EQ(sprite->GetX(), -100000);
    ASSERT_NE(Sprite::GetRecord(sprite), nullptr);
    EXPECT_EQ(Sprite::GetRecord(sprite)->nSrcY, 12) << "the third frame";

    ASSERT_EQ(Call("创建图片", {"人物"}), SCRIPT_NEXT);
    EXPECT_EQ(EntityById(IdOf(Args()[0]))->GetLayer(), 4);
}

// An unknown picture, frame -1 and layers 6 and -2 all fail with kScriptErrFailed, and no entity
// is created.
TEST_F(ScriptBuiltinsTest, CreatePictureRefusesUnknownNamesFramesAndLayers) {
    ASSERT_NE(Picture("人物", 8, 6, 3), 0u);
    const DWORD before = engine->GetObjectManager().GetEntityCount();
    const Texts cases[] = {{"没有的图"}, {"人物", "-1"}, {"人物", "0", "6"}, {"人物", "0", "-2"}};
    for (const Texts& args : cases) {
        SCOPED_TRACE(args.back());
        Host().errors.clear();
        EXPECT_EQ(Call("创建图片", args), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{kScriptErrFailed});
    }
    EXPECT_EQ(engine->GetObjectManager().GetEntityCount(), before);
}

// Parent steps, roots, a drive path and too long a path are refused, and the base folder stays as
// it was. Accepted folders become the module folder, plus the text, plus a trailing backslash.
TEST_F(ScriptBuiltinsTest, ResourceFolderMustLieBelowTheProgramFolder) {
    const std::string before = ResourceManager::GetInstance()->GetBaseDir();
    const char* refused[] = {"..",          "a\\..\\..\\b", "../x",       "\\etc", "/etc",
                             "c:\\windows", "a/../b",       "图片\\..\\.."};
    for (const char* folder : refused) {
        SCOPED_TRACE(folder);
        Host().errors.clear();
        EXPECT_EQ(Call("设置资源目录", {folder}), SCRIPT_ERROR);
        EXPECT_EQ(Host().errors, std::vector<int>{kScriptErrFailed});
        EXPECT_EQ(ResourceManager::GetInstance()->GetBaseDir(), before);
    }
    // Too long a path: the resource manager keeps its folder.
    EXPECT_EQ(Call("设置资源目录", {std::string(5000, 'a')}), SCRIPT_ERROR);
    EXPECT_EQ(ResourceManager::GetInstance()->GetBaseDir(), before);

    // "..." is a name, and a GBK character whose trail byte is '\' is no
    // separator.
    for (const char* folder : {"res\\图片", "...", "a..b\\c", "\x95\x5c.."}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(Call("设置资源目录", {folder}), SCRIPT_NEXT) << Logs();
        EXPECT_EQ(ResourceManager::GetInstance()->GetBaseDir(), std::string(GetModuleFolder()) + folder + "\\");
    }
    // The resource manager is a single shared instance, so the base folder is restored for later
    // tests.
    ResourceManager::GetInstance()->SetBaseDir(before.c_str());
}

// Each name gets a nonzero image id. Loading a name again keeps its first id, and the arguments
// stay in the frame.
TEST_F(ScriptBuiltinsTest, DynamicLoadRegistersEachNameOnce) {
    ResourceManager* resources = ResourceManager::GetInstance();
    ASSERT_EQ(resources->FindImageIdByName("动态甲"), 0u);
    EXPECT_EQ(Call("动态加载", {"动态甲", "动态乙"}), SCRIPT_NEXT) << Logs();
    const DWORD first = resources->FindImageIdByName("动态甲");
    EXPECT_NE(first, 0u);
    EXPECT_NE(resources->FindImageIdByName("动态乙"), 0u);
    EXPECT_EQ(Args(), (Texts{"动态甲", "动态乙"}));
    EXPECT_EQ(Call("动态加载", {"动态甲"}), SCRIPT_NEXT);
    EXPECT_EQ(resources->FindImageIdByName("动态甲"), first);
}

} // namespace
