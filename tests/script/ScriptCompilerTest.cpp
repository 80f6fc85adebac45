#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Gbk.h"
#include "script/ScriptHost.h"
#include "tests/script/ScriptTestSupport.h"

namespace {

// A host outside any engine that keeps what it logs.
class CompilerHost : public CScriptHost {
public:
    void Log(const std::string& text) override { logs.push_back(text); }
    std::vector<std::string> logs;
};

CScriptValue Text(const std::string& text) {
    CScriptValue value;
    value = text;
    return value;
}

// Lines of compiled statements as the compiler writes them.
std::string Lines(std::initializer_list<const char*> statements) {
    std::string out;
    for (const char* statement : statements)
        out += std::string("       ") + statement + ";\r\n";
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ScriptCompilerTest : public ::testing::Test {
protected:
    // One script through the whole load path: cut from the text, comments
    // removed, compiled.
    CScriptValue Compile(const std::string& source) {
        size_t pos = 0;
        CScriptValue block = host.CutNextBlock(Text(source), &pos);
        EXPECT_EQ(block.GetType(), kScriptString) << "no script in the source";
        return host.CompileBlock(host.StripComments(block));
    }
    // A script made of a header, the statements and the end.
    CScriptValue CompileBody(const std::string& body) {
        return Compile("脚本开始 t();\r\n" + body + "\r\n脚本结束;");
    }
    std::string Body(const std::string& lines) {
        return "脚本开始 t();\r\n" + lines + "脚本结束;\r\n";
    }

    CompilerHost host;
};

} // namespace

// Each source under golden/ compiles to its .compiled file byte for byte.
// Both are UTF-8 for people to read (the compiled files with CR LF line
// ends); the test turns them into GBK, the scripts' own encoding.
TEST_F(ScriptCompilerTest, GoldenCompiledTexts) {
    const char* const kNames[] = {"header_end", "flat", "if_else", "while", "for", "assign", "calls", "match"};
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const std::string base = std::string(QORV_TEST_DATA_DIR) + "/golden/" + name;
        const std::string source = platform::Utf8ToGbk(ReadFile(base + ".txt"));
        const std::string expected = platform::Utf8ToGbk(ReadFile(base + ".compiled"));
        ASSERT_FALSE(source.empty());
        ASSERT_FALSE(expected.empty());
        CScriptValue compiled = Compile(source);
        EXPECT_EQ(compiled.GetType(), kScriptString);
        EXPECT_EQ(compiled.GetText(), expected) << "actual:\n" << platform::GbkToUtf8(compiled.GetText());
        EXPECT_TRUE(host.logs.empty());
    }
}

TEST_F(ScriptCompilerTest, ExpressionsFollowPrecedenceAndBrackets) {
    struct Case {
        const char* expression;
        std::string lines;
    };
    const Case cases[] = {
        {"a + b * 2;", Lines({"传出 b,2", "运算 *", "传入 缓存0", "传出 a,缓存0", "运算 +"})},
        {"-x + 1;", Lines({"传出 0,x", "运算 -", "传入 缓存0", "传出 缓存0,1", "运算 +"})},
        // A prefix minus binds tighter than any binary operator.
        {"a * -b;", Lines({"传出 0,b", "运算 -", "传入 缓存0", "传出 a,缓存0", "运算 *"})},
        {"a - -b;", Lines({"传出 0,b", "运算 -", "传入 缓存0", "传出 a,缓存0", "运算 -"})},
        {"- -b;", Lines({"传出 0,b", "运算 -", "传入 缓存0", "传出 0,缓存0", "运算 -"})},
        {"-x * 2;", Lines({"传出 0,x", "运算 -", "传入 缓存0", "传出 缓存0,2", "运算 *"})},
        {"-f(x);", Lines({"传出 x", "函数 f", "传入 缓存0", "传出 0,缓存0", "运算 -"})},
        {"a - b - c;", Lines({"传出 a,b", "运算 -", "传入 缓存0", "传出 缓存0,c", "运算 -"})},
        {"a / f(b);", Lines({"传出 b", "函数 f", "传入 缓存0", "传出 a,缓存0", "运算 /"})},
        {"f(a != b);", Lines({"传出 a,b", "运算 !=", "传入 缓存0", "传出 缓存0", "函数 f"})},
        {"(a);", Lines({"传出 a"})},
        {"a b;", Lines({"传出 a,b"})},
        {";", ""},
        // Without its ';' an expression ends with its text.
        {"a * 2", Lines({"传出 a,2", "运算 *"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        CScriptValue lines = host.CompileExpression(c.expression);
        EXPECT_EQ(lines.GetType(), kScriptString);
        EXPECT_EQ(lines.GetText(), c.lines) << platform::GbkToUtf8(lines.GetText());
    }
    EXPECT_TRUE(host.logs.empty());
}

TEST_F(ScriptCompilerTest, PartsOfALoopHeader) {
    EXPECT_EQ(host.CompileAssignment("i = i + 1").GetText(), Lines({"传出 i,1", "运算 +", "传入 i"}));
    EXPECT_EQ(host.CompileAssignment("i = 0;").GetText(), Lines({"传出 0", "传入 i"}));
    CScriptValue empty = host.CompileAssignment(" ;");
    EXPECT_EQ(empty.GetType(), kScriptString);
    EXPECT_EQ(empty.GetText(), "");
    EXPECT_EQ(host.CompileAssignment(std::string(300, 'n') + " = 1").GetType(), kScriptNone);
    ASSERT_EQ(host.logs.size(), 1u);
    EXPECT_EQ(host.logs[0].rfind("前缀超长:", 0), 0u);
}

TEST_F(ScriptCompilerTest, TemporariesAreTheFirstFreeOnes) {
    EXPECT_EQ(host.NewTemporary(), "缓存0");
    // Five results kept at once, while the sixth pair is computed.
    const std::string five = "a*b+(c*d+(e*f+(g*h+(i*j+k))));";
    EXPECT_EQ(host.CompileExpression(five).GetType(), kScriptString);
    EXPECT_TRUE(host.logs.empty());
}

TEST_F(ScriptCompilerTest, PrecedenceTable) {
    // Each row binds tighter than the one before it; "(" never leaves the
    // stack before its ")".
    const std::vector<std::vector<std::string>> rows = {
        {";", ""}, {","}, {"&&", "||"}, {"&", "|"}, {">", "<", "==", ">=", "<=", "!="},
        {"+", "-"}, {"*", "/", "%"}, {"函数"}};
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t s = 0; s < rows.size(); ++s) {
            for (const std::string& top : rows[r]) {
                for (const std::string& incoming : rows[s]) {
                    int topCount = top == "函数" ? 1 : 2;
                    EXPECT_EQ(CScriptHost::PopsBefore(top, topCount, incoming, 2), r >= s) << top << " " << incoming;
                }
            }
        }
        EXPECT_FALSE(CScriptHost::PopsBefore("(", 0, rows[r][0], 2));
    }
}

TEST_F(ScriptCompilerTest, CutNextBlockFindsEachScriptInTurn) {
    const CScriptValue text = Text("前言 脚本结束; 脚本开始 a();\r\n脚本结束;\r\n中间\r\n脚本开始 b(x); y = x; 脚本结束 ; 尾巴");
    size_t pos = 0;
    // Stray text before the first script is skipped, also an early end.
    EXPECT_EQ(host.CutNextBlock(text, &pos).GetText(), "脚本开始 a();\r\n脚本结束;");
    EXPECT_EQ(host.CutNextBlock(text, &pos).GetText(), "脚本开始 b(x); y = x; 脚本结束 ;");
    const size_t end = pos;
    CScriptValue none = host.CutNextBlock(text, &pos);
    EXPECT_EQ(none.GetType(), kScriptNone);
    EXPECT_EQ(pos, end);

    pos = 0;
    EXPECT_EQ(host.CutNextBlock(Text("脚本开始 a(); 脚本结束"), &pos).GetType(), kScriptNone);
    EXPECT_EQ(host.CutNextBlock(Text("脚本开始 a(); x = 1;"), &pos).GetType(), kScriptNone);
    EXPECT_EQ(pos, 0u);
}

TEST_F(ScriptCompilerTest, StripComments) {
    struct Case {
        const char* name;
        std::string block;
        std::string expected;
    };
    const Case cases[] = {
        {"to the line end", "a; // note\r\nb; //x\nc;", "a; b; c;"},
        {"inside quotes too", "s = \"http://x\";\r\nb;", "s = \"http:b;"},
        {"without a line end", "a; // the last line", "a; "},
        {"comment lines one after the other", "// a\n// b\nc;", "c;"},
        {"none", "a;", "a;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host.StripComments(Text(c.block)).GetText(), c.expected) << c.name;
}

TEST_F(ScriptCompilerTest, CommentsAreGoneBeforeCompiling) {
    CScriptValue compiled = Compile("脚本开始 t(); // the header\r\nx = 1; // one\r\n脚本结束; // end");
    EXPECT_EQ(compiled.GetText(), Body(Lines({"传出 1", "传入 x"})));
    // The script is cut before its comments go: an end inside a comment
    // ends the block, and that comment, without a line feed, runs to the end.
    compiled = CompileBody("x = 1; // 脚本结束;");
    EXPECT_EQ(compiled.GetText(), "脚本开始 t();\r\n" + Lines({"传出 1", "传入 x"}));
}

TEST_F(ScriptCompilerTest, AnOverlongKeywordIsAnAssignment) {
    CScriptValue compiled = CompileBody("abcdefghijklmnopq = 1;");
    EXPECT_EQ(compiled.GetText(), Body(Lines({"传出 1", "传入 abcdefghijklmnopq"})));
}

TEST_F(ScriptCompilerTest, GbkTrailBytesAreNeverBracesOrBars) {
    // 亄 and 亇 end in the bytes of '{' and '}', 亅 in that of '|'.
    CScriptValue compiled = CompileBody("当 (亅 < 3) { 亄 = 亇 | 1; }");
    EXPECT_EQ(compiled.GetText(), Body(Lines({"%WhileStart%", "传出 亅,3", "运算 <", "传入 缓存0", "当 缓存0",
                                              "传出 亇,1", "运算 |", "传入 亄", "}"})));
}

// Everything that makes a script fail to load: CompileBlock answers a value
// of type 0 and logs why.
TEST_F(ScriptCompilerTest, FailuresAreLoggedAndFailTheScript) {
    std::string longSum = "a";
    for (int i = 0; i < 70; ++i)
        longSum += " + a";
    const std::string deep = std::string(41, '(') + "a" + std::string(41, ')');
    const std::string sixDeep = "a*b+(c*d+(e*f+(g*h+(i*j+(k*l+m)))))";
    struct Case {
        const char* name;
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {"output list full", "x = " + longSum + ";", "运算格式过长:" + longSum + ";"},
        {"operator stack full", "x = " + deep + ";", "运算格式过长:" + deep + ";"},
        {"six temporaries", "x = " + sixDeep + ";", "运算格式过于复杂,缓存不足:" + sixDeep + ";"},
        {"missing ')'", "x = (a + b;", "运算格式缺少右括号:(a + b;"},
        {"call without its ')'", "f(a, b;", "运算格式缺少右括号:f(a, b;"},
        {"surplus ')'", "x = a + b);", "运算格式括号不匹配!"},
        {"operator without operands", "x = a +;", "运算格式缺少操作数:a +;"},
        {"operator without a left operand", "* b;", "运算格式缺少操作数:* b;"},
        {"a call with an empty first argument", "f(, a);", "运算格式缺少操作数:f(, a);"},
        {"lone '='", "x = a = b;", "运算格式无法识别的符号:a = b;"},
        {"lone '!'", "f(!a);", "运算格式无法识别的符号:f(!a);"},
        {"no target", " = 5;", "赋值语句缺少变量名:= 5;\r\n脚本结束;"},
        {"target too long", std::string(257, 'n') + " = 5;", "前缀超长:" + std::string(257, 'n') + " = 5;\r\n脚本结束;"},
        {"如果 without '('", "如果 a { x = 1; }", "条件超长:a { x = 1; }\r\n脚本结束;"},
        {"condition without ')'", "当 (a { x = 1; }", "条件超长:(a { x = 1; }\r\n脚本结束;"},
        {"condition that does not compile", "如果 (a +) { x = 1; }", "运算格式缺少操作数:a +;"},
        {"从 with one separator", "从 (i = 0; i < 3) { x = 1; }", "循环头格式错误:i = 0; i < 3"},
        {"从 whose step does not compile", "从 (i = 0; i < 3; i = i +) { }", "运算格式缺少操作数:i +;"},
        {"当 without its body", "当 (a) x = 1;", "循环缺少左大括号:当 (a) x = 1;\r\n脚本结束;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.logs.clear();
        CScriptValue compiled = CompileBody(c.body);
        EXPECT_EQ(compiled.GetType(), kScriptNone);
        ASSERT_EQ(host.logs.size(), 1u);
        EXPECT_EQ(host.logs[0], c.message);
    }
    // The compiler is whole again for the next script.
    host.logs.clear();
    EXPECT_EQ(CompileBody("x = a + 1;").GetText(), Body(Lines({"传出 a,1", "运算 +", "传入 x"})));
    EXPECT_TRUE(host.logs.empty());
}

// Broken sources end the compilation without running past the text (the
// sanitizer build watches the reads); a refusal always says why.
TEST_F(ScriptCompilerTest, BrokenSourcesEnd) {
    const std::string bodies[] = {
        "x = \"unterminated;",
        "}}}{{{",
        ";;;;",
        "如果",
        "从 (",
        "当 (a)",
        "f(\"(\", )",
        "亄亅亇 = (((",
        std::string(2000, '(') + ";",
        std::string(3000, '-') + "a;",
        "x = " + std::string(1500, 'a') + ";",
    };
    for (const std::string& body : bodies) {
        host.logs.clear();
        if (CompileBody(body).GetType() == kScriptNone) {
            EXPECT_FALSE(host.logs.empty()) << body.substr(0, 40);
        }
    }
}

namespace {

// A host whose embedding program knows one function, 记录, which keeps the
// texts of its arguments.
class RecordHost : public scripttest::RecordingHost {
public:
    int CallGameFunction(CScriptFrame* frame) override {
        if (frame->GetCalleeName().GetText() != "记录")
            return CScriptHost::CallGameFunction(frame);
        records.push_back(frame->JoinArguments().GetText());
        return SCRIPT_NEXT;
    }
    std::vector<std::string> records;
};

class ScriptCompiledRunTest : public scripttest::ScriptEngineTest {
protected:
    scripttest::RecordingHost* MakeHost() override { return new RecordHost; }
};

} // namespace

// The compiled text does what its source says when a frame runs it.
TEST_F(ScriptCompiledRunTest, CompiledScriptsComputeWhatTheirSourceSays) {
    struct Case {
        const char* body;
        const char* record;
    };
    const Case cases[] = {
        {"x = 2 + 3 * 4; 记录(x);", "14"},
        {"x = (2 + 3) * 4; 记录(x);", "20"},
        {"x = 10 - 3 - 2; 记录(x);", "5"},
        {"x = 7 % 3 * 2; 记录(x);", "2"},
        {"x = -2 + 5; 记录(x);", "3"},
        {"a = 3; x = a * -2; 记录(x);", "-6"},
        {"x = - -5; 记录(x);", "5"},
        {"x = 1 < 2 && 3 > 2; 记录(x);", "TRUE"},
        {"i = 0; 当 (i < 3) { i = i + 1; } 记录(i);", "3"},
        {"s = 0; 从 (i = 0; i < 3; i = i + 1) { s = s + i; } 记录(s, i);", "3,3"},
        // Blanks before the header's '(' do not change the step.
        {"s = 0; 从    (i = 0; i < 3; i = i + 1) { s = s + i; } 记录(s, i);", "3,3"},
        {"x = 1; 如果 (x == 1) { 记录(甲); } 否则 { 记录(乙); }", "甲"},
        {"x = 2; 如果 (x == 1) { 记录(甲); } 否则 { 记录(乙); }", "乙"},
        {"x = 2; 匹配 x; 标记 1; 记录(一); 标记 2; 记录(二); 匹配完毕;", "二"},
        {"记录(\"a;b\" + 1);", "a;b1"},
    };
    auto& records = static_cast<RecordHost*>(host)->records;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string name = "例" + std::to_string(index++);
        ASSERT_EQ(Load("脚本开始 " + name + "(); " + c.body + " 脚本结束;"), 1) << Logs();
        records.clear();
        EXPECT_EQ(Run(name), SCRIPT_DONE) << Logs();
        EXPECT_EQ(records, std::vector<std::string>{c.record});
    }
}
