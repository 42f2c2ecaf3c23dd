// Small text conventions several windows share: phone numbers classified and
// laid out through masks, texts laid out through a character mask, the n-th
// field or line of a text, a word wrapper that cuts a text into a fixed
// number of lines of a given width (printed forms, export files), and a few
// buffer operations.
#pragma once

#include <cstdint>
#include <vector>

#include "sys/cstring.h"

// Every mask character of the placeholder set stands for one character of
// the value (blanks removed); others are copied. Stops before a placeholder
// run when the value is used up.
sys::CString ApplyTemplateMask(const sys::CString& value, const sys::CString& mask);

enum PhoneNumberCode : std::int32_t {
  kPhoneWrongPrefix = 0,
  kPhoneWrongLength = 1,
  kPhoneMobile = 2,
  kPhoneWithAreaCode = 3,
};

class PhoneNumber {
 public:
  PhoneNumber() = default;
  explicit PhoneNumber(const sys::CString& text) : text_(text) {}
  virtual ~PhoneNumber() = default;
  void SetText(const sys::CString& text) { text_ = text; }
  const sys::CString& Text() const { return text_; }
  // Reduces the stored text to its digits and classifies it.
  std::int32_t Classify();
  // The number laid out by its mask; an invalid one is reported (when asked)
  // and emptied.
  sys::CString Format(bool report);
  std::int32_t mobileAllowed = 1;

 protected:
  virtual void ReportInvalid(std::int32_t code) {}

 private:
  sys::CString text_;
};

class PhoneNumberA : public PhoneNumber {
  using PhoneNumber::PhoneNumber;
  void ReportInvalid(std::int32_t code) override;
};
class PhoneNumberB : public PhoneNumber {
  using PhoneNumber::PhoneNumber;
  void ReportInvalid(std::int32_t code) override;
};
class PhoneNumberC : public PhoneNumber {
 public:
  using PhoneNumber::PhoneNumber;

 private:
  void ReportInvalid(std::int32_t code) override;
};

// The n-th field (1-based) up to the first character of the separator set.
sys::CString GetNthField(const sys::CString& text, const sys::CString& separator, std::int32_t n);
// The n-th line of a text with CR LF line ends.
sys::CString GetNthFieldDefault(const sys::CString& text, std::int32_t n);

class TextWrapper {
 public:
  explicit TextWrapper(std::int32_t capacity = 1) { Reset(capacity); }
  void Reset(std::int32_t capacity);
  void Clear();
  // Cuts the text into at most capacity lines of width characters (at least 2).
  void Wrap(const sys::CString& text, std::int32_t width);
  sys::CString Line(std::int32_t i) const;
  sys::CString FirstLine();
  sys::CString NextLine();
  bool HasMoreLines() const { return readPosition_ <= lastLine_; }
  std::int32_t breakAtReturn = 1;

 private:
  std::vector<sys::CString> lines_;
  std::int32_t readPosition_ = 0;
  std::int32_t lastLine_ = -1;
};

// A text of digits only (an empty one too) padded on the left with '0' to 8
// and cut to 8 characters; other texts stay.
void ZeroPadDigits8(sys::CString& text);
std::int32_t FindTextIn(const char* needle, const char* text);
// At most 255 characters and a terminator.
void UpperCaseInto(const char* text, char (&buffer)[256]);
// Inserts at the position (moved back off a double-byte character's second
// byte) and cuts the result to size - 1 characters.
void InsertIntoBuffer(const char* text, char* buffer, std::int32_t position, std::int32_t size);
void HexText(const std::uint8_t* bytes, std::int32_t count, char* out);
std::int32_t EscapedText(const std::uint8_t* bytes, std::int32_t count, char* out);
