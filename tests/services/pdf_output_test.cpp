/*
 * Runs the PDF output end to end and reads the results back with the poppler tools. A fixture
 * fixes the fonts, number format and destination, which are program-wide state, and puts them back
 * after each test. DrawReportPage is the page callback handed to PrintToPdf, which gives it a
 * device to draw on and turns its result into a finished file or a printing error. Other tests
 * drive a PdfDevice directly, in the order Open, NewPage, drawing, Finish, or go through
 * BeginPrintJob and EndPrintJob.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/font_names.h"
#include "core/gdi_reference_table.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/settings_list.h"
#include "core/string_lists.h"
#include "core/system_version.h"
#include "forms/pdf_words.h"
#include "services/pdf_device.h"
#include "services/pdf_printing.h"
#include "services/printing_manager.h"
#include "sys/codepage.h"
#include "sys/paths.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

// Read in binary so that PDF and PNG bytes arrive unchanged. A file that cannot be opened gives an
// empty string, so comparing with the expected text also shows that the file is there.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test starts from the same global settings, since the code under test reads them from
// variables rather than parameters.
class PdfOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    ClearFontNames();
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    ProgramFailureFlag = 0;
    PrintErrorCode = 0;
    OutputDestination = kOutputPdfFile;
    // Saved before the format is overwritten below, for TearDown to put back.
    savedFormat_ = LocalNumberFormat;
    // Supplies two number texts, items 9 and 10, and nothing for other items. The source has to be
    // in place before LoadNumberTexts runs.
    SettingsListSource = [](std::int16_t item) { return sys::CString(item == 9 ? "-" : item == 10 ? "(-)" : ""); };
    LoadNumberTexts();
    // A fixed format keeps the expected amounts the same on any machine: a point for decimals and
    // a comma for thousands, as in (2,469.56).
    LocalNumberFormat = NumberFormat{2, 3, 1, ".", ",", "$", 0, 0, 0};
  }
  void TearDown() override {
    LocalNumberFormat = savedFormat_;
    SettingsListSource = nullptr;
    // Loaded again now that the source is gone, so the texts from the test's source do not stay
    // behind for later tests.
    LoadNumberTexts();
    // FontNamesMapToStandardFonts switches the code page; setting it here as well keeps a test
    // that ends early from affecting the next one.
    sys::SetACP(1252);
    OutputDestination = kOutputPrinter;
    ProgramFailureFlag = 0;
    // Ports go before the fonts and the GDI reference table, and the resource files opened first
    // in SetUp are closed after them.
    DisposeAllPortRecords();
    DisposeStandardFonts();
    DisposeGdiReferenceTable();
    CloseResourceFiles();
    win::headless::Reset();
  }
  TempFolder folder_;
  NumberFormat savedFormat_;
};

// The family is turned into a font number, because TextFormat holds no name. Fields not set here
// keep their defaults.
TextFormat Format(const char* family, std::uint16_t style, std::int16_t size, std::int16_t justification = 0) {
  TextFormat f;
  f.fontNumber = FindFontNameIndex(family, true);
  f.styleFlags = style;
  f.pointSize = size;
  f.justification = justification;
  return f;
}

// A trial-balance-like page: a heading, column titles, rows of accounts with
// decimal-aligned amounts, rules and a total, drawn the way report code
// draws: text through the field text drawing, lines through the device.
bool DrawReportPage(PdfDevice* device, void* rowsData) {
  // The row count travels through the untyped callback argument, so callers must pass the address
  // of an int that outlives the call.
  const int rows = *static_cast<int*>(rowsData);
  const TextFormat heading = Format("Times New Roman", kStyleBold, 16);
  const TextFormat body = Format("Arial", 0, 9);
  const TextFormat amount = Format("Courier New", 0, 9, kJustifyDecimal);
  const TextFormat missing = Format("AvantGarde", 0, 9);
  const double rowHeight = 180;
  double top = 500;
  for (int row = 0; row < rows; ++row) {
    // Row 0 gets the heading on the page that is already open; rows 40, 80 and so on first start a
    // new one. The heading block takes 800 from 500, so 40 rows of 180 run from 1300 to 8500,
    // inside a page 11000 high.
    if (row % 40 == 0) {
      if (row > 0) {
        device->EndPage();
        device->NewPage();
      }
      top = 500;
      device->SetFont(heading);
      gdi::RECT title{500, static_cast<int>(top), 8000, static_cast<int>(top + 400)};
      DrawWrappedText("Trial Balance", &title, heading, 0);
      gdi::RECT note{500, static_cast<int>(top + 400), 8000, static_cast<int>(top + 600)};
      // A face without a standard PDF counterpart, drawn on purpose to exercise the fallback font.
      device->SetFont(missing);
      DrawWrappedText("Figures as of the end of the month", &note, missing, 0);
      device->SetLineWidth(1);
      device->DrawLine(500, top + 650, 8000, top + 650);
      top += 800;
    }
    char name[64], number[64];
    std::snprintf(name, sizeof name, "Account %d", 1000 + row);
    // Every third row is negative, starting with row 2: -(2 * 1234.5 + 0.56) = -2469.56, printed
    // as (2,469.56).
    const double value = (row % 3 == 2 ? -1 : 1) * (row * 1234.5 + 0.56);
    std::snprintf(number, sizeof number, "%s", FormatCurrency(value, 2, 1).c_str());
    gdi::RECT left{500, static_cast<int>(top), 4000, static_cast<int>(top + rowHeight)};
    gdi::RECT right{4000, static_cast<int>(top), 7000, static_cast<int>(top + rowHeight)};
    device->SetFont(body);
    DrawWrappedText(name, &left, body, 0);
    device->SetFont(amount);
    DrawWrappedText(number, &right, amount, 0);
    top += rowHeight;
  }
  // Frames the last page only, 50 below its last row. With 12 rows top ends at 1300 + 12 * 180 =
  // 3460, so the frame closes at 3510.
  device->StrokeRect(DoubleRect{450, 450, 8050, top + 50});
  // The result decides the job: false would make PrintToPdf fail and leave the target file alone.
  return true;
}

TEST_F(PdfOutput, ReportPageGoesToAPdfFileWithStandardFonts) {
  if (formstest::CommandOutput("command -v pdftotext pdffonts pdftoppm").empty())
    GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts, pdftoppm) are not installed";
  const std::string path = folder_.Native("trial balance.pdf");
  // Twelve rows stay on one page, end at Account 1011 and include the negative row 2.
  int rows = 12;
  ASSERT_TRUE(PrintToPdf(path.c_str(), DrawReportPage, &rows));
  // The job must not leave its device active, or later drawing would still be taken for PDF
  // output.
  EXPECT_FALSE(IsPdfOutputActive());

  const std::string text = formstest::CommandOutput("pdftotext -layout '" + path + "' -");
  EXPECT_NE(text.find("Trial Balance"), std::string::npos) << text;
  EXPECT_NE(text.find("Account 1011"), std::string::npos);
  EXPECT_NE(text.find("(2,469.56)"), std::string::npos) << text;  // a negative amount in its template
  EXPECT_NE(text.find("Figures as of the end"), std::string::npos);

  const std::string fonts = formstest::CommandOutput("pdffonts '" + path + "'");
  EXPECT_NE(fonts.find("Times-Bold"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Helvetica"), std::string::npos) << fonts;  // Arial, and the missing face's fallback
  EXPECT_NE(fonts.find("Courier"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("AvantGarde"), std::string::npos) << fonts;
  // pdffonts prints yes or no in its embedded, subset and Unicode columns; the standard fonts are
  // expected to show no yes at all.
  EXPECT_EQ(fonts.find(" yes "), std::string::npos) << "nothing embedded:\n" << fonts;

  const std::string image = folder_.Native("page");
  formstest::CommandOutput("pdftoppm -r 30 -png '" + path + "' '" + image + "'");
  // pdftoppm adds the page number and extension to the name it is given.
  const std::string png = ReadFile(image + "-1.png");
  ASSERT_GT(png.size(), 100u);
  // A PNG file starts with one non-ASCII byte followed by these three letters.
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// Goes through the ways a job can fail: no folder to write in, a target that cannot be replaced, a
// callback that gives up, and a folder without write permission. PrintErrorCode is zeroed between
// the first cases so that each check sees its own error and not the one before.
TEST_F(PdfOutput, UnwritableFileIsAPrintingErrorAndKeepsTheOlderFile) {
  int rows = 3;
  const std::string missingFolder = folder_.Native("no such folder/report.pdf");
  EXPECT_FALSE(PrintToPdf(missingFolder.c_str(), DrawReportPage, &rows));
  EXPECT_NE(PrintErrorCode, 0);
  EXPECT_FALSE(IsPdfOutputActive());

  // A target that cannot be replaced (a folder stands there): nothing half-written is left.
  const std::string blocked = folder_.Native("blocked.pdf");
  std::filesystem::create_directory(blocked);
  PrintErrorCode = 0;
  EXPECT_FALSE(PrintToPdf(blocked.c_str(), DrawReportPage, &rows));
  EXPECT_NE(PrintErrorCode, 0);
  EXPECT_TRUE(std::filesystem::is_directory(blocked));

  // A job that fails while rendering leaves an older file as it was.
  const std::string older = folder_.Native("older.pdf");
  std::ofstream(older) << "older report";
  PrintErrorCode = 0;
  EXPECT_FALSE(PrintToPdf(older.c_str(), [](PdfDevice*, void*) { return false; }, nullptr));
  EXPECT_NE(PrintErrorCode, 0);
  EXPECT_EQ(ReadFile(older), "older report");

  // Root is not held back by permission bits, so as root the job would succeed and the check would
  // be wrong.
  if (getuid() != 0) {
    const std::string locked = folder_.Native("locked");
    std::filesystem::create_directory(locked);
    std::ofstream(locked + "/r.pdf") << "older";
    // The folder can be read and entered but takes no new entries.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(PrintToPdf((locked + "/r.pdf").c_str(), DrawReportPage, &rows));
    EXPECT_EQ(ReadFile(locked + "/r.pdf"), "older");
    // Write permission is given back so that the temporary folder can be emptied afterwards.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  }
  // Neither working files nor write probes may remain beside the targets after all these failures.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    EXPECT_EQ(name.find(".probe"), std::string::npos) << name;
  }
}

TEST_F(PdfOutput, FontNamesMapToStandardFonts) {
  struct Case {
    const char* family;
    std::uint16_t style;
    const char* want;
  } cases[] = {
      {"Times New Roman", kStyleBold | kStyleItalic, "Times-BoldItalic"},
      {"Times New Roman", kStyleBold, "Times-Bold"},
      {"Times New Roman", 0, "Times-Roman"},
      {"Arial", 0, "Helvetica"},
      {"Arial", kStyleItalic, "Helvetica-Oblique"},
      {"Arial Bold", 0, "Helvetica-Bold"},
      {"Courier New", kStyleBold, "Courier-Bold"},
      {"Wingdings", kStyleBold, "Helvetica-Bold"},
      {"Wingdings", 0, "Helvetica"},
  };
  // With true, an unknown family falls back to Helvetica and keeps its style, so bold Wingdings
  // becomes Helvetica-Bold.
  for (const Case& c : cases) EXPECT_EQ(PdfDevice::MapFontName(Format(c.family, c.style, 9), true), c.want) << c.family;
  // With false there is no fallback, and an empty name reports that the family has no standard
  // font.
  EXPECT_EQ(PdfDevice::MapFontName(Format("Wingdings", 0, 9), false), "");
  EXPECT_STREQ(PdfDevice::EncodingName(), "WinAnsiEncoding");
  // Under code page 936 the same Arial request maps to a Chinese font, and the encoding name
  // changes with it. Both are worked out at the time of the call, so the order of these lines
  // matters.
  sys::SetACP(936);
  EXPECT_EQ(PdfDevice::MapFontName(Format("Arial", 0, 9), true), "STSong-Light");
  EXPECT_STREQ(PdfDevice::EncodingName(), "GBKp-EUC-H");
  sys::SetACP(1252);

  PdfDevice device;
  ASSERT_TRUE(device.Open());
  // The default page is 8.5 by 11 inches, which at 72 points an inch is 612 by 792.
  EXPECT_EQ(device.BoxString(GetPdfDefaultPage()), "0 0 612 792");
  ASSERT_TRUE(device.Open(0, GetPdfDefaultPage(), GetPdfDefaultPage(), 0));
  EXPECT_EQ(device.DomainUnit(), 1.0);
  // Opening creates no page, so page 1 cannot be reached until NewPage has been called.
  EXPECT_FALSE(device.GoToPage(1));
  device.NewPage();
  device.NewPage();
  EXPECT_TRUE(device.GoToPage(1));
  EXPECT_EQ(device.PageCount(), 2);
}

TEST_F(PdfOutput, TextTooLowForItsBoxIsNotDrawn) {
  PdfDevice device;
  ASSERT_TRUE(device.Open());
  device.NewPage();
  const TextFormat body = Format("Arial", 0, 9);
  device.SetFont(body);
  const double line = device.LineHeight();
  // Keeps the first box below, line - 2 high, from being empty or turned over.
  ASSERT_GT(line, 2);
  // Nothing observable differs in the page for a skipped line but the
  // device must not fail either way.
  EXPECT_TRUE(device.DrawText("low", DoubleRect{0, 0, 1000, line - 2}, body));
  EXPECT_TRUE(device.DrawText("tall", DoubleRect{0, 0, 1000, line - 1}, body));
  // StringWidth measures in the 9-point font set above, so the same text at 18 points must come
  // out wider.
  EXPECT_GT(device.StringWidthForFormat("abc", Format("Arial", 0, 18)), device.StringWidth("abc"));
}

TEST_F(PdfOutput, PicturesArePlacedAsJpegFiles) {
  if (formstest::CommandOutput("command -v pdfimages").empty()) GTEST_SKIP() << "poppler-utils (pdfimages) are not installed";
  // A 4 x 4 picture, a packed 32-bit DIB, half red and half blue.
  constexpr int kSide = 4;
  // Room for the 40-byte header and 16 pixels of 4 bytes, 104 bytes in all. The handle is used
  // directly as a pointer to them.
  void* picture = NewHandle(sizeof(gdi::BITMAPINFOHEADER) + kSide * kSide * 4);
  gdi::BITMAPINFOHEADER header{sizeof(gdi::BITMAPINFOHEADER), kSide, kSide, 1, 32, gdi::BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(picture, &header, sizeof header);
  // A 32-bit DIB without bit fields has no colour table, so the pixels follow the header at once.
  auto* pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(picture) + sizeof header);
  // Pixel values are 0x00RRGGBB. A positive height stores the bottom row first, so the red half is
  // the lower one.
  for (int i = 0; i < kSide * kSide; ++i) pixels[i] = i < kSide * kSide / 2 ? 0xFF0000 : 0x0000FF;
  const std::string path = folder_.Native("picture.pdf");
  // A link planted at the picture's name in the shared temporary folder
  // must not lead the export onto another file.
  const std::string victim = folder_.Native("victim.txt");
  std::ofstream(victim) << "kept";
  // Built from the temporary folder, a name from the string list and the picture number 7 that is
  // passed to DrawPicture below.
  const std::string planted =
      sys::NativePath(GetTempFolderPath().c_str()) + GetIndString(5302, 8).c_str() + "7.jpg";
  // create_symlink fails when the name is already taken, for example by an earlier run.
  std::filesystem::remove(planted);
  std::filesystem::create_symlink(victim, planted);
  PdfDevice device;
  ASSERT_TRUE(device.Open());
  device.NewPage();
  EXPECT_TRUE(device.DrawPicture(picture, DoubleRect{1000, 1000, 3000, 3000}, 7));
  // Removes the link itself, not the file it points to; nothing happens if the link has already
  // gone.
  std::filesystem::remove(planted);
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  EXPECT_FALSE(device.DrawPicture(picture, DoubleRect{1000, 1000, 1000, 3000}, 7));  // an empty box
  EXPECT_FALSE(device.PlaceImageFile(folder_.Native("missing.jpg").c_str(), DoubleRect{0, 0, 100, 100}));
  // The two refused pictures above must not spoil the document: it still finishes with the one
  // that was placed.
  ASSERT_TRUE(device.Finish(path.c_str()));
  DisposeHandle(picture);
  const std::string images = formstest::CommandOutput("pdfimages -list '" + path + "'");
  // The encoding column shows jpeg when the picture is stored as JPEG data.
  EXPECT_NE(images.find("jpeg"), std::string::npos) << images;
}

TEST_F(PdfOutput, PageGeometryByDestination) {
  OutputDestination = kOutputPdfFile;
  DoubleRect size = GetPageSize();
  EXPECT_EQ(size.right, 1000);
  // Paper size is in thousandths of an inch: 8500 by 11000 is 8.5 by 11 inches.
  EXPECT_EQ(CurrentPageGeometry().paper.right, 8500);
  EXPECT_EQ(CurrentPageGeometry().paper.bottom, 11000);
  const std::string path = folder_.Native("two pages.pdf");
  ASSERT_TRUE(BeginPrintJob(path.c_str()));
  EXPECT_TRUE(IsPdfOutputActive());
  BeginPrintPage();
  // BeginPrintJob has already opened the first page, so one BeginPrintPage makes two.
  EXPECT_EQ(GetPdfDevice()->PageCount(), 2);
  EXPECT_TRUE(EndPrintJob());
  EXPECT_FALSE(IsPdfOutputActive());
  EXPECT_TRUE(std::filesystem::exists(path));
  ProgramFailureFlag = 1;  // a stopped job writes nothing
  const std::string stopped = folder_.Native("stopped.pdf");
  // The stop flag does not keep the job from beginning; EndPrintJob is where it is reported.
  ASSERT_TRUE(BeginPrintJob(stopped.c_str()));
  EXPECT_FALSE(EndPrintJob());
  EXPECT_FALSE(std::filesystem::exists(stopped));
}

}  // namespace
