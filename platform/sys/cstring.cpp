// The program's string type over Windows-1252 bytes.
#include "sys/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sys {

namespace {

// Implements a byte string with forgiving arguments on top of std::string: null text counts as
// empty, and positions out of range are clamped or ignored. Short forms lead to one full form, as
// Left and Right do to Mid and the trims to their character-set versions. Letter case follows the
// Windows-1252 layout rather than the C locale. GetBuffer hands out the raw storage with a spare
// byte, so ReleaseBuffer has to follow before the length is right again.
const char kWhiteSpace[] = " \t\r\n";

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

char ToUpper1252(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  // Accented letters lie 0x20 apart like the ASCII ones. 0xF7 is the division sign and has no
  // capital; 0xDF, the sharp s, is outside the range and stays as it is.
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char>(c - 0x20);
  // These three letters sit in the 0x80 block, where the cases are only 0x10 apart.
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<char>(c - 0x10);
  if (c == 0xFF) return static_cast<char>(0x9F);
  return ch;
}

char ToLower1252(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char>(c + 0x20);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<char>(c + 0x10);
  if (c == 0x9F) return static_cast<char>(0xFF);
  return ch;
}

CString::CString(const char* text) : text_(text ? text : "") {}

CString::CString(const char* text, int length) {
  if (text && length > 0) text_.assign(text, static_cast<std::size_t>(length));
}

// A negative repeat is raised to zero first, as the cast would turn it into a huge size.
CString::CString(char ch, int repeat) : text_(static_cast<std::size_t>(std::max(repeat, 0)), ch) {}

char CString::GetAt(int index) const {
  return index >= 0 && index < GetLength() ? text_[static_cast<std::size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) text_[static_cast<std::size_t>(index)] = ch;
}

char* CString::GetBuffer(int minLength) {
  // One spare byte beyond the requested length so the caller may write the
  // terminator itself; ReleaseBuffer drops it again.
  std::size_t size = std::max(text_.size(), static_cast<std::size_t>(std::max(minLength, 0)));
  text_.resize(size + 1, '\0');
  // The pointer holds until the string next changes its storage, and until ReleaseBuffer the
  // length includes the spare byte.
  return text_.data();
}

char* CString::GetBufferSetLength(int length) {
  // Cuts or pads to the exact length first, so GetBuffer cannot keep a longer old text. A length
  // of 5 leaves 6 bytes until ReleaseBuffer.
  text_.resize(static_cast<std::size_t>(std::max(length, 0)), '\0');
  return GetBuffer(length);
}

void CString::ReleaseBuffer(int newLength) {
  // A negative length means "up to the first zero byte", and the search is bounded by the buffer
  // in case the caller wrote no terminator.
  std::size_t length = newLength < 0 ? strnlen(text_.c_str(), text_.size())
                                     : std::min(static_cast<std::size_t>(newLength), text_.size());
  text_.resize(length);
}

void CString::FormatV(const char* format, va_list args) {
  va_list copy;
  // The text is formatted twice, once to measure and once to write. The first pass uses up its
  // argument list, so it gets a copy.
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    text_.clear();
    return;
  }
  std::string result(static_cast<std::size_t>(needed) + 1, '\0');
  std::vsnprintf(result.data(), result.size(), format, args);
  result.resize(static_cast<std::size_t>(needed));
  // Replaced only after formatting, so an argument may point into this string's own text.
  text_ = std::move(result);
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  // Formatted apart from text_ for the same reason: the string can be appended to itself.
  CString tail;
  va_list args;
  va_start(args, format);
  tail.FormatV(format, args);
  va_end(args);
  text_ += tail.text_;
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = Clamp(first, 0, GetLength());
  // The count is limited by what remains after the clamped start: Mid(3, 10) of "abcde" gives
  // "de". A negative start becomes 0 without shortening the count.
  count = Clamp(count, 0, GetLength() - first);
  return CString(text_.c_str() + first, count);
}

CString CString::Right(int count) const {
  // Clamped before the subtraction, so asking for more than there is gives the whole string.
  count = Clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  std::size_t at = text_.find(ch, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
  // Unlike the search for a character, a start equal to the length is allowed, since an empty
  // substring matches there.
  if (!sub || start < 0 || start > GetLength()) return -1;
  std::size_t at = text_.find(sub, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  std::size_t at = text_.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* chars) const {
  if (!chars) return -1;
  std::size_t at = text_.find_first_of(chars);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char from, char to) {
  int count = 0;
  for (char& c : text_) {
    if (c == from) {
      c = to;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* from, const char* to) {
  // An empty search text would match at the same place forever.
  if (!from || !*from) return 0;
  std::string with = to ? to : "";
  std::size_t fromLength = std::strlen(from);
  int count = 0;
  std::string result;
  std::size_t at = 0;
  // The search runs over the old text and resumes behind each hit, so replacements are not
  // searched again: "a" to "aa" in "aba" gives "aabaa" and a count of 2.
  for (std::size_t hit; (hit = text_.find(from, at)) != std::string::npos; at = hit + fromLength) {
    result.append(text_, at, hit - at);
    result += with;
    ++count;
  }
  result.append(text_, at, std::string::npos);
  text_ = std::move(result);
  return count;
}

int CString::Remove(char ch) {
  std::size_t before = text_.size();
  text_.erase(std::remove(text_.begin(), text_.end(), ch), text_.end());
  return static_cast<int>(before - text_.size());
}

int CString::Insert(int index, char ch) { return Insert(index, CString(ch).c_str()); }

int CString::Insert(int index, const char* text) {
  // A position beyond the end appends, and a negative one inserts at the front.
  index = Clamp(index, 0, GetLength());
  text_.insert(static_cast<std::size_t>(index), text ? text : "");
  return GetLength();
}

int CString::Delete(int index, int count) {
  // A count reaching past the end is fine, as erase stops there.
  if (index >= 0 && index < GetLength() && count > 0) {
    text_.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  }
  return GetLength();
}

CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimLeft(char ch) { return TrimLeft(CString(ch).c_str()); }

CString& CString::TrimLeft(const char* chars) {
  // With an empty set the first character already counts as "not of" it, so null trims nothing.
  std::size_t first = text_.find_first_not_of(chars ? chars : "");
  // When all characters belong to the set nothing is found, and the whole string goes.
  text_.erase(0, first == std::string::npos ? text_.size() : first);
  return *this;
}

CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }
CString& CString::TrimRight(char ch) { return TrimRight(CString(ch).c_str()); }

CString& CString::TrimRight(const char* chars) {
  std::size_t last = text_.find_last_not_of(chars ? chars : "");
  text_.resize(last == std::string::npos ? 0 : last + 1);
  return *this;
}

// The right end goes first, so that TrimLeft has fewer characters to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::MakeUpper() {
  for (char& c : text_) c = ToUpper1252(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : text_) c = ToLower1252(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(text_.begin(), text_.end());
  return *this;
}

// Stops at the first zero byte, so text behind an embedded zero is not compared.
int CString::Compare(const char* other) const { return std::strcmp(text_.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(text_.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
  for (;; ++a, ++b) {
    // Compared as unsigned values, so accented letters sort after ASCII instead of turning
    // negative.
    int ca = static_cast<unsigned char>(ToLower1252(static_cast<char>(*a)));
    int cb = static_cast<unsigned char>(ToLower1252(static_cast<char>(*b)));
    // Equal characters go on until both strings end; a shorter string meets its terminator first
    // and sorts lower.
    if (ca != cb || ca == 0) return ca - cb;
  }
}

CString& CString::operator=(const char* text) {
  text_ = text ? text : "";
  return *this;
}

CString& CString::operator+=(const CString& text) {
  text_ += text.text_;
  return *this;
}

CString& CString::operator+=(const char* text) {
  text_ += text ? text : "";
  return *this;
}

CString& CString::operator+=(char ch) {
  text_ += ch;
  return *this;
}

// These copy the left operand and append to the copy, leaving both operands unchanged.
CString operator+(const CString& a, const CString& b) { return CString(a) += b; }
CString operator+(const CString& a, const char* b) { return CString(a) += b; }
CString operator+(const char* a, const CString& b) { return CString(a) += b; }
CString operator+(const CString& a, char b) { return CString(a) += b; }
CString operator+(char a, const CString& b) { return CString(a) += b; }

bool operator==(const CString& a, const CString& b) {
  // Compares the full lengths, including embedded zero bytes, which the forms below that go
  // through Compare do not see.
  return a.GetLength() == b.GetLength() && std::memcmp(a.c_str(), b.c_str(), static_cast<std::size_t>(a.GetLength())) == 0;
}
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }

}  // namespace sys
