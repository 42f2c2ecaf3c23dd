// The print pop-up of the transaction windows: the items each kind lists,
// a choice made with the keyboard under the print button and what it does
// (a preview opens on the next pass, a form choice opens the form lookup),
// a dismissed pop-up that changes nothing; the print and help buttons of
// any controller; and the command list's entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/port_text_style.h"
#include "win/accelerators.h"
#include "win/input.h"
#include "win/menus.h"
#include "window_test_support.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/menu_command_list.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"

namespace window_test {
namespace {

constexpr std::int32_t kRecordButton = 16385;
std::vector<std::pair<std::int32_t, std::int32_t>> previews, prints;
// The record the window's transaction gives (a new one recorded first);
// 0 once recording has cleared the window.
std::int32_t windowRecord = 77;
struct SalePrint {
  std::int32_t record, form;
  bool preview;
  bool operator==(const SalePrint&) const = default;
};
std::vector<SalePrint> salePrints;
std::vector<std::pair<std::int32_t, std::int32_t>> formLookups;

class PrintMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    previews.clear();
    prints.clear();
    salePrints.clear();
    formLookups.clear();
    PrintMenuServices services;
    windowRecord = 77;
    services.transactionToPrint = [](std::int32_t, bool, bool) { return windowRecord; };
    services.setUpPreview = [](std::int32_t type, std::int32_t record) { previews.emplace_back(type, record); };
    services.printFormForRecord = [](std::int32_t type, std::int32_t record) { prints.emplace_back(type, record); };
    // Form 4 is the default; a form chosen before stays the default.
    services.defaultForm = [](std::int32_t, std::int32_t remembered) { return remembered > 0 ? remembered : 4; };
    services.formName = [](std::int32_t form) { return sys::CString(form == 4 ? "Service Invoice" : "Counter Invoice"); };
    services.prepareFormLookup = [](std::int32_t kind, std::int32_t chosen) {
      formLookups.emplace_back(kind, chosen);
      return true;
    };
    services.printSalePurchase = [](std::int32_t record, std::int32_t form, bool preview) {
      salePrints.push_back({record, form, preview});
    };
    SetPrintMenuServices(services);
  }
  void TearDown() override {
    SetPrintMenuServices(PrintMenuServices{});
    DisposePrintMenu();
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    WindowTest::TearDown();
  }
  static std::vector<std::string> Items() {
    std::vector<std::string> items;
    win::HMENU menu = ThePrintMenu().menu();
    for (int i = 0; i < win::GetMenuItemCount(menu); ++i) {
      char text[256] = {};
      win::GetMenuString(menu, static_cast<win::UINT>(i), text, sizeof text, win::MF_BYPOSITION);
      items.emplace_back(text);
    }
    return items;
  }
  // Presses the print button of the window: the menu is built and shown
  // under it, and the keys choose.
  static void PressPrintButton(const std::vector<win::UINT>& keys) {
    PrintMenu_Build();
    for (win::UINT key : keys) win::headless::PressKey(key);
    PrintMenu_Show(FindChildWindowById(kRecordButton, CurrentWindow));
  }
};

TEST_F(PrintMenuTest, ASpendMoneyWindowListsItsFormsAndPreviewsOnTheNextPass) {
  ASSERT_EQ(OpenAppWindow(kSpendMoneyKind, kTestWindow), 1);
  Pump();
  PrintMenu_Build();
  EXPECT_EQ(Items(), (std::vector<std::string>{"Print Check", "Print Remittance Advice", "Preview Check",
                                               "Preview Remittance Advice"}));
  PressPrintButton({win::VK_DOWN, win::VK_DOWN, win::VK_DOWN, win::VK_RETURN});
  EXPECT_TRUE(PrintMenuPreviewMode);
  EXPECT_EQ(previews, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 77}}));
  ASSERT_EQ(CountAppEvents(kOpenKindQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindQueue, 0).first, kPreviewWindowKind);

  PressPrintButton({win::VK_DOWN, win::VK_DOWN, win::VK_RETURN});  // the second form, printed
  EXPECT_EQ(prints, (std::vector<std::pair<std::int32_t, std::int32_t>>{{30, 77}}));
  PressPrintButton({win::VK_ESCAPE});  // dismissed: nothing more
  EXPECT_EQ(prints.size(), 1u);
  EXPECT_EQ(previews.size(), 1u);
  PrintMenu_Choose(99);  // no such entry: action 0, nothing
  EXPECT_EQ(prints.size(), 1u);
}

TEST_F(PrintMenuTest, ASaleListsItsDefaultFormAndOpensTheFormLookupForAChoice) {
  ASSERT_EQ(OpenAppWindow(kSalesKind, kTestWindow), 1);
  Pump();
  PrintMenu_Build();
  EXPECT_EQ(Items(), (std::vector<std::string>{"Service Invoice", "Choose Form...", "Preview"}));
  PressPrintButton({win::VK_DOWN, win::VK_RETURN});
  EXPECT_EQ(salePrints, (std::vector<SalePrint>{{77, 4, false}})) << "printed on the form the item names";
  PressPrintButton({win::VK_DOWN, win::VK_DOWN, win::VK_RETURN});
  EXPECT_TRUE(ThePrintMenu().formChoicePending);
  EXPECT_EQ(formLookups, (std::vector<std::pair<std::int32_t, std::int32_t>>{{kSalesKind, 4}}));
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, kFormLookupKind);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, kSalesKind);

  // The form handed back for the choice prints the sale and becomes the
  // first item; for the preview it is previewed.
  PrintMenu_FormChosen(9);
  EXPECT_FALSE(ThePrintMenu().formChoicePending);
  EXPECT_EQ(salePrints.back(), (SalePrint{77, 9, false}));
  PressPrintButton({win::VK_DOWN, win::VK_DOWN, win::VK_DOWN, win::VK_RETURN});
  EXPECT_EQ(Items().front(), "Counter Invoice");
  EXPECT_EQ(formLookups.back(), std::make_pair(kSalesKind, 9));
  PrintMenu_FormChosen(4);
  EXPECT_EQ(salePrints.back(), (SalePrint{77, 4, true}));

  // A new sale is recorded as the choice begins, which clears the window:
  // the form chosen afterwards still prints the sale just recorded.
  PressPrintButton({win::VK_DOWN, win::VK_DOWN, win::VK_RETURN});
  windowRecord = 0;
  PrintMenu_FormChosen(9);
  EXPECT_EQ(salePrints.back(), (SalePrint{77, 9, false})) << "the recorded sale, not the cleared window";

  ASSERT_EQ(OpenAppWindow(kGeneralJournalKind, kTestWindow), 1);
  PrintMenu_Build();
  EXPECT_EQ(Items(), (std::vector<std::string>{"Print", "Preview"}));
}

// The print button of a transaction window opens its print pop-up under the
// button; of any other window it runs the Print command. The help button
// opens the program's help pop-up under it.
TEST_F(PrintMenuTest, ThePrintAndHelpButtonsOfAnyControllerOpenTheirPopUps) {
  ASSERT_EQ(OpenAppWindow(kSalesKind, kTestWindow), 1);
  Pump();
  win::HWND button = FindChildWindowById(kRecordButton, CurrentWindow);
  win::SetWindowLongPtr(button, win::GWL_ID, kPrintButtonId);
  WindowController sale(kSalesKind);
  win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_RETURN);
  sale.OnItemHit(button);
  EXPECT_EQ(salePrints, (std::vector<SalePrint>{{77, 4, false}}));
  EXPECT_EQ(CountAppEvents(kMenuCommandQueue), 0);

  AppWindows[CurrentWindow].kind = kGeneralJournalKind;
  WindowController journal(kGeneralJournalKind);
  journal.OnItemHit(button);
  ASSERT_EQ(CountAppEvents(kMenuCommandQueue), 1);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).first, 202);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).second, 8);

  static win::HWND helpButton = nullptr;
  SetHelpButtonHandler([](win::HWND at) { helpButton = at; });
  win::SetWindowLongPtr(button, win::GWL_ID, kHelpMenuButtonId);
  journal.OnItemHit(button);
  SetHelpButtonHandler(nullptr);
  EXPECT_EQ(helpButton, button);
}

TEST_F(PrintMenuTest, CommandListEntriesAndMnemonics) {
  MenuCommandList list;
  list.AddEntry(3, "Sales Journal");
  list.AddEntry(4, std::string(300, 'x').c_str());
  list.AddEntry(3, "second with the same id");
  EXPECT_EQ(list.EntryCount(), 3);
  EXPECT_STREQ(list.EntryText(3), "Sales Journal");
  EXPECT_EQ(std::string(list.EntryText(4)).size(), 255u);
  EXPECT_STREQ(list.EntryText(9), "");
  list.ResetEntries();
  EXPECT_EQ(list.EntryCount(), 0);

  win::ACCEL first[1] = {{win::FVIRTKEY | win::FCONTROL, 'N', 201}};
  win::HACCEL table = win::CreateAcceleratorTable(first, 1);
  EXPECT_STREQ(list.MnemonicText(&table, win::FVIRTKEY | win::FCONTROL, 'J', 501, "Sales Journal"), "Sales &Journal");
  EXPECT_STREQ(list.MnemonicText(&table, win::FVIRTKEY | win::FCONTROL, 'Q', 502, "Sales Journal"), "Sales Journal");
  EXPECT_EQ(win::CopyAcceleratorTable(table, nullptr, 0), 3);
  win::DestroyAcceleratorTable(table);
}

}  // namespace
}  // namespace window_test
