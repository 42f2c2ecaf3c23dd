// The labels window: names typed into its fields and left with Tab are
// stored in the company's text records and read back; empty names and
// names repeating another of their group (whatever the case) are refused
// and change nothing; pages switch by their tab buttons and by the menu.
#include "setup/labels_window.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "setup/new_company_fixture.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"

namespace datatest {
namespace {

class LabelsWindowTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    ShowLabelsPage(0);
    ASSERT_NE(LabelsWindowHandle(), nullptr);
  }
  void TearDown() override {
    CloseLabelsWindow();
    EXPECT_EQ(LabelsWindowHandle(), nullptr);
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static win::HWND Item(int id) { return win::GetDlgItem(LabelsWindowHandle(), id); }
  static void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  // Types the text into the field as a person would and leaves it with Tab.
  static void TypeInto(int field, const char* text) {
    win::HWND edit = Item(kLabelsFieldBase + field);
    win::SetFocus(edit);
    win::SendMessage(edit, win::EM_SETSEL, 0, -1);
    win::headless::PressKey(win::VK_DELETE);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  static void Press(int id) {
    win::SendMessage(Item(id), win::BM_CLICK, 0, 0);
    Pump();
  }
  static std::string Shown(int field) {
    char text[64] = {};
    win::GetWindowText(Item(kLabelsFieldBase + field), text, sizeof text);
    return text;
  }
};

TEST_F(LabelsWindowTest, NamesTypedOnEachPageAreStoredInTheirTextRecords) {
  struct Case {
    int page;
    int field;
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {0, 14, "Retail", "Retail"},           {0, 19, "  Wholesale  ", "Wholesale"},
      {1, 8, "Color", "Color"},              {1, 13, "Warranty", "Warranty"},
      {2, 8, "Region", "Region"},            {3, 8, "Region", "Region"},  // another page's group
      {5, 11, "Birthday", "Birthday"},       {4, 10, "Shift", "Shift"},
  };
  for (const Case& c : cases) {
    Press(kLabelsFirstTab + c.page);
    ASSERT_EQ(CurrentLabelsPage(), c.page);
    TypeInto(c.field, c.typed);
    EXPECT_EQ(ProgramFailureFlag, 0) << c.page << "/" << c.field;
    EXPECT_EQ(LabelName(c.page, c.field), c.stored) << c.page << "/" << c.field;
    EXPECT_EQ(Shown(c.field), c.stored);
  }
  EXPECT_EQ(std::string(GetCompanyText(8 + 0).c_str()), "Retail");
  EXPECT_EQ(std::string(GetType2Text(1, GetCompanyLong(432)).c_str()), "Color");
  EXPECT_EQ(std::string(GetType2Text(3 * 1 - 3 + 3, GetCompanyLong(428)).c_str()), "Warranty");
  EXPECT_EQ(std::string(GetType2Text(3 * 5 - 3 + 1, GetCompanyLong(428)).c_str()), "Birthday");
}

TEST_F(LabelsWindowTest, EmptyAndRepeatedNamesAreRefusedAndChangeNothing) {
  TypeInto(14, "Retail");
  TypeInto(15, "Trade");
  struct Case {
    int field;
    const char* typed;
  };
  const Case refused[] = {{15, "RETAIL"}, {15, "   "}, {16, "retail "}};
  for (const Case& c : refused) {
    const std::string before = LabelName(0, c.field);
    ProgramFailureFlag = 0;
    EXPECT_FALSE(StoreLabelName(0, c.field, c.typed)) << c.typed;
    EXPECT_NE(ProgramFailureFlag, 0);
    EXPECT_EQ(LabelName(0, c.field), before) << c.typed;
  }
  ProgramFailureFlag = 0;
  TypeInto(14, "RETAIL");  // only its own case changes
  EXPECT_EQ(LabelName(0, 14), "RETAIL");
  TypeInto(15, "retail");  // typed in the window: refused, the field keeps the keys
  EXPECT_EQ(LabelName(0, 15), "Trade");
  EXPECT_EQ(win::GetFocus(), Item(kLabelsFieldBase + 15));
  CloseLabelsWindow();
  EXPECT_NE(LabelsWindowHandle(), nullptr) << "a refused name keeps the window open";
  TypeInto(15, "Trade");
}

TEST_F(LabelsWindowTest, TheMenuOpensAPageAndNamesAreCutToThirtyCharacters) {
  ShowLabelsPage(3);
  EXPECT_EQ(CurrentLabelsPage(), 3);
  EXPECT_EQ(win::GetFocus(), Item(kLabelsFieldBase + kFirstListField));
  TypeInto(8, "A name that runs past thirty characters");
  EXPECT_EQ(LabelName(3, 8), "A name that runs past thirty c");
  CloseLabelsWindow();
  ShowLabelsPage(3);
  EXPECT_EQ(Shown(8), "A name that runs past thirty c");
}

}  // namespace
}  // namespace datatest
