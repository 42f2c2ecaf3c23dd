// String operations every module uses around the program's string type:
// numbers to text and back, padding and cutting to a width, characters that
// respect double-byte code pages, search and replace, joining, comparing and
// character sets.
//
// Policy: nothing here fails. Positions outside a string read as character 0
// or change nothing; a double-byte character is never split when a string is
// cut or characters are removed. Lead and trail bytes follow the program's
// code page (sys::GetACP): only 936 and 950 have them.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// --- Double-byte awareness ---------------------------------------------------

bool IsDoubleByteCodePage();
// Whether the byte at position i of the text starts, or ends, a double-byte
// character, reading the text from its start.
bool IsLeadByteAt(const char* text, int i);
bool IsTrailByteAt(const char* text, int i);

// --- Numbers to text ---------------------------------------------------------

void FormatLong(sys::CString& s, std::int32_t value);
void FormatInt(sys::CString& s, std::int32_t value);
void FormatULong(sys::CString& s, std::uint32_t value);
void FormatUInt(sys::CString& s, std::uint32_t value);
// The low 16 bits, as a signed or an unsigned value.
void FormatShort(sys::CString& s, std::int32_t value);
void FormatUShort(sys::CString& s, std::uint32_t value);
sys::CString LongToString(std::int32_t value);
sys::CString IntToString(std::int32_t value);
sys::CString ULongToString(std::uint32_t value);
// The value with that many decimals; without the keep flag trailing zeros
// and then a trailing point are removed.
void FormatDouble(sys::CString& s, double value, std::int32_t decimals, bool keepZeros);
void SetDouble(sys::CString& s, double value);
sys::CString NewStringFromDoublePrec(double value, std::int32_t decimals);
// Hours, the time separator and two-digit minutes, and seconds when they
// are 0 or more.
void FormatHMS(sys::CString& s, std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
void FormatSeconds(sys::CString& s, std::int32_t seconds);

// --- Text to numbers ---------------------------------------------------------

// The text read as a number, rounded to decimals when they are 0 or more.
double ParseDouble(const char* text, std::int32_t decimals);
double ParseLong(const char* text);
bool IsAllDigits(const char* text);
// 1, 0 or -1 as the first number is above, equal to or below the second; 0
// while the failure flag is set or either text is empty; -2 when either text
// is not all digits.
std::int8_t CompareNumericTexts(const char* text1, const char* text2);

// --- Width -------------------------------------------------------------------

void PadString(sys::CString& s, std::int32_t width, char fill, bool left);
void PadToWidth(sys::CString& s, std::int32_t width, char fill, bool left);
void PadLeftZeros(sys::CString& s, std::int32_t width);
void PadRightZeros(sys::CString& s, std::int32_t width);
void PadLeftSpaces(sys::CString& s, std::int32_t width);
void PadRightSpaces(sys::CString& s, std::int32_t width);
// At least n digits after the decimal point, adding a point when there is none.
void PadDecimals(sys::CString& s, std::int32_t n);
void TrimTrailingZeros(sys::CString& s);
// Keeps n characters from the start or from the end.
void TruncateString(sys::CString& s, std::int32_t n, bool keepStart);
// n copies of the character; -1 for the string's current length.
void FillWithChar(sys::CString& s, char ch, std::int32_t n);
sys::CString NewRepeatedString(char ch, std::int32_t n);
// Trims white space (all set) or blanks only at both ends.
void TrimString(sys::CString& s, bool all);
// Trims blanks at both ends of a zero-terminated text in place.
void TrimText(char* text);

// --- Characters --------------------------------------------------------------

char GetCharAt(const sys::CString& s, std::int32_t i);
char GetCharAtMB(const sys::CString& s, std::int32_t i);
std::int32_t NextCharIndex(const sys::CString& s, std::int32_t i);
// Replaces the byte at i, or appends when i is the length.
void SetCharAt(sys::CString& s, std::int32_t i, char ch);
void SetChar(sys::CString& s, char ch);
void ToUpper(sys::CString& s, const char* text = nullptr);
void ToLower(sys::CString& s, const char* text = nullptr);
void DeleteChars(sys::CString& s, std::int32_t i, std::int32_t n);
// Inserts the text at i, then cuts to maximum when it is 0 or more; the new length.
std::int32_t InsertString(sys::CString& s, const char* text, std::int32_t i, std::int32_t maximum);
void KeepDigitsOnly(sys::CString& s);
void KeepLettersAndDigits(sys::CString& s);
// Removes each "&"; "&&" becomes "&".
void RemoveMnemonics(sys::CString& s);
// At most the first n - 1 characters of the text.
void AssignBounded(sys::CString& s, const char* text, std::int32_t n);
// The characters of a length-prefixed text.
void AssignCounted(sys::CString& s, const unsigned char* counted);
bool HasText(const sys::CString& s);

// --- Search and replace ------------------------------------------------------

// True when an occurrence was found. An empty find text gives false; a find
// text exactly equal to the replacement changes nothing.
bool ReplaceFirst(sys::CString& s, const char* find, const char* replacement);
bool ReplaceFirst(sys::CString& s, const char* find, char replacement);
bool ReplaceFirst(sys::CString& s, char find, const char* replacement);
bool ReplaceFirst(sys::CString& s, char find, char replacement);
bool RemoveFirst(sys::CString& s, const char* find);
bool RemoveFirst(sys::CString& s, char find);
// Replaces every occurrence, searching on behind each inserted replacement.
bool ReplaceAll(sys::CString& s, const char* find, const char* replacement);
bool ReplaceAll(sys::CString& s, char find, const char* replacement);
bool RemoveAll(sys::CString& s, const char* find);
std::int32_t ReverseFindText(const sys::CString& s, const char* text);
// Non-overlapping occurrences; 0 when either text is empty.
std::int32_t CountOccurrences(const char* text, const char* find);
// The string padded with blanks to at least i characters, then the text
// written over it from i on.
sys::CString OverwriteAt(const sys::CString& s, std::int32_t i, const char* text);
sys::CString OverwriteCharAt(const sys::CString& s, std::int32_t i, char ch);
sys::CString RemoveBlanks(const sys::CString& s);
// Every CR LF pair, then every remaining CR, becomes one blank.
sys::CString LineBreaksToSpaces(const sys::CString& s);

// --- Joining -----------------------------------------------------------------

sys::CString ConcatStrings(const sys::CString& a, const sys::CString& b);
sys::CString ConcatStringText(const sys::CString& a, const char* b);
sys::CString ConcatTextString(const char* a, const sys::CString& b);
sys::CString ConcatStringChar(const sys::CString& a, char b);
sys::CString ConcatCharString(char a, const sys::CString& b);

// --- Comparing ---------------------------------------------------------------

bool EqualStrings(const sys::CString& a, const sys::CString& b, bool exact);
bool StringsEqualExact(const sys::CString& a, const sys::CString& b);
bool StringsDiffer(const sys::CString& a, const sys::CString& b);
bool EqualsText(const sys::CString& s, const char* text);
bool EqualsTextExact(const sys::CString& s, const char* text);
bool TextDiffers(const sys::CString& s, const char* text);
bool EqualsChar(const sys::CString& s, char ch);
bool CharDiffers(const sys::CString& s, char ch);
// The difference of the first differing pair of unsigned bytes, 0 when equal.
std::int32_t CompareBytes(const void* a, const void* b, std::int32_t n);
// The string in a zero-filled field of n bytes compared with the buffer's n bytes.
std::int32_t CompareTextPrefix(const sys::CString& s, const void* buffer, std::int32_t n);

// --- Character sets (256 bits, bit n in bit n mod 8 of byte n / 8) ----------

void AddCharToSet(std::uint8_t* set, unsigned char ch);
void AddCharsToSet(std::uint8_t* set, const char* text, std::int32_t length);
void AddStringToSet(std::uint8_t* set, const sys::CString& s);
