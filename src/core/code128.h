// Code 128 barcodes: turns a text into the symbols of the Code 128 symbology
// and draws them as a row of bars. The encoder chooses the code sets itself
// (A for control characters, B for lowercase, C for runs of digits, packed in
// pairs; FNC4 before characters above 127) and draws every bar through FillBarRect, which the printed forms
// implement for the page or the PDF device.
#pragma once

#include <cstdint>

constexpr int kCode128SetA = 0;
constexpr int kCode128SetB = 1;
constexpr int kCode128SetC = 2;

constexpr int kCode128Shift = 98;
constexpr int kCode128CodeC = 99;
constexpr int kCode128CodeB = 100;
constexpr int kCode128CodeA = 101;
constexpr int kCode128Fnc4B = 100;  // in set B the value of Code B is FNC4
constexpr int kCode128Fnc4A = 101;  // in set A the value of Code A is FNC4
constexpr int kCode128StartA = 103;
constexpr int kCode128StartB = 104;
constexpr int kCode128StartC = 105;
constexpr int kCode128Stop = 106;

class Code128Encoder {
 public:
  Code128Encoder() = default;
  virtual ~Code128Encoder() = default;

  // Encodes and draws the whole zero-terminated text, then finishes the
  // barcode. Characters 1 to 255 are codable: those above 127 (Windows-1252
  // text) through FNC4, so a standard reader gets the same bytes back.
  virtual void Code128_Encode(const char* text);
  // Draws one symbol (0 to 106; others are ignored) and adds it to the check sum.
  virtual void Code128_DrawSymbol(int value);
  // Draws the check symbol and the stop symbol, ready for the next barcode.
  virtual void Code128_Finish();
  virtual void Code128_Bar(int width);
  virtual void Code128_Space(int width);
  virtual void FillBarRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) = 0;

  std::int32_t symbolCount = 0;  // symbols drawn in the current barcode; 0: not started
  std::int32_t codeSet = kCode128SetA;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  std::int32_t x = 0;
  bool leadingZero = true;  // an odd digit run at the start is coded in set C with a leading zero
  std::int32_t checkSum = 0;
  std::int32_t module = 1;  // width of the narrowest element, in device units

 private:
  void Code128_EncodeDigits(const unsigned char* run, int length);
  // Encodes the character at the position; the text after it guides the set.
  void Code128_EncodeChar(const unsigned char* at);
  void Code128_EncodeExtended(const unsigned char* at);
  void Code128_SelectCodeSet(int set);
};

// The code set that suits the text from the given position: B when a
// lowercase character or the end comes before any control character, else A.
int Code128_ChooseSet(const unsigned char* text);
