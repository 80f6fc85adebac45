// Statement execution of script frames on compiled text written by hand: the
// lines a compiler emits (indentation, ';' and CR LF) with a header and an
// end. A 函数 statement is answered here by recording the callee and its
// arguments, so that a test sees which blocks ran and with what values.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "script/ScriptFrame.h"
#include "script/ScriptHost.h"

namespace {

// Drives CScriptFrame one ExecuteStatement call at a time through compiled script text, built by
// hand or by CScriptHost's compiler, and checks the statuses, call records, arguments, locals and
// error texts it leaves. Compiled wraps statement lines in a header line and an end line, and Text
// turns the result into the CScriptValue that Load takes. RunFrame logs each SCRIPT_CALL and stops
// on the first status other than SCRIPT_NEXT. The fixture keeps one frame and one globals map for
// a whole test, so each case calls Load again, which clears the earlier run, then SetGlobals and
// ParseArgumentList. kIndent is the seven-space indent put before every statement.
const char kIndent[] = "       ";

// Each line becomes kIndent + line + ";\r\n". For example, {"传出 1"} with the default header gives
// "脚本开始 t();\r\n       传出 1;\r\n脚本结束;\r\n". The error anchors and the position searches below
// depend on this exact layout.
std::string Compiled(const std::vector<std::string>& lines, const std::string& header = "脚本开始 t();") {
    std::string text = header + "\r\n";
    for (const std::string& line : lines)
        text += kIndent + line + ";\r\n";
    return text + "脚本结束;\r\n";
}

// Builds a value by assignment from std::string, because Load, globals and SetVariable all take
// CScriptValue.
CScriptValue Text(const std::string& text) {
    CScriptValue value;
    value = text;
    return value;
}

// status holds the first status that is neither SCRIPT_NEXT nor SCRIPT_CALL, or -1 when the budget
// ran out first.
struct Trace {
    int status = 0;
    std::vector<std::string> calls; // "name(arguments)" per 函数 statement
};

// Executes statements until the frame stops for something other than a
// call; a budget keeps a wrong loop from hanging the test.
Trace RunFrame(CScriptFrame& frame, int budget = 10000) {
    Trace run;
    for (int i = 0; i < budget; ++i) {
        int status = frame.ExecuteStatement();
        // A call uses up budget like any other statement, and the frame is driven again at once,
        // so no callee ever returns a value into the frame.
        if (status == SCRIPT_CALL) {
            // The record is the callee name followed by JoinArguments in parentheses, for example
            // "记录(0,1)" after "传出 i,j".
            run.calls.push_back(frame.GetCalleeName().GetText() + "(" + frame.JoinArguments().GetText() + ")");
            continue;
        }
        if (status != SCRIPT_NEXT) {
            run.status = status;
            return run;
        }
    }
    // -1 marks a budget that ran out, and it never equals SCRIPT_DONE, so a loop that never ends
    // fails the tests that expect completion.
    run.status = -1;
    return run;
}

class ScriptFrameTest : public ::testing::Test {
protected:
    // Loads lines as a script "t" with the given arguments.
    void Load(const std::vector<std::string>& lines, const std::string& args = "") {
        // The default header declares "t" with no parameters, so only 传入 statements read the
        // arguments.
        LoadText(Compiled(lines), args);
    }
    void LoadText(const std::string& text, const std::string& args = "") {
        // The error text is streamed so that a failed Load shows the frame's own reason.
        ASSERT_TRUE(frame.Load(Text(text))) << frame.GetErrorText();
        // Pointing the frame at the fixture's map lets 全局变量 statements write where the tests can
        // read them back.
        frame.SetGlobals(&globals);
        // Fills the argument list that header parameters and 传入 read. For example, "1,2" gives two
        // arguments.
        frame.ParseArgumentList(args);
    }
    // Collects the text of every argument in order, so a test can compare the whole list at once.
    std::vector<std::string> Arguments() const {
        std::vector<std::string> texts;
        for (int i = 0; i < frame.GetArgumentCount(); ++i)
            texts.push_back(frame.GetArgument(i).GetText());
        return texts;
    }
    std::string Local(const std::string& name) const {
        auto it = frame.GetLocals().find(name);
        return it == frame.GetLocals().end() ? "<none>" : it->second.GetText();
    }

    ScriptVariables globals;
    CScriptFrame frame;
};

// ---- Operations.

TEST_F(ScriptFrameTest, OperationsFollowTheTypeModeAndNeverTrap) {
    // Each case runs a type word, pushes a and b with 传出, applies op with 运算, and expects one
    // argument with the given text and type.
    struct Case {
        const char* mode;
        const char* a;
        const char* b;
        const char* op;
        const char* result;
        BYTE type;
    };
    // Integer results wrap and truncate toward zero: -7/2 gives -3, -7%3 gives -1, 2147483647+1
    // gives -2147483648 and 65536*65536 gives 0. A zero divisor and INT_MIN by -1 give 0 or
    // INT_MIN rather than a trap. The & and | operators give unsigned values, so -1|0 gives
    // 4294967295.
    const Case cases[] = {
        {"整数", "3.7", "1", "+", "4", kScriptInteger},
        {"默认类型", "3.7", "1", "+", "4.700000", kScriptFloat},
        {"默认类型", "1.5", "1.2", ">", "FALSE", kScriptBoolean},
        {"默认类型", "1.5", "1.2", "<", "FALSE", kScriptBoolean},
        {"默认类型", "1.5", "1.2", ">=", "TRUE", kScriptBoolean},
        {"默认类型", "2", "2", "<=", "TRUE", kScriptBoolean},
        {"默认类型", "abc", "abc", "==", "TRUE", kScriptBoolean},
        {"默认类型", "abc", "abd", "!=", "TRUE", kScriptBoolean},
        {"默认类型", "abc", "b", "-", "b", kScriptString},
        {"默认类型", "7", "2", "*", "14", kScriptInteger},
        {"默认类型", "-7", "2", "/", "-3", kScriptInteger},
        {"默认类型", "-7", "3", "%", "-1", kScriptInteger},
        {"默认类型", "7", "0", "%", "0", kScriptInteger},
        {"默认类型", "7", "0", "/", "0", kScriptInteger},
        {"默认类型", "-2147483648", "-1", "%", "0", kScriptInteger},
        {"默认类型", "-2147483648", "-1", "/", "-2147483648", kScriptInteger},
        {"默认类型", "2147483647", "1", "+", "-2147483648", kScriptInteger},
        {"默认类型", "-2147483648", "1", "-", "2147483647", kScriptInteger},
        {"默认类型", "65536", "65536", "*", "0", kScriptInteger},
        {"默认类型", "6", "3", "&", "2", kScriptUnsigned},
        {"默认类型", "-1", "0", "|", "4294967295", kScriptUnsigned},
        {"默认类型", "TRUE", "0", "&&", "FALSE", kScriptBoolean},
        {"默认类型", "0", "TRUE", "||", "TRUE", kScriptBoolean},
        {"字符", "3", "4", "+", "34", kScriptString},
        {"小数", "1", "4", "/", "0.250000", kScriptFloat},
        {"句柄", "1", "2", "+", "3", kScriptInteger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.a + " " + c.op + " " + c.b);
        // After the run the argument list holds only the result, which the assertion on the count
        // relies on.
        Load({c.mode, std::string("传出 ") + c.a + "," + c.b, std::string("运算 ") + c.op});
        EXPECT_EQ(RunFrame(frame).status, SCRIPT_DONE) << frame.GetErrorText();
        ASSERT_EQ(frame.GetArgumentCount(), 1);
        EXPECT_EQ(frame.GetArgument(0).GetText(), c.result);
        // The type is checked as well as the text, because text such as "4" could belong to an
        // integer or a string.
        EXPECT_EQ(frame.GetArgument(0).GetType(), c.type);
    }
}

TEST_F(ScriptFrameTest, TypeWordsSetTheModeAndParallelCounts) {
    // Each case first sets 整数 (mode 1), so the 默认类型 case shows that the word sets the mode back to
    // 0.
    const std::pair<const char*, DWORD> words[] = {
        {"整数", 1}, {"句柄", 2}, {"小数", 3}, {"字符", 4}, {"默认类型", 0}};
    for (const auto& [word, mode] : words) {
        Load({"整数", word});
        RunFrame(frame);
        EXPECT_EQ(frame.GetTypeMode(), mode) << word;
    }
    // Two 并行 statements give a count of 2, so each one adds to the count instead of setting it.
    Load({"并行", "并行"});
    RunFrame(frame);
    EXPECT_EQ(frame.GetParallelCount(), 2u);
}

// ---- Error texts.

TEST_F(ScriptFrameTest, ErrorsStopTheFrameWithTheirText) {
    // lines are the statements, args are passed to ParseArgumentList, and message is the expected
    // prefix of the error text.
    struct Case {
        std::vector<std::string> lines;
        const char* args;
        const char* message;
        // The message ends with the compiled text from the first place of
        // this anchor; empty when it takes no text.
        const char* anchor;
    };
    // Thirteen nested '{' statements are enough to raise the nesting error.
    std::vector<std::string> deep(13, "{");
    const Case cases[] = {
        {{"乱码 x"}, "", "脚本调用了一个无法识别的符号:乱码!", ""},
        {{"全局变量 g = 1", "全局变量 g = 2"}, "", "脚本t全局变量g重复定义!", ""},
        {{"传入 a,b"}, "1", "t:GetParamValue错误,传入参数不足!", ""},
        {{"传入 a,,b"}, "1,2,3", "传入：接受参数名不能为空!", ""},
        {{"传入 ,a"}, "1,2", "传入：接受参数名不能为空!", ""},
        {{"解释器 1.5"}, "", "脚本版本号过高,请换用更高级的脚本解释器!", ""},
        {{"传出 1", "运算 +"}, "", "运算传入参数不能小于2,", "+;"},
        {{"传出 1,2", "运算 ^"}, "", "无法匹配的运算操作符^!", ""},
        {{"传出 FALSE", "传入 c", "如果 c", "{", "函数 A"}, "", "条件句括号匹配错误!", "\r\n       {;"},
        {{"传出 TRUE", "否则", "{", "函数 A"}, "", "条件句Else括号匹配错误!", "\r\n       {;"},
        {{"否则", "{", "}"}, "", "Else语法错误，缺乏前置条件", "\r\n       {;"},
        {{"%WhileStart%", "传出 FALSE", "传入 c", "当 c", "函数 A"}, "", "While条件句括号匹配错误!", "\r\n       函数 A;"},
        {{"%ForStart%", "%ForBeGin%", "传出 FALSE", "传入 c", "%ForIF% c", "函数 A"}, "", "条件句括号匹配错误!",
         "\r\n       函数 A;"},
        {{"{", "跳出", "}"}, "", "跳出失败!", "\r\n       };"},
        {{"}"}, "", "右括号匹配错误!少了一个左括号,大哥!", ""},
        {deep, "", "段落嵌套过多!", ""},
        {{"匹配 ", "匹配完毕"}, "", "匹配语句不能匹配空.", ""},
        {{"匹配 1", "标记 1"}, "", "匹配错误，没有正确的结束语.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Load(c.lines, c.args);
        // Every case must stop with SCRIPT_ERROR instead of running on to SCRIPT_DONE.
        EXPECT_EQ(RunFrame(frame).status, SCRIPT_ERROR);
        std::string expected = c.message;
        // The anchor's first place in the text starts the appended tail. For example, "\r\n
        // {;" makes the expected text the message followed by "\r\n       {;\r\n       函数
        // A;\r\n脚本结束;\r\n".
        if (*c.anchor != '\0') {
            const std::string& text = frame.GetText().Text();
            size_t at = text.find(c.anchor);
            ASSERT_NE(at, std::string::npos);
            expected += text.substr(at);
        }
        EXPECT_EQ(frame.GetErrorText(), expected);
    }
}

// ---- Conditions.

TEST_F(ScriptFrameTest, IfElseRunsOneBlock) {
    // A block that ran leaves "TRUE" for 否则, which takes it; a skipped
    // 如果 leaves its condition's value.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"TRUE", {"A(TRUE)", "end()"}},
        {"1", {"A(1)", "end()"}},
        {"FALSE", {"B()", "end(TRUE)"}},
        {"0", {"B()", "end(TRUE)"}},
        {"yes", {"B()", "end(TRUE)"}},
    };
    // x is pushed and bound to 缓存0 for 如果. Only "TRUE" and "1" take the 如果 block, and "yes" goes
    // to 否则 as FALSE and 0 do.
    for (const auto& [x, calls] : cases) {
        Load({std::string("传出 ") + x, "传入 缓存0", "如果 缓存0", "{", "函数 A", "}", "否则", "{", "函数 B", "}",
              "函数 end"});
        Trace run = RunFrame(frame);
        EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
        EXPECT_EQ(run.calls, calls) << x;
        // A depth of 0 shows that every block entered or skipped was also left.
        EXPECT_EQ(frame.GetBlockDepth(), 0);
    }
}

// With x TRUE and y TRUE, both A and B run. C runs only when y is FALSE, so 否则 follows the result
// of 或者 alone.
TEST_F(ScriptFrameTest, OrDoesNotLookAtTheEarlierCondition) {
    struct Case {
        const char* x;
        const char* y;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"TRUE", "TRUE", {"A", "B"}},
        {"TRUE", "FALSE", {"A", "C"}},
        {"FALSE", "TRUE", {"B"}},
        {"FALSE", "FALSE", {"C"}},
    };
    for (const Case& c : cases) {
        Load({std::string("传出 ") + c.x, "传入 缓存0", "如果 缓存0", "{", "函数 A", "}",
              std::string("传出 ") + c.y, "传入 缓存0", "或者 缓存0", "{", "函数 B", "}",
              "否则", "{", "函数 C", "}"});
        Trace run = RunFrame(frame);
        EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
        std::vector<std::string> ran;
        for (const std::string& call : run.calls)
            ran.push_back(call.substr(0, 1));
        EXPECT_EQ(ran, c.ran) << c.x << " " << c.y;
        EXPECT_EQ(frame.GetBlockDepth(), 0);
    }
}

TEST_F(ScriptFrameTest, SkippedBlocksStepOverGbkTrailBytesQuotesAndLoops) {
    // "\x81\x7D" and "\x81\x7B" are GBK characters whose trail bytes are '}'
    // and '{'; a quoted brace and a whole loop (whose body has no '{') are
    // inside the skipped block too.
    Load({"传出 FALSE", "传入 c", "如果 c", "{", "传出 \x81\x7D\x81\x7B,\"}\"", "函数 A",
          "%WhileStart%", "传出 TRUE", "传入 d", "当 d", "函数 B", "}", "函数 C", "}", "函数 end"});
    Trace run = RunFrame(frame);
    EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
    // Only end runs, so nothing inside the skipped block executed, and the 当 loop's '}' did not
    // end the skipping early.
    EXPECT_EQ(run.calls, std::vector<std::string>({"end(FALSE)"}));
    EXPECT_EQ(frame.GetBlockDepth(), 0);
}

// ---- Loops.

// 当 (i < n) { 记录(i); i = i + 1; } as the compiler writes it.
std::vector<std::string> WhileLoop(const std::string& i, const std::string& n, const std::vector<std::string>& body) {
    // The head pushes i and n, compares them with <, binds the result to 缓存0 and tests it with 当.
    // The body has no '{' of its own.
    std::vector<std::string> lines = {"%WhileStart%", "传出 " + i + "," + n, "运算 <", "传入 缓存0", "当 缓存0"};
    lines.insert(lines.end(), body.begin(), body.end());
    // The step i = i + 1 and the closing '}' follow the body. For example, WhileLoop("i", "3",
    // body) gives five head lines, the body, then four tail lines.
    lines.insert(lines.end(), {"传出 " + i + ",1", "运算 +", "传入 " + i, "}"});
    return lines;
}

TEST_F(ScriptFrameTest, WhileLoopRunsUntilItsConditionFails) {
    std::vector<std::string> lines = {"传出 0", "传入 i"};
    for (const std::string& line : WhileLoop("i", "3", {"传出 i", "函数 记录"}))
        lines.push_back(line);
    lines.push_back("函数 end");
    Load(lines);
    Trace run = RunFrame(frame);
    EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
    // The loop exits after i reaches 3, and end receives the FALSE that the failing condition
    // left.
    EXPECT_EQ(run.calls, std::vector<std::string>({"记录(0)", "记录(1)", "记录(2)", "end(FALSE)"}));
    EXPECT_EQ(frame.GetBlockDepth(), 0);
}

TEST_F(ScriptFrameTest, ForLoopRunsTheStepAfterEachBody) {
    // The step statements come after %ForStart% and before the condition, but they run after each
    // body: i starts at 0, the bodies see 0, 1 and 2, and end sees 3.
    Load({"传出 0", "传入 i", "%ForStart%", "传出 i,1", "运算 +", "传入 i", "%ForBeGin%", "传出 i,3", "运算 <",
          "传入 缓存0", "%ForIF% 缓存0", "传出 i", "函数 记录", "}", "传出 i", "函数 end"});
    Trace run = RunFrame(frame);
    EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
    EXPECT_EQ(run.calls, std::vector<std::string>({"记录(0)", "记录(1)", "记录(2)", "end(3)"}));
    EXPECT_EQ(frame.GetBlockDepth(), 0);
}

TEST_F(ScriptFrameTest, NestedLoopsAndALoopInsideAConditionEndNormally) {
    std::vector<std::string> inner = {"传出 0", "传入 j"};
    for (const std::string& line : WhileLoop("j", "2", {"传出 i,j", "函数 记录"}))
        inner.push_back(line);
    std::vector<std::string> lines = {"传出 0", "传入 i"};
    for (const std::string& line : WhileLoop("i", "2", inner))
        lines.push_back(line);
    // A loop inside a 如果 block that runs.
    lines.insert(lines.end(), {"传出 TRUE", "传入 c", "如果 c", "{", "传出 0", "传入 k"});
    for (const std::string& line : WhileLoop("k", "2", {"传出 k", "函数 内"}))
        lines.push_back(line);
    lines.insert(lines.end(), {"}", "函数 end"});
    Load(lines);
    Trace run = RunFrame(frame);
    EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
    // The inner loop starts j from 0 on each outer pass. The loop inside the 如果 block ends, and
    // then the block's '}' closes the 如果.
    EXPECT_EQ(run.calls, std::vector<std::string>({"记录(0,0)", "记录(0,1)", "记录(1,0)", "记录(1,1)", "内(0)",
                                                   "内(1)", "end(TRUE)"}));
    EXPECT_EQ(frame.GetBlockDepth(), 0);
}

TEST_F(ScriptFrameTest, BreakLeavesTheInnermostLoop) {
    // 跳出 inside a 如果 block inside the loop, before a nested loop that
    // has not started.
    std::vector<std::string> nested = {"传出 0", "传入 j"};
    for (const std::string& line : WhileLoop("j", "1", {"函数 内"}))
        nested.push_back(line);
    // The body records i and breaks when i == 1, so the nested loop (j < 1, one pass) runs only
    // while i is 0.
    std::vector<std::string> body = {"传出 i", "函数 记录", "传出 i,1", "运算 ==", "传入 c", "如果 c", "{", "跳出", "}"};
    body.insert(body.end(), nested.begin(), nested.end());
    std::vector<std::string> lines = {"传出 0", "传入 i"};
    for (const std::string& line : WhileLoop("i", "5", body))
        lines.push_back(line);
    lines.push_back("函数 end");
    Load(lines);
    Trace run = RunFrame(frame);
    EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
    // The break inside the 如果 block leaves both the block and the loop, and depth returns to 0
    // with 记录(2) never reached.
    EXPECT_EQ(run.calls, std::vector<std::string>({"记录(0)", "内(TRUE)", "记录(1)", "end(TRUE)"}));
    EXPECT_EQ(frame.GetBlockDepth(), 0);
}

TEST_F(ScriptFrameTest, BlockStackNeverUnderflows) {
    // 跳出 with nothing open does nothing.
    Load({"跳出", "函数 end"});
    Trace run = RunFrame(frame);
    EXPECT_EQ(run.status, SCRIPT_DONE);
    EXPECT_EQ(run.calls, std::vector<std::string>({"end()"}));

    // A 跳转 inside a loop empties the stack: the loop condition's exit
    // then has no entry to remove.
    Load({"传出 0", "传入 n", "%WhileStart%", "标记 back", "传出 n,1", "运算 +", "传入 n", "传出 n,2", "运算 <",
          "传入 缓存0", "当 缓存0", "跳转 back", "}", "函数 end"});
    run = RunFrame(frame);
    EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
    // n goes to 1 and then 2, the condition fails, and the loop exits normally even though the
    // jump emptied the stack.
    EXPECT_EQ(run.calls, std::vector<std::string>({"end(FALSE)"}));
    EXPECT_EQ(frame.GetBlockDepth(), 0);

    // A 跳转 out of a block to its '}': the stack is empty there.
    Load({"{", "跳转 l", "}"});
    // The offset of the '}' statement's indent is stored as unsigned, the type a label holds (see
    // the label test), so 跳转 l lands on that '}'.
    size_t close = frame.GetText().Text().find("       };");
    frame.SetVariable("l", CScriptValue(static_cast<unsigned>(close)));
    EXPECT_EQ(RunFrame(frame).status, SCRIPT_ERROR);
    EXPECT_EQ(frame.GetErrorText(), "右括号匹配错误!少了一个左括号,大哥!");
}

// ---- Variables, bindings and the output list.

TEST_F(ScriptFrameTest, OutputListTakesItemsQuotedVariablesAndEmptyPlaces) {
    struct Case {
        const char* items;
        std::vector<std::string> texts;
        std::vector<BYTE> types;
    };
    // Quoted items keep their commas and semicolons but lose their quotes, and leading spaces are
    // dropped. The variable v becomes the integer 5, while the global g stays the text "g". A
    // leading empty place gives a none-typed item, and a trailing one gives nothing. Text after a
    // space is dropped, as "a b" and "c=d" show.
    const Case cases[] = {
        {"\"a,b\",c", {"a,b", "c"}, {kScriptString, kScriptString}},
        {"\"a,b\",v", {"a,b", "5"}, {kScriptString, kScriptInteger}},
        {"\"x;y\", 1", {"x;y", "1"}, {kScriptString, kScriptString}},
        {",a,", {"", "a"}, {kScriptNone, kScriptString}},
        {"a b, c=d", {"a", "c"}, {kScriptString, kScriptString}},
        {"g", {"g"}, {kScriptString}},
        {"", {}, {}},
    };
    globals["g"] = Text("global");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        // Because "old" never shows up in any result, each 传出 replaces the list instead of adding
        // to it.
        Load({"传出 old", std::string("传出 ") + c.items});
        // SetVariable comes after Load, because Load clears the locals.
        frame.SetVariable("v", CScriptValue(5));
        EXPECT_EQ(RunFrame(frame).status, SCRIPT_DONE);
        EXPECT_EQ(Arguments(), c.texts);
        for (size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(frame.GetArgument(static_cast<int>(i)).GetType(), c.types[i]) << i;
    }
}

TEST_F(ScriptFrameTest, HeaderAndBindingCopyArgumentsToLocals) {
    // Header parameters a,b and 传入 x,y each take the first two arguments in order. Quotes stay in
    // the locals, and the spaces around each argument are trimmed. Binding leaves all three
    // arguments in the list.
    LoadText(Compiled({"传入 x , y", "函数 end"}, "脚本开始 t(a, b);"), "1, \"2,3\" ,4");
    EXPECT_EQ(RunFrame(frame).status, SCRIPT_DONE) << frame.GetErrorText();
    EXPECT_EQ(Local("a"), "1");
    EXPECT_EQ(Local("b"), "\"2,3\"");
    EXPECT_EQ(Local("x"), "1");
    EXPECT_EQ(Local("y"), "\"2,3\"");
    EXPECT_EQ(frame.GetArgumentCount(), 3);

    // Two header parameters with one argument fail before any statement runs.
    LoadText(Compiled({}, "脚本开始 t(a,b);"), "1");
    EXPECT_EQ(RunFrame(frame).status, SCRIPT_ERROR);
    EXPECT_EQ(frame.GetErrorText(), "t:GetParamValue错误,传入参数不足!");
}

TEST_F(ScriptFrameTest, VariablesGlobalsLabelsAndCalls) {
    globals["shared"] = Text("old");
    // 变量 stores its right-hand text unevaluated. 函数 @name calls the text held by name: the local f
    // gives 目标, the local shared hides the global "old", the global g gives its quoted text, and
    // the unknown nothing gives the name itself.
    Load({"变量 x = a + 1", "全局变量 g = \"q;r\"", "变量 shared = mine", "标记 here", "变量 f = 目标", "函数 @f",
          "函数 @shared", "函数 @g", "函数 @nothing", "解释器 0.5"});
    Trace run = RunFrame(frame);
    EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
    EXPECT_EQ(Local("x"), "a + 1");
    EXPECT_EQ(frame.GetLocals().at("x").GetType(), kScriptString);
    EXPECT_EQ(globals.at("g").GetText(), "\"q;r\"");
    EXPECT_EQ(run.calls, std::vector<std::string>({"目标()", "mine()", "\"q;r\"()", "nothing()"}));
    // The label holds the position after its own statement.
    const std::string& text = frame.GetText().Text();
    size_t label = text.find("标记 here;");
    // The position is one byte past the ';' that ends "标记 here;".
    EXPECT_EQ(Local("here"), std::to_string(text.find(';', label) + 1));
    EXPECT_EQ(frame.GetLocals().at("here").GetType(), kScriptUnsigned);
    EXPECT_DOUBLE_EQ(frame.GetVersion(), 0.5);
}

TEST_F(ScriptFrameTest, JumpsGoOnlyToPassedLabelsInsideTheText) {
    // A label not passed yet: the jump does nothing.
    Load({"跳转 ahead", "函数 A", "标记 ahead", "函数 B"});
    // A forward label is not known yet, so the jump falls through and both A and B run once.
    EXPECT_EQ(RunFrame(frame).calls, std::vector<std::string>({"A()", "B()"}));

    // Back to a passed label until a counter reaches 2.
    Load({"传出 0", "传入 n", "标记 top", "传出 n,1", "运算 +", "传入 n", "传出 n", "函数 记录", "传出 n,2", "运算 <",
          "传入 c", "如果 c", "{", "跳转 top", "}", "函数 end"});
    Trace run = RunFrame(frame);
    EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText();
    // n is recorded at 1 and 2, the jump back is skipped when n reaches 2, and end gets the FALSE.
    EXPECT_EQ(run.calls, std::vector<std::string>({"记录(1)", "记录(2)", "end(FALSE)"}));

    // A target outside the text ends the frame as the end of the text does.
    for (const char* target : {"-5", "99999", "4294967295"}) {
        Load({std::string("变量 far = ") + target, "跳转 far", "函数 A"});
        run = RunFrame(frame);
        EXPECT_EQ(run.status, SCRIPT_DONE) << target;
        EXPECT_TRUE(run.calls.empty()) << target;
    }
}

TEST_F(ScriptFrameTest, MatchFindsTheLabelOfExactlyItsValue) {
    struct Case {
        const char* value;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"1", {"one()", "end()"}},   // not the label 10 before it
        {"10", {"ten()", "one()", "end()"}},
        {"7", {"end()"}},           // no label: on after 匹配完毕
    };
    for (const Case& c : cases) {
        // The leading "传出" with no items empties the argument list, so the calls carry no
        // arguments. Matching value 10 falls from label 10 through into label 1's statements.
        Load({"传出", std::string("变量 x = ") + c.value, "匹配 x", "标记 10", "函数 ten", "标记 1", "函数 one",
              "匹配完毕", "函数 end"});
        EXPECT_EQ(RunFrame(frame).calls, c.calls) << c.value;
    }
}

// ---- Arguments.

TEST_F(ScriptFrameTest, ArgumentListSplitsJoinsAndPops) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // A lone space gives one empty piece. An inner empty place is kept, while a trailing one is
    // dropped. Quotes stay, and so does a comma inside them. In " a , b ", the leading spaces of
    // each piece go but the trailing space on "b " stays.
    const Case cases[] = {
        {"", {}},
        {" a , b ", {"a", "b "}},
        {"a,", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {"\"x,y\",z", {"\"x,y\"", "z"}},
        {" ", {""}},
    };
    for (const Case& c : cases) {
        frame.ClearArguments();
        EXPECT_EQ(frame.ParseArgumentList(c.text), static_cast<int>(c.pieces.size())) << c.text;
        EXPECT_EQ(Arguments(), c.pieces) << c.text;
    }
    frame.ClearArguments();
    EXPECT_EQ(frame.PushArgument(CScriptValue(1)), 1);
    EXPECT_EQ(frame.PushResult(Text("b")), 1);
    EXPECT_EQ(frame.JoinArguments().GetText(), "1,b");
    // Indices past either end give none-typed values instead of failing.
    EXPECT_EQ(frame.GetArgument(2).GetType(), kScriptNone);
    EXPECT_EQ(frame.GetArgument(-1).GetType(), kScriptNone);
    // PopArgument takes from the end of the list, and popping an empty list gives a none-typed
    // value.
    EXPECT_EQ(frame.PopArgument().GetText(), "b");
    EXPECT_EQ(frame.PopArgument().GetText(), "1");
    EXPECT_EQ(frame.PopArgument().GetType(), kScriptNone);
    EXPECT_EQ(frame.SetFromArgument(0, "z"), 0);
}

// ---- Frame status and templates.

TEST_F(ScriptFrameTest, FinishingStatementsAndTheEndOfTheText) {
    // Both words stop the frame before 函数 never and set the position and state back to 0.
    for (const char* word : {"返回", "脚本结束"}) {
        Load({word, "函数 never"});
        Trace run = RunFrame(frame);
        EXPECT_EQ(run.status, SCRIPT_DONE);
        EXPECT_TRUE(run.calls.empty());
        EXPECT_EQ(frame.GetPosition(), 0u);
        EXPECT_EQ(frame.GetState(), 0u);
    }
    // The end of the text finishes a frame too, and a finished frame stays so.
    LoadText("脚本开始 t();\r\n       传出 1;\r\n");
    EXPECT_EQ(RunFrame(frame).status, SCRIPT_DONE);
    EXPECT_EQ(frame.GetState(), static_cast<DWORD>(SCRIPT_DONE));
    EXPECT_EQ(frame.ExecuteStatement(), SCRIPT_DONE);
}

TEST_F(ScriptFrameTest, HeaderIsReadOnLoad) {
    struct Case {
        const char* text;
        bool valid;
        const char* name;
        int params;
        const char* error;
    };
    std::string longName(33, 'n');
    std::string longHeader = "脚本开始 " + longName + "();";
    // The name and parameter count are read from "脚本开始 name(params);". A header without
    // parentheses, or with unclosed ones, fails Load but keeps the name. Blank text after the
    // keyword, or a 33-character name, fails with the empty-name error. Text with no header fails
    // with no error text.
    const Case cases[] = {
        {"脚本开始 名字(a, b);\r\n脚本结束;\r\n", true, "名字", 2, ""},
        {"脚本开始 x();\r\n", true, "x", 0, ""},
        {"脚本开始();\r\n", true, "", 0, ""},
        {"脚本开始 x;\r\n", false, "x", 0, ""},
        {"脚本开始 x(a;\r\n", false, "x", 0, ""},
        {"脚本开始   ", false, "", 0, "脚本名为空!"},
        {longHeader.c_str(), false, "", 0, "脚本名为空!"},
        {"传出 1;", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CScriptFrame fresh;
        EXPECT_EQ(fresh.Load(Text(c.text)), c.valid);
        EXPECT_EQ(fresh.GetName().GetText(), c.name);
        EXPECT_EQ(fresh.GetParamCount(), c.params);
        EXPECT_EQ(fresh.GetErrorText(), c.error);
        // Every Load sets the version to 1.0, even when it fails, whereas Reset leaves 0.0.
        EXPECT_DOUBLE_EQ(fresh.GetVersion(), 1.0);
    }
}

TEST_F(ScriptFrameTest, LoadingAgainStartsFromAClearFrame) {
    Load({"{", "传出 1", "函数 f"}, "a,b");
    frame.SetVariable("v", Text("1"));
    // A budget of 4 stops the run partway, after the '{' has opened a block and f has been called.
    RunFrame(frame, 4);
    EXPECT_EQ(frame.GetBlockDepth(), 1);
    EXPECT_EQ(frame.GetCalleeName().GetText(), "f");
    // The second Load clears the arguments, locals, position, blocks and callee left by the
    // partial run.
    ASSERT_TRUE(frame.Load(Text(Compiled({}, "脚本开始 u(p);"))));
    EXPECT_EQ(frame.GetName().GetText(), "u");
    EXPECT_EQ(frame.GetArgumentCount(), 0);
    EXPECT_TRUE(frame.GetLocals().empty());
    EXPECT_EQ(frame.GetPosition(), 0u);
    EXPECT_EQ(frame.GetBlockDepth(), 0);
    EXPECT_EQ(frame.GetCalleeName().GetType(), kScriptNone);

    // Reset goes further than Load, emptying the text and setting the version to 0.0.
    frame.Reset();
    EXPECT_EQ(frame.GetText().GetLength(), 0u);
    EXPECT_DOUBLE_EQ(frame.GetVersion(), 0.0);
}

// ---- Compiled source.

// Scripts compiled by the host's compiler, run by a frame alone.
class CompiledScriptTest : public ScriptFrameTest {
protected:
    void Compile(const std::string& source, const std::string& args = "") {
        CScriptValue compiled = compiler.CompileBlock(Text(source));
        // A none-typed result means the source did not compile, so there is nothing to load.
        ASSERT_NE(compiled.GetType(), kScriptNone) << source;
        LoadText(compiled.GetText(), args);
    }
    Trace RunCompiled() {
        Trace run = RunFrame(frame);
        // On failure the compiled text is printed alongside the error, so the emitted statements
        // can be checked.
        EXPECT_EQ(run.status, SCRIPT_DONE) << frame.GetErrorText() << "\n" << frame.GetText().GetText();
        EXPECT_EQ(frame.GetBlockDepth(), 0);
        return run;
    }

    CScriptHost compiler;
};

TEST_F(CompiledScriptTest, ConditionsChooseTheirBlocks) {
    struct Case {
        const char* args;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"1,1", {"A", "B"}},
        {"1,0", {"A", "C"}},
        {"0,1", {"B"}},
        {"0,0", {"C"}},
    };
    for (const Case& c : cases) {
        // Same truth table as the hand-written 或者 test: the compiler's 或者 is also judged only on
        // its own condition.
        Compile("脚本开始 t(x, y);\n"
                "如果 (x == 1) { A(); }\n"
                "或者 (y == 1) { B(); }\n"
                "否则 { C(); }\n"
                "脚本结束;",
                c.args);
        std::vector<std::string> ran;
        for (const std::string& call : RunCompiled().calls)
            ran.push_back(call.substr(0, call.find('(')));
        EXPECT_EQ(ran, c.calls) << c.args;
    }
}

TEST_F(CompiledScriptTest, LoopsBreaksAndNesting) {
    // With n = 5, the break at i == 1 ends the for loop after two passes. 结束(1) shows the step did
    // not run after the break.
    Compile("脚本开始 t(n);\n"
            "从 (i = 0; i < n; i = i + 1) {\n"
            "  j = 0;\n"
            "  当 (j < 2) { 记录(i, j); j = j + 1; }\n"
            "  如果 (i == 1) { 跳出; }\n"
            "}\n"
            "结束(i);\n"
            "脚本结束;",
            "5");
    EXPECT_EQ(RunCompiled().calls, std::vector<std::string>({"记录(0,0)", "记录(0,1)", "记录(1,0)", "记录(1,1)",
                                                             "结束(1)"}));

    // With no break, the step runs after the last body and leaves i at 3.
    Compile("脚本开始 t();\n"
            "从 (i = 0; i < 3; i = i + 1) { 记录(i); }\n"
            "结束(i);\n"
            "脚本结束;");
    EXPECT_EQ(RunCompiled().calls, std::vector<std::string>({"记录(0)", "记录(1)", "记录(2)", "结束(3)"}));
}

TEST_F(CompiledScriptTest, ExpressionsAndSelection) {
    // With k = 3, x = -3 + (2*2)%4 = -3. Under 整数, 7 / 2 gives 3, and after 默认类型, 7.0 / 2 gives
    // 3.500000. 匹配 3 passes label 30 and runs 分支("3"), which is recorded without its quotes.
    Compile("脚本开始 t(k);\n"
            "x = -k + 2 * (k - 1) % 4;\n"
            "整数;\n"
            "y = 7 / 2;\n"
            "默认类型;\n"
            "z = 7.0 / 2;\n"
            "值(x, y, z);\n"
            "匹配 k;\n"
            "标记 30; 分支(\"30\");\n"
            "标记 3; 分支(\"3\");\n"
            "匹配完毕;\n"
            "脚本结束;",
            "3");
    EXPECT_EQ(RunCompiled().calls, std::vector<std::string>({"值(-3,3,3.500000)", "分支(3)"}));
}

// ---- Robustness.

TEST_F(ScriptFrameTest, OddTextNeverHangsOrReadsPastItsEnd) {
    // The sample holds unbalanced braces, loop markers without bodies, empty statements, a 40-byte
    // word and a lone GBK lead byte after '@'.
    std::string sample = Compiled(
        {"传出 \"a,b\",c", "运算 +", "%WhileStart%", "传出 FALSE", "传入 c", "当 c", "{", "跳出", "}", "}", "匹配 c",
         "标记 c", "匹配完毕", "%ForStart%", "%ForBeGin%", "%ForIF% c", "}", "否则", "{", "}", "跳转 c", ";;;",
         std::string(40, 'k'), "函数 @\x81"},
        "脚本开始 t(a);");
    // Every prefix of the text, entered by a jump at every few bytes, must
    // stop within the budget without reading past the text.
    const std::string entry = "       跳转 p;\r\n";
    // Steps of 13 and 11 bytes cut prefixes and jump targets in the middle of characters, words
    // and line ends.
    for (size_t cut = 0; cut <= sample.size(); cut += 13) {
        std::string text = entry + sample.substr(0, cut);
        // Starts at entry.size() so the jump lands inside the sample, never back on the entry
        // statement.
        for (size_t start = entry.size(); start < text.size(); start += 11) {
            CScriptFrame f;
            f.Load(Text(text));
            f.SetGlobals(&globals);
            f.ParseArgumentList("1");
            f.SetVariable("p", CScriptValue(static_cast<unsigned>(start)));
            // The check accepts any nonzero status, including an error.
            EXPECT_NE(RunFrame(f, 300).status, 0);
        }
    }
}

} // namespace
