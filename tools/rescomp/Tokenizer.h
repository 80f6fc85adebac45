#pragma once
// Splits one line of the resource list into words, numbers and quoted texts;
// "#" outside a text starts a comment.

#include <string>
#include <vector>

namespace rescomp {

struct Token {
    enum class Kind { Word, Number, Text, Bar };
    Kind kind = Kind::Word;
    std::string text;  // the word, the digits, or the unescaped UTF-8 text
    long long number = 0;
};

// False with a message when the line cannot be split (an unterminated text,
// an unknown escape, a malformed number).
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error);

}  // namespace rescomp
