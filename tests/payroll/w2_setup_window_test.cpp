// The W-2 set-up window: the page and title each opening gives and which of
// them keep the page shown for next time, Next alone and through the two
// steps, a typed box 12 default passed on to the employees holding the old
// one while a refused code keeps the edit, a ticked category going into the
// chosen box only, the W-3 page's texts, and the employer's name and
// address shown line under line.
#include "payroll/w2_setup_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "objects/record_fields.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "payroll/payer_details_window.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_setup.h"
#include "payroll/w3_totals_window.h"
#include "payroll_window_fixture.h"
#include "setup/company_information_window.h"
#include "win/headless.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

constexpr std::int16_t kPageOption = 798;

class W2SetupWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterW2SetupWindow(); }
  static W2SetupWindow* Open(std::int32_t parameter) {
    return PayrollWindowTest::Show<W2SetupWindow>(kW2SetupKind, parameter);
  }
  static void StorePageOption(std::int32_t page) {
    ASSERT_TRUE(BeginUpdate());
    SetUserDisplayOption(kPageOption, page, false);
    EndUpdate();
  }
  static std::string Title(W2SetupWindow* window) {
    char text[128] = {};
    win::GetWindowText(AppWindows[window->ControllerWindowIndex()].hwnd, text, sizeof text);
    return text;
  }
  static std::string Item(std::int16_t n) { return GetIndString(8080, n).c_str(); }
  // Types over the field and ends the edit; false when the edit was refused.
  static bool Type(W2SetupWindow* window, std::int32_t field, const char* text) {
    CurrentWindow = window->ControllerWindowIndex();
    ProgramFailureFlag = 0;
    EXPECT_NE(window->BeginEditField(field), 0) << field;
    return TypeOverEdit(window, text);
  }
};

// The employer block shows the company's name, then each line of its
// address on a line of its own; before, it drew the name alone.
TEST_F(W2SetupWindowTest, TheEmployerShowsItsNameAndEachLineOfItsAddress) {
  const std::string name = "Maple Hair Studio";
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t company = GetCompanyInfoRecord();
  PutFieldText(UseRecordAtLeast(kRecordTypeSystem, company, kCompanyNameOffset + kCompanyNameSize), kCompanyNameOffset,
               name.c_str(), kCompanyNameSize);
  ReleaseRecord(kRecordTypeSystem, company);
  CompareCompanyText(1, 718, "40 Pine Road\r\nPittsburgh, PA 15222");
  EndUpdate();
  W2SetupWindow* window = Open(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(std::string(window->FieldText(kW2SetupCompanyField).c_str()),
            name + "\r\n40 Pine Road\r\nPittsburgh, PA 15222");
  const std::int32_t own = window->ControllerWindowIndex();
  win::UpdateWindow(AppWindows[own].hwnd);
  Settle();
  // The ink reaches the field's third line: the address's last.
  const win::RECT field = GetFieldRectById(kW2SetupCompanyField, own);
  const win::DWORD ground = win::headless::GetWindowPixel(AppWindows[own].hwnd, {field.left + 1, field.top + 1});
  int lowest = 0;
  for (int y = field.top + 1; y < field.bottom - 1; ++y) {
    for (int x = field.left + 2; x < field.right - 2; ++x) {
      if (win::headless::GetWindowPixel(AppWindows[own].hwnd, {x, y}) != ground) lowest = y - field.top;
    }
  }
  // One line of text fills less than half the field's three.
  EXPECT_GT(lowest, (field.bottom - field.top) / 2) << "the name and the address's two lines";
}

// The three year-end windows that show the employer, for the change of
// the company's information while they are open.
class EmployerWindowsTest : public W2SetupWindowTest {
 protected:
  void RegisterProcedures() override {
    RegisterW2SetupWindow();
    RegisterW3TotalsWindow();
    RegisterPayerDetailsWindow();
  }
  void SetUp() override {
    W2SetupWindowTest::SetUp();
    MakePayrollReady();
  }
  void TearDown() override {
    PayrollAvailable = false;
    W2SetupWindowTest::TearDown();
  }
  // The painted pixels of a field.
  static std::vector<win::DWORD> Pixels(std::int32_t own, std::int32_t field) {
    win::UpdateWindow(AppWindows[own].hwnd);
    const win::RECT r = GetFieldRectById(field, own);
    std::vector<win::DWORD> pixels;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) pixels.push_back(win::headless::GetWindowPixel(AppWindows[own].hwnd, {x, y}));
    }
    return pixels;
  }
};

// The employer's name, address and federal ID typed in the company
// information show at once in an open W-2 Setup, W-3 totals or 1099 payer
// details window, as the window opened afresh shows them; before, only
// after closing and opening it again.
TEST_F(EmployerWindowsTest, TheEmployerShownFollowsTheCompanyInformation) {
  const struct {
    std::int32_t kind;
    std::int16_t queue;
    std::int32_t parameter;
    std::int32_t federalId;
    std::int32_t employer;
  } windows[] = {
      {kW2SetupKind, kOpenKindForValueQueue, 0, kW2SetupFederalIdField, kW2SetupCompanyField},
      {kW3TotalsKind, kOpenKindQueue, 0, kW3TotalsFederalIdField, kW3TotalsCompanyField},
      // The payer's ID is in edit there.
      {kPayerDetailsKind, kOpenKindForValueQueue, 21, 0, kPayerDetailsCompanyField},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.kind);
    ASSERT_TRUE(StoreCompanyField(1, "Old Name"));
    ASSERT_TRUE(StoreCompanyField(2, ""));
    ASSERT_TRUE(StoreCompanyField(6, ""));
    auto open = [&] {
      PostAppEvent(w.queue, w.kind, w.parameter);
      Settle();
      return FindWindowSlot(w.kind);
    };
    std::int32_t own = open();
    ASSERT_NE(own, -1);
    const std::vector<win::DWORD> before = Pixels(own, w.employer);
    ASSERT_TRUE(StoreCompanyField(1, "Maple Hair Studio"));
    ASSERT_TRUE(StoreCompanyField(2, "40 Pine Road\r\nPittsburgh, PA 15222"));
    ASSERT_TRUE(StoreCompanyField(6, "12-3456789"));
    Settle();
    const std::vector<win::DWORD> employer = Pixels(own, w.employer);
    const std::vector<win::DWORD> federalId = w.federalId != 0 ? Pixels(own, w.federalId) : std::vector<win::DWORD>();
    EXPECT_NE(employer, before);
    PostAppEvent(kCloseKindQueue, w.kind, 0);
    Settle();
    own = open();
    ASSERT_NE(own, -1);
    EXPECT_EQ(employer, Pixels(own, w.employer)) << "the name and address";
    if (w.federalId != 0) EXPECT_EQ(federalId, Pixels(own, w.federalId)) << "the federal ID";
    PostAppEvent(kCloseKindQueue, w.kind, 0);
    Settle();
  }
}

TEST_F(W2SetupWindowTest, EachOpeningGivesItsPageAndTitleAndOnlyTheLoneWindowKeepsThePage) {
  const struct {
    std::int32_t stored;
    std::int32_t parameter;
    std::int32_t page;
    std::int16_t title;
    std::int32_t storedAfter;
  } cases[] = {
      {1, 0, kW2SetupW3Page, 38, 1},    {0, 0, kW2SetupBoxPage, 38, 0},  {0, 19, kW2SetupW3Page, 38, 1},
      {1, 18, kW2SetupBoxPage, 38, 0},  {1, -18, kW2SetupBoxPage, 39, 1}, {0, -19, kW2SetupW3Page, 40, 0},
  };
  for (const auto& c : cases) {
    StorePageOption(c.stored);
    W2SetupWindow* window = Open(c.parameter);
    ASSERT_NE(window, nullptr) << c.parameter;
    EXPECT_EQ(window->Page(), c.page) << c.parameter;
    EXPECT_EQ(window->InSequence(), c.parameter < 0) << c.parameter;
    EXPECT_EQ(Title(window), Item(c.title)) << c.parameter;
    EXPECT_EQ(GetUserDisplayOption(kPageOption, false), c.storedAfter) << c.parameter;
    const std::int32_t own = window->ControllerWindowIndex();
    EXPECT_EQ(IsFieldHiddenById(kW2SetupFirstSelectorField, own), c.page != kW2SetupBoxPage) << c.parameter;
    EXPECT_EQ(IsFieldHiddenById(kW2SetupFirstW3Field, own), c.page == kW2SetupBoxPage) << c.parameter;
    window->PostClose();
    Settle();
    EXPECT_EQ(FindWindowSlot(kW2SetupKind), -1);
  }
}

TEST_F(W2SetupWindowTest, NextAloneOpensTheW2BatchAndTheStepsEndAtThePayrollTaxForms) {
  W2SetupWindow* window = Open(0);
  ASSERT_NE(window, nullptr);
  ClearAppEventQueues();
  window->Next();
  ASSERT_EQ(CountAppEvents(kMenuCommandQueue), 1);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).first, 215);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).second, 13);
  Settle();
  EXPECT_EQ(FindWindowSlot(kW2SetupKind), -1);

  window = Open(-18);
  ASSERT_NE(window, nullptr);
  window->Next();
  Settle();
  ASSERT_NE(FindWindowSlot(kW2SetupKind), -1);
  EXPECT_EQ(window->Page(), kW2SetupW3Page);
  EXPECT_EQ(Title(window), Item(40));
  ClearAppEventQueues();
  window->Next();
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 219);
  Settle();
  EXPECT_EQ(FindWindowSlot(kW2SetupKind), -1);
}

TEST_F(W2SetupWindowTest, ATypedDefaultCodeReachesTheEmployeesHoldingTheOldOneAndARefusedCodeKeepsTheEdit) {
  ASSERT_TRUE(W2Setup_StoreDefault(0, "D"));
  const std::int32_t d = EmployeeWithW2("D", "");
  const std::int32_t g = EmployeeWithW2("G", "");
  StorePageOption(0);
  W2SetupWindow* window = Open(0);
  ASSERT_NE(window, nullptr);
  const std::int32_t box12a = kW2SetupFirstDefaultField;
  EXPECT_TRUE(Type(window, box12a, "E"));
  EXPECT_EQ(W2Setup_Default(0), "E");
  EXPECT_EQ(EmployeeW2_Text(d, 12), "E");
  EXPECT_EQ(EmployeeW2_Text(g, 12), "G");

  for (const char* refused : {"AB", "BA"}) {
    EXPECT_FALSE(Type(window, box12a, refused)) << refused;
    EXPECT_EQ(W2Setup_Default(0), "E") << refused;
    EXPECT_EQ(AppWindows[window->ControllerWindowIndex()].editFieldId, box12a) << refused;
    window->CommitCurrentField(0);
    ProgramFailureFlag = 0;
  }
  EXPECT_TRUE(Type(window, box12a, "AA"));
  EXPECT_EQ(EmployeeW2_Text(d, 12), "AA");
}

TEST_F(W2SetupWindowTest, ATickedCategoryGoesIntoTheChosenBoxOnlyAndASelectorMovesTheEdit) {
  const std::int32_t k401 = Category(payroll_category::kDeductions, "401(k)");
  StorePageOption(0);
  W2SetupWindow* window = Open(0);
  ASSERT_NE(window, nullptr);
  window->ChooseBox(4);  // 12c
  EXPECT_EQ(AppWindows[window->ControllerWindowIndex()].editFieldId, kW2SetupFirstDefaultField + 2);
  // A click on box 14's second label shows that box.
  CurrentWindow = window->ControllerWindowIndex();
  window->OnFieldHit(FindFieldIndexById(kW2SetupFirstDefaultField + 5, CurrentWindow));
  EXPECT_EQ(window->CurrentBox(), 7);
  EXPECT_EQ(AppWindows[window->ControllerWindowIndex()].editFieldId, kW2SetupFirstDefaultField + 5);
  window->ChooseBox(4);
  EXPECT_EQ(window->SetCellChecked(k401, 4001, 1), 1);
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[window->ControllerWindowIndex()].hwnd,
                                           window_test::PicturePath("w2_setup_box_12c.png").c_str()));
  EXPECT_TRUE(W2Setup_BoxHasCategory(4, k401));
  for (std::int32_t box : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_FALSE(W2Setup_BoxHasCategory(box, k401)) << box;
  window->ChooseBox(0);
  EXPECT_EQ(window->IsCellChecked(k401, 4001), 0);
  window->ChooseBox(4);
  EXPECT_EQ(window->SetCellChecked(k401, 4001, 0), 0);
  EXPECT_FALSE(W2Setup_BoxHasCategory(4, k401));
}

TEST_F(W2SetupWindowTest, TheW3PageStoresEachContactText) {
  W2SetupWindow* window = Open(19);
  ASSERT_NE(window, nullptr);
  const char* texts[] = {"12-3456789", "Pat Lee", "pat@example.com", "555", "123-4567", "555", "765-4321", "None apply"};
  for (int n = 0; n < 8; ++n) EXPECT_TRUE(Type(window, kW2SetupFirstW3Field + n, texts[n])) << n;
  for (int n = 0; n < 8; ++n) EXPECT_EQ(W3_Text(n + 1), texts[n]) << n;
  EXPECT_TRUE(Type(window, kW2SetupFirstW3Field + 1, ""));
  EXPECT_EQ(W3_Text(2), "");
  EXPECT_EQ(W3_Text(3), texts[2]);
}

}  // namespace
}  // namespace datatest
