// The activity information window driven by typing with Tab: an activity
// created from its identifier, renamed, replaced by an existing one or
// kept when a slip was entered for it meanwhile; its name and rate written
// at once.
#include "timebilling/activity_info_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/port_text_style.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_list_setup.h"
#include "objects/type_ahead.h"
#include "timebilling/slip_records.h"
#include "win/controls.h"
#include "win/headless.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

using timebillingtest::ActivityValues;
using timebillingtest::MakeActivity;
using timebillingtest::MakeSlip;
using timebillingtest::Shown;
using timebillingtest::SlipValues;

class ActivityInfoWindowTest : public timebillingtest::TimeBillingTest {
 protected:
  void SetUp() override {
    TimeBillingTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    SetTypeAheadEnvironment({});
    RegisterActivityInfoWindow();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    InstallRecordListServices();
    window_test::MakeFrame();
    ActivityValues d;
    d.identifier = "DESIGN";
    design_ = MakeActivity(d);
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
  static void Focus() { CurrentWindow = FindWindowSlot(kActivityInfoKind); }
  static ActivityInfoWindow* Window() {
    return dynamic_cast<ActivityInfoWindow*>(GetKindController(kActivityInfoKind));
  }
  static ActivityInfoWindow* Open() {
    PostAppEvent(kOpenKindQueue, kActivityInfoKind);
    Settle();
    Focus();
    return Window();
  }
  static std::int32_t EditingField() {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    return slot != nullptr ? slot->editFieldId : 0;
  }
  static void TypeInto(std::int32_t field, const std::string& text) {
    Focus();
    ProgramFailureFlag = 0;
    ASSERT_NE(Window()->BeginEditField(field), 0) << field;
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus();
  }
  static std::string Identifier(std::int32_t id) {
    const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
    if (a == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(a + activity::kIdentifier));
    ReleaseRecord(kRecordTypeItem, id);
    return text;
  }
  static void Click(std::int32_t id) {
    Focus();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
    Focus();
  }
  static bool Exists(std::int32_t id) { return id != 0 && GetKey(kRecordTypeItem, id) != 0; }

  std::int32_t design_ = 0;
};

TEST_F(ActivityInfoWindowTest, TheIdentifierCreatesRenamesOrShowsAnActivity) {
  ActivityInfoWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(EditingField(), kActivityIdentifierField);

  TypeInto(kActivityIdentifierField, "DESIGN");
  EXPECT_EQ(w->State().activity, design_) << "an existing identifier into a new window shows it";
  ASSERT_EQ(GetRecordCount(kRecordTypeItem), 1);

  Click(kActivityNewButton);
  TypeInto(kActivityIdentifierField, "AUDIT");
  const std::int32_t a = w->State().activity;
  ASSERT_TRUE(Exists(a));
  EXPECT_NE(a, design_);
  EXPECT_EQ(Identifier(a), "AUDIT");

  TypeInto(kActivityIdentifierField, "REVIEW");
  EXPECT_EQ(w->State().activity, a) << "typed over before anything else: renamed";
  EXPECT_EQ(Identifier(a), "REVIEW");

  TypeInto(kActivityIdentifierField, "DESIGN");
  EXPECT_FALSE(Exists(a)) << "the just-created activity gives way to the existing one";
  EXPECT_EQ(w->State().activity, design_);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ActivityInfoWindowTest, AJustCreatedActivityThatASlipNamesIsKeptWithTheCheckMessage) {
  ActivityInfoWindow* w = Open();
  TypeInto(kActivityIdentifierField, "AUDIT");
  const std::int32_t a = w->State().activity;
  ASSERT_TRUE(Exists(a));
  SlipValues slip;
  slip.activity = a;
  slip.units = 1;
  MakeSlip(slip);

  TypeInto(kActivityIdentifierField, "DESIGN");
  EXPECT_TRUE(Exists(a));
  EXPECT_EQ(w->State().activity, a);
  EXPECT_EQ(Identifier(a), "AUDIT");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], GetIndString(11000, 33).c_str());
  EXPECT_EQ(EditingField(), kActivityIdentifierField);
}

TEST_F(ActivityInfoWindowTest, AShownActivityRefusesAnEmptyOrTakenIdentifier) {
  struct Case {
    const char* typed;
    std::int16_t item;
  } const cases[] = {{"", 21}, {"DESIGN", 22}};
  ActivityValues other;
  other.identifier = "TRAVEL";
  const std::int32_t travel = MakeActivity(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ActivityInfoWindow* w = Open();
    TypeInto(kActivityIdentifierField, "TRAVEL");
    ASSERT_EQ(w->State().activity, travel);
    Shown().clear();
    TypeInto(kActivityIdentifierField, c.typed);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_FALSE(Shown()[0].empty());
    EXPECT_EQ(Shown()[0], GetIndString(11000, c.item).c_str());
    EXPECT_EQ(Identifier(travel), "TRAVEL");
    EXPECT_TRUE(Exists(design_));
    ProgramFailureFlag = 0;
    Click(kActivityOkButton);
  }
}

TEST_F(ActivityInfoWindowTest, TheNameAndRateAreWrittenAtOnce) {
  ActivityInfoWindow* w = Open();
  TypeInto(kActivityIdentifierField, "DESIGN");
  TypeInto(kActivityNameField, "Design work");
  TypeInto(kActivityRateField, "82.125");
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, design_, activity::kSize);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a + activity::kName)), "Design work");
  EXPECT_EQ(GetField<double>(a, activity::kRate), 82.125);
  ReleaseRecord(kRecordTypeItem, design_);
  EXPECT_EQ(w->State().activity, design_);
}

}  // namespace
