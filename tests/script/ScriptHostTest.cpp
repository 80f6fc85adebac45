// The script host on the headless engine: loading resources, starting
// scripts, serial and parallel calls with their results, waits, messages by
// frame id, the nesting bound, failures up a chain of callers, the statement
// budget, and the texts it shows through the engine.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineMessage.h"
#include "engine/NoticePanel.h"
#include "engine/ObjectManager.h"
#include "engine/ResourceManager.h"
#include "script/ScriptHost.h"
#include "tests/script/ScriptTestSupport.h"

namespace {

using scripttest::RecordingHost;
using scripttest::ScriptText;

// A host with two functions of the embedding program: 记录 keeps the
// caller's id and arguments, 停住 stops the run as the program may.
class HookHost : public RecordingHost {
public:
    // Dispatches on the callee's name; any name other than the two hooks falls through to the base
    // host, as 无此函数 and 未知 do in the tests below. Returning SCRIPT_NEXT lets the script go on to
    // its next statement.
    int CallGameFunction(CScriptFrame* frame) override {
        const std::string name = frame->GetCalleeName().GetText();
        if (name == "记录") {
            // A run that never ends by itself is stopped here.
            if (records.size() >= haltAfter)
                return SCRIPT_HALT;
            // The arguments arrive already evaluated and joined by commas, as the expected texts
            // such as "42,40" show.
            records.push_back(frame->JoinArguments().GetText());
            // Kept in step with records, so FrameIdsGrowByOneAndAreNeverReused can tell which
            // frame made each call.
            ids.push_back(frame->GetId());
            return SCRIPT_NEXT;
        }
        if (name == "停住")
            return SCRIPT_HALT;
        return CScriptHost::CallGameFunction(frame);
    }
    std::vector<std::string> records;
    std::vector<DWORD> ids;
    // How many 记录 calls are recorded before the hook halts the run.
    size_t haltAfter = SIZE_MAX;
};

// An engine that keeps the texts of the notices it shows.
class NoticeEngine : public GameBase {
public:
    // Keeps the text, then hands the notice to the base engine so it is still built and shown.
    int BuildNoticePanel(NoticeRecord* notice) override {
        notices.emplace_back(notice->text);
        return GameBase::BuildNoticePanel(notice);
    }
    std::vector<std::string> notices;
};

// Swaps in HookHost and NoticeEngine through the fixture's factory methods, so the engine makes
// and owns both; the static_casts in Hook() and Engine() hold only because of these two overrides.
class ScriptHostTest : public scripttest::ScriptEngineTest {
protected:
    RecordingHost* MakeHost() override { return new HookHost; }
    std::unique_ptr<GameBase> MakeEngine() override { return std::make_unique<NoticeEngine>(); }

    HookHost& Hook() { return static_cast<HookHost&>(*host); }
    NoticeEngine& Engine() { return static_cast<NoticeEngine&>(*engine); }
    std::vector<std::string>& Records() { return Hook().records; }

    // Delivers a message to the host as the engine does, by its control.
    int Deliver(DWORD msg, DWORD id) {
        // The frame id rides in the pointer-sized payload slot, widened through uintptr_t before
        // becoming a void*; the host's control id addresses the message to this host.
        EngineMessage message{msg, reinterpret_cast<void*>(static_cast<uintptr_t>(id)), host->GetControlId()};
        return host->OnMessage(&message);
    }
};

// ---- Loading.

struct LoadCase {
    const char* what;
    const char* text;
    // LoadScriptFile's return: blocks read, or -1 on failure.
    int result;
    // Scripts stored afterwards, which can be fewer than blocks read.
    int scripts;
};

TEST_F(ScriptHostTest, LoadingCountsTheBlocksAndKeepsWhatCameBeforeAFailure) {
    // Two blocks of the same name read 2 but store 1; in the two failing cases the load returns
    // -1, yet 甲, which came before the bad block, stays stored.
    const LoadCase cases[] = {
        {"empty text", "", 0, 0},
        {"no script in it", "只是一些文字;", 0, 0},
        {"two scripts", "脚本开始 甲(); 记录(1); 脚本结束;\r\n脚本开始 乙(a); 脚本结束;", 2, 2},
        {"same name twice", "脚本开始 甲(); 记录(1); 脚本结束; 脚本开始 甲(); 记录(2); 脚本结束;", 2, 1},
        {"second header without brackets", "脚本开始 甲(); 记录(1); 脚本结束; 脚本开始 乙; 脚本结束;", -1, 1},
        {"second does not compile", "脚本开始 甲(); 记录(1); 脚本结束; 脚本开始 乙(); x = 1 + ; 脚本结束;", -1, 1},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host per case, so no case sees scripts another one stored.
        RecordingHost fresh; // outside an engine
        EXPECT_EQ(fresh.LoadScriptFile(ScriptText(c.text), 0), c.result);
        EXPECT_EQ(fresh.GetScriptCount(), c.scripts);
        // Loading never starts a script, so no frame is live.
        EXPECT_EQ(fresh.GetRunningCount(), 0);
    }
}

TEST_F(ScriptHostTest, AnyBytesInAScriptTextAreLoadedWithoutHarm) {
    const char raw[] = "脚本开始 甲();\0\x01\xff\x81 记录(1); \x81脚本结束;\0脚本开始 乙(\0); 脚本结束\x81";
    RecordingHost fresh;
    // sizeof raw - 1 keeps the embedded NUL bytes and drops only the terminator; building from the
    // bare pointer would stop at the first NUL.
    const int result = fresh.LoadScriptFile(ScriptText(std::string(raw, sizeof raw - 1)), 0);
    // Only bounds are checked: a failure (-1) or a count up to the text's two headers, with at
    // most two scripts stored.
    EXPECT_GE(result, -1);
    EXPECT_LE(result, 2);
    EXPECT_LE(fresh.GetScriptCount(), 2);
}

TEST_F(ScriptHostTest, TheFirstScriptOfANameWins) {
    // The second 甲 counts as a block read even though it is not stored.
    ASSERT_EQ(Load("脚本开始 甲(); 记录(1); 脚本结束; 脚本开始 甲(); 记录(2); 脚本结束;"), 2);
    ASSERT_EQ(Load("脚本开始 甲(); 记录(3); 脚本结束;"), 1);
    // Neither the duplicate in the same load nor the one in the later load replaced the first 甲,
    // so only "1" is recorded.
    EXPECT_EQ(Run("甲"), SCRIPT_DONE);
    EXPECT_EQ(Records(), std::vector<std::string>{"1"});
}

TEST_F(ScriptHostTest, AFailedLoadLogsWhy) {
    EXPECT_EQ(Load("脚本开始 甲(); 脚本结束; 脚本开始 乙; 脚本结束;"), -1);
    EXPECT_EQ(Load("脚本开始 丙(); x = (1 + ; 脚本结束;"), -1);
    // Both -1 loads produced log text.
    EXPECT_FALSE(host->logs.empty());
    // 甲 preceded the failing header and survives; 乙 and 丙 are the failing blocks and are not
    // stored.
    EXPECT_NE(host->FindScript("甲"), nullptr);
    EXPECT_EQ(host->FindScript("乙"), nullptr);
    EXPECT_EQ(host->FindScript("丙"), nullptr);
}

// ---- Running.

TEST_F(ScriptHostTest, RunningAScriptPassesItsArgumentsAndFreesItsFrame) {
    ASSERT_EQ(Load("脚本开始 甲(a, b); x = a + b; 记录(x, b); 脚本结束;"), 1);
    EXPECT_EQ(Run("甲", "2, 40"), SCRIPT_DONE);
    // 2 + 40 gives x = 42, and b is still 40.
    EXPECT_EQ(Records(), std::vector<std::string>{"42,40"});
    EXPECT_EQ(host->GetRunningCount(), 0);
}

TEST_F(ScriptHostTest, AMissingScriptIsLoggedByName) {
    EXPECT_EQ(Run("无此脚本"), SCRIPT_ERROR);
    ASSERT_EQ(host->logs.size(), 1u);
    // The whole text is compared, markup included.
    EXPECT_EQ(host->logs[0], "<break;break;>   脚本运行错误,无此脚本不存在!<break;break>");
    EXPECT_EQ(host->GetRunningCount(), 0);
}

TEST_F(ScriptHostTest, AnUnknownFunctionNamesBothTheScriptAndTheFunction) {
    ASSERT_EQ(Load("脚本开始 甲(); 无此函数(1); 记录(); 脚本结束;"), 1);
    EXPECT_EQ(Run("甲"), SCRIPT_ERROR);
    ASSERT_EQ(host->logs.size(), 1u) << Logs();
    EXPECT_EQ(host->logs[0], "<color=255>脚本<rgb=0,0,255;>甲<rgb=255,255,255>调用了一个不支持的函数"
                             "<rgb=0,255,0>无此函数");
    // 记录 after the failing call never runs.
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(host->GetRunningCount(), 0) << "a failed frame is freed";
}

TEST_F(ScriptHostTest, AnExecutionErrorIsLoggedOnceAndTheFrameFreed) {
    ASSERT_EQ(Load("脚本开始 甲(); 运算 +; 脚本结束;"), 1);
    EXPECT_EQ(Run("甲"), SCRIPT_ERROR);
    ASSERT_EQ(host->logs.size(), 1u) << Logs();
    // rfind(..., 0) == 0 tests that the log starts with this text; what follows the comma is not
    // checked.
    EXPECT_EQ(host->logs[0].rfind("运算传入参数不能小于2,", 0), 0u) << Logs();
    EXPECT_EQ(host->GetRunningCount(), 0);
}

TEST_F(ScriptHostTest, FrameIdsGrowByOneAndAreNeverReused) {
    ASSERT_EQ(Load("脚本开始 乙(); 记录(); 脚本结束; 脚本开始 甲(); 记录(); 乙(); 记录(); 脚本结束;"), 2);
    EXPECT_EQ(Run("甲"), SCRIPT_DONE);
    EXPECT_EQ(Run("乙"), SCRIPT_DONE);
    EXPECT_EQ(Run("甲"), SCRIPT_DONE);
    // 甲 is frame 1 and its serial call to 乙 frame 2, then 甲 records again as 1; 乙 alone is 3; the
    // second 甲 is 4 with its 乙 at 5. No id comes back after its frame ends.
    EXPECT_EQ(Hook().ids, (std::vector<DWORD>{1, 2, 1, 3, 4, 5, 4}));
}

// ---- Serial calls.

TEST_F(ScriptHostTest, ASerialCallHandsItsResultsToTheCallerAsArguments) {
    ASSERT_EQ(Load("脚本开始 双倍(x); y = x * 2; 传出 y, \"a,b\"; 脚本结束;\r\n"
                   "脚本开始 主(n); 双倍(n); 记录(); 脚本结束;"),
              2);
    // 双倍 gets x = 21 and passes out 42 and "a,b"; 主's 记录 is written with no arguments, so
    // everything it records comes from those results.
    EXPECT_EQ(Run("主", "21"), SCRIPT_DONE);
    // The results are joined and split again: a comma inside one makes two.
    EXPECT_EQ(Records(), std::vector<std::string>{"42,a,b"});
    EXPECT_EQ(host->GetRunningCount(), 0);
}

TEST_F(ScriptHostTest, ACalleeThatWaitsSuspendsItsCallerUntilItEnds) {
    ASSERT_EQ(Load("脚本开始 慢(x); 等待(300); 传出 x; 脚本结束;\r\n"
                   "脚本开始 主(); 记录(0); 慢(7); 记录(); 脚本结束;"),
              2);
    // The callee's 等待 suspends the whole chain: Run returns SCRIPT_WAIT with both frames alive.
    EXPECT_EQ(Run("主"), SCRIPT_WAIT);
    EXPECT_EQ(host->GetRunningCount(), 2);
    // 100 ms into the 300 ms wait only 记录(0) has run; after 300 ms more 慢 has passed 7 to 主 and
    // both frames have ended.
    RunFor(100);
    EXPECT_EQ(Records(), std::vector<std::string>{"0"});
    RunFor(300);
    EXPECT_EQ(Records(), (std::vector<std::string>{"0", "7"}));
    EXPECT_EQ(host->GetRunningCount(), 0);
    EXPECT_TRUE(host->logs.empty()) << Logs();
}

TEST_F(ScriptHostTest, RecursionEndsWithABrokenSerialCallInsteadOfOverflowing) {
    ASSERT_EQ(Load("脚本开始 深(); 深(); 脚本结束;"), 1);
    // 深 calls itself until the nesting bound breaks a serial call; a single log names 深 and every
    // frame of the chain is freed.
    EXPECT_EQ(Run("深"), SCRIPT_ERROR);
    ASSERT_EQ(host->logs.size(), 1u) << Logs();
    EXPECT_EQ(host->logs[0], "<color=255>调用脚本<rgb=0,0,255;>深<rgb=255,255,255>失败,串行调用被打断!");
    EXPECT_EQ(host->GetRunningCount(), 0);
    // Frames started from inside a running script count as nesting too.
    ASSERT_EQ(Load("脚本开始 触发(); 触发脚本(触发); 脚本结束;"), 1);
    // The outer run still ends normally; the failed nested start shows only in the log.
    EXPECT_EQ(Run("触发"), SCRIPT_DONE);
    EXPECT_TRUE(Logged("<color=255>调用脚本<rgb=0,0,255;>触发<rgb=255,255,255>失败,串行调用被打断!")) << Logs();
    EXPECT_EQ(host->GetRunningCount(), 0);
}

TEST_F(ScriptHostTest, ACalleeThatFailsAfterAWaitFailsEveryCallerWaitingForIt) {
    ASSERT_EQ(Load("脚本开始 坏(); 等待(10); 未知(); 脚本结束;\r\n"
                   "脚本开始 中(); 坏(); 记录(中); 脚本结束;\r\n"
                   "脚本开始 外(); 中(); 记录(外); 脚本结束;"),
              3);
    // 坏 waits 10 ms, so the run returns SCRIPT_WAIT with three frames; when the wait ends 未知 fails
    // 坏, the failure passes to 中 and then 外, none of their 记录 calls run and all three frames are
    // freed.
    EXPECT_EQ(Run("外"), SCRIPT_WAIT);
    EXPECT_EQ(host->GetRunningCount(), 3);
    RunFor(50);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(host->GetRunningCount(), 0);
    const std::vector<std::string> expected = {
        "<color=255>脚本<rgb=0,0,255;>坏<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>未知",
        "<color=255>调用脚本<rgb=0,0,255;>中<rgb=255,255,255>失败,串行调用被打断!",
        "<color=255>调用脚本<rgb=0,0,255;>外<rgb=255,255,255>失败,串行调用被打断!",
    };
    // One log per frame, in order from the innermost outward.
    EXPECT_EQ(host->logs, expected);
}

TEST_F(ScriptHostTest, ACalleeThatFailsAtOnceFailsItsCaller) {
    ASSERT_EQ(Load("脚本开始 坏(); 未知(); 脚本结束; 脚本开始 主(); 坏(); 记录(); 脚本结束;"), 2);
    EXPECT_EQ(Run("主"), SCRIPT_ERROR);
    EXPECT_TRUE(Records().empty());
    // Unlike the waiting chain, a failure at once logs only the callee's text, with no broken-call
    // line for 主.
    EXPECT_EQ(host->logs.size(), 1u) << Logs();
    EXPECT_EQ(host->GetRunningCount(), 0);
}

// ---- Parallel starts.

TEST_F(ScriptHostTest, AParallelCallStartsOnTheNextDispatchAndItsResultsAreDropped) {
    ASSERT_EQ(Load("脚本开始 旁(x); 记录(x); 传出 \"丢\"; 脚本结束;\r\n"
                   "脚本开始 主(); 并行; 旁(5); 记录(\"后\"); 等待(20); 记录(); 脚本结束;"),
              2);
    // After 并行 the call 旁(5) is only queued: 主 goes on to 记录("后") and into its wait, and the count
    // of 2 includes the queued frame.
    EXPECT_EQ(Run("主"), SCRIPT_WAIT);
    EXPECT_EQ(Records(), std::vector<std::string>{"后"});
    EXPECT_EQ(host->GetRunningCount(), 2);
    // The pump delivers the start: 旁 records 5 and ends, and its result "丢" goes nowhere.
    Pump();
    EXPECT_EQ(Records(), (std::vector<std::string>{"后", "5"}));
    EXPECT_EQ(host->GetRunningCount(), 1);
    RunFor(40);
    // 主's 记录() with no arguments records "20", which comes from the 等待(20) before it, not from 旁.
    EXPECT_EQ(Records(), (std::vector<std::string>{"后", "5", "20"}));
    EXPECT_EQ(host->GetRunningCount(), 0);
}

// A script that starts itself in parallel runs once per pump: the pump
// delivers what was queued when it began, so the interface thread goes on.
TEST_F(ScriptHostTest, AScriptThatStartsItselfInParallelRunsOncePerPump) {
    Hook().haltAfter = 100; // else a pump that never returns hangs the test
    ASSERT_EQ(Load("脚本开始 链(); 记录(); 并行; 链(); 脚本结束;"), 1);
    // The run may end or wait; only an error is ruled out. It records once and queues the next
    // start.
    EXPECT_NE(Run("链"), SCRIPT_ERROR);
    EXPECT_EQ(Records().size(), 1u);
    // Each pump adds exactly one record, since a start queued during a pump is left for the
    // following one.
    for (size_t pump = 1; pump <= 3; ++pump) {
        Pump();
        EXPECT_EQ(Records().size(), 1u + pump);
    }
    EXPECT_EQ(engine->GetObjectManager().GetMessageCount(), 1u); // the next start waits for the next pump
}

// ---- Messages.

TEST_F(ScriptHostTest, MessagesForFramesThatAreGoneOrBusyAreIgnored) {
    ASSERT_EQ(Load("脚本开始 慢(); 等待(100); 记录(慢); 脚本结束;\r\n"
                   "脚本开始 主(); 慢(); 记录(主); 脚本结束;"),
              2);
    // No such frame yet: ignored, nothing to free.
    EXPECT_EQ(Deliver(kScriptMsgResume, 77), 0);
    EXPECT_EQ(Deliver(kScriptMsgStart, 77), 0);
    EXPECT_EQ(Run("主"), SCRIPT_WAIT); // 主 is frame 1, 慢 frame 2
    // The caller goes on only when its callee ends, whatever arrives.
    EXPECT_EQ(Deliver(kScriptMsgResume, 1), 0);
    EXPECT_TRUE(Records().empty());
    RunFor(150);
    // 慢 records after its 100 ms wait, and only then does 主 go on.
    EXPECT_EQ(Records(), (std::vector<std::string>{"慢", "主"}));
    // Both ended: their ids are never touched again.
    EXPECT_EQ(Deliver(kScriptMsgResume, 1), 0);
    EXPECT_EQ(Deliver(kScriptMsgResume, 2), 0);
    EXPECT_EQ(Records().size(), 2u);
    // Other messages are not the host's.
    EXPECT_EQ(Deliver(500, 1), 1);
}

TEST_F(ScriptHostTest, LogTextsBecomeEngineNotices) {
    // Log queues a notice on the engine instead of showing it; the pump builds the panel and
    // empties the queue.
    host->Log("一条<color=255>提示");
    ASSERT_EQ(Engine().GetObjectManager().GetMessageCount(), 1u);
    Pump();
    EXPECT_EQ(Engine().notices, std::vector<std::string>{"一条<color=255>提示"});
    EXPECT_EQ(Engine().GetObjectManager().GetMessageCount(), 0u);
}

struct ErrorCase {
    int code;
    const char* text;
};

TEST_F(ScriptHostTest, ReportErrorFormatsTheTextOfItsCode) {
    // A frame loaded on its own supplies the script name 甲 and, through SetCalleeName, the
    // function name 乙 that the texts embed.
    CScriptFrame frame;
    ASSERT_TRUE(frame.Load(ScriptText("脚本开始 甲();\r\n脚本结束;\r\n")));
    frame.SetCalleeName(ScriptText("乙"));
    const ErrorCase cases[] = {
        {kScriptErrArgs, "<color=255>脚本<rgb=0,0,255;>甲<rgb=255,255,255>调用函数<rgb=0,255,0>乙<rgb=255,255,255>参数不足!"},
        {kScriptErrFailed, "<color=255>脚本<rgb=0,0,255;>甲<rgb=255,255,255>调用函数<rgb=0,255,0>乙<rgb=255,255,255>失败!"},
        {kScriptErrWord, "<color=255>脚本<rgb=0,0,255;>甲<rgb=255,255,255>调用函数<rgb=0,255,0>乙"
                         "<rgb=255,255,255>失败,参数不合法!"},
        {kScriptErrBroken, "<color=255>调用脚本<rgb=0,0,255;>甲<rgb=255,255,255>失败,串行调用被打断!"},
    };
    for (const ErrorCase& c : cases) {
        host->logs.clear();
        // Every code returns SCRIPT_ERROR, and each known one logs one text with both names filled
        // in.
        EXPECT_EQ(host->ReportError(&frame, c.code), SCRIPT_ERROR);
        EXPECT_EQ(host->logs, std::vector<std::string>{c.text}) << c.code;
    }
    host->logs.clear();
    // A code outside the table still returns SCRIPT_ERROR.
    EXPECT_EQ(host->ReportError(&frame, 5), SCRIPT_ERROR);
    EXPECT_TRUE(host->logs.empty()) << "no text for other codes";
}

// ---- The statement budget.

TEST_F(ScriptHostTest, TheStepBudgetHaltsARunAndLeavesTheFrameWhereItWas) {
    ASSERT_EQ(Load("脚本开始 环(); i = 0; 当 (1 == 1) { i = i + 1; } 脚本结束;\r\n"
                   "脚本开始 主(); 环(); 记录(); 脚本结束;\r\n"
                   "脚本开始 短(); 记录(1); 脚本结束;"),
              3);
    host->SetStepBudget(200);
    // With a budget of 200 statements the endless loop in 环 is halted, not failed: its frame stays
    // alive as frame 1.
    EXPECT_EQ(Run("环"), SCRIPT_HALT);
    EXPECT_EQ(host->GetRunningCount(), 1);
    CScriptFrame* frame = host->FindLiveFrame(1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(host->RunFrame(frame), SCRIPT_HALT) << "a new run has a new budget";
    EXPECT_NE(host->FindLiveFrame(1), nullptr);
    // A serial callee that runs out halts its caller too.
    EXPECT_EQ(Run("主"), SCRIPT_HALT);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(host->GetRunningCount(), 3);
    // Within the budget a script ends normally.
    EXPECT_EQ(Run("短"), SCRIPT_DONE);
    EXPECT_EQ(Records(), std::vector<std::string>{"1"});
    // The program's own halt stops the run at once.
    ASSERT_EQ(Load("脚本开始 停(); 停住(); 记录(2); 脚本结束;"), 1);
    host->SetStepBudget(0);
    // 记录(2) after 停住 never runs, so only the "1" from 短 is recorded.
    EXPECT_EQ(Run("停"), SCRIPT_HALT);
    EXPECT_EQ(Records(), std::vector<std::string>{"1"});
}

// ---- Through the engine.

TEST_F(ScriptHostTest, ScriptResourcesReachTheHostAndThePanelCountsThem) {
    ResourceManager* resources = ResourceManager::GetInstance();
    ASSERT_EQ(resources->GetScriptHost(), host);
    std::string folder = (std::filesystem::temp_directory_path() / "qorv-script-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so folder then names the real directory.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    {
        std::ofstream out(folder + "/logic.zqs", std::ios::binary);
        out << "脚本开始 甲(); 等待(1000); 脚本结束;\r\n脚本开始 乙(); 脚本结束;\r\n";
    }
    const std::string previousBase = resources->GetBaseDir();
    ASSERT_TRUE(resources->SetBaseDir((folder + "/").c_str()));
    const DWORD id = resources->Register("logic.zqs", nullptr, ".script", 1, 1);
    // The base directory is switched only around Register and the folder removed right after, so
    // the script text must already be read by then; the count of 2 below confirms it.
    resources->SetBaseDir(previousBase.c_str());
    std::filesystem::remove_all(folder);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(host->GetScriptCount(), 2);

    // 甲's 1000 ms wait leaves one script running while two are loaded.
    EXPECT_EQ(Run("甲"), SCRIPT_WAIT);
    engine->ShowSystemPanel();
    ASSERT_FALSE(Engine().notices.empty());
    const std::string& panel = Engine().notices.back();
    const size_t loaded = panel.find("加载脚本：");
    const size_t running = panel.find("运行脚本：");
    ASSERT_NE(loaded, std::string::npos);
    ASSERT_NE(running, std::string::npos);
    // The panel text is cut at the running label, so 2 is looked for only in the loaded part and 1
    // only in the running part.
    EXPECT_NE(panel.substr(loaded, running - loaded).find(">2<color="), std::string::npos) << panel;
    EXPECT_NE(panel.substr(running).find(">1<color="), std::string::npos) << panel;
}

// ---- The installed factory.

TEST(ScriptHostInstall, TheFactoryMakesAScriptHostThatUnregistersWhenItGoes) {
    const ScriptHostFactory previous = GetScriptHostFactory();
    InstallScriptHost();
    ASSERT_NE(GetScriptHostFactory(), nullptr);
    ScriptHostApi* made = GetScriptHostFactory()();
    // The previous factory is put back right after one host is made, so later tests keep theirs.
    SetScriptHostFactory(previous);
    ASSERT_NE(dynamic_cast<CScriptHost*>(made), nullptr);
    ResourceManager::GetInstance()->SetScriptHost(made);
    delete made;
    // Registering the made host and then deleting it leaves the resource manager with no host.
    EXPECT_EQ(ResourceManager::GetInstance()->GetScriptHost(), nullptr);
}

} // namespace
