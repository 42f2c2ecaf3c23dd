// The program's string type: a growable run of bytes in the program's code
// page (Windows-1252), always kept zero-terminated. Positions and lengths are
// byte counts; a position outside the text is clamped, never an error.
// Case rules (MakeUpper, MakeLower, CompareNoCase) follow Windows-1252, so
// accented letters fold too.
#pragma once

#include <cstdarg>
#include <string>

namespace sys {

class CString {
 public:
  CString() = default;
  CString(const char* text);  // NOLINT: texts convert implicitly, as callers expect
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  operator const char*() const { return text_.c_str(); }  // NOLINT
  const char* c_str() const { return text_.c_str(); }

  char GetAt(int index) const;
  void SetAt(int index, char ch);
  char operator[](int index) const { return GetAt(index); }

  // A writable buffer of at least minLength bytes plus the terminator; the
  // text keeps its content. ReleaseBuffer ends the text at newLength, or at
  // the first zero byte when newLength is -1.
  char* GetBuffer(int minLength);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  // Positions of a match, or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* chars) const;

  // Counts of replaced or removed occurrences.
  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // Without an argument these trim blanks, tabs, CR and LF.
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* chars);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* chars);
  CString& Trim();

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // <0, 0, >0 by unsigned bytes; CompareNoCase folds Windows-1252 letters.
  int Compare(const char* other) const;
  int CompareNoCase(const char* other) const;

  CString& operator=(const char* text);
  CString& operator+=(const CString& text);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);

 private:
  std::string text_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, const char* b);

// Windows-1252 case folding of one byte.
char ToUpper1252(char ch);
char ToLower1252(char ch);

}  // namespace sys
