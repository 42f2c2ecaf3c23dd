// Small helpers used everywhere: bounded copies of texts into fixed buffers,
// safe parts of strings, bits of byte arrays and a few tests.
#pragma once

#include <cstdint>

#include "base/wintypes.h"
#include "sys/cstring.h"

// Copies at most size - 1 characters and always terminates; a size below 1
// writes nothing. Double-byte characters are not looked at.
void CopyStringBounded(const char* source, char* destination, std::int32_t size);
void CopyString256(const char* source, char* destination);
void CopyToBuffer256(const char* source, char* destination);
// a + b cut to size - 1 characters without splitting a double-byte character.
void ConcatToBuffer(const char* a, const char* b, char* destination, std::int32_t size);
void ConcatToBuffer256(const char* a, const char* b, char* destination);

bool CStringIsEmpty(const sys::CString& s);
std::int32_t CStringLength(const sys::CString& s);
sys::CString CStringLeftSafe(const sys::CString& s, std::int32_t n);
sys::CString CStringRightSafe(const sys::CString& s, std::int32_t n);
// Empty when start is not below the length.
sys::CString CStringMidSafe(const sys::CString& s, std::int32_t start, std::int32_t count);
sys::CString CStringMidFrom(const sys::CString& s, std::int32_t start);
std::int32_t CStringReverseFind(const sys::CString& s, char ch);
// Removes the first n characters from the string and returns them.
sys::CString TakeLeftChars(sys::CString& s, std::int32_t n);
sys::CString StringFromText(const char* text);
// The window's text, at most 255 characters.
sys::CString GetWindowTextString(win::HWND window);
// Case-sensitive with the flag set.
bool StringsEqual(const char* a, const char* b, bool matchCase);

// Bit i is bit i mod 8 (least significant first) of byte i / 8.
bool TestBit(const std::uint8_t* bytes, std::int32_t i);
void SetBit(std::uint8_t* bytes, std::int32_t i);

// The company value the currency code loads and saves; DefaultToCompanyField148
// stores it into a word that is 0.
extern std::int32_t CachedCompanyField148;
std::int32_t GetCachedCompanyField148();
void DefaultToCompanyField148(std::int32_t* word);

// Control ids 16384 to 16402.
bool IsCurrencyControlId(std::int32_t id);
bool PointInRect(std::int32_t x, std::int32_t y, const win::RECT& rect);
double FloatAbs(double value);
