#pragma once
// The one value type of the script interpreter. A value always lives as text
// (GBK bytes); its type byte only says how operators and comparisons read that
// text. Numbers are parsed from the text when needed and written back as text.
// Operators go by the left operand's type alone.

#include <cstddef>
#include <string>

#include "platform/base/Types.h"

// Type codes.
constexpr BYTE kScriptNone = 0;
constexpr BYTE kScriptString = 5;
constexpr BYTE kScriptInteger = 10;
constexpr BYTE kScriptBoolean = 20;
constexpr BYTE kScriptFloat = 30;
constexpr BYTE kScriptUnsigned = 40;

class CScriptValue {
public:
    CScriptValue() = default;
    CScriptValue(const CScriptValue&) = default;
    CScriptValue& operator=(const CScriptValue&) = default;
    explicit CScriptValue(int value, BYTE flag = 0);
    explicit CScriptValue(bool value, BYTE flag = 0);
    explicit CScriptValue(double value, BYTE flag = 0);
    explicit CScriptValue(unsigned value, BYTE flag = 0);

    // Text replaced, type string, flag cleared.
    CScriptValue& operator=(const char* text);
    // Text replaced, type string, flag kept.
    CScriptValue& operator=(const std::string& text);

    BYTE SetType(BYTE type, BYTE flag);
    void ResetType() { m_type = kScriptNone; }
    // Sets the type from the text alone: an empty text or an optional sign and
    // digits is an integer, digits with a '.' anywhere a floating value, any
    // other text a string.
    void InferType();
    BYTE GetType() const { return m_type; }
    BYTE GetFlag() const { return m_flag; }

    std::string GetText() const { return m_text; }
    const std::string& Text() const { return m_text; }
    size_t GetLength() const { return m_text.size(); }
    // Byte i of the text; 0 outside it.
    char GetAt(size_t i) const;
    int ToInt() const;
    double ToDouble() const;
    // 1 for "TRUE", 0 for "FALSE", otherwise the text's integer value.
    int ToBool() const;
    // Index of the first byte ch at or after start that is not between double
    // quotes (each '"' toggles); the text's length when there is none.
    size_t FindOutsideQuotes(char ch, size_t start) const;

    // Appending; the value takes the type of what was appended.
    CScriptValue& operator+=(const CScriptValue& other);
    CScriptValue& operator+=(const char* text);
    CScriptValue& operator+=(int value);
    CScriptValue& operator+=(double value);
    CScriptValue& operator+=(unsigned value);

    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }

private:
    // Whether the left type reads the text as an integer, or as a double.
    bool IsIntegerType() const;
    bool IsFloatType() const { return m_type == kScriptFloat; }

    std::string m_text;
    BYTE m_type = kScriptNone;
    BYTE m_flag = 0; // carried along; nothing tests it

    friend CScriptValue operator+(const CScriptValue& a, const CScriptValue& b);
    friend CScriptValue operator-(const CScriptValue& a, const CScriptValue& b);
    friend CScriptValue operator*(const CScriptValue& a, const CScriptValue& b);
    friend CScriptValue operator/(const CScriptValue& a, const CScriptValue& b);
    friend bool operator==(const CScriptValue& a, const CScriptValue& b);
    friend bool operator<(const CScriptValue& a, const CScriptValue& b);
};

CScriptValue operator+(const CScriptValue& a, const CScriptValue& b);
CScriptValue operator-(const CScriptValue& a, const CScriptValue& b);
CScriptValue operator*(const CScriptValue& a, const CScriptValue& b);
CScriptValue operator/(const CScriptValue& a, const CScriptValue& b);
bool operator==(const CScriptValue& a, const CScriptValue& b);
inline bool operator!=(const CScriptValue& a, const CScriptValue& b) {
    return !(a == b);
}
bool operator<(const CScriptValue& a, const CScriptValue& b);
inline bool operator>=(const CScriptValue& a, const CScriptValue& b) {
    return !(a < b);
}
// The text followed by the value's text, type string, flag 0.
CScriptValue operator+(const char* text, const CScriptValue& value);
bool operator>(const CScriptValue& value, double number);

// The integer arithmetic of script values, which never traps: sums, differences
// and products wrap at 32 bits; a quotient or remainder by 0 is 0; INT_MIN / -1
// is INT_MIN and INT_MIN % -1 is 0. Quotients truncate toward zero and a
// remainder has the sign of the dividend.
int ScriptAdd(int a, int b);
int ScriptSubtract(int a, int b);
int ScriptMultiply(int a, int b);
int ScriptDivide(int a, int b);
int ScriptRemainder(int a, int b);

// The texts that values hold: "%d", "%u" and "%f".
std::string ScriptIntText(int value);
std::string ScriptUnsignedText(unsigned value);
std::string ScriptFloatText(double value);
