// Resource sources: UTF-8 text, one statement per line or a block ended by
// "end". Tokens are numbers (decimal or 0x hex, optionally negative),
// quoted texts ("..." with \" \\ \n \t \xNN escapes, converted to
// Windows-1252), hex byte strings (x"0A0B"), four-character type codes
// ('WIND'), words (symbols made by "define", keywords, type names) and
// labels (a word ending in ':', which must name the field that follows).
// "#" starts a comment outside quotes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rescomp {

enum class TokenKind { Number, Text, Bytes, TypeCode, Word, Label };

struct Token {
  TokenKind kind;
  long long number;
  std::string text;  // Windows-1252 text, raw bytes, type code, word or label
  std::string file;
  int line;
};

// Reads a source file into tokens; an "end of line" is not a token, but
// every token carries its line. Fails with a message naming file and line.
bool TokenizeSource(const std::string& path, std::vector<Token>* tokens, std::string* error);
// The same for source text held in memory; name stands for the file.
bool TokenizeText(const std::string& text, const std::string& name, std::vector<Token>* tokens, std::string* error);

// "file:line: message".
std::string Where(const Token& token, const std::string& message);

}  // namespace rescomp
