/*
 * Checks the script value, a text with a type byte and a flag byte. Values are built by the
 * constructors or by assigning text, typed by SetType or InferType, read back as numbers or truth,
 * appended to, combined by arithmetic and compared. The text is the stored form for every type, so
 * numbers are formatted when a value is built and parsed again on each read. Arithmetic and
 * comparison follow only the left operand's type. The Typed helper builds operands with a chosen
 * type and flag so that each case pins that rule down.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/ScriptValue.h"

namespace {

// Sets the type and flag after the text, because assigning a C string leaves the flag at 0, as the
// assignment test shows.
CScriptValue Typed(const char* text, BYTE type, BYTE flag = 0) {
    CScriptValue value;
    value = text;
    value.SetType(type, flag);
    return value;
}

// Each constructor formats its argument into the text: integers in decimal, with INT_MIN written
// in full, booleans as upper-case TRUE or FALSE, doubles with six decimals (2.5 becomes
// "2.500000") and unsigned values up to 4294967295. The two-argument form stores its second
// argument as the flag.
TEST(ScriptValueTest, ConstructorsWriteTextAndType) {
    struct Case {
        CScriptValue value;
        const char* text;
        BYTE type;
    };
    const Case cases[] = {
        {CScriptValue(), "", kScriptNone},
        {CScriptValue(-12), "-12", kScriptInteger},
        {CScriptValue(INT_MIN), "-2147483648", kScriptInteger},
        {CScriptValue(true), "TRUE", kScriptBoolean},
        {CScriptValue(false), "FALSE", kScriptBoolean},
        {CScriptValue(2.5), "2.500000", kScriptFloat},
        {CScriptValue(4294967295u), "4294967295", kScriptUnsigned},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.GetText(), c.text);
        EXPECT_EQ(c.value.GetType(), c.type) << c.text;
    }
    EXPECT_EQ(CScriptValue(7, 3).GetFlag(), 3);
}

// The two text assignments differ. From std::string the type becomes string and the flag 9 stays.
// From a C string the flag drops to 0. ResetType clears only the type, and SetType returns the
// type it set.
TEST(ScriptValueTest, AssignmentFromTextKeepsOrClearsTheFlag) {
    CScriptValue value(1, 9);
    value = std::string("abc");
    EXPECT_EQ(value.GetType(), kScriptString);
    EXPECT_EQ(value.GetFlag(), 9);
    value = "def";
    EXPECT_EQ(value.GetText(), "def");
    EXPECT_EQ(value.GetFlag(), 0);
    CScriptValue copy = CScriptValue(5, 4);
    EXPECT_EQ(copy.GetFlag(), 4);
    copy.ResetType();
    EXPECT_EQ(copy.GetType(), kScriptNone);
    EXPECT_EQ(copy.GetFlag(), 4);
    EXPECT_EQ(copy.SetType(kScriptFloat, 1), kScriptFloat);
}

// InferType looks only at the characters. Digits with a leading sign give integer, and so do the
// empty text and a lone '+' or '-'. Any text with a dot gives float, even "." or "1.2.3". A
// leading blank, a sign in the middle, TRUE or bytes above ASCII give string.
TEST(ScriptValueTest, InferTypeReadsTheTextAlone) {
    const struct {
        const char* text;
        BYTE type;
    } cases[] = {
        {"", kScriptInteger},   {"-12", kScriptInteger}, {"+", kScriptInteger},   {"-", kScriptInteger},
        {"3.5", kScriptFloat},  {"1.2.3", kScriptFloat}, {".", kScriptFloat},     {"12a", kScriptString},
        {" 12", kScriptString}, {"1-2", kScriptString},  {"TRUE", kScriptString}, {"\xd6\xd0", kScriptString},
    };
    for (const auto& c : cases) {
        CScriptValue value;
        value = c.text;
        value.InferType();
        EXPECT_EQ(value.GetType(), c.type) << c.text;
    }
}

TEST(ScriptValueTest, ReadingNumbersAndTruth) {
    const struct {
        const char* text;
        int asInt;
        double asDouble;
        int asBool;
    } cases[] = {
        {"TRUE", 0, 0.0, 1}, {"FALSE", 0, 0.0, 0}, {"2", 2, 2.0, 2},
        {"yes", 0, 0.0, 0},  {"true", 0, 0.0, 0},  {"  -7x", -7, -7.0, -7},
        {"3.9", 3, 3.9, 3},  {"", 0, 0.0, 0},      {"99999999999", INT_MAX, 99999999999.0, INT_MAX},
    };
    for (const auto& c : cases) {
        CScriptValue value;
        value = c.text;
        EXPECT_EQ(value.ToInt(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(value.ToDouble(), c.asDouble) << c.text;
        EXPECT_EQ(value.ToBool(), c.asBool) << c.text;
    }
    // GetAt returns '\0' at the end of the text and anywhere past it, even at 100 for a two-byte
    // text.
    CScriptValue value;
    value = "ab";
    EXPECT_EQ(value.GetAt(1), 'b');
    EXPECT_EQ(value.GetAt(2), '\0');
    EXPECT_EQ(value.GetAt(100), '\0');
}

// In a";"b;c the ';' at index 2 lies between the quotes at 1 and 3, so the first match is at 5.
// Finding nothing, starting after the last match, or starting at or past the end all return the
// length rather than a separate not-found value.
TEST(ScriptValueTest, FindOutsideQuotesSkipsQuotedBytes) {
    CScriptValue value;
    value = "a\";\"b;c";
    EXPECT_EQ(value.FindOutsideQuotes(';', 0), 5u);
    EXPECT_EQ(value.FindOutsideQuotes(';', 6), value.GetLength());
    EXPECT_EQ(value.FindOutsideQuotes('x', 0), value.GetLength());
    EXPECT_EQ(value.FindOutsideQuotes(';', value.GetLength()), value.GetLength());
    EXPECT_EQ(value.FindOutsideQuotes(';', 1000), value.GetLength());
}

// Appending adds the right side's text, and the value then takes the right side's type. Appending
// a value also takes its flag, which is 2 here. Traced: "n=" then 5 gives "n=5", 0.5 gives
// "n=50.500000", then 7u, "!" and TRUE follow.
TEST(ScriptValueTest, AppendingTakesTheAppendedType) {
    CScriptValue value;
    value = "n=";
    value += 5;
    EXPECT_EQ(value.GetText(), "n=5");
    EXPECT_EQ(value.GetType(), kScriptInteger);
    value += 0.5;
    EXPECT_EQ(value.GetText(), "n=50.500000");
    EXPECT_EQ(value.GetType(), kScriptFloat);
    value += 7u;
    EXPECT_EQ(value.GetType(), kScriptUnsigned);
    value += "!";
    EXPECT_EQ(value.GetType(), kScriptString);
    value += CScriptValue(true, 2);
    EXPECT_EQ(value.GetText(), "n=50.5000007!TRUE");
    EXPECT_EQ(value.GetType(), kScriptBoolean);
    EXPECT_EQ(value.GetFlag(), 2);
}

// Arithmetic goes by the left operand's type; the right one's is never read.
TEST(ScriptValueTest, ArithmeticByTheLeftType) {
    enum Op { kAdd, kSub, kMul, kDiv };
    // Integer, unsigned and boolean left operands parse both texts as integers: "TRUE" reads 0, so
    // TRUE + 2 is 2, and unsigned 7 - 9 becomes integer -2. A float left operand formats its
    // result with six decimals. String or none on the left joins the texts for + and *. Its - is a
    // search that gives the right text when found and the left when not. / on none leaves the left
    // as it is.
    const struct {
        const char* a;
        BYTE typeA;
        Op op;
        const char* b;
        BYTE typeB;
        const char* text;
        BYTE type;
    } cases[] = {
        {"3", kScriptInteger, kAdd, "4", kScriptString, "7", kScriptInteger},
        {"3", kScriptString, kAdd, "4", kScriptInteger, "34", kScriptString},
        {"3", kScriptNone, kMul, "4", kScriptInteger, "34", kScriptString},
        {"TRUE", kScriptBoolean, kAdd, "2", kScriptInteger, "2", kScriptInteger},
        {"7", kScriptUnsigned, kSub, "9", kScriptInteger, "-2", kScriptInteger},
        {"2.000000", kScriptFloat, kMul, "0.5", kScriptString, "1.000000", kScriptFloat},
        {"1", kScriptFloat, kDiv, "4", kScriptInteger, "0.250000", kScriptFloat},
        {"abc", kScriptString, kSub, "b", kScriptString, "b", kScriptString},
        {"abc", kScriptString, kSub, "x", kScriptString, "abc", kScriptString},
        {"abc", kScriptNone, kDiv, "x", kScriptString, "abc", kScriptNone},
        {"-7", kScriptInteger, kDiv, "2", kScriptInteger, "-3", kScriptInteger},
        // Never a trap: wrap-around, division by 0, the one overflowing quotient.
        {"2147483647", kScriptInteger, kAdd, "1", kScriptInteger, "-2147483648", kScriptInteger},
        {"-2147483648", kScriptInteger, kSub, "1", kScriptInteger, "2147483647", kScriptInteger},
        {"65536", kScriptInteger, kMul, "65536", kScriptInteger, "0", kScriptInteger},
        {"5", kScriptInteger, kDiv, "0", kScriptInteger, "0", kScriptInteger},
        {"5", kScriptInteger, kDiv, "zero", kScriptString, "0", kScriptInteger},
        {"-2147483648", kScriptInteger, kDiv, "-1", kScriptInteger, "-2147483648", kScriptInteger},
    };
    for (const auto& c : cases) {
        // Only the left operand carries flag 6, so the flag checks after the loop can tell which
        // side a result's flag came from.
        CScriptValue a = Typed(c.a, c.typeA, 6);
        CScriptValue b = Typed(c.b, c.typeB);
        CScriptValue r;
        switch (c.op) {
        case kAdd:
            r = a + b;
            break;
        case kSub:
            r = a - b;
            break;
        case kMul:
            r = a * b;
            break;
        case kDiv:
            r = a / b;
            break;
        }
        EXPECT_EQ(r.GetText(), c.text) << c.a << " op" << c.op << " " << c.b;
        EXPECT_EQ(r.GetType(), c.type) << c.a << " op" << c.op << " " << c.b;
    }
    // A found search result is a fresh string; a copy keeps the left's flag.
    EXPECT_EQ((Typed("abc", kScriptString, 6) - Typed("b", kScriptString)).GetFlag(), 0);
    EXPECT_EQ((Typed("3", kScriptInteger, 6) + Typed("4", kScriptInteger)).GetFlag(), 6);
}

// A zero divisor gives 0 for both division and remainder. INT_MIN / -1 and INT_MIN * -1 stay
// INT_MIN, and that remainder is 0. A remainder takes the dividend's sign: -7 % 3 is -1 and 7 % -3
// is 1.
TEST(ScriptValueTest, IntegerHelpersNeverTrap) {
    EXPECT_EQ(ScriptDivide(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(ScriptDivide(7, 0), 0);
    EXPECT_EQ(ScriptRemainder(7, 0), 0);
    EXPECT_EQ(ScriptRemainder(INT_MIN, -1), 0);
    EXPECT_EQ(ScriptRemainder(-7, 3), -1);
    EXPECT_EQ(ScriptRemainder(7, -3), 1);
    EXPECT_EQ(ScriptMultiply(INT_MIN, -1), INT_MIN);
}

// The right operand is always a string, so the left's type alone picks the comparison. String
// compares bytes, so "10" < "9" and "07" < "7", with bytes taken as unsigned. Integer parses both
// sides, so "1.5" equals "1.2" since both read 1. Float compares doubles, and unsigned makes "07"
// equal "7".
TEST(ScriptValueTest, ComparisonByTheLeftType) {
    const struct {
        const char* a;
        BYTE typeA;
        const char* b;
        bool equal;
        bool less;
    } cases[] = {
        {"10", kScriptString, "9", false, true},    {"10", kScriptInteger, "9", false, false},
        {"9", kScriptInteger, "10", false, true},   {"1.5", kScriptInteger, "1.2", true, false},
        {"1.5", kScriptFloat, "1.2", false, false}, {"1.2", kScriptFloat, "1.5", false, true},
        {"abc", kScriptNone, "abc", true, false},   {"a", kScriptString, "\xb0\xa1", false, true},
        {"07", kScriptUnsigned, "7", true, false},  {"07", kScriptString, "7", false, true},
    };
    for (const auto& c : cases) {
        CScriptValue a = Typed(c.a, c.typeA);
        CScriptValue b = Typed(c.b, kScriptString);
        EXPECT_EQ(a == b, c.equal) << c.a << " " << c.b;
        EXPECT_EQ(a != b, !c.equal) << c.a << " " << c.b;
        EXPECT_EQ(a < b, c.less) << c.a << " " << c.b;
        EXPECT_EQ(a >= b, !c.less) << c.a << " " << c.b;
    }
}

// Comparing with a C string compares the text, so an integer "12" still differs from "012". A C
// string plus a value gives a string with flag 0. Comparing with a double reads the text as a
// number even when the value's type is string.
TEST(ScriptValueTest, TextOperators) {
    CScriptValue value = Typed("12", kScriptInteger, 5);
    EXPECT_TRUE(value == "12");
    EXPECT_TRUE(value != "012");
    CScriptValue joined = "n=" + value;
    EXPECT_EQ(joined.GetText(), "n=12");
    EXPECT_EQ(joined.GetType(), kScriptString);
    EXPECT_EQ(joined.GetFlag(), 0);
    EXPECT_TRUE(Typed("1.01", kScriptString) > 1.0);
    EXPECT_FALSE(Typed("1.0", kScriptString) > 1.0);
}

} // namespace
