/*
 * Turns resource source text into a flat list of tokens that carry their file and line. A file is
 * read whole and handed to TokenizeText, which splits it into lines and gives each to a fresh
 * LineScanner. The scanner picks a token's form from its first characters and moves one shared
 * position past it. The first error stops everything with a message, and tokens already appended
 * stay in the list.
 */
#include "source.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "sys/codepage.h"

namespace rescomp {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Since '#' counts as a word character, it starts a comment only where a token could begin: "a#b"
// is one word, "a #b" is a word and a comment.
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '#';
}

// Scans a single line. It keeps references to the line and file name, so both must outlive it.
class LineScanner {
 public:
  LineScanner(const std::string& line, const std::string& file, int number)
      : line_(line), file_(file), number_(number) {}

  // Appends the line's tokens in order. A blank or comment line adds none and still succeeds.
  bool Scan(std::vector<Token>* tokens, std::string* error) {
    while (true) {
      while (pos_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[pos_]))) ++pos_;
      if (pos_ >= line_.size() || line_[pos_] == '#') return true;
      Token token{TokenKind::Word, 0, std::string(), file_, number_};
      if (!ScanToken(&token, error)) return false;
      tokens->push_back(token);
    }
  }

 private:
  bool Fail(std::string* error, const std::string& message) {
    *error = file_ + ":" + std::to_string(number_) + ": " + message;
    return false;
  }

  bool ScanToken(Token* token, std::string* error) {
    char c = line_[pos_];
    if (c == '"') return ScanText(token, error);
    // Only an x directly followed by a quote starts hex bytes; "x1" is an ordinary word.
    if (c == 'x' && pos_ + 1 < line_.size() && line_[pos_ + 1] == '"') return ScanBytes(token, error);
    if (c == '\'') return ScanTypeCode(token, error);
    std::size_t start = pos_;
    while (pos_ < line_.size() && IsWordChar(line_[pos_])) ++pos_;
    if (pos_ == start) return Fail(error, std::string("unexpected character '") + c + "'");
    std::string word = line_.substr(start, pos_ - start);
    // Labels are settled before numbers are looked for, so "12:" is a label. The colon is consumed
    // but left out of the text.
    if (pos_ < line_.size() && line_[pos_] == ':') {
      ++pos_;
      token->kind = TokenKind::Label;
      token->text = word;
      return true;
    }
    return ClassifyWord(word, token, error);
  }

  // A word that starts with a digit, after an optional minus, must be a number throughout: "-5" is
  // a number, "3d" an error, and "-" alone or "-a" a word.
  bool ClassifyWord(const std::string& word, Token* token, std::string* error) {
    bool negative = word[0] == '-';
    std::string digits = negative ? word.substr(1) : word;
    if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits[0]))) {
      token->kind = TokenKind::Word;
      token->text = word;
      return true;
    }
    long long value = 0;
    // At least one digit must follow the prefix. A bare "0x" is read as decimal and fails at the
    // x.
    bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    for (std::size_t i = hex ? 2 : 0; i < digits.size(); ++i) {
      int d = hex ? HexDigit(digits[i]) : (std::isdigit(static_cast<unsigned char>(digits[i])) ? digits[i] - '0' : -1);
      if (d < 0) return Fail(error, "bad number '" + word + "'");
      value = value * (hex ? 16 : 10) + d;
      // Checked after each digit, so the value cannot overflow however long the word is. The limit
      // applies before the sign: 4294967295 passes with or without a minus, 4294967296 fails.
      if (value > 0xFFFFFFFFLL) return Fail(error, "number out of range '" + word + "'");
    }
    token->kind = TokenKind::Number;
    token->number = negative ? -value : value;
    return true;
  }

  // Plain characters are UTF-8 and become Windows-1252; a \xNN escape is
  // one byte of the built text as it stands.
  bool ScanText(Token* token, std::string* error) {
    // Holds the finished bytes, while pending gathers UTF-8 still to be converted. Converting
    // whole runs keeps the bytes of a multi-byte character together.
    std::string ansi;
    std::string pending;
    ++pos_;
    while (true) {
      if (pos_ >= line_.size()) return Fail(error, "unterminated text");
      char c = line_[pos_++];
      if (c == '"') break;
      if (c != '\\') {
        pending.push_back(c);
        continue;
      }
      if (pos_ >= line_.size()) return Fail(error, "unterminated text");
      char e = line_[pos_++];
      if (e != 'x') {
        pending.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e);
        continue;
      }
      // Exactly two hex digits are taken, so in "\x41B" the B is plain text. The length test comes
      // first to keep both reads inside the line.
      if (pos_ + 2 > line_.size() || HexDigit(line_[pos_]) < 0 || HexDigit(line_[pos_ + 1]) < 0)
        return Fail(error, "bad \\x escape");
      // The text before the escape must be converted first, to keep the order and to keep the raw
      // byte out of the UTF-8 conversion: "é\x80" becomes E9 80.
      if (!Flush(&pending, &ansi, error)) return false;
      ansi.push_back(static_cast<char>(HexDigit(line_[pos_]) * 16 + HexDigit(line_[pos_ + 1])));
      pos_ += 2;
    }
    if (!Flush(&pending, &ansi, error)) return false;
    token->kind = TokenKind::Text;
    token->text = ansi;
    return true;
  }

  // Moves the pending run to the output and empties it for the next one. A character that cannot
  // be converted exactly fails the whole text.
  bool Flush(std::string* pending, std::string* ansi, std::string* error) {
    std::string converted;
    if (!sys::ExactAnsiFromUtf8(pending->data(), pending->size(), &converted)) return Fail(error, "text has a character with no Windows-1252 form");
    ansi->append(converted);
    pending->clear();
    return true;
  }

  bool ScanBytes(Token* token, std::string* error) {
    pos_ += 2;
    std::string bytes;
    while (pos_ < line_.size() && line_[pos_] != '"') {
      // Space may separate pairs but not split one: x"0A 0B" is two bytes, x"0 A" an error. x""
      // gives an empty string.
      if (std::isspace(static_cast<unsigned char>(line_[pos_]))) {
        ++pos_;
        continue;
      }
      if (pos_ + 1 >= line_.size() || HexDigit(line_[pos_]) < 0 || HexDigit(line_[pos_ + 1]) < 0)
        return Fail(error, "bad hex bytes");
      bytes.push_back(static_cast<char>(HexDigit(line_[pos_]) * 16 + HexDigit(line_[pos_ + 1])));
      pos_ += 2;
    }
    if (pos_ >= line_.size()) return Fail(error, "unterminated hex bytes");
    ++pos_;
    token->kind = TokenKind::Bytes;
    token->text = bytes;
    return true;
  }

  bool ScanTypeCode(Token* token, std::string* error) {
    // Escapes have no meaning here; the next single quote ends the code.
    std::size_t close = line_.find('\'', pos_ + 1);
    if (close == std::string::npos) return Fail(error, "unterminated type code");
    std::string code;
    std::string typed = line_.substr(pos_ + 1, close - pos_ - 1);
    // The length is counted after conversion, so an accented letter counts as one character
    // although it takes two bytes in UTF-8.
    if (!sys::ExactAnsiFromUtf8(typed.data(), typed.size(), &code) || code.size() != 4)
      return Fail(error, "a type code has four characters");
    pos_ = close + 1;
    token->kind = TokenKind::TypeCode;
    token->text = code;
    return true;
  }

  const std::string& line_;
  const std::string& file_;
  int number_;
  std::size_t pos_ = 0;
};

}  // namespace

bool TokenizeSource(const std::string& path, std::vector<Token>* tokens, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return TokenizeText(text.str(), path, tokens, error);
}

bool TokenizeText(const std::string& text, const std::string& path, std::vector<Token>* tokens, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the carriage return of a CR LF line ending in place; dropping it keeps it out
    // of the scanned line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!LineScanner(line, path, number).Scan(tokens, error)) return false;
  }
  return true;
}

// Gives later errors about a token the same form as the scanner's own messages.
std::string Where(const Token& token, const std::string& message) {
  return token.file + ":" + std::to_string(token.line) + ": " + message;
}

}  // namespace rescomp
