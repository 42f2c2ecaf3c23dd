// The time-billing window tests' fixture: the time-billing company of
// slip_records.h with the window machinery of a test program, headless, and
// the typing and clicking of a person on the window of one kind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/port_text_style.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_setup.h"
#include "objects/report_print_order.h"
#include "objects/type_ahead.h"
#include "timebilling/slip_records.h"
#include "win/controls.h"
#include "win/headless.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace timebillingtest {

// The program's menu commands go to the stand-in given; nullptr for none.
inline void SetMenuCommandStandIn(void (*command)(std::int32_t)) {
  AppEventEnvironment environment = GetAppEventEnvironment();
  environment.doMenuCommand = command;
  SetAppEventEnvironment(environment);
}

// The look-up list windows a test opened are forgotten with it.
inline void DeleteLookupListWindows() {
  for (std::int32_t kind : {kLookupListKind, kLookupListLaterKind, kLookupListMultiKind}) {
    WindowController** slot = KindControllerSlot(kind);
    delete *slot;
    *slot = nullptr;
  }
}

// The picture an owner-drawn coded button shows: its drawing code (the
// "PROCID" property) names 'Ints' code / 16, whose pairs begin with the
// pictures, entry code % 16, and the value it shows steps that picture.
// 0 for none.
inline std::int32_t CodedButtonPictureOf(win::HWND button) {
  const auto code = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(win::GetProp(button, "PROCID")));
  const auto* pictures = static_cast<const std::int16_t*>(GetResource(MakeResType("Ints"), code / 16));
  if (pictures == nullptr) return 0;
  const std::int32_t entry = 2 * (code % 16);
  const std::int32_t picture = entry < pictures[0] ? pictures[1 + entry] + GetControlDisplayValue(button) : 0;
  ReleaseResource(const_cast<std::int16_t*>(pictures));
  return picture;
}

// What the slip windows' tests work with: the employee Ruth Ames, the
// customer Acme Stores and the activities CONSULT (hourly, chargeable at
// 75) and ADMIN (hourly, not chargeable).
struct SlipCast {
  std::int32_t employee = 0, customer = 0, consulting = 0, admin = 0;
};
inline SlipCast MakeSlipCast() {
  SlipCast cast;
  EXPECT_TRUE(BeginUpdate());
  CreateCard(&cast.employee, 3, "Ruth Ames", "", false, false, false);
  CreateCard(&cast.customer, 1, "Acme Stores", "", false, false, false);
  EndUpdate();
  ActivityValues consulting;
  consulting.identifier = "CONSULT";
  consulting.rate = 75;
  cast.consulting = MakeActivity(consulting);
  ActivityValues admin;
  admin.identifier = "ADMIN";
  admin.chargeable = false;
  cast.admin = MakeActivity(admin);
  return cast;
}

// While it lives, the windows' print orders are caught here instead of
// printed.
class CaughtPrintOrders {
 public:
  CaughtPrintOrders() {
    Orders().clear();
    SetReportPrintRunner([](const ReportPrintOrder& order) {
      Orders().push_back(order);
      return true;
    });
  }
  ~CaughtPrintOrders() { SetReportPrintRunner(nullptr); }
  CaughtPrintOrders(const CaughtPrintOrders&) = delete;
  CaughtPrintOrders& operator=(const CaughtPrintOrders&) = delete;
  static std::vector<ReportPrintOrder>& Orders() {
    static std::vector<ReportPrintOrder> orders;
    return orders;
  }
};

class TimeBillingWindowTest : public TimeBillingTest {
 protected:
  // Registrations are made before the registry is built.
  void SetUpWindows(void (*registerWindows)()) {
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    SetTypeAheadEnvironment({});
    InstallRecordListServices();
    registerWindows();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    ClearAppEventQueues();
  }
  void TearDown() override {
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
    TimeBillingTest::TearDown();
  }

  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  void Focus() const { CurrentWindow = FindWindowSlot(kind_); }
  void OpenKind(std::int32_t kind) {
    kind_ = kind;
    PostAppEvent(kOpenKindQueue, kind);
    Settle();
    Focus();
  }
  std::int32_t EditingField() const {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    return slot != nullptr ? slot->editFieldId : 0;
  }
  // Types over the field in edit and tabs out of it.
  void Type(const std::string& text) const {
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
  void TypeInto(std::int32_t field, const std::string& text) const {
    Focus();
    ProgramFailureFlag = 0;
    ASSERT_NE(GetKindController(kind_)->BeginEditField(field), 0) << field;
    Type(text);
  }
  void Click(std::int32_t id) const {
    Focus();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
    Focus();
  }

  std::int32_t kind_ = 0;
};

}  // namespace timebillingtest
