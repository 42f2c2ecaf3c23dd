// The fixture of the general journal window tests: the chart fixture's
// company file with a few accounts, the window manager headless, the
// general journal window's procedures registered, and helpers that type
// into the window's fields as a person would (the text, then Tab).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "core/port_text_style.h"
#include "data/company_file_state.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "ledger/chart_fixture.h"
#include "ledger/general_journal_entry.h"
#include "ledger/general_journal_recap.h"
#include "ledger/general_journal_window.h"
#include "objects/display_names.h"
#include "objects/record_lists.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_validation.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {

inline std::vector<std::int16_t>& JournalAlerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
inline std::int16_t& JournalAnswer() {
  static std::int16_t answer = 1;
  return answer;
}
inline std::int16_t RecordJournalAlert(std::int16_t alertId) {
  JournalAlerts().push_back(alertId);
  return JournalAnswer();
}

class JournalWindowTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    // Fields take typed text as it comes, as when the test program starts:
    // a suite run before in the same process may have left completion on.
    SetTypeAheadEnvironment({});
    RegisterGeneralJournalProcedures();
    RegisterRecapProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    JournalAlerts().clear();
    JournalAnswer() = 1;
    SetAlertResponder(RecordJournalAlert);
    TodayDayNumber = DayNumberOf(2025, 3, 15);
    bank_ = Make(0, 1100, false);
    receivable_ = Make(0, 1200, false);
    payable_ = Make(1, 2100, false);
    sales_ = Make(3, 1000, false);
    rent_ = Make(5, 1000, false);
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    Recap_FreeTable();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ChartTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  GeneralJournalWindow* Open(std::int32_t parameter = 0) {
    PostRegistryCommand(kGeneralJournalKind, parameter);
    Settle();
    CurrentWindow = FindWindowSlot(kGeneralJournalKind);
    return dynamic_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind));
  }
  static void Focus() { CurrentWindow = FindWindowSlot(kGeneralJournalKind); }
  // Types the text into the field in edit (replacing what it shows) and
  // presses Tab.
  static void TypeAndTab(const std::string& text) {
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
  static std::int32_t EditField() {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    return slot != nullptr ? slot->editFieldId : 0;
  }
  static std::int32_t EditColumn() { return (EditField() - 4001) % kGeneralJournalColumns; }
  static std::string EditText() {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || slot->editHwnd == nullptr) return {};
    char text[300] = {};
    win::GetWindowText(slot->editHwnd, text, sizeof text);
    return text;
  }
  static std::string Number(std::int32_t account) { return Account_GetNumberText(account, true).c_str(); }
  // Types one line's account, amount (debit when positive) and memo into
  // the line in edit, starting on its account cell.
  void TypeLine(std::int32_t account, double amount, const std::string& memo = "") {
    TypeAndTab(Number(account));
    if (amount > 0) {
      TypeAndTab(FormatCurrency(amount, 2, 1).c_str());  // the debit; the credit cell is skipped
    } else {
      TypeAndTab("");  // no debit: Tab moves on to the credit
      TypeAndTab(amount < 0 ? FormatCurrency(-amount, 2, 1).c_str() : "");
    }
    TypeAndTab("");  // job
    TypeAndTab(memo);
  }
  void ClickButton(std::int32_t id) {
    Focus();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
    Focus();
  }
  static double Balance(std::int32_t account) { return Field<double>(account, account::kBalance); }
  // Line 0 of every recorded transaction, in id order.
  static std::vector<std::int32_t> RecordedEntries() {
    std::vector<std::int32_t> firsts;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const std::int32_t id = RecordImageId(r);
      if (GetField<std::int32_t>(r, journal::kLineNumber) == 0) firsts.push_back(id);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    std::sort(firsts.begin(), firsts.end());
    return firsts;
  }
  static std::string Reference(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    if (r == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(r + journal::kReference),
                     strnlen(reinterpret_cast<const char*>(r + journal::kReference), journal::kReferenceLength));
    ReleaseRecord(kRecordTypeJournal, line);
    return text;
  }
  // Types a whole entry: ID number (empty keeps the automatic one), date,
  // memo and its lines (account, signed amount), the cursor ending on the
  // next empty line.
  void TypeEntry(GeneralJournalWindow* w, const std::string& number, const std::string& date, const std::string& memo,
                 const std::vector<std::pair<std::int32_t, double>>& lines) {
    Focus();
    if (!number.empty()) {
      w->BeginEditField(kJournalNumberField);
      TypeAndTab(number);
    }
    TypeAndTab(date);
    TypeAndTab(memo);
    for (const auto& [account, amount] : lines) TypeLine(account, amount);
  }

  std::int32_t bank_ = 0, receivable_ = 0, payable_ = 0, sales_ = 0, rent_ = 0;
};

}  // namespace ledgertest
