// Report printing without a company file: the pages the printed lines are
// cut into, and the question before a report wider than the paper (or the
// screen) runs, measured on the PDF file printer.
#include "reports/list/report_printing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/gdi_reference_table.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "reports/engine/report_format.h"
#include "reports/engine/request_report.h"
#include "services/printing_manager.h"
#include "sys/global_memory.h"
#include "win/headless.h"
#include "win/input.h"

namespace {

TEST(ReportPrinting, PagesFollowTheRunsBreaksAndTheirLength) {
  using Pages = std::vector<std::vector<std::string>>;
  struct Case {
    Pages run;
    std::int32_t perPage;
    Pages want;
  } cases[] = {
      {{{"a", "b", "c"}, {"d"}}, 2, {{"a", "b"}, {"c"}, {"d"}}},
      {{{"a", "b"}, {}, {"c"}}, 5, {{"a", "b"}, {"c"}}},
      {{{"a", "b"}}, 0, {{"a"}, {"b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PaginateReportLines(c.run, c.perPage), c.want) << c.perPage;
}

// A run page longer than a printed page spreads its linked figures over
// the pages it is cut into; an empty run page gives no page.
TEST(ReportPrinting, LinkedFiguresGoToThePagesTheirLinesGoTo) {
  using Pages = std::vector<std::vector<std::string>>;
  using Spots = std::vector<std::vector<PreviewHotSpot>>;
  auto spot = [](std::int32_t line, std::int32_t record) {
    PreviewHotSpot s{3, line, 9, line + 1, {}};
    s.link.recordId = record;
    return s;
  };
  const Pages run = {{"a", "b", "c", "d", "e"}, {}, {"f", "g"}};
  const Spots runSpots = {{spot(0, 1), spot(4, 2), spot(2, 3), spot(5, 9)}, {}, {spot(1, 4)}};
  const Spots pages = PaginateHotSpots(run, runSpots, 2);
  ASSERT_EQ(pages.size(), PaginateReportLines(run, 2).size());
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0], (std::vector<PreviewHotSpot>{spot(0, 1)}));
  EXPECT_EQ(pages[1], (std::vector<PreviewHotSpot>{spot(0, 3)})) << "line 2 is the second page's first";
  EXPECT_EQ(pages[2], (std::vector<PreviewHotSpot>{spot(0, 2)})) << "line 4 starts the third page; line 5 is past the run page";
  EXPECT_EQ(pages[3], (std::vector<PreviewHotSpot>{spot(1, 4)}));
}

class ReportWidthCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    ClearFontNames();
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    ProgramFailureFlag = 0;
    OutputDestination = kOutputPrinter;
    ChoosePdfFilePrinter();
    win::headless::PressKey(win::VK_RETURN);
    ASSERT_TRUE(AskPrintOptions());
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    sys::GlobalFree(PrintDialogRecord().hDevNames);
    PrintDialogRecord() = win::PRINTDLG{};
    GetCurrentPrinterInfo() = PrinterInfo{};
    LoadedReportFormat = ReportFormat{};
    CurrentReportRequest = ReportRequest{};
    DisposeAllPortRecords();
    DisposeStandardFonts();
    DisposeGdiReferenceTable();
    CloseResourceFiles();
    win::headless::Reset();
  }
  // The PDF file printer named in the print dialog's record, as a user's
  // earlier choice leaves it.
  static void ChoosePdfFilePrinter() {
    const std::string driver = "PDF", device = "Save as PDF file";
    const std::size_t deviceAt = sizeof(win::DEVNAMES) + driver.size() + 1;
    const std::size_t portAt = deviceAt + device.size() + 1;
    win::HGLOBAL block = sys::GlobalAlloc(sys::GHND, portAt + device.size() + 1);
    auto* bytes = static_cast<char*>(sys::GlobalLock(block));
    *reinterpret_cast<win::DEVNAMES*>(bytes) = win::DEVNAMES{static_cast<win::WORD>(sizeof(win::DEVNAMES)),
                                                             static_cast<win::WORD>(deviceAt),
                                                             static_cast<win::WORD>(portAt), win::DN_DEFAULTPRN};
    std::memcpy(bytes + sizeof(win::DEVNAMES), driver.c_str(), driver.size() + 1);
    std::memcpy(bytes + deviceAt, device.c_str(), device.size() + 1);
    std::memcpy(bytes + portAt, device.c_str(), device.size() + 1);
    sys::GlobalUnlock(block);
    PrintDialogRecord().hDevNames = block;
  }
};

TEST_F(ReportWidthCheck, AReportWiderThanThePaperOrScreenAsksFirst) {
  struct Case {
    std::int32_t rightEdge, destination;
    const char* question;
  } cases[] = {
      {80, kDestinationPrinter, nullptr},
      {2000, kDestinationPrinter, "too wide to fit on the paper"},
      {2000, kDestinationScreen, "too wide to fit on the screen"},
  };
  for (const Case& c : cases) {
    LoadedReportFormat.reportRightEdge = c.rightEdge;
    CurrentReportRequest.destination = c.destination;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Report_CheckWidth()) << "the first button, Yes, answers";
    const std::string shown = testing::internal::GetCapturedStderr();
    if (c.question == nullptr) {
      EXPECT_EQ(shown.find("too wide"), std::string::npos) << shown;
    } else {
      EXPECT_NE(shown.find(c.question), std::string::npos) << shown;
    }
  }
}

}  // namespace
