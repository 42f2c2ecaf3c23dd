#include <gtest/gtest.h>

#include <vector>

#include "gfx_test_canvas.h"

namespace gdi_test {
namespace {

// Records a small picture: a red pen line, a filled rectangle, text and a
// bitmap copied in from a memory context.
HMETAFILE RecordPicture() {
  HDC rec = CreateMetaFile(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(rec, pen);
  HGDIOBJ oldBrush = SelectObject(rec, brush);
  MoveToEx(rec, 0, 0, nullptr);
  LineTo(rec, 10, 0);
  Rectangle(rec, 2, 2, 8, 8);
  SetBkMode(rec, TRANSPARENT);
  RECT box{12, 2, 30, 20};
  DrawText(rec, "Hi", 2, &box, DT_SINGLELINE);  // saves and restores its state inside the picture
  TestCanvas green(4, 4, RGB(0, 255, 0));
  BitBlt(rec, 20, 0, 4, 4, green.dc(), 0, 0, SRCCOPY);
  SelectObject(rec, oldPen);
  SelectObject(rec, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  return CloseMetaFile(rec);
}

TEST(Metafiles, EnumerationSeesTheRecordedCalls) {
  HMETAFILE picture = RecordPicture();
  ASSERT_NE(picture, nullptr);
  std::vector<WORD> functions;
  TestCanvas target(1, 1);
  EXPECT_TRUE(EnumMetaFile(target.dc(), picture, [](HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
    reinterpret_cast<std::vector<WORD>*>(data)->push_back(record->rdFunction);
    return 1;
  }, reinterpret_cast<LPARAM>(&functions)));
  auto has = [&](WORD f) { return std::find(functions.begin(), functions.end(), f) != functions.end(); };
  for (WORD f : {META_CREATEPENINDIRECT, META_SELECTOBJECT, META_MOVETO, META_LINETO, META_RECTANGLE,
                 META_TEXTOUT, META_DIBBITBLT}) {
    EXPECT_TRUE(has(f)) << std::hex << f;
  }
  EXPECT_EQ(functions.back(), META_EOF);
  int seen = 0;
  EXPECT_FALSE(EnumMetaFile(target.dc(), picture, [](HDC, HANDLETABLE*, METARECORD*, int, LPARAM data) {
    return ++*reinterpret_cast<int*>(data) < 2 ? 1 : 0;
  }, reinterpret_cast<LPARAM>(&seen))) << "a callback answering 0 stops the enumeration";
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(DeleteMetaFile(picture));
  EXPECT_FALSE(DeleteMetaFile(picture));
  EXPECT_FALSE(PlayMetaFile(target.dc(), picture));
}

TEST(Metafiles, PlayingAtAnOriginDrawsTheRecordedPicture) {
  HMETAFILE picture = RecordPicture();
  TestCanvas target(40, 20);
  SetViewportOrgEx(target.dc(), 5, 5, nullptr);
  ASSERT_TRUE(PlayMetaFile(target.dc(), picture));
  SetViewportOrgEx(target.dc(), 0, 0, nullptr);
  EXPECT_EQ(target.At(5, 5), RGB(255, 0, 0));      // line start
  EXPECT_EQ(target.At(14, 5), RGB(255, 0, 0));
  EXPECT_EQ(target.At(15, 5), RGB(255, 255, 255));  // the end point is left out
  EXPECT_EQ(target.At(7, 7), RGB(255, 0, 0));      // rectangle frame
  EXPECT_EQ(target.At(9, 9), RGB(0, 0, 255));      // rectangle interior
  EXPECT_EQ(target.At(26, 6), RGB(0, 255, 0));     // the copied bitmap
  EXPECT_EQ(target.At(29, 9), RGB(255, 255, 255));
  EXPECT_LT(target.Count({17, 5, 27, 20}, RGB(255, 255, 255)), 100) << "text was drawn";
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HGDIOBJ selected = SelectObject(target.dc(), pen);
  EXPECT_EQ(selected, GetStockObject(BLACK_PEN)) << "playing leaves the context's own selection";
  SelectObject(target.dc(), selected);
  DeleteObject(pen);
  DeleteMetaFile(picture);
}

// A record's parameters are two-byte aligned only: a bitmap inside one
// (a pattern brush, a copied bitmap) lands on either half of a four-byte
// word, depending on the records before it.
TEST(Metafiles, BitmapsInRecordsPlayAtEitherWordAlignment) {
  for (const bool shifted : {false, true}) {
    SCOPED_TRACE(shifted ? "after a record of an odd number of words" : "after records of even sizes");
    TestCanvas tile(2, 2, RGB(0, 128, 255));
    HBRUSH pattern = CreatePatternBrush(tile.bitmap());
    HDC rec = CreateMetaFile(nullptr);
    if (shifted) MoveToEx(rec, 0, 0, nullptr);
    HGDIOBJ oldBrush = SelectObject(rec, pattern);
    RECT area{0, 0, 6, 6};
    FillRect(rec, &area, pattern);
    SelectObject(rec, oldBrush);
    TestCanvas green(4, 4, RGB(0, 255, 0));
    BitBlt(rec, 8, 0, 4, 4, green.dc(), 0, 0, SRCCOPY);
    HMETAFILE picture = CloseMetaFile(rec);
    DeleteObject(pattern);
    TestCanvas target(12, 6);
    EXPECT_TRUE(PlayMetaFile(target.dc(), picture));
    EXPECT_EQ(target.Count({0, 0, 6, 6}, RGB(0, 128, 255)), 36) << "the pattern brush's fill";
    EXPECT_EQ(target.Count({8, 0, 12, 4}, RGB(0, 255, 0)), 16) << "the copied bitmap";
    DeleteMetaFile(picture);
  }
}

TEST(Metafiles, DamagedRecordsAreRefused) {
  TestCanvas target(4, 4);
  HANDLETABLE table{};
  struct {
    DWORD size;
    WORD function;
    WORD params[2];
  } shortText{4, META_TEXTOUT, {50, 0}};  // claims 50 characters, holds none
  EXPECT_FALSE(PlayMetaFileRecord(target.dc(), &table, reinterpret_cast<METARECORD*>(&shortText), 1));
  struct {
    DWORD size;
    WORD function;
    WORD params[1];
  } badSlot{4, META_SELECTOBJECT, {7}};
  EXPECT_FALSE(PlayMetaFileRecord(target.dc(), &table, reinterpret_cast<METARECORD*>(&badSlot), 1));
  EXPECT_EQ(CreateMetaFile("picture.wmf"), nullptr);
}

}  // namespace
}  // namespace gdi_test
