/*
 * Splits a line into tokens from left to right: blanks are skipped and "#" ends the line. A quote
 * starts a text, read by ReadText. "|" becomes a Bar. A run of word characters goes to ReadWord,
 * which makes it a Number if it starts with a digit or sign and a Word otherwise. The first bad
 * input stops the scan with a message in error.
 */
#include "tools/rescomp/Tokenizer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace rescomp {

namespace {

// '-' and '+' count as word characters so signed numbers like -1 stay one run. The same holds
// inside words, so WS_CHILD-1 would be one Word.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+';
}

// On entry at is on the opening quote. On success it is just past the closing quote and out holds
// the unescaped text.
bool ReadText(const std::string& line, size_t& at, std::string& out, std::string& error) {
    ++at;  // the opening quote
    while (at < line.size()) {
        char c = line[at++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the line's last character leaves the loop and is reported as a text
        // without its closing quote.
        if (at >= line.size())
            break;
        switch (line[at++]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default:
            // line[at - 1] is the character after the backslash, already consumed: a backslash
            // followed by x is reported as an unknown escape of x.
            error = std::string("unknown escape \\") + line[at - 1];
            return false;
        }
    }
    error = "text without its closing quote";
    return false;
}

bool ReadWord(const std::string& word, Token& token, std::string& error) {
    const char first = word[0];
    // Only the first character decides the kind: 'IDOK' becomes a Word, while '12', '-1' and '+3'
    // must parse fully as numbers.
    if (!std::isdigit(static_cast<unsigned char>(first)) && first != '-' && first != '+') {
        token.kind = Token::Kind::Word;
        token.text = word;
        return true;
    }
    errno = 0;
    char* end = nullptr;
    // Base 0 lets strtoll take 0x hex and leading-zero octal, so '0x10' is 16. '08' stops at the 8
    // and then fails the *end check below.
    long long value = std::strtoll(word.c_str(), &end, 0);
    // The accepted range, -0x80000000 to 0xFFFFFFFF, holds every signed and every unsigned 32-bit
    // value. A lone '-' fails because end does not move.
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || value > 0xFFFFFFFFLL ||
        value < -0x80000000LL) {
        error = "'" + word + "' is not a number";
        return false;
    }
    token.kind = Token::Kind::Number;
    token.text = word;
    token.number = value;
    return true;
}

}  // namespace

bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
    // Cleared first so tokens never keeps a previous line's results. On failure it may still hold
    // the tokens read before the bad one.
    tokens.clear();
    size_t at = 0;
    while (at < line.size()) {
        char c = line[at];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token token;
            token.kind = Token::Kind::Text;
            if (!ReadText(line, at, token.text, error))
                return false;
            tokens.push_back(token);
        } else if (c == '|') {
            Token token;
            token.kind = Token::Kind::Bar;
            token.text = "|";
            tokens.push_back(token);
            ++at;
        } else if (IsWordChar(c)) {
            size_t start = at;
            while (at < line.size() && IsWordChar(line[at]))
                ++at;
            Token token;
            if (!ReadWord(line.substr(start, at - start), token, error))
                return false;
            tokens.push_back(token);
        } else {
            // Any other character, such as ',' or '(', stops the line rather than being skipped.
            error = std::string("unexpected character '") + c + "'";
            return false;
        }
    }
    return true;
}

}  // namespace rescomp
