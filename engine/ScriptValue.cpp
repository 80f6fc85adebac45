/*
 * Implements the script value: constructors and appends write numbers as text, conversions parse
 * that text back, and the free operators pick integer, floating or string behaviour from the left
 * operand's type byte alone. Integer arithmetic goes through the ScriptAdd family, which computes
 * in unsigned 32-bit form so that overflow wraps, and which guards division. For string left
 * operands, + and * concatenate while - and / search. InferType and FindOutsideQuotes look only at
 * the text, never at the stored type.
 */
#include "engine/ScriptValue.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/EngineUtil.h"

int ScriptAdd(int a, int b) {
    // Adding as uint32_t is defined modulo 2^32, so INT_MAX + 1 gives 0x80000000, which converts
    // back to INT_MIN.
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int ScriptSubtract(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int ScriptMultiply(int a, int b) {
    // The product wraps the same way: 65536 * 65536 is 2^32, which wraps to 0.
    return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int ScriptDivide(int a, int b) {
    // A zero divisor answers 0 instead of trapping.
    if (b == 0)
        return 0;
    if (a == INT_MIN && b == -1)
        return INT_MIN; // the quotient wraps
    // Truncates toward zero: -7 / 2 is -3.
    return a / b;
}

int ScriptRemainder(int a, int b) {
    if (b == 0 || b == -1)
        return 0; // x % -1 is always 0; INT_MIN % -1 would trap
    // The remainder keeps the dividend's sign: -7 % 3 is -1.
    return a % b;
}

std::string ScriptIntText(int value) {
    return std::to_string(value);
}

std::string ScriptUnsignedText(unsigned value) {
    return std::to_string(value);
}

std::string ScriptFloatText(double value) {
    // A first call with a null buffer only measures the text; 1.5 prints as "1.500000", so length
    // is 8.
    int length = std::snprintf(nullptr, 0, "%f", value);
    if (length <= 0)
        return std::string();
    // One extra byte holds the terminator that snprintf always writes; the resize below drops it
    // again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%f", value);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Each numeric constructor stores the number's text and the matching type code; a bool becomes the
// words TRUE or FALSE, which ToBool recognises.
CScriptValue::CScriptValue(int value, BYTE flag)
    : m_text(ScriptIntText(value)), m_type(kScriptInteger), m_flag(flag) {}

CScriptValue::CScriptValue(bool value, BYTE flag)
    : m_text(value ? "TRUE" : "FALSE"), m_type(kScriptBoolean), m_flag(flag) {}

CScriptValue::CScriptValue(double value, BYTE flag)
    : m_text(ScriptFloatText(value)), m_type(kScriptFloat), m_flag(flag) {}

CScriptValue::CScriptValue(unsigned value, BYTE flag)
    : m_text(ScriptUnsignedText(value)), m_type(kScriptUnsigned), m_flag(flag) {}

CScriptValue& CScriptValue::operator=(const char* text) {
    // A null pointer becomes an empty text.
    m_text = text != nullptr ? text : "";
    m_type = kScriptString;
    m_flag = 0;
    return *this;
}

CScriptValue& CScriptValue::operator=(const std::string& text) {
    m_text = text;
    m_type = kScriptString;
    return *this;
}

BYTE CScriptValue::SetType(BYTE type, BYTE flag) {
    m_type = type;
    m_flag = flag;
    return m_type;
}

// Any number of dots is accepted, so "1.2.3" becomes floating. A lone "-" or "+" is an integer,
// but a sign after the first byte, as in "1-2", makes a string.
void CScriptValue::InferType() {
    if (m_text.empty()) {
        m_type = kScriptInteger;
        return;
    }
    bool dot = false;
    for (size_t i = 0; i < m_text.size(); ++i) {
        char c = m_text[i];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '.') {
            dot = true;
            continue;
        }
        if ((c == '+' || c == '-') && i == 0)
            continue;
        m_type = kScriptString;
        return;
    }
    m_type = dot ? kScriptFloat : kScriptInteger;
}

char CScriptValue::GetAt(size_t i) const {
    return i < m_text.size() ? m_text[i] : '\0';
}

int CScriptValue::ToInt() const {
    return ParseInt(m_text.c_str());
}

double CScriptValue::ToDouble() const {
    // atof reads only a leading number and gives 0.0 for text that does not start with one, such
    // as "abc".
    return std::atof(m_text.c_str());
}

// The match is case-sensitive, so "true" goes through ToInt.
int CScriptValue::ToBool() const {
    if (std::strcmp(m_text.c_str(), "TRUE") == 0)
        return 1;
    if (std::strcmp(m_text.c_str(), "FALSE") == 0)
        return 0;
    return ToInt();
}

// Quotes are tracked from the start of the text even when start is later, so a quote before start
// still counts. In "x,y",z with ch ',' and start 2, the comma at 2 is inside quotes and 5 is
// answered.
size_t CScriptValue::FindOutsideQuotes(char ch, size_t start) const {
    bool quoted = false;
    for (size_t i = 0; i < m_text.size(); ++i) {
        char c = m_text[i];
        if (i >= start && !quoted && c == ch)
            return i;
        if (c == '"')
            quoted = !quoted;
    }
    return m_text.size();
}

// Unlike the other appends, this one also copies the other value's flag.
CScriptValue& CScriptValue::operator+=(const CScriptValue& other) {
    m_text += other.m_text;
    m_type = other.m_type;
    m_flag = other.m_flag;
    return *this;
}

CScriptValue& CScriptValue::operator+=(const char* text) {
    if (text != nullptr)
        m_text += text;
    // The type becomes string even when text is null and nothing is appended.
    m_type = kScriptString;
    return *this;
}

CScriptValue& CScriptValue::operator+=(int value) {
    m_text += ScriptIntText(value);
    m_type = kScriptInteger;
    return *this;
}

CScriptValue& CScriptValue::operator+=(double value) {
    m_text += ScriptFloatText(value);
    m_type = kScriptFloat;
    return *this;
}

CScriptValue& CScriptValue::operator+=(unsigned value) {
    m_text += ScriptUnsignedText(value);
    m_type = kScriptUnsigned;
    return *this;
}

bool CScriptValue::operator==(const char* text) const {
    // A null text compares as an empty one.
    return std::strcmp(m_text.c_str(), text != nullptr ? text : "") == 0;
}

// Boolean and unsigned values take the integer path of every operator.
bool CScriptValue::IsIntegerType() const {
    return m_type == kScriptInteger || m_type == kScriptBoolean || m_type == kScriptUnsigned;
}

namespace {

// A number computed from a and b, written back with a's flag.
CScriptValue IntResult(const CScriptValue& a, int value) {
    // The result is always integer-typed, even when a was boolean or unsigned; an unsigned 5 plus
    // 1 gives integer 6.
    return CScriptValue(value, a.GetFlag());
}

CScriptValue FloatResult(const CScriptValue& a, double value) {
    return CScriptValue(value, a.GetFlag());
}

CScriptValue Concatenate(const CScriptValue& a, const CScriptValue& b) {
    // The copy keeps a's flag; the char* append below switches the type to string.
    CScriptValue result = a;
    result += b.Text().c_str();
    return result;
}

// String subtraction: b's text when a's text contains it, else a unchanged.
CScriptValue Search(const CScriptValue& a, const CScriptValue& b) {
    if (std::strstr(a.Text().c_str(), b.Text().c_str()) == nullptr)
        return a;
    // A match answers b's text alone as a string with flag 0: "hello" - "ll" is "ll", while
    // "hello" - "xy" is "hello" unchanged.
    CScriptValue found;
    found = b.Text().c_str();
    return found;
}

} // namespace

// Only a's type chooses the operation: string "3" + integer 4 concatenates to "34", whereas an
// integer left operand reads b through ToInt.
CScriptValue operator+(const CScriptValue& a, const CScriptValue& b) {
    if (a.IsIntegerType())
        return IntResult(a, ScriptAdd(a.ToInt(), b.ToInt()));
    if (a.IsFloatType())
        return FloatResult(a, a.ToDouble() + b.ToDouble());
    return Concatenate(a, b);
}

CScriptValue operator-(const CScriptValue& a, const CScriptValue& b) {
    if (a.IsIntegerType())
        return IntResult(a, ScriptSubtract(a.ToInt(), b.ToInt()));
    if (a.IsFloatType())
        return FloatResult(a, a.ToDouble() - b.ToDouble());
    return Search(a, b);
}

// For strings, * concatenates exactly as + does.
CScriptValue operator*(const CScriptValue& a, const CScriptValue& b) {
    if (a.IsIntegerType())
        return IntResult(a, ScriptMultiply(a.ToInt(), b.ToInt()));
    if (a.IsFloatType())
        return FloatResult(a, a.ToDouble() * b.ToDouble());
    return Concatenate(a, b);
}

CScriptValue operator/(const CScriptValue& a, const CScriptValue& b) {
    if (a.IsIntegerType())
        return IntResult(a, ScriptDivide(a.ToInt(), b.ToInt()));
    if (a.IsFloatType())
        return FloatResult(a, a.ToDouble() / b.ToDouble());
    return Search(a, b);
}

// Because the left type picks integer, floating or text comparison, a == b and b == a can differ
// when the types differ.
bool operator==(const CScriptValue& a, const CScriptValue& b) {
    if (a.IsIntegerType())
        return a.ToInt() == b.ToInt();
    if (a.IsFloatType())
        return a.ToDouble() == b.ToDouble();
    // Texts compare bytewise with strcmp, so their order follows raw GBK byte values.
    return std::strcmp(a.Text().c_str(), b.Text().c_str()) == 0;
}

bool operator<(const CScriptValue& a, const CScriptValue& b) {
    if (a.IsIntegerType())
        return a.ToInt() < b.ToInt();
    if (a.IsFloatType())
        return a.ToDouble() < b.ToDouble();
    return std::strcmp(a.Text().c_str(), b.Text().c_str()) < 0;
}

CScriptValue operator+(const char* text, const CScriptValue& value) {
    CScriptValue result;
    result = text;
    result += value.Text().c_str();
    return result;
}

// The value is always read as floating, whatever its type.
bool operator>(const CScriptValue& value, double number) {
    return value.ToDouble() > number;
}
