// The fixture of the payroll window tests: the payroll fixture with the
// frame, a fresh window table and procedure registry holding what the test
// registers, the payroll category lists built as the program builds them,
// and the settling of the program's events; a window of a kind is shown by
// the open-for-a-value event the menus and buttons post.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/display_list_lookups.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_payroll.h"
#include "objects/record_lists.h"
#include "payroll/payroll_readiness.h"
#include "payroll_fixture.h"
#include "win/controls.h"
#include "win/headless.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_test_support.h"

namespace datatest {

class PayrollWindowTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    win::headless::Reset();
    UseStartingFonts();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    ClearAppEventQueues();
    InstallPayrollListCases();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeAllRecordLists();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    PayrollTest::TearDown();
  }
  // The kind procedures the test's windows need.
  virtual void RegisterProcedures() = 0;
  // Payroll is set up, with tax tables as new as those beside the program;
  // the test sets PayrollAvailable back to false.
  static void MakePayrollReady() {
    PayrollAvailable = true;
    ResetTaxTablesOffer();
    ASSERT_TRUE(BeginUpdate());
    for (int flag : {791, 792, 793}) SetCompanyFlagBit(flag, 1);
    SetCompanyLong(kCompanyTaxTablesDateOffset, 654, static_cast<std::int32_t>(DayNumberOf(2026, 1, 1)));
    EndUpdate();
  }

  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  // Types over the edit the window has begun, then ends it; false when the
  // window refused the text.
  static bool TypeOverEdit(WindowController* window, const char* text) {
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    Settle();
    CurrentWindow = window->ControllerWindowIndex();
    const bool ended = window->CommitCurrentField(1) != 0;
    ProgramFailureFlag = 0;
    Settle();
    return ended;
  }
  // The fonts the program starts with when its settings name none, set
  // afresh for each test so that none inherits another's.
  static void UseStartingFonts() {
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
  }
  // The current window's labels that leave no gap to what stands beside
  // them: a label needs its text's width and the gap drawing keeps.
  static std::vector<std::string> CrowdedLabels() {
    constexpr std::int32_t kGap = 5;
    std::vector<std::string> crowded;
    const AppWindowSlot* slot = CurrentSlot();
    for (std::int32_t i = 0; slot != nullptr && i < slot->itemCount; ++i) {
      const DisplayItemEntry& item = slot->items[i];
      if ((item.flags & kItemShown) == 0 || (item.flags & kItemDecoration) != 0 || item.id == 0) continue;
      const sys::CString text = GetIndString(slot->labelsResourceId, item.id);
      SetTextStyle(item.font, item.style, LabelFont.pointSize);
      if (TextWidth(text.c_str(), false) + kGap >= item.rect.right - item.rect.left) crowded.emplace_back(text.c_str());
    }
    return crowded;
  }
  // Whether the window, painted, draws an edge just left of the field and
  // just right of its lookup arrow, as the box around the two does.
  static bool FramedWithItsArrow(std::int32_t own, std::int32_t field, std::int32_t arrow) {
    win::UpdateWindow(AppWindows[own].hwnd);
    Settle();
    const win::DWORD ground = win::headless::GetWindowPixel(AppWindows[own].hwnd, win::POINT{2, 2});
    const auto pixel = [own](std::int32_t x, const win::RECT& beside) {
      return win::headless::GetWindowPixel(AppWindows[own].hwnd, win::POINT{x, (beside.top + beside.bottom) / 2});
    };
    const win::RECT text = GetFieldRectById(field, own);
    const win::RECT button = GetFieldRectById(arrow, own);
    return pixel(text.left - 1, text) != ground && pixel(button.right + 1, button) != ground;
  }
  // Clicks the lookup arrow with the queues empty; the field edited then.
  static std::int32_t ClickArrow(WindowController* window, std::int32_t arrow) {
    const std::int32_t own = window->ControllerWindowIndex();
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    CurrentWindow = own;
    window->OnFieldHit(FindFieldIndexById(arrow, own));
    return AppWindows[own].editFieldId;
  }
  // Clicks the lookup arrow and lets the list it asks for open in the kind
  // given; that list's window, null when none opened.
  static LookupListWindow* OpenListOfArrow(WindowController* window, std::int32_t arrow, std::int32_t kind) {
    const std::int32_t own = window->ControllerWindowIndex();
    CurrentWindow = own;
    ProgramFailureFlag = 0;
    window->OnFieldHit(FindFieldIndexById(arrow, own));
    Settle();
    return FindWindowSlot(kind) < 0 ? nullptr : static_cast<LookupListWindow*>(GetKindController(kind));
  }
  // The list's Use (or OK) button.
  static void UseListChoice(LookupListWindow* list) {
    CurrentWindow = list->ControllerWindowIndex();
    list->OnItemHit(FindChildWindowById(kLookupUseButton, list->ControllerWindowIndex()));
    Settle();
  }
  // Whether the Edit menu's Display List command waits in the queue.
  static bool DisplayListAsked() {
    for (std::int32_t k = 0; k < CountAppEvents(kMenuCommandQueue); ++k) {
      if (GetAppEvent(kMenuCommandQueue, k).first == 203 && GetAppEvent(kMenuCommandQueue, k).second == 16) return true;
    }
    return false;
  }
  template <typename Window>
  static Window* Show(std::int32_t kind, std::int32_t value) {
    PostAppEvent(kOpenKindForValueQueue, kind, value);
    Settle();
    CurrentWindow = FindWindowSlot(kind);
    return dynamic_cast<Window*>(GetKindController(kind));
  }
};

}  // namespace datatest
