/*
 * Runs the static text readers of CScriptFrame on tables of cases, each checked for the text read,
 * the value type, the bytes consumed and the error text. The readers returning a value follow the
 * contract CheckReader tests: kScriptString on success, kScriptNone on failure, the bytes used
 * stored through a pointer, and for some failures a message quoting the rest of the text. The rest
 * answer a yes/no, an index or a count. Several cases put a two-byte character whose second byte
 * equals a delimiter before or inside a word, to show that scanning steps over whole characters
 * rather than single bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/ScriptFrame.h"

// GBK characters whose trail byte is '{', '|' or '}' (0x7B, 0x7C, 0x7D).
#define TRAIL_OPEN "亄"
#define TRAIL_BAR "亅"
#define TRAIL_CLOSE "亇"

namespace {

// One row for any reader: used is the number of bytes consumed from pos, with each Chinese
// character taking two.
struct ReaderCase {
    const char* name;
    std::string text;
    size_t pos;
    std::string expected;   // the text read
    BYTE type;              // kScriptString, or kScriptNone on failure
    size_t used;
    std::string error;      // the message written, empty for none
};

using Reader = CScriptValue (*)(const std::string&, size_t, size_t*, std::string*);

// used starts at 12345, so a reader that never writes it fails the check instead of matching a 0
// by chance.
void CheckReader(Reader read, const ReaderCase& c) {
    SCOPED_TRACE(c.name);
    size_t used = 12345;
    std::string error;
    CScriptValue value = read(c.text, c.pos, &used, &error);
    EXPECT_EQ(value.GetType(), c.type);
    EXPECT_EQ(value.GetText(), c.expected);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(error, c.error);
}

// ReadKeyword takes no error pointer; the adapter fits it to the Reader signature and drops that
// argument, so all its rows expect an empty error.
CScriptValue ReadKeywordAdapter(const std::string& text, size_t pos, size_t* used, std::string*) {
    return CScriptFrame::ReadKeyword(text, pos, used);
}

} // namespace

TEST(ScriptLexerTest, ReadKeyword) {
    const std::string longWord(17, 'k');
    const std::string longest(16, 'k');
    // Traces: three blanks + 如果 (4) + one blank = 8, with '(' left unread; 返回 (4) + one blank = 5;
    // from position 3, %WhileStart% (12) + ';' = 13; 16 bytes + a blank = 17; the 17-byte word
    // fails with nothing taken and no message.
    const ReaderCase cases[] = {
        {"blanks skipped, one blank taken", " \r\n如果 (a)", 0, "如果", kScriptString, 8, ""},
        {"stops at a bracket", "当(x)", 0, "当", kScriptString, 2, ""},
        {"a ';' right after is taken", "跳出;\r\n", 0, "跳出", kScriptString, 5, ""},
        {"only one blank is taken", "返回  ;", 0, "返回", kScriptString, 5, ""},
        {"stops at an opening brace", "否则{", 0, "否则", kScriptString, 4, ""},
        {"an opening brace alone", "  { x", 0, "{", kScriptString, 3, ""},
        {"a closing brace alone", "}x", 0, "}", kScriptString, 1, ""},
        {"from a position", "ab %WhileStart%;\r\n", 3, "%WhileStart%", kScriptString, 13, ""},
        {"empty at a ';'", "  ;", 0, "", kScriptString, 2, ""},
        {"empty at the end", "   ", 0, "", kScriptString, 3, ""},
        {"sixteen bytes", longest + " x", 0, longest, kScriptString, 17, ""},
        {"too long: nothing taken", " " + longWord + ";", 0, "", kScriptNone, 0, ""},
        {"trail byte of '{' is part of the word", "a" TRAIL_OPEN "b c", 0, "a" TRAIL_OPEN "b", kScriptString, 5, ""},
    };
    for (const ReaderCase& c : cases)
        CheckReader(&ReadKeywordAdapter, c);
}

TEST(ScriptLexerTest, ReadName) {
    const std::string name32(32, 'n');
    const std::string name33(33, 'n');
    // The limit is 32 bytes. The 33-byte row starts at 1 and consumes the blank and the name (34),
    // and its error quotes the text from the start position on, blank included; blanks only, or
    // nothing before '(', fail without a message.
    const ReaderCase cases[] = {
        {"up to a bracket", " 示例(a,b);", 0, "示例", kScriptString, 5, ""},
        {"up to each delimiter", "ab;", 0, "ab", kScriptString, 2, ""},
        {"comma", "ab,c", 0, "ab", kScriptString, 2, ""},
        {"equals", "ab=c", 0, "ab", kScriptString, 2, ""},
        {"closing bracket", "ab)", 0, "ab", kScriptString, 2, ""},
        {"to the end", "\r\nab", 0, "ab", kScriptString, 4, ""},
        {"32 bytes", name32 + "()", 0, name32, kScriptString, 32, ""},
        {"33 bytes", "x " + name33 + "()", 1, "", kScriptNone, 34, "函数名超长: " + name33 + "()"},
        {"only blanks", "   ", 0, "", kScriptNone, 3, ""},
        {"nothing before a bracket", " (a)", 0, "", kScriptNone, 1, ""},
        {"GBK trail bytes stay inside", TRAIL_CLOSE TRAIL_BAR "(", 0, TRAIL_CLOSE TRAIL_BAR, kScriptString, 4, ""},
    };
    for (const ReaderCase& c : cases)
        CheckReader(&CScriptFrame::ReadName, c);
}

TEST(ScriptLexerTest, ReadPrefix) {
    const std::string name256(256, 'p');
    const std::string name257(257, 'p');
    // The '=' or ';' that ends the prefix is consumed: "  x  =" is 6 and 缓存0; is 6. 256 bytes + 4
    // blanks + '=' = 261; one byte more fails with used 258 and the over-long message.
    const ReaderCase cases[] = {
        {"up to '='", "  x  = a + 1;", 0, "x", kScriptString, 6, ""},
        {"up to ';'", "缓存0;\r\n", 0, "缓存0", kScriptString, 6, ""},
        {"to the end", "abc", 0, "abc", kScriptString, 3, ""},
        {"256 bytes, trailing blanks not counted", name256 + "    =1", 0, name256, kScriptString, 261, ""},
        {"257 bytes", name257 + "=1", 0, "", kScriptNone, 258, "前缀超长:" + name257 + "=1"},
        {"empty", "  = 1;", 0, "", kScriptNone, 3, ""},
    };
    for (const ReaderCase& c : cases)
        CheckReader(&CScriptFrame::ReadPrefix, c);
}

TEST(ScriptLexerTest, ReadSuffix) {
    const std::string text1024(1024, 's');
    const std::string text1025(1025, 's');
    // The ending ';' is consumed and the blanks before it dropped: 1024 bytes + 2 blanks + ';' =
    // 1027, while 1025 fails with used 1026. A ';' inside quotes does not end the text.
    const ReaderCase cases[] = {
        {"up to ';', trailing blanks dropped", "  a + 1  ;\r\n", 0, "a + 1", kScriptString, 10, ""},
        {"a ';' inside quotes belongs to the text", "\"a;b\" , c ;x", 0, "\"a;b\" , c", kScriptString, 11, ""},
        {"blanks inside quotes are kept", "\"a  \";", 0, "\"a  \"", kScriptString, 6, ""},
        {"blanks of an unclosed quote are kept", "\"a  ", 0, "\"a  ", kScriptString, 4, ""},
        {"empty", " ;", 0, "", kScriptString, 2, ""},
        {"to the end", "a b", 0, "a b", kScriptString, 3, ""},
        {"1024 bytes", text1024 + "  ;", 0, text1024, kScriptString, 1027, ""},
        {"1025 bytes", text1025 + ";", 0, "", kScriptNone, 1026, "后缀超长:" + text1025 + ";"},
    };
    for (const ReaderCase& c : cases)
        CheckReader(&CScriptFrame::ReadSuffix, c);
}

TEST(ScriptLexerTest, ReadCondition) {
    const std::string text1024(1024, 'c');
    const std::string text1025(1025, 'c');
    // Reading stops after the matching ')', and the brackets are not part of the result: a blank +
    // "(a == 1)" = 9. A missing '(' or ')' consumes the whole text and gives the same over-long
    // message as 1025 bytes.
    const ReaderCase cases[] = {
        {"inside the brackets", " (a == 1) {", 0, "a == 1", kScriptString, 9, ""},
        {"nested brackets counted", "(f(a) * (b + 1)) {", 0, "f(a) * (b + 1)", kScriptString, 16, ""},
        {"a bracket inside quotes is text", "(\")\") x", 0, "\")\"", kScriptString, 5, ""},
        {"from a position", "如果(x)", 4, "x", kScriptString, 3, ""},
        {"1024 bytes", "(" + text1024 + ")", 0, text1024, kScriptString, 1026, ""},
        {"1025 bytes", "(" + text1025 + ")", 0, "", kScriptNone, 1027, "条件超长:(" + text1025 + ")"},
        {"no '(' before the end", " a) {x;}", 0, "", kScriptNone, 8, "条件超长: a) {x;}"},
        {"no ')' before the end", " (a {x;}", 0, "", kScriptNone, 8, "条件超长: (a {x;}"},
    };
    for (const ReaderCase& c : cases)
        CheckReader(&CScriptFrame::ReadCondition, c);
}

// A null error pointer only drops the message; both readers still fail with kScriptNone.
TEST(ScriptLexerTest, ReadersWithoutAnErrorTextStillFail) {
    size_t used = 0;
    EXPECT_EQ(CScriptFrame::ReadName(std::string(40, 'n'), 0, &used, nullptr).GetType(), kScriptNone);
    EXPECT_EQ(CScriptFrame::ReadCondition("(a", 0, &used, nullptr).GetType(), kScriptNone);
}

TEST(ScriptLexerTest, HasAssignment) {
    struct Case {
        std::string text;
        char stop;
        bool expected;
    };
    // Only a lone '=' counts: ==, !=, >= and <= do not, nor one inside quotes, and scanning ends
    // at the stop character, so "a; b = 1" is false.
    const Case cases[] = {
        {"x = a + 1;", ';', true},
        {"f(a != b);", ';', false},
        {"a == b; c = 1;", ';', false},
        {"a >= b <= c;", ';', false},
        {"\"x = 1\";", ';', false},
        {"\"a\" y=2", ';', true},
        {"a; b = 1", ';', false},
        {"=", ';', true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScriptFrame::HasAssignment(c.text, 0, c.stop), c.expected) << c.text;
}

TEST(ScriptLexerTest, CountParams) {
    struct Case {
        std::string list;
        int expected;
    };
    // Commas inside brackets or quotes do not split; a trailing comma adds nothing ("a," is 1) but
    // a leading or doubled one does (",a" is 2, "a, ,b" is 3); blank text is 0.
    const Case cases[] = {
        {"a,b", 2}, {"a", 1}, {"a,", 1}, {"", 0}, {"  ", 0},
        {"f(a, b), c", 2}, {"\"a,b\", c", 2}, {",a", 2}, {"a, ,b", 3},
        {"a" TRAIL_BAR ",b", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScriptFrame::CountParams(c.list), c.expected) << c.list;
}

TEST(ScriptLexerTest, FindClosingParen) {
    struct Case {
        std::string text;
        size_t pos;
        int expected;
    };
    // pos is just after the '('; the result is the index of the matching ')', skipping inner pairs
    // and quoted brackets, or -1 if there is none.
    const Case cases[] = {
        {"f(a)", 2, 3}, {"f(g(a), b) + 1", 2, 9}, {"f(\")\")", 2, 5}, {"f(a", 2, -1}, {"", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScriptFrame::FindClosingParen(c.text, c.pos), c.expected) << c.text;
}

TEST(ScriptLexerTest, MinusIsUnary) {
    struct Case {
        std::string text;
        size_t pos; // of the '-'
        bool expected;
    };
    // A minus is unary at the start, after an operator, '(' or ','; after an operand such as a or
    // 1 it is binary.
    const Case cases[] = {
        {"-x", 0, true}, {"  -x", 2, true}, {"a - x", 2, false}, {"a * -x", 4, true},
        {"(-x)", 1, true}, {"f(a, -x)", 5, true}, {"1 -x", 2, false},
        // The trail byte of the character before the minus looks like '|'.
        {TRAIL_BAR " - x", 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScriptFrame::MinusIsUnary(c.text, c.pos), c.expected) << c.text;
}

TEST(ScriptLexerTest, NextToken) {
    struct Case {
        const char* name;
        std::string text;
        std::string token;
        int count;
        size_t used;
    };
    // count is 2 for operators, 0 for separators, the end and bare words, -1 for operands, and for
    // a function the number of its arguments. A function's read stops after its '(': "f (" is 3. A
    // failed read consumes 0 bytes.
    const Case cases[] = {
        {"two-byte operator", "  == b", "==", 2, 4},
        {"each two-byte operator", "&&", "&&", 2, 2},
        {"or", "||x", "||", 2, 2},
        {"not equal", "!=x", "!=", 2, 2},
        {"one-byte operator", "-1", "-", 2, 1},
        {"bar", "|1", "|", 2, 1},
        {"separator", ", a", ",", 0, 1},
        {"end of expression", " ;", ";", 0, 2},
        {"operand", "abc+1", "abc", -1, 3},
        {"number", " 3.5 ", "3.5", -1, 4},
        {"quoted text keeps its quotes", "\"a + b;\" x", "\"a + b;\"", -1, 8},
        {"function name takes its '('", "f (a, g(b)) + 1", "f", 2, 3},
        {"function without arguments", "f();", "f", 0, 2},
        {"bare word", "跳出;", "跳出", 0, 4},
        {"trail byte of '|' is part of a word", "a" TRAIL_BAR "b|c", "a" TRAIL_BAR "b", -1, 4},
        {"trail bytes of braces too", TRAIL_OPEN TRAIL_CLOSE ";", TRAIL_OPEN TRAIL_CLOSE, -1, 4},
        {"the end of the text", "   ", "", 0, 3},
        {"a lone '=' reads nothing", " = 1", "", 0, 0},
        {"a lone '!' reads nothing", "!a", "", 0, 0},
        {"a call without its ')' reads nothing", "f(a + 1;", "f", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptToken token;
        EXPECT_EQ(CScriptFrame::NextToken(c.text, 0, &token), c.used);
        EXPECT_EQ(token.text, c.token);
        // A read of 0 bytes is a failure, so its count is not checked.
        if (c.used > 0) {
            EXPECT_EQ(token.count, c.count);
        }
    }
}

TEST(ScriptLexerTest, FindTextStepsOverWholeCharacters) {
    // A needle made of the trail byte of one character and the lead byte of
    // the next is in the bytes but not at a character start.
    const std::string text = "脚本开始";
    const std::string straddling = text.substr(1, 2);
    EXPECT_NE(text.find(straddling), std::string::npos);
    // FindText moves by whole characters, so it misses the straddling bytes that std::string::find
    // hits at offset 1.
    EXPECT_EQ(CScriptFrame::FindText(text, straddling, 0), std::string::npos);
    EXPECT_EQ(CScriptFrame::FindText("xx脚本开始", "脚本开始", 0), 2u);
    EXPECT_EQ(CScriptFrame::FindText("abc", "d", 0), std::string::npos);
    // A trail byte '}' is not found as a brace; the real one is.
    EXPECT_EQ(CScriptFrame::FindText(TRAIL_CLOSE "}", "}", 0), 2u);
    // The quoted '}' at 3 is skipped as well as the trail byte, so the first match is at 5.
    EXPECT_EQ(CScriptFrame::FindOutsideQuotes(TRAIL_CLOSE "\"}\"}", '}', 0), 5u);
    EXPECT_EQ(CScriptFrame::FindOutsideQuotes("\";\"", ';', 0), std::string::npos);
}

TEST(ScriptLexerTest, FormatTextInsertsTextsOfAnyLength) {
    const std::string rest(5000, 'r');
    // A 5000-byte argument is inserted whole, not cut to a fixed length.
    EXPECT_EQ(CScriptFrame::FormatText("条件超长:%s", rest), "条件超长:" + rest);
    // A format with no %s ignores the argument.
    EXPECT_EQ(CScriptFrame::FormatText("运算格式括号不匹配!", rest), "运算格式括号不匹配!");
}
