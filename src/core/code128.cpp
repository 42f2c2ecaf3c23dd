/*
 * Splits a text into digit runs and single characters, picks a code set for each and draws the
 * symbols from left to right. All symbols pass through Code128_DrawSymbol, which advances x and
 * keeps symbolCount and checkSum. A symbolCount of 0 means that no start symbol is drawn yet, and
 * codeSet may then be left over from the previous barcode. The caller sets x, top, bottom and
 * module before encoding.
 */
#include "core/code128.h"

namespace {

constexpr int kSymbolCount = 107;
constexpr int kElementsPerSymbol = 6;
// The stop symbol has a seventh element, a bar 2 modules wide, which the six-element table can't
// hold.
constexpr int kStopFinalBar = 2;

// Bar and space widths, in modules, of every symbol value: bar, space, bar,
// space, bar, space.
constexpr char kSymbolWidths[kSymbolCount][kElementsPerSymbol + 1] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "233111",
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
int DigitValue(unsigned char c) { return c - '0'; }

}  // namespace

// Characters 128 to 255 are coded as the character 128 below them after
// FNC4, so they count as that character here.
int Code128_ChooseSet(const unsigned char* text) {
  for (; *text != 0; ++text) {
    int c = *text & 0x7F;
    // Digits, capitals and punctuation fit both sets and are passed over; the first decisive
    // character wins, so a tab ahead of a lowercase letter gives A.
    if (c < 32) return kCode128SetA;
    if (c >= 96) return kCode128SetB;
  }
  return kCode128SetB;
}

// An empty text draws nothing, not even start and stop, because Code128_Finish returns when no
// symbol was drawn.
void Code128Encoder::Code128_Encode(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    if (IsDigit(*p)) {
      int length = 0;
      while (IsDigit(p[length])) ++length;
      Code128_EncodeDigits(p, length);
      p += length;
    } else {
      Code128_EncodeChar(p);
      ++p;
    }
  }
  Code128_Finish();
}

void Code128Encoder::Code128_EncodeDigits(const unsigned char* run, int length) {
  bool started = symbolCount != 0;
  // Set C needs four digits in mid-text to be chosen, but two are enough at the start or when
  // already in C. "AB12" thus stays in set B.
  bool useSetC = length >= 4 || (length >= 2 && (codeSet == kCode128SetC || !started));
  if (!useSetC) {
    for (int i = 0; i < length; ++i) Code128_EncodeChar(run + i);
    return;
  }
  int first = 0;
  int pairsEnd = length;
  if (length % 2 == 1) {
    // Set C takes pairs only, so an odd run has one digit over. After other text it goes first in
    // the current set: "A12345" codes 1, then 23 and 45. At the start, "123" becomes 01 23 with
    // leadingZero, else 12 and then 3 outside set C.
    if (started && codeSet != kCode128SetC) {
      Code128_EncodeChar(run);
      first = 1;
    } else if (!started && leadingZero) {
      Code128_SelectCodeSet(kCode128SetC);
      Code128_DrawSymbol(DigitValue(run[0]));
      first = 1;
    } else {
      pairsEnd = length - 1;
    }
  }
  Code128_SelectCodeSet(kCode128SetC);
  for (int i = first; i + 1 < pairsEnd; i += 2) {
    Code128_DrawSymbol(10 * DigitValue(run[i]) + DigitValue(run[i + 1]));
  }
  if (pairsEnd < length) Code128_EncodeChar(run + length - 1);
}

// A character above 127: FNC4 in set A or B, then the character 128 below
// it; the set is changed outright rather than shifted, so that FNC4 and
// the character share one set.
void Code128Encoder::Code128_EncodeExtended(const unsigned char* at) {
  int low = *at & 0x7F;
  if (codeSet == kCode128SetC || symbolCount == 0) {
    Code128_SelectCodeSet(Code128_ChooseSet(at));
  } else if (low >= 96 && codeSet == kCode128SetA) {
    Code128_SelectCodeSet(kCode128SetB);
  } else if (low < 32 && codeSet == kCode128SetB) {
    Code128_SelectCodeSet(kCode128SetA);
  }
  Code128_DrawSymbol(codeSet == kCode128SetA ? kCode128Fnc4A : kCode128Fnc4B);
  // Byte 233 has low part 105, so FNC4 is followed by (105 + 64) % 96 = 73.
  Code128_DrawSymbol((low + 64) % 96);
}

void Code128Encoder::Code128_EncodeChar(const unsigned char* at) {
  unsigned char c = *at;
  const unsigned char* rest = at + 1;
  if (c >= 128) {
    Code128_EncodeExtended(at);
    return;
  }
  if (codeSet == kCode128SetC || symbolCount == 0) {
    Code128_SelectCodeSet(Code128_ChooseSet(at));
  } else if (c >= 96) {
    if (codeSet == kCode128SetA) {
      // A shift borrows the other set for one character and leaves codeSet alone; a full change is
      // made when the text ahead suits the new set.
      if (Code128_ChooseSet(rest) == kCode128SetB) Code128_SelectCodeSet(kCode128SetB);
      else Code128_DrawSymbol(kCode128Shift);
    }
  } else if (c < 32) {
    if (codeSet == kCode128SetB) {
      if (Code128_ChooseSet(rest) == kCode128SetB) Code128_DrawSymbol(kCode128Shift);
      else Code128_SelectCodeSet(kCode128SetA);
    }
  }
  // One formula serves sets A and B: "A" (65) gives 33, "a" (97) gives 65 and a tab (9) gives 73.
  Code128_DrawSymbol((c + 64) % 96);
}

void Code128Encoder::Code128_SelectCodeSet(int set) {
  if (symbolCount == 0) {
    // The first selection draws a start symbol even when codeSet already equals set. Later changes
    // count down from Code A: set C gives 101 - 2 = 99.
    Code128_DrawSymbol(kCode128StartA + set);
  } else if (set != codeSet) {
    Code128_DrawSymbol(kCode128CodeA - set);
  }
  codeSet = set;
}

void Code128Encoder::Code128_DrawSymbol(int value) {
  if (value < 0 || value >= kSymbolCount) return;
  for (int i = 0; i < kElementsPerSymbol; ++i) {
    int width = kSymbolWidths[value][i] - '0';
    if (i % 2 == 0) Code128_Bar(width);
    else Code128_Space(width);
  }
  if (value == kCode128Stop) Code128_Bar(kStopFinalBar);
  if (symbolCount == 0) {
    checkSum = value;
    symbolCount = 1;
  } else {
    // The start symbol counts once and the nth symbol after it n times. For "A" in set B: (104 +
    // 33 * 1) % 103 = 34.
    checkSum = (checkSum + value * symbolCount) % 103;
    ++symbolCount;
  }
}

void Code128Encoder::Code128_Finish() {
  if (symbolCount == 0) return;
  // The value is passed before drawing changes checkSum. What these two symbols add to it is
  // harmless, as the next start symbol overwrites it.
  Code128_DrawSymbol(checkSum);
  Code128_DrawSymbol(kCode128Stop);
  symbolCount = 0;
}

void Code128Encoder::Code128_Bar(int width) {
  FillBarRect(x, top, x + width * module, bottom);
  x += width * module;
}

void Code128Encoder::Code128_Space(int width) { x += width * module; }
