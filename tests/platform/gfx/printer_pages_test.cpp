// The PDF file printer's pages: each page goes into the document as the
// image of the part drawn on, in its place on the paper; a blank page holds
// no image.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "gfx/gdi.h"
#include "gfx/printing.h"
#include "picture_folder.h"

namespace gdi_test {
namespace {

using namespace gdi;

std::string CommandOutput(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out += buffer.data();
  return out;
}

TEST(PrinterPages, APageHoldsOnlyThePartDrawnOn) {
  if (CommandOutput("command -v pdfimages pdfinfo").empty()) GTEST_SKIP() << "poppler-utils are not installed";
  const std::string path = PictureFile("gfx_test_printer_pages.pdf");
  std::remove(path.c_str());
  HDC dc = CreateDC("PDF", "PDF file", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFO info{sizeof(DOCINFO), "pages", path.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  const RECT top{100, 200, 300, 230};
  const RECT lower{150, 400, 160, 460};
  FillRect(dc, &top, black);
  FillRect(dc, &lower, black);
  DeleteObject(black);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  const std::string pdfInfo = CommandOutput("pdfinfo '" + path + "'");
  int pages = 0;
  const std::size_t at = pdfInfo.find("Pages:");
  ASSERT_NE(at, std::string::npos) << pdfInfo;
  EXPECT_EQ(std::sscanf(pdfInfo.c_str() + at, "Pages: %d", &pages), 1);
  EXPECT_EQ(pages, 2);
  // pdfimages -list: two heading lines, then one line per image: page,
  // number, type, width, height.
  const std::string list = CommandOutput("pdfimages -list '" + path + "' | tail -n +3");
  int page = 0, number = 0, width = 0, height = 0;
  char type[16] = {};
  ASSERT_EQ(std::sscanf(list.c_str(), "%d %d %15s %d %d", &page, &number, type, &width, &height), 5) << list;
  EXPECT_EQ(page, 1);
  EXPECT_EQ(width, 200) << "from the first drawn column to the last";
  EXPECT_EQ(height, 260) << "from the first drawn row to the last";
  EXPECT_EQ(list.find('\n'), list.size() - 1) << "the blank page holds no image:\n" << list;
}

}  // namespace
}  // namespace gdi_test
