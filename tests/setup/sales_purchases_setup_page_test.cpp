// The sales and purchases set-up pages worked as a person works them, on a
// company file as File > New makes it: Next walks the steps and marks them
// visited, a click on a step's label goes there, a credit limit typed on
// step 2 is kept or refused in place, and the page cannot be left or
// closed without the side's linked accounts.
#include "setup/sales_purchases_setup_page.h"

#include <gtest/gtest.h>

#include <string>

#include "cards/card_creation.h"
#include "cards/default_terms.h"
#include "core/port_text_style.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/tax_codes.h"
#include "objects/window_kinds.h"
#include "setup/new_company_fixture.h"
#include "setup/setup_windows.h"
#include "setup/typed_accounts.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class SalesPurchasesSetupPageTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterSetupWindows();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ASSERT_TRUE(LoadWindowResourceTable());
    alertsShown.clear();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    FreeWindowResourceTable();
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearFieldLinkIndex();
    DisposeStandardFonts();
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      win::MSG msg;
      while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        ProgramFailureFlag = 0;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
      }
      ProcessAppEvents();
    }
  }
  static std::int32_t Slot(int side) { return FindWindowSlot(side == 1 ? kPurchasesSetupKind : kSalesSetupKind); }
  static void ClickControl(int side, int id) {
    win::HWND control = FindChildWindowById(id, Slot(side));
    ASSERT_NE(control, nullptr) << id;
    win::RECT r{};
    win::GetWindowRect(control, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  static void ClickField(int side, std::int32_t field) {
    const std::int32_t slot = Slot(side);
    ASSERT_GE(slot, 0);
    win::RECT r = GetFieldRectById(field, slot);
    ClientRectToScreen(AppWindows[slot].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  static void Type(const std::string& text) {
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 32; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    Settle();
  }
  static bool Shown(int side, int id) {
    win::HWND control = FindChildWindowById(id, Slot(side));
    return control != nullptr && win::IsWindowVisible(control) != 0;
  }
};

TEST_F(SalesPurchasesSetupPageTest, NextWalksTheStepsAndAStepsLabelGoesThere) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t customer = 0;
  CreateCard(&customer, 1, "Anchor Bakery", "", false, false, false);
  EndUpdate();
  PostAppEvent(kOpenKindQueue, kSalesSetupKind, 0);
  Settle();
  ASSERT_GE(Slot(0), 0);
  EXPECT_EQ(SalesPurchasesSetupStep(0), 0);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 0), 1);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 3), 0);
  ClickControl(0, kSetupNext);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 1);
  EXPECT_TRUE(Shown(0, 84)) << "the time-billing layout on sales";
  ClickControl(0, 82);
  EXPECT_EQ(GetSalesPurchasesOption(0), 1) << "the item layout";
  ClickControl(0, kSetupNext);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 2);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 1), 2);
  // The credit limit typed in place: refused at ten million, kept below.
  ClickField(0, kSetupCreditLimitField);
  Type("10000000");
  ClickControl(0, kSetupNext);
  EXPECT_EQ(SalesPurchasesSetupStep(0), 2) << "a refused limit holds the step";
  EXPECT_EQ(GetDefaultCreditLimit(0), 0.0);
  Type("9999999.99");
  ClickControl(0, kSetupNext);
  EXPECT_EQ(SalesPurchasesSetupStep(0), 3);
  EXPECT_EQ(GetDefaultCreditLimit(0), 9999999.99);
  // The label of step 6 (field 3 + 12) goes straight there; the cards show.
  ClickField(0, kSetupFirstLabel + 2 * 6);
  EXPECT_EQ(SalesPurchasesSetupStep(0), 6);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 3), 2);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 4), 0);
  EXPECT_TRUE(Shown(0, kSetupNew));
  EXPECT_EQ(SalesPurchasesSetupSelection(0), customer) << "the first card is selected";
  EXPECT_FALSE(Shown(0, kSetupCheck));
}

TEST_F(SalesPurchasesSetupPageTest, ThePurchasesPageHoldsItsUserUntilItsLinkedAccountIsSet) {
  OpenPurchasesSetupPage(0);
  Settle();
  ASSERT_GE(Slot(1), 0);
  ClickControl(1, kSetupNext);
  EXPECT_FALSE(Shown(1, 84)) << "no time-billing layout on purchases";
  const std::int32_t payablesLink = GetLinkedAccount(13, 0);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(13, 0);
  EndUpdate();
  ClickField(1, kSetupFirstLabel + 2 * 5);
  ASSERT_EQ(SalesPurchasesSetupStep(1), 5);
  ClickControl(1, kSetupNext);
  EXPECT_EQ(SalesPurchasesSetupStep(1), 5) << "Next waits for the account";
  TypeSalesPurchasesSetupText(1, kSetupLinkField, AccountFieldText(payablesLink, false).c_str());
  ClickControl(1, kSetupNext);
  ASSERT_EQ(SalesPurchasesSetupStep(1), 6);
  EXPECT_EQ(GetLinkedAccount(13, 0), payablesLink);
  // Closing with the account gone again brings the page back to step 5.
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(13, 0);
  EndUpdate();
  ClickControl(1, kSetupClose);
  ASSERT_GE(Slot(1), 0);
  EXPECT_EQ(SalesPurchasesSetupStep(1), 5);
  TypeSalesPurchasesSetupText(1, kSetupLinkField, AccountFieldText(payablesLink, false).c_str());
  ClickControl(1, kSetupClose);
  EXPECT_LT(Slot(1), 0);
  EXPECT_EQ(GetLinkedAccount(13, 0), payablesLink);
}

}  // namespace
// The zoom arrow beside the default tax code shows on the tax step once a
// code is chosen and opens that code's window.
TEST_F(SalesPurchasesSetupPageTest, TheTaxCodesZoomArrowOpensTheDefaultCode) {
  const std::int32_t code = GetSalesPurchasesDefaultId(0);
  ASSERT_NE(code, 0) << "a new company has a default code";
  ASSERT_TRUE(BeginUpdate());
  SetSalesPurchasesDefaultId(0, 0);
  EndUpdate();
  PostAppEvent(kOpenKindQueue, kSalesSetupKind, 0);
  Settle();
  const auto zoomShown = [] {
    const std::int32_t index = FindFieldIndexById(kSetupTaxCodeZoom, Slot(0));
    return index >= 0 && (AppWindows[Slot(0)].fields[index].flags & kFieldHidden) == 0;
  };
  ClickField(0, kSetupFirstLabel + 2 * 3);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 3);
  EXPECT_FALSE(zoomShown()) << "no code chosen";
  ClickField(0, kSetupTaxCodeField);
  Type(GetTaxCodeName(code).c_str());
  ClickControl(0, kSetupNext);
  ASSERT_EQ(GetSalesPurchasesDefaultId(0), code) << alertsShown.size();
  EXPECT_FALSE(zoomShown()) << "only on the tax step";
  ClickControl(0, kSetupBack);
  ASSERT_TRUE(zoomShown()) << "the code chosen brings its arrow";
  ClearAppEventQueues();
  win::RECT r = GetFieldRectById(kSetupTaxCodeZoom, Slot(0));
  ClientRectToScreen(AppWindows[Slot(0)].hwnd, &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 100);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, code);
  ClearAppEventQueues();
}

}  // namespace datatest
