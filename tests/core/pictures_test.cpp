/*
 * Checks how pictures are loaded, cached and drawn, by load counts and by pixels. The fixture
 * fills a map with small DIBs and installs a loader that serves them and counts its calls, so a
 * test tells a cache hit from a fresh read by the count alone. Drawing goes to the window of the
 * base fixture, painted white beforehand, and is read back pixel by pixel. The last test runs
 * without the fixture and so without that loader.
 */
#include "core/pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/drawing_primitives.h"
#include "core/memory.h"
#include "drawing_fixture.h"

namespace {

// A 24-bit packed DIB of one colour.
std::vector<std::uint8_t> SolidDib(int width, int height, std::uint32_t rgb) {
  // DIB rows are padded to a multiple of four bytes: 4 pixels take 12 bytes, while 5 would take
  // 15, rounded up to 16.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<std::uint8_t> dib(40 + stride * height);
  gdi::BITMAPINFOHEADER header{40, width, height, 1, 24, 0, 0, 3780, 3780, 0, 0};
  std::memcpy(dib.data(), &header, sizeof header);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A positive height stores the bottom row first, which cannot show in a single colour. The
      // bytes of a pixel run blue, green, red.
      std::uint8_t* p = &dib[40 + y * stride + x * 3];
      p[0] = rgb & 0xFF, p[1] = (rgb >> 8) & 0xFF, p[2] = (rgb >> 16) & 0xFF;
    }
  return dib;
}

// The loader is a plain function and cannot carry state, so the pictures and the counts live in
// statics, which SetUp clears for each test.
std::map<std::string, std::vector<std::uint8_t>>& Pictures() {
  static std::map<std::string, std::vector<std::uint8_t>> pictures;
  return pictures;
}
std::map<std::string, int>& Loads() {
  static std::map<std::string, int> loads;
  return loads;
}

// Counts the request before looking up the name, so a failed load counts too. The returned bytes
// belong to the map and last until that entry is replaced or erased; on a miss size is left alone.
const std::uint8_t* CountingLoader(const char* name, std::uint32_t* size) {
  ++Loads()[name];
  auto found = Pictures().find(name);
  if (found == Pictures().end()) return nullptr;
  *size = static_cast<std::uint32_t>(found->second.size());
  return found->second.data();
}

class Pictures_ : public drawing_test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    Pictures().clear();
    Loads().clear();
    for (int n = 1; n <= 11; ++n) Pictures()["PICT" + std::to_string(n)] = SolidDib(4, 4, 0x112233 * n);
    Pictures()["PICT100"] = SolidDib(100, 50, 0x0000FF);
    // A red square, black (transparent) around it, and its mask.
    std::vector<std::uint8_t> square = SolidDib(20, 20, 0);
    // The square covers 5 to 14 of 0 to 19, which is symmetric, so the bottom-up row order does
    // not move it. 60 is the stride of 20 pixels, and byte 2 of a pixel is red.
    for (int y = 5; y < 15; ++y)
      for (int x = 5; x < 15; ++x) square[40 + y * 60 + x * 3 + 2] = 0xFF;
    Pictures()["PICT200"] = square;
    std::vector<std::uint8_t> mask = SolidDib(20, 20, 0xFFFFFF);  // white: background shows
    for (int y = 5; y < 15; ++y)
      for (int x = 5; x < 15; ++x) std::memset(&mask[40 + y * 60 + x * 3], 0, 3);  // black: the picture shows
    Pictures()["PICT201"] = mask;
    SetPictureResourceLoader(CountingLoader);
    SetPort(window);
    gdi::RECT all{0, 0, 400, 300};
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    bool release = false;
    gdi::HDC dc = GetPortDC(&release);
    gdi::FillRect(dc, &all, white);
    ReleasePortDC(dc);
    gdi::DeleteObject(white);
  }
  void TearDown() override {
    // Emptied so that no picture of this test can answer a load in the next one.
    DisposePictureCache();
    SetPictureResourceLoader(nullptr);
    DrawingTest::TearDown();
  }
  void Load(int n) {
    gdi::HPALETTE palette = nullptr;
    gdi::SIZE size{};
    std::string name = "PICT" + std::to_string(n);
    gdi::HBITMAP bitmap = LoadPictureResource(nullptr, name.c_str(), &palette, &size);
    ASSERT_NE(bitmap, nullptr) << name;
    // Let go at once, so a later load without a new read can only come from the cache.
    ReleasePicture(bitmap, palette, name.c_str());
  }
};

TEST_F(Pictures_, CacheKeepsTheTenMostRecent) {
  for (int n = 1; n <= 10; ++n) Load(n);
  Load(1);  // a hit moves picture 1 to the front
  EXPECT_EQ(Loads()["PICT1"], 1);
  EXPECT_EQ(PictureCacheCount(), 10);
  Load(11);  // evicts the least recent: picture 2
  Load(1);
  EXPECT_EQ(Loads()["PICT1"], 1);
  // Newest first, the cache now holds 1, 11, then 10 down to 3, so reading 2 pushes out 3.
  Load(2);
  EXPECT_EQ(Loads()["PICT2"], 2);  // was evicted, read again
  Load(3);
  EXPECT_EQ(Loads()["PICT3"], 2);  // evicted by picture 2's return
  EXPECT_EQ(PictureCacheCount(), 10);
}

TEST_F(Pictures_, MissingPictureDrawsNothing) {
  gdi::HPALETTE palette = nullptr;
  gdi::SIZE size{};
  EXPECT_EQ(LoadPictureResource(nullptr, "PICT999", &palette, &size), nullptr);
  gdi::RECT rect{10, 10, 60, 60};
  DrawPicture(0, 999, &rect, false);
  DrawPictureInRect(2, 999, &rect, 1, false);
  EXPECT_EQ(Pixel(20, 20), 0xFFFFFFu);
  // A failed load must not take up a place in the cache.
  EXPECT_EQ(PictureCacheCount(), 0);
  EXPECT_EQ(LoadBitmapResourceCopy(nullptr, "PICT999"), nullptr);
}

TEST_F(Pictures_, FitInsideKeepsTheAspect) {
  gdi::RECT rect{0, 0, 50, 50};  // 51 x 51, inclusive
  // The width sets the scale, as 51 / 100 is less than 51 / 50. Rows 12 to 37 are covered, so 11
  // and 38 stay white.
  DrawPictureInRect(2, 100, &rect, 2, true);
  // 100 x 50 at 0.51 is 51 x 25.5, rounded to 26; centred: top (51 - 26) / 2 = 12.
  EXPECT_EQ(Pixel(0, 12), 0x0000FFu);
  EXPECT_EQ(Pixel(50, 37), 0x0000FFu);
  EXPECT_EQ(Pixel(25, 11), 0xFFFFFFu);
  EXPECT_EQ(Pixel(25, 38), 0xFFFFFFu);
}

TEST_F(Pictures_, MaskLetsTheBackgroundThrough) {
  gdi::RECT rect{100, 100, 119, 119};
  // The rectangle is 20 x 20 inclusive, the size of the picture, so nothing is stretched. Picture
  // 201 acts as the mask of picture 200.
  DrawPictureInRect(0, 200, &rect, 0, false);
  EXPECT_EQ(Pixel(110, 110), 0xFF0000u);  // the picture where the mask is black
  EXPECT_EQ(Pixel(101, 101), 0xFFFFFFu);  // the background where it is white
  gdi::RECT opaque{200, 100, 219, 119};
  Pictures().erase("PICT201");
  // Without this a cached mask could still be used after its source is gone.
  DisposePictureCache();
  DrawPictureInRect(0, 200, &opaque, 0, false);  // no mask picture: drawn opaque
  EXPECT_EQ(Pixel(201, 101), 0u);
}

TEST_F(Pictures_, AlignmentsPlaceThePicture) {
  struct Case {
    int alignment;
    int x, y;  // a pixel the 4 x 4 picture covers (a corner placed at right - 4 ends at right - 1)
    int ox, oy;  // one it leaves white
  } cases[] = {{0, 10, 10, 15, 15}, {1, 28, 28, 24, 24}, {2, 20, 20, 10, 10}, {3, 10, 28, 10, 24}, {4, 28, 10, 24, 10}};
  for (const Case& c : cases) {
    gdi::RECT clear{0, 0, 60, 60};
    // Removes the previous case's picture: case 2 expects white at (10, 10), which case 0 has
    // painted.
    EraseRect(&clear);
    gdi::RECT rect{10, 10, 29, 29};
    DrawPicture(c.alignment, 1, &rect, false);
    EXPECT_NE(Pixel(c.x, c.y), 0xFFFFFFu) << c.alignment;
    EXPECT_EQ(Pixel(c.ox, c.oy), 0xFFFFFFu) << c.alignment;
  }
}

TEST_F(Pictures_, DibsAndBlocks) {
  std::vector<std::uint8_t> dib = SolidDib(8, 6, 0x00FF00);
  gdi::HBITMAP bitmap = nullptr;
  // Starts as non-null, so the null check below proves that the call wrote it.
  gdi::HPALETTE palette = reinterpret_cast<gdi::HPALETTE>(1);
  std::int32_t w = 0, h = 0, wt = 0, ht = 0;
  ASSERT_TRUE(DibToBitmap(dib.data(), &bitmap, &palette, &w, &h, &wt, &ht));
  EXPECT_EQ(palette, nullptr);  // 24 bits: no palette of its own
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(wt, 83);  // 8 / 3780 * 39370.1 = 83.3
  void* block = nullptr;
  ASSERT_TRUE(BitmapToDib(bitmap, nullptr, &block));
  gdi::BITMAPINFOHEADER header{};
  std::memcpy(&header, block, sizeof header);
  EXPECT_EQ(header.biWidth, 8);
  EXPECT_EQ(header.biBitCount, 32);
  DisposeHandle(block);
  gdi::DeleteObject(bitmap);
  void* copy = LoadBitmapResourceCopy(nullptr, "PICT100");
  ASSERT_NE(copy, nullptr);
  // 40 header bytes and 50 rows of 300 bytes make 15040.
  EXPECT_EQ(GetHandleSize(copy), static_cast<std::int32_t>(Pictures()["PICT100"].size()));
  DisposeHandle(copy);
}

TEST(ProgramPictures, EveryPictureOfTheProgramFileLoads) {
  for (int n : {450, 654, 668, 669, 9040, 9041, 9050, 9052, 9058, 9060, 9061, 9150, 9160, 16900, 16901}) {
    void* block = LoadBitmapResourceCopy(nullptr, ("PICT" + std::to_string(n)).c_str());
    ASSERT_NE(block, nullptr) << n;
    gdi::BITMAPINFOHEADER header{};
    std::memcpy(&header, block, sizeof header);
    EXPECT_GT(header.biWidth, 0) << n;
    DisposeHandle(block);
  }
}

}  // namespace
