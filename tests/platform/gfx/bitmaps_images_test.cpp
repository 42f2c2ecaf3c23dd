#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx_test_canvas.h"
#include "picture_folder.h"

namespace gdi_test {
namespace {

std::string TempPath(const char* name) {
  return PictureFile(std::string("gfx_test_") + name);
}

// A packed 24-bit DIB of a 5x3 gradient: odd width, so rows carry padding.
std::vector<BYTE> GradientDib() {
  const int width = 5, height = 3, stride = 16;
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), width, height, 1, 24};
  std::vector<BYTE> dib(sizeof h + stride * height, 0);
  std::memcpy(dib.data(), &h, sizeof h);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = dib.data() + sizeof h + y * stride + x * 3;
      p[0] = static_cast<BYTE>(x * 50);
      p[1] = static_cast<BYTE>(y * 100);
      p[2] = static_cast<BYTE>(255 - x * 40);
    }
  return dib;
}

std::vector<COLORREF> Pixels(const std::vector<BYTE>& dib) {
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  std::size_t table, image;
  EXPECT_TRUE(DibLayout(info, table, image));
  HBITMAP bitmap = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, dib.data() + info->bmiHeader.biSize + table,
                                  info, DIB_RGB_COLORS);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<COLORREF> out;
  for (int y = 0; y < std::abs(info->bmiHeader.biHeight); ++y)
    for (int x = 0; x < info->bmiHeader.biWidth; ++x) out.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return out;
}

TEST(Images, DibSurvivesBmpAndPngPixelForPixel) {
  const std::vector<BYTE> dib = GradientDib();
  for (const char* mime : {"image/bmp", "image/png"}) {
    const std::string path = TempPath(mime + 6);
    ASSERT_TRUE(SavePackedDibAsImage(dib.data(), dib.size(), mime, path.c_str())) << mime;
    const std::vector<BYTE> loaded = LoadImageAsPackedDib(path.c_str());
    ASSERT_FALSE(loaded.empty()) << mime;
    EXPECT_EQ(Pixels(loaded), Pixels(dib)) << mime;
    std::remove(path.c_str());
  }
  const std::string jpeg = TempPath("jpeg");
  ASSERT_TRUE(SavePackedDibAsImage(dib.data(), dib.size(), "image/jpeg", jpeg.c_str()));
  const std::vector<BYTE> loaded = LoadImageAsPackedDib(jpeg.c_str());
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(Pixels(loaded).size(), 15u);
  std::remove(jpeg.c_str());
  EXPECT_FALSE(SavePackedDibAsImage(dib.data(), dib.size(), "image/gif", jpeg.c_str()));
}

TEST(Images, BadFilesFailWithoutCrashing) {
  const std::vector<BYTE> dib = GradientDib();
  const std::string good = TempPath("good.png");
  ASSERT_TRUE(SavePackedDibAsImage(dib.data(), dib.size(), "image/png", good.c_str()));
  std::ifstream in(good, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string bmpHeader = std::string("BM") + std::string(12, '\0');
  std::string hugeBmp = bmpHeader + std::string(reinterpret_cast<const char*>(dib.data()), dib.size());
  hugeBmp[14 + 4] = '\x7F';  // width far beyond any limit
  std::string badDepth = bmpHeader + std::string(reinterpret_cast<const char*>(dib.data()), dib.size());
  badDepth[14 + 14] = 7;
  const std::string cases[] = {
      "",
      "BM",
      bmpHeader + std::string(reinterpret_cast<const char*>(dib.data()), 40),  // no pixel rows
      hugeBmp,
      badDepth,
      png.substr(0, png.size() / 2),
      png.substr(0, 8) + std::string(64, 'x'),
      std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, '\0'),
      "not an image at all",
  };
  const std::string path = TempPath("bad");
  for (const std::string& bytes : cases) {
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_TRUE(LoadImageAsPackedDib(path.c_str()).empty()) << bytes.size();
  }
  EXPECT_TRUE(LoadImageAsPackedDib("/no/such/file.png").empty());
  std::remove(path.c_str());
  std::remove(good.c_str());
}

TEST(Bitmaps, RefusedSizesAndDescriptions) {
  EXPECT_EQ(CreateBitmap(0, 10, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(10, -1, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 10, 10), nullptr);
  HDC screen = CreateScreenDC();
  EXPECT_EQ(CreateCompatibleBitmap(screen, 60000, 60000), nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 7, 3);
  BITMAP bm{};
  ASSERT_EQ(GetObject(colour, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 7);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HBITMAP mono = CreateBitmap(17, 2, 1, 1, nullptr);
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidthBytes, 4) << "monochrome rows are padded to 16 bits";
  DeleteObject(colour);
  DeleteObject(mono);
  EXPECT_EQ(GetObject(mono, sizeof bm, &bm), 0);
  DeleteDC(screen);
}

TEST(Bitmaps, GetDIBitsGivesHeaderThenRows) {
  TestCanvas canvas(3, 2, RGB(1, 2, 3));
  HDC dc = canvas.dc();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT top{0, 0, 3, 1};
  FillRect(dc, &top, red);
  DeleteObject(red);
  HBITMAP copy = canvas.bitmap();
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } info{{sizeof(BITMAPINFOHEADER), 3, 2, 1, 24}};
  ASSERT_GT(GetDIBits(nullptr, copy, 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.h.biSizeImage, 24u) << "rows padded to 32 bits";
  std::vector<BYTE> rows(info.h.biSizeImage);
  EXPECT_EQ(GetDIBits(nullptr, copy, 0, 2, rows.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  EXPECT_EQ(rows[0], 3);  // bottom row first: blue, green, red
  EXPECT_EQ(rows[2], 1);
  EXPECT_EQ(rows[12 + 2], 255);
}

}  // namespace
}  // namespace gdi_test
