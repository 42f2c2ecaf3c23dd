// The report format dialog: margins typed in it (checked when OK is
// pressed: 12 inches refused and the dialog kept, -1 taken as 0), the
// style block it reads and writes (only the two include bits of the display
// flags change), the lines it offers, the colour list, and a run of the
// dialog itself on its template.
#include "reports/customise/report_format_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "setup/user_records.h"
#include "objects/posting_fixture.h"
#include "reports/engine/report_catalog.h"
#include "reports/list/report_contexts.h"
#include "reports/styles/report_styles.h"
#include "win/headless.h"
#include "win/focus.h"
#include "win/painting.h"
#include "win/window.h"
#include "win/input.h"
#include "picture_folder.h"

namespace {

// The messages shown while a test runs.
std::string gShown;

TEST(ReportFormatState, OnlyTheIncludeBitsOfTheDisplayFlagsChange) {
  SavedStyleBlock block;
  block.topMargin = 250;
  block.leftMargin = 750;
  block.displayFlags = 0x07;
  block.displayFlags2 = 1;
  for (std::size_t k = 0; k < block.styles.size(); ++k) block.styles[k].pointSize = static_cast<std::int16_t>(8 + k);
  struct Case {
    bool name, address, date;
    std::uint8_t flags, flags2;
  } cases[] = {
      {false, true, true, 0x06, 1},
      {true, false, true, 0x05, 1},
      {false, false, false, 0x04, 0},
      {true, true, true, 0x07, 1},
  };
  for (const Case& c : cases) {
    FormatDialogState state = FormatStateFromBlock(block, 0, false);
    EXPECT_EQ(state.lines[0].pointSize, 9) << "line 0 is the style of section kind 1";
    state.includeName = c.name;
    state.includeAddress = c.address;
    state.includeDate = c.date;
    state.leftMargin = 1234.9;
    SavedStyleBlock out = block;
    StoreFormatState(state, &out);
    EXPECT_EQ(out.displayFlags, c.flags);
    EXPECT_EQ(out.displayFlags2, c.flags2);
    EXPECT_EQ(out.leftMargin, 1234) << "whole thousandths";
    EXPECT_EQ(out.styles[0], block.styles[0]) << "kind 0 is not edited here";
  }
}

TEST(ReportFormatState, TheLinesOfferedFollowTheReportsSections) {
  std::int32_t allKinds[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::int32_t noAddress[9] = {0, 1, 2, -1, 4, 5, 6, 7, 8};
  EXPECT_EQ(HiddenFormatLines(allKinds), 0);
  EXPECT_EQ(HiddenFormatLines(noAddress), 0x04);
  EXPECT_EQ(FormatLineOrder(0), (std::vector<std::int32_t>{1, 2, 0, 3, 4, 5, 6, 7}));
  EXPECT_EQ(FormatLineOrder(0x04), (std::vector<std::int32_t>{1, 0, 3, 4, 5, 6, 7}));
  EXPECT_EQ(FormatStateFromBlock({}, 0x03, false).currentLine, 2);
  EXPECT_EQ(FormatStateFromBlock({}, 0x03, true).hiddenLines, 0) << "the default offers every line";
}

TEST(ReportFormatColours, TheSixteenColoursByPosition) {
  struct Case {
    std::int32_t index;
    std::uint32_t value;
  } cases[] = {{0, 0x000000}, {1, 0x000080}, {9, 0x0000FF}, {12, 0xFF0000}, {15, 0xFFFFFF}, {-1, 0}, {16, 0}};
  for (const Case& c : cases) EXPECT_EQ(ColourIndexToValue(c.index), c.value) << c.index;
  EXPECT_EQ(ColourValueToIndex(0xFF0000), 12);
  EXPECT_EQ(ColourValueToIndex(0x123456), 0);
}

class ReportFormatDialogRun : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("Arial", 10, "Arial", 10, "MS Sans Serif", 8, false);
    gShown.clear();
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      gShown += GetParamText(0).c_str();
      return 1;
    });
    ProgramFailureFlag = 0;
    ASSERT_TRUE(BeginUpdate());
    ASSERT_TRUE(CreateUserSettings(CompanyFile.userId));
    EndUpdate();
    ReloadCompanySettings();
    ledger_ = FindReportCatalogEntry(128, 1, 0);
    ASSERT_GE(ledger_, 0);
    AllocateReportContext(0);
    SavedStyleBlock block;
    block.leftMargin = 500;
    block.topMargin = 250;
    block.displayFlags = 1;
    for (SavedTextStyle& style : block.styles) {
      style.fontIndex = FindFontNameIndex("Arial", true);
      style.pointSize = 10;
    }
    StyleBlockToBytes(block, ReportContexts[0]->styleBlock.data());
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    DisposeReportContexts();
    FreeReportCatalog();
    DisposeAllPortRecords();
    DisposeStandardFonts();
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  static void TypeInMargin(const char* text) {
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_RETURN);
  }
  SavedStyleBlock ContextBlock() const { return StyleBlockFromBytes(ReportContexts[0]->styleBlock.data()); }
  std::int32_t ledger_ = -1;
};

// Read with the company's number settings.
TEST_F(ReportFormatDialogRun, AMarginMustBeBelowTenInchesAndNegativeCountsAsZero) {
  struct Case {
    const char* typed;
    bool taken;
    double thousandths;
  } cases[] = {
      {"12", false, 0},    {"10", false, 0},   {"10.000", false, 0}, {"9.999", true, 9999},
      {"0.5", true, 500},  {"-1", true, 0},    {"0", true, 0},       {"abc", false, 0},
      {"", false, 0},      {" 1.25 ", true, 1250},
  };
  for (const Case& c : cases) {
    double margin = -7;
    EXPECT_EQ(ReadMarginEntry(c.typed, &margin), c.taken) << c.typed;
    if (c.taken) EXPECT_EQ(margin, c.thousandths) << c.typed;
  }
}

TEST_F(ReportFormatDialogRun, OkRefusesATwelveInchMarginAndTakesMinusOneAsZero) {
  // 12 inches: refused when OK is pressed, the dialog stays (its picture is
  // taken as the refusal shows); Escape then cancels and nothing changes.
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    gShown += GetParamText(0).c_str();
    win::HWND dialog = win::GetActiveWindow();
    win::UpdateWindow(dialog);
    win::EnumChildWindows(dialog, [](win::HWND child, win::LPARAM) -> win::BOOL { return win::UpdateWindow(child); }, 0);
    win::headless::SaveWindowPNG(dialog, PictureFile("report_format_dialog.png").c_str());
    return 1;
  });
  TypeInMargin("12");
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_FALSE(OpenReportFormatDialog(ledger_, 64));
  EXPECT_NE(gShown.find("less than 10.000 inches"), std::string::npos) << gShown;
  EXPECT_EQ(ContextBlock().leftMargin, 500);

  TypeInMargin("-1");
  EXPECT_TRUE(OpenReportFormatDialog(ledger_, 64));
  EXPECT_EQ(ContextBlock().leftMargin, 0);
  EXPECT_EQ(ContextBlock().topMargin, 250);
  std::uint8_t stored[kReportStyleBlockSize] = {};
  ReadUserStyleEntry(UserReportStyleSlot(128), stored);
  EXPECT_EQ(StyleBlockFromBytes(stored).leftMargin, 0) << "the user's table holds the report's styles";
  EXPECT_NE(UserReportStyleSlot(128), 0) << "the report has an entry of its own";
}

}  // namespace
