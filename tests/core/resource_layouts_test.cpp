/*
 * Checks the conversion of stored big-endian resources to the layouts used in memory. Each test
 * builds a block with Bytes, converts it in place through Swap and reads fields back at fixed
 * offsets with N16 and N32. The returned length is checked as well: it covers the converted part,
 * is -1 for a malformed block and 0 for a type without a layout. Scaling factors are global and
 * stick after their first use, so they must be reset before others can be set.
 */
#include "core/resource_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds stored (big-endian) bytes.
struct Bytes {
  std::vector<std::uint8_t> data;
  Bytes& be16(int v) {
    data.push_back(static_cast<std::uint8_t>(v >> 8));
    data.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  // Takes 64 bits so that values above the signed 32-bit range can be passed too; only the low 32
  // bits are written.
  Bytes& be32(std::int64_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(v >> shift));
    return *this;
  }
  Bytes& raw(std::initializer_list<int> bytes) {
    for (int b : bytes) data.push_back(static_cast<std::uint8_t>(b));
    return *this;
  }
  // One length byte, then the characters with no ending zero, so a text can have at most 255
  // characters.
  Bytes& text(const char* s) {
    data.push_back(static_cast<std::uint8_t>(std::strlen(s)));
    for (const char* p = s; *p; ++p) data.push_back(static_cast<std::uint8_t>(*p));
    return *this;
  }
  Bytes& code(const char* type) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(type[i]));
    return *this;
  }
  // Top, left, bottom, right as stored.
  Bytes& rect32(int top, int left, int bottom, int right) { return be32(top).be32(left).be32(bottom).be32(right); }
};

// Reads in machine order, as converted fields should be. The copy is needed because fields may lie
// at odd offsets, such as 7 in the Mlbl test.
std::int16_t N16(const std::vector<std::uint8_t>& d, std::size_t at) {
  std::int16_t v;
  std::memcpy(&v, d.data() + at, 2);
  return v;
}
std::int32_t N32(const std::vector<std::uint8_t>& d, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, d.data() + at, 4);
  return v;
}

// The array reference of size 5 accepts only four-letter literals, their ending zero being the
// fifth character.
std::int32_t Swap(const char (&type)[5], Bytes& b) {
  return SwapResourceBytes(MakeResType(type), b.data.data(), b.data.size());
}

class ResourceLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset must come first, since factors already in use would not be replaced.
    ResetScaleFactors();
    SetScaleFactors(1, 1, 1, 2);  // horizontal x1, vertical x1/2: easy to see
  }
  void TearDown() override { ResetScaleFactors(); }
};

TEST(ResourceScaling, DefaultFactorsAndSwitch) {
  ResetScaleFactors();
  EXPECT_EQ(ScaleVertical(13), 10);
  // 7 * 5 / 6 is 5.83 and is cut to 5; -7 gives -5, so the cut is towards zero. Vertically 13 * 10
  // / 13 is 10.
  EXPECT_EQ(ScaleHorizontal(7), 5);
  EXPECT_EQ(ScaleHorizontal(-7), -5);
  SetScaling(false);
  EXPECT_EQ(ScaleHorizontal(100), 100);
  EXPECT_EQ(ScaleVertical(100), 100);
  SetScaling(true);
  win::RECT r{12, 26, 24, 39};
  ScaleRect(&r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.bottom, 30);
  // Factors are kept from their first use.
  SetScaleFactors(1, 1, 1, 1);
  // 12 * 5 / 6 is still 10: the factors of 1 set just above are ignored.
  EXPECT_EQ(ScaleHorizontal(12), 10);
  ResetScaleFactors();
}

TEST_F(ResourceLayouts, WindowProcIdRule) {
  // Ids 4 and 1041 become 1 and have their refCon replaced by 1, whatever it was. The other three
  // keep both values, even with the same low bits in refCon.
  struct Case {
    int procId;
    std::int32_t refCon;
    int wantProcId;
    std::int32_t wantRefCon;
  } cases[] = {{4, 0x30008, 1, 1}, {1041, 5, 1, 1}, {8, 0x10008, 8, 0x10008}, {1046, 8, 1046, 8}, {0, 8, 0, 8}};
  for (const Case& c : cases) {
    Bytes b;
    b.be16(10).be16(20).be16(110).be16(220).be16(c.procId).raw({1, 0, 0, 1}).be32(c.refCon).text("Title");
    // 18 bytes of fixed fields, five letters and an ending zero. The stored length byte makes room
    // for that zero, so the size does not change.
    EXPECT_EQ(Swap("WIND", b), 18 + 5 + 1);
    EXPECT_EQ(N16(b.data, 0), 5);  // top, scaled vertically
    EXPECT_EQ(N16(b.data, 2), 20);
    EXPECT_EQ(N16(b.data, 4), 55);
    EXPECT_EQ(N16(b.data, 6), 220);
    EXPECT_EQ(N16(b.data, 8), c.wantProcId) << c.procId;
    EXPECT_EQ(N32(b.data, 14), c.wantRefCon) << c.procId;
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data.data() + 18), "Title");
  }
}

TEST_F(ResourceLayouts, FieldListsAndRepeatHeaders) {
  Bytes disp;
  // One entry is 24 bytes: a 16-byte rectangle, two 16-bit values and four flag bytes. The
  // rectangle is stored top first but comes out left first, and only the first two flag bytes are
  // kept.
  disp.be16(1).rect32(10, 20, 30, 40).be16(7).be16(12).raw({0xC1, 3, 0xAA, 0xBB});
  EXPECT_EQ(Swap("Disp", disp), 2 + 24);
  EXPECT_EQ(N32(disp.data, 2), 20);   // left
  EXPECT_EQ(N32(disp.data, 6), 5);    // top / 2
  EXPECT_EQ(N32(disp.data, 10), 40);  // right
  EXPECT_EQ(N32(disp.data, 14), 15);  // bottom / 2
  EXPECT_EQ(N16(disp.data, 18), 7);
  EXPECT_EQ(N16(disp.data, 20), 12);
  EXPECT_EQ(disp.data[22], 0xC1);
  EXPECT_EQ(disp.data[23], 3);
  EXPECT_EQ(disp.data[24], 0);
  EXPECT_EQ(disp.data[25], 0);

  Bytes mdsp;
  mdsp.be16(1).be16(3).be16(8).be16(8).rect32(0, 0, 10, 10).be16(1).be16(4001).raw({0x80, 1, 0, 0});
  // The 30 bytes are a 6-byte repeat header and the same 24-byte entry as in Disp.
  EXPECT_EQ(Swap("Mdsp", mdsp), 2 + 30);
  EXPECT_EQ(N16(mdsp.data, 2), 3);  // repeat count, not scaled
  EXPECT_EQ(N16(mdsp.data, 4), 8);  // dx horizontally
  EXPECT_EQ(N16(mdsp.data, 6), 4);  // dy vertically
  EXPECT_EQ(N16(mdsp.data, 26), 4001);

  Bytes mlbl;
  mlbl.text("Sans").be16(1).be16(2).be16(6).be16(4).rect32(2, 4, 6, 8).be16(9).be16(-1).raw({1, 2}).raw(
      {0xFF, 5, 9, 9}).text("");
  EXPECT_EQ(Swap("Mlbl", mlbl), static_cast<std::int32_t>(mlbl.data.size()));
  EXPECT_EQ(N16(mlbl.data, 7), 2);
  EXPECT_EQ(N16(mlbl.data, 9), 6);
  EXPECT_EQ(N16(mlbl.data, 11), 2);
  // Font text, count, repeat header, rectangle, two 16-bit values and two single bytes lie before
  // the flags, which puts them at 35.
  std::size_t flags = 5 + 2 + 6 + 16 + 2 + 2 + 2;
  EXPECT_EQ(mlbl.data[flags], 0xF0);  // label flags keep bits 4-7 of byte 0 and byte 1
  EXPECT_EQ(mlbl.data[flags + 1], 5);
  EXPECT_EQ(mlbl.data[flags + 2], 0);
}

TEST_F(ResourceLayouts, CountsThatConvertNothingFurther) {
  Bytes empty;
  empty.be16(0).raw({1, 2, 3});
  // Only the count itself is converted, and the bytes after it stay as they were.
  EXPECT_EQ(Swap("Disp", empty), 2);
  EXPECT_EQ(empty.data[2], 1);
  Bytes negative;
  negative.be16(-3).raw({1, 2});
  EXPECT_EQ(Swap("Disp", negative), 2);
  // A count promising more than the block holds marks the block malformed.
  struct Case {
    ResType type;
    Bytes bytes;
  } cases[] = {
      {MakeResType("Disp"), Bytes().be16(2).rect32(0, 0, 1, 1).be16(1).be16(1).raw({0, 0, 0, 0})},
      {MakeResType("STR#"), Bytes().be16(1).raw({200, 'a'})},
      {MakeResType("Lngs"), Bytes().be32(0x7FFFFFFF).be32(1)},
      {MakeResType("WIND"), Bytes().be16(0).be16(0).be16(0)},
      {MakeResType("Fset"), Bytes().be16(1)},
      {MakeResType("WinI"), Bytes().be32(2).code("CNTL").be32(5)},
  };
  for (Case& c : cases) {
    EXPECT_EQ(SwapResourceBytes(c.type, c.bytes.data.data(), c.bytes.data.size()), -1) << std::hex << c.type;
  }
  Bytes alert;
  alert.be16(1);
  EXPECT_EQ(Swap("ALRT", alert), 0);  // not in the table: left as stored
  EXPECT_EQ(alert.data[1], 1);
}

TEST_F(ResourceLayouts, ScrollAreaScalesByItsControlId) {
  // Ids 9 and 1 have both 16-bit sizes halved, while 10 and -7 keep 20. Both sizes follow the
  // vertical factor, as the horizontal one is 1 here and would leave them at 20.
  struct Case {
    std::int32_t id;
    int row;
  } cases[] = {{9, 10}, {10, 20}, {-7, 20}, {1, 10}};
  for (const Case& c : cases) {
    Bytes b;
    b.rect32(0, 0, 0, 0).be32(c.id).be16(20).be16(20).be16(3).raw({0x87, 1, 2, 3});
    EXPECT_EQ(Swap("Scrl", b), 30);
    EXPECT_EQ(N16(b.data, 20), c.row) << c.id;
    EXPECT_EQ(N16(b.data, 22), c.row) << c.id;
    EXPECT_EQ(N16(b.data, 24), 3);
    EXPECT_EQ(b.data[26], 0x87);
    EXPECT_EQ(b.data[27], 0);
  }
}

TEST_F(ResourceLayouts, FlagRearrangements) {
  // Each case sets one bit, or bits that must vanish, to show where it goes. In byte 0, bit 7
  // moves to bit 3, bit 2 to bit 4 and bit 0 to bit 7. Bytes 1 and 2 are reversed into the second
  // and third bytes of the result: bit 7 of byte 1 becomes bit 8, and bit 0 becomes bit 12 where a
  // plain reversal would give 15.
  struct Case {
    std::vector<int> stored;
    std::int32_t want;
  } cases[] = {{{0x80, 0, 0, 0}, 0x08},     {{0x00, 0x10, 0, 0}, 0},       {{0x01, 0, 0, 0}, 0x80},
               {{0x04, 0, 0, 0}, 0x10},     {{0, 0x80, 0, 0}, 0x100},      {{0, 0x01, 0, 0}, 0x1000},
               {{0, 0, 0x80, 0}, 0x10000}, {{0, 0, 0x08, 0}, 0x100000}, {{0, 0, 0, 0xFF}, 0}};
  for (const Case& c : cases) {
    Bytes b;
    b.rect32(1, 2, 3, 4).be16(0).be16(0).be16(0).be16(1).rect32(10, 20, 30, 40).be16(1).be16(2);
    for (int v : c.stored) b.raw({v});
    b.be16(3).be16(4);
    // 24 bytes of header, its last two being the count, then one 28-byte entry with its flags at
    // 20.
    EXPECT_EQ(Swap("Cust", b), 24 + 28);
    EXPECT_EQ(N32(b.data, 24 + 20), c.want);
    EXPECT_EQ(N32(b.data, 24), 20);  // rectangles not scaled
    EXPECT_EQ(N32(b.data, 28), 10);
  }
  Bytes action;
  action.be32(1).be32(5);
  // Fills the 32 text bytes that follow the first number; such bytes are not swapped.
  action.data.resize(4 + 4 + 32, 'x');
  action.be32(1).be32(2).be32(3).raw({0xA0, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(Swap("CAct", action), 4 + 52);
  EXPECT_EQ(N32(action.data, 4 + 48), 0x05);  // bits 7 and 5 become bits 0 and 2
}

TEST_F(ResourceLayouts, CombinedWindowLayout) {
  Bytes b;
  // The leading number counts the sections, five here. Each starts with a four-letter code that
  // stays as stored, and the code decides what follows: nothing after BRWS, a second code and a
  // number after IncR, a whole counted list after Disp.
  b.be32(5)
      .code("WFlg").be32(0x30000)
      .code("CNTL").be32(1001)
      .code("IncR").code("Scrl").be32(1002)
      .code("Disp").be16(1).rect32(10, 20, 30, 40).be16(0).be16(3).raw({0x80, 1, 9, 9})
      .code("BRWS");
  EXPECT_EQ(Swap("WinI", b), static_cast<std::int32_t>(b.data.size()));
  EXPECT_EQ(N32(b.data, 0), 5);
  EXPECT_EQ(N32(b.data, 8), 0x30000);
  EXPECT_EQ(N32(b.data, 16), 1001);
  EXPECT_EQ(std::memcmp(b.data.data() + 24, "Scrl", 4), 0);
  EXPECT_EQ(N32(b.data, 28), 1002);
  EXPECT_EQ(N16(b.data, 36), 1);
  EXPECT_EQ(N32(b.data, 38), 20);
  // The top of 10 is halved, so the embedded Disp list is scaled like a separate one.
  EXPECT_EQ(N32(b.data, 42), 5);
  EXPECT_EQ(b.data[60], 0);
}

TEST_F(ResourceLayouts, MenuAndReportIndex) {
  Bytes menu;
  menu.data.resize(48, 'T');
  // The third value is the item count, at offset 52, directly before the first item at 54.
  menu.be16(1).be16(2).be16(1);
  menu.data.resize(54 + 48, 'i');
  // An item is 48 text bytes and four 16-bit values, 56 bytes in all.
  menu.be16(20101).be16(0).be16(0).be16(0x7FFF);
  EXPECT_EQ(Swap("Menu", menu), 54 + 56);
  EXPECT_EQ(N16(menu.data, 52), 1);
  EXPECT_EQ(N16(menu.data, 54 + 48), 20101);
  EXPECT_EQ(N16(menu.data, 54 + 54), 0x7FFF);

  Bytes index;
  index.be16(1);
  index.data.resize(2 + 90, 0);
  // The low byte of a big-endian value lies second, so setting byte 49 stores 7 in the field at
  // 48. Byte 50, beyond that field, must not move.
  index.data[2 + 49] = 7;
  index.data[2 + 73] = 9;
  index.data[2 + 50] = 0x12;
  EXPECT_EQ(Swap("RInd", index), 2 + 90);
  EXPECT_EQ(N16(index.data, 2 + 48), 7);
  EXPECT_EQ(N16(index.data, 2 + 72), 9);
  EXPECT_EQ(index.data[2 + 50], 0x12);
}

TEST_F(ResourceLayouts, ReportFormatBitFlags) {
  Bytes b;
  // The seventh number is the entry count; the eight together take 32 bytes, and each entry 16.
  b.be32(0).be32(0).be32(0).be32(0).be32(0).be32(0).be32(1).be32(0);
  b.be32(7).raw({0x01, 0x80, 0x0F, 0x00}).be32(8).be32(9);
  EXPECT_EQ(Swap("Rfmt", b), 32 + 16);
  EXPECT_EQ(N32(b.data, 32), 7);
  // The bits are reversed within each flag byte, while the bytes keep their places: 0x01 becomes
  // 0x80 and 0x0F becomes 0xF0.
  EXPECT_EQ(b.data[36], 0x80);
  EXPECT_EQ(b.data[37], 0x01);
  EXPECT_EQ(b.data[38], 0xF0);
  EXPECT_EQ(N32(b.data, 44), 9);
}

TEST_F(ResourceLayouts, AlertRectangleRule) {
  ResetScaleFactors();  // Hn 5, Hd 6, Vn 10, Vd 13
  Bytes b;
  b.be16(160).be16(96).be16(320).be16(192);
  ConvertStoredRect16(b.data.data(), true);
  // vertical: v * (11 * 13) / (13 * 16); horizontal: h * 30 / 48
  EXPECT_EQ(N16(b.data, 0), 110);
  EXPECT_EQ(N16(b.data, 2), 60);
  EXPECT_EQ(N16(b.data, 4), 220);
  EXPECT_EQ(N16(b.data, 6), 120);
  // With scaling off the values are still brought to machine order but keep their size.
  SetScaling(false);
  Bytes plain;
  plain.be16(160).be16(96).be16(320).be16(192);
  ConvertStoredRect16(plain.data.data(), true);
  EXPECT_EQ(N16(plain.data, 0), 160);
  EXPECT_EQ(N16(plain.data, 2), 96);
  SetScaling(true);
}

}  // namespace
