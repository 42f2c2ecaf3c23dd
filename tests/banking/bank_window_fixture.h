// The fixture of the banking window tests: the bank fixture's company
// with the window manager headless and a window kind's procedures
// registered, helpers that type into the window's fields as a person would
// (the text, then Tab) and click its buttons, and readers of the journal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "core/alerts.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/lookup_list_window.h"
#include "objects/record_lists.h"
#include "objects/transaction_currency_dialog.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/menu_command_list.h"
#include "windows/window_test_support.h"

namespace bankingtest {

inline std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
inline std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

// The forms a window hands to the printed forms, as (form type, record),
// while the capture lives; the print services go with it.
class HandedForms {
 public:
  using Form = std::pair<std::int32_t, std::int32_t>;
  HandedForms() {
    Handed().clear();
    PrintMenuServices services;
    services.printFormForRecord = [](std::int32_t formType, std::int32_t record) {
      Handed().emplace_back(formType, record);
    };
    SetPrintMenuServices(services);
  }
  ~HandedForms() { SetPrintMenuServices(PrintMenuServices{}); }
  HandedForms(const HandedForms&) = delete;
  HandedForms& operator=(const HandedForms&) = delete;
  static std::vector<Form>& Handed() {
    static std::vector<Form> handed;
    return handed;
  }
};

class BankWindowTest : public BankTest {
 protected:
  // The kind of the window under test and the registration of its class.
  BankWindowTest(std::int32_t kind, void (*registerClass)()) : kind_(kind), registerClass_(registerClass) {}
  void SetUp() override {
    BankTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    registerClass_();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    ASSERT_TRUE(BeginUpdate());
    office_ = Make(5, 6200, false);
    savings_ = Make(0, 1150, false);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, savings_, account::kSize);
    PutField<std::int16_t>(r, account::kBanking, 1);
    ReleaseRecord(kRecordTypeAccount, savings_);
    EndUpdate();
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    // Windows are disposed of without closing, so the several-record
    // choices a window named are dropped here: another test's window may
    // get the same handle.
    while (WindowCount > 0) {
      ClearLookupChoices(AppWindows[WindowCount - 1].hwnd);
      DisposeAppWindow(WindowCount - 1);
    }
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    // The lists were built from this test's company file.
    FreeAllRecordLists();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    BankTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  void Focus() const { CurrentWindow = FindWindowSlot(kind_); }
  // The left edge of the list of the window (of the kind under test, or
  // another), where its frame is drawn, less that of the list's first
  // cell: 1 when the frame starts at the first column.
  std::int32_t ListLeftPastFirstCell(std::int32_t kind = 0) const {
    const std::int32_t n = FindWindowSlot(kind != 0 ? kind : kind_);
    const std::int32_t list = FindListControlIndex(kFirstListControlId, n);
    if (n < 0 || list < 0) return -1;
    return AppWindows[n].controls[list].rect.left - GetFieldRectById(GridRowFirstCellId(0, n), n).left;
  }
  // Opens the window (with a journal line to show one) as a menu would.
  template <typename Window>
  Window* OpenWindow(std::int32_t firstLine) {
    PostRegistryCommand(kind_, firstLine);
    Settle();
    Focus();
    return dynamic_cast<Window*>(GetKindController(kind_));
  }
  void TypeAndTab(const std::string& text) const {
    Focus();
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus();
  }
  std::int32_t EditField() const {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    return slot != nullptr ? slot->editFieldId : 0;
  }
  std::string EditText() const {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || slot->editHwnd == nullptr) return {};
    char text[300] = {};
    win::GetWindowText(slot->editHwnd, text, sizeof text);
    return text;
  }
  void ClickButton(std::int32_t id) {
    Focus();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
    Focus();
  }
  // The currency window as the program has it, before any window opens.
  static void RegisterCurrencyWindow() {
    RegisterTransactionCurrencyDialogClass();
    WindowProcRegistry_Construct();
  }
  // A click on a window's currency button (16391 or 16392) opens the
  // currency window on that window's own currency; the rate is typed there
  // and confirmed with OK, and the window comes to the front again.
  static void ConfirmRateInCurrencyWindow(std::int32_t ownerKind, std::int32_t button, const std::string& rate) {
    CurrentWindow = FindWindowSlot(ownerKind);
    win::HWND control = FindChildWindowById(button, CurrentWindow);
    ASSERT_NE(control, nullptr) << button;
    ClickControl(control);
    Settle();
    CurrentWindow = FindWindowSlot(kTransactionCurrencyDialogKind);
    ASSERT_NE(CurrentWindow, -1) << "the currency window opened";
    auto* dialog = dynamic_cast<TransactionCurrencyDialog*>(GetKindController(kTransactionCurrencyDialogKind));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currency().windowKind, ownerKind) << "opened for the window";
    EXPECT_EQ(CurrentSlot()->editFieldId, 4) << "the dialog starts on the rate";
    win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
    win::headless::TypeText(rate);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    CurrentWindow = FindWindowSlot(kTransactionCurrencyDialogKind);
    ClickControl(FindChildWindowById(16385, CurrentWindow));
    Settle();
    ASSERT_EQ(FindWindowSlot(kTransactionCurrencyDialogKind), -1) << "OK closed the currency window";
    // The window manager activates the window under the closed dialog.
    ActivateAppWindow(AppWindows[FindWindowSlot(ownerKind)].hwnd, 1);
    CurrentWindow = FindWindowSlot(ownerKind);
  }
  static std::string Number(std::int32_t account) { return Account_GetNumberText(account, true).c_str(); }
  static std::string Money(double x) { return FormatCurrency(x, 2, 1).c_str(); }
  // The journal lines of every transaction: account and debit less credit.
  static std::map<std::int32_t, double> PostedByAccount() {
    std::map<std::int32_t, double> sums;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const std::int32_t id = RecordImageId(r);
      sums[GetField<std::int32_t>(r, journal::kAccount)] += journal::SignedAmount(r);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return sums;
  }
  static std::vector<std::int32_t> FirstLines() {
    std::vector<std::int32_t> firsts;
    std::vector<std::int32_t> sets;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const std::int32_t id = RecordImageId(r);
      const std::int32_t set = GetField<std::int32_t>(r, journal::kSetId);
      ReleaseRecord(kRecordTypeJournal, id);
      if (std::find(sets.begin(), sets.end(), set) != sets.end()) continue;
      sets.push_back(set);
      firsts.push_back(id);
    }
    return firsts;
  }
  static std::string Reference(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    if (r == nullptr) return {};
    const char* text = reinterpret_cast<const char*>(r + journal::kReference);
    std::string reference(text, strnlen(text, journal::kReferenceLength));
    ReleaseRecord(kRecordTypeJournal, line);
    return reference;
  }

  std::int32_t office_ = 0;
  std::int32_t savings_ = 0;

 private:
  std::int32_t kind_;
  void (*registerClass_)();
};


}  // namespace bankingtest
