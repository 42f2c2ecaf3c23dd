#include "core/code128.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

class RecordingEncoder : public Code128Encoder {
 public:
  void Code128_DrawSymbol(int value) override {
    symbols.push_back(value);
    Code128Encoder::Code128_DrawSymbol(value);
  }
  void FillBarRect(std::int32_t left, std::int32_t barTop, std::int32_t right, std::int32_t barBottom) override {
    bars.push_back({left, barTop, right, barBottom});
  }
  struct Bar {
    std::int32_t left, top, right, bottom;
  };
  std::vector<int> symbols;
  std::vector<Bar> bars;
};

struct EncodeCase {
  const char* text;
  bool leadingZero;
  std::vector<int> symbols;  // check symbol and stop included
};

// Check symbols worked by hand: start value plus each later value times its
// position, modulo 103.
TEST(Code128Encoder, EncodesTextsWithTheExpectedSymbolsAndCheckSum) {
  const EncodeCase cases[] = {
      // 105 + 12 + 34*2 + 56*3 = 353 = 3*103 + 44
      {"123456", true, {105, 12, 34, 56, 44, 106}},
      // 105 + 12 = 117 -> 14
      {"12", true, {105, 12, 14, 106}},
      // two digits after a start in B stay in B: 104 + 33 + 68 + 51 + 72 = 328 -> 19
      {"AB12", true, {104, 33, 34, 17, 18, 19, 106}},
      // 104 + 33 + 68 + 99*3 + 12*4 + 34*5 = 720 -> 102
      {"AB1234", true, {104, 33, 34, 99, 12, 34, 102, 106}},
      // 104 + 33 + 68 + 17*3 + 99*4 + 23*5 + 45*6 = 1037 -> 7
      {"AB12345", true, {104, 33, 34, 17, 99, 23, 45, 7, 106}},
      // 105 + 1 + 23*2 = 152 -> 49
      {"123", true, {105, 1, 23, 49, 106}},
      // 105 + 12 + 100*2 + 19*3 = 374 -> 65
      {"123", false, {105, 12, 100, 19, 65, 106}},
      // control character first: set A, then B for the lowercase run.
      // 103 + 65 + 100*2 + 65*3 + 66*4 = 827 -> 3
      {"\x01" "ab", true, {103, 65, 100, 65, 66, 3, 106}},
      // a control character after the lowercase letter: SHIFT for it alone.
      // 103 + 65 + 98*2 + 65*3 + 66*4 = 823 -> 102
      {"\x01" "a\x02", true, {103, 65, 98, 65, 66, 102, 106}},
      // uppercase before a control character starts in set A; lowercase at the
      // end switches to B: 103 + 33 + 77*2 + 100*3 + 65*4 = 850 -> 26
      {"A\ra", true, {103, 33, 77, 100, 65, 26, 106}},
      // a control character in set B with another one next: switch to A.
      // 104 + 65 + 101*2 + 77*3 + 65*4 = 862 -> 38
      {"a\r\x01", true, {104, 65, 101, 77, 65, 38, 106}},
      // a control character in set B before uppercase and the end: SHIFT.
      // 104 + 65 + 98*2 + 77*3 + 34*4 = 732 -> 11
      {"a\rB", true, {104, 65, 98, 77, 34, 11, 106}},
      // after set C, text returns through CODE B: 105 + 12 + 34*2 + 100*3 + 33*4 = 617 -> 102
      {"1234A", true, {105, 12, 34, 100, 33, 102, 106}},
      {"", true, {}},
  };
  for (const auto& c : cases) {
    RecordingEncoder encoder;
    encoder.leadingZero = c.leadingZero;
    encoder.Code128_Encode(c.text);
    EXPECT_EQ(encoder.symbols, c.symbols) << '"' << c.text << "\" leading zero " << c.leadingZero;
    EXPECT_EQ(encoder.symbolCount, 0);
  }
}

TEST(Code128Encoder, DrawsElevenModulesPerSymbolAndAStopOfThirteen) {
  RecordingEncoder encoder;
  encoder.x = 100;
  encoder.top = 10;
  encoder.bottom = 60;
  encoder.module = 3;
  encoder.Code128_Encode("12");
  // start, 12, check: 3 symbols of 11 modules, then the stop of 13.
  EXPECT_EQ(encoder.x, 100 + (3 * 11 + 13) * 3);
  ASSERT_EQ(encoder.bars.size(), 3u * 3 + 4);  // three bars per symbol, four for the stop
  // Start C is 2 1 1 2 3 2: its first bar is 2 modules wide at the start.
  EXPECT_EQ(encoder.bars.front().left, 100);
  EXPECT_EQ(encoder.bars.front().right, 106);
  EXPECT_EQ(encoder.bars.front().top, 10);
  EXPECT_EQ(encoder.bars.front().bottom, 60);
  // The stop's final bar is 2 modules and ends the barcode.
  EXPECT_EQ(encoder.bars.back().right - encoder.bars.back().left, 6);
  EXPECT_EQ(encoder.bars.back().right, encoder.x);
}

TEST(Code128Encoder, EveryPatternIsElevenModulesWithEvenBars) {
  for (int value = 0; value < 106; ++value) {
    RecordingEncoder encoder;
    encoder.Code128_DrawSymbol(value);
    int bars = 0;
    for (const auto& bar : encoder.bars) bars += bar.right - bar.left;
    EXPECT_EQ(encoder.x, 11) << value;
    EXPECT_EQ(bars % 2, 0) << value;
  }
}

TEST(Code128Encoder, IgnoresSymbolValuesOutsideTheTable) {
  RecordingEncoder encoder;
  encoder.Code128_DrawSymbol(-1);
  encoder.Code128_DrawSymbol(107);
  EXPECT_EQ(encoder.x, 0);
  EXPECT_EQ(encoder.symbolCount, 0);
}

// Draws the bars into a grey image with quiet zones, for a reader.
class ImageEncoder : public Code128Encoder {
 public:
  static constexpr int kHeight = 40;
  static constexpr int kQuiet = 40;
  ImageEncoder() {
    module = 2;
    x = kQuiet;
    bottom = kHeight;
  }
  void FillBarRect(std::int32_t left, std::int32_t, std::int32_t right, std::int32_t) override {
    bars.push_back({left, right});
  }
  void WritePgm(const std::string& path) const {
    int width = x + kQuiet;
    std::vector<char> row(static_cast<std::size_t>(width), static_cast<char>(255));
    for (const auto& [left, right] : bars) std::fill(row.begin() + left, row.begin() + right, 0);
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << width << " " << kHeight << "\n255\n";
    for (int y = 0; y < kHeight; ++y) out.write(row.data(), width);
  }
  std::vector<std::pair<int, int>> bars;
};

// What an independent reader makes of the drawn bars, as Windows-1252 bytes.
std::string ReadBack(const std::string& pgm) {
  std::string command = "zbarimg --quiet --raw -Sbinary -Sdisable -Scode128.enable '" + pgm + "' 2>/dev/null";
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  for (int c; (c = std::fgetc(pipe)) != EOF;) out.push_back(static_cast<char>(c));
  pclose(pipe);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The bytes a symbol stream stands for under the standard's rules: start
// and code symbols pick the set, Shift sets the next character in the
// other of A and B, FNC4 adds 128 to the next character.
std::string ReadSymbols(const std::vector<int>& symbols) {
  std::string text;
  int set = symbols.front() - kCode128StartA;
  bool shift = false, extended = false;
  for (std::size_t i = 1; i + 2 < symbols.size(); ++i) {  // check symbol and stop left out
    int v = symbols[i];
    int in = shift ? 1 - set : set;
    shift = false;
    if (in == kCode128SetC) {
      if (v < 100) text += std::to_string(v / 10) + std::to_string(v % 10);
      else set = kCode128CodeA - v;
    } else if (v == kCode128Shift) {
      shift = true;
    } else if (v == kCode128CodeC) {
      set = kCode128SetC;
    } else if (v == (in == kCode128SetA ? kCode128Fnc4A : kCode128Fnc4B)) {
      extended = true;
    } else if (v == (in == kCode128SetA ? kCode128CodeB : kCode128CodeA)) {
      set = in == kCode128SetA ? kCode128SetB : kCode128SetA;
    } else {
      int c = in == kCode128SetA ? (v < 64 ? v + 32 : v - 64) : v + 32;
      text += static_cast<char>(c + (extended ? 128 : 0));
      extended = false;
    }
  }
  return text;
}

// Each text is drawn; an independent reader (which, like many, ignores
// FNC4) must read the bars as the text's characters less 128 where they
// are above 127, and the symbols must carry FNC4 exactly before those.
TEST(Code128Encoder, CharactersAbove127AreCodedWithFnc4) {
  ASSERT_EQ(std::system("command -v zbarimg >/dev/null"), 0) << "zbarimg (zbar-tools) is needed; tools/setup.sh installs it";
  TempFolder folder;
  const std::string texts[] = {"caf\xE9", "\xC0\xC9\xFF 12345678 \xB0x", "Invoice 10042", "a\x09\xE9\x89z", "\xA3" "99"};
  for (const std::string& text : texts) {
    ImageEncoder image;
    image.Code128_Encode(text.c_str());
    std::string pgm = folder.Native("code.pgm");
    image.WritePgm(pgm);
    std::string base = text;
    for (char& c : base) c = static_cast<char>(c & 0x7F);
    EXPECT_EQ(ReadBack(pgm), base);
    RecordingEncoder symbols;
    symbols.Code128_Encode(text.c_str());
    EXPECT_EQ(ReadSymbols(symbols.symbols), text);
  }
}

}  // namespace
