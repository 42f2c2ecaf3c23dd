// The currency conversion window worked as a person would: click a field,
// type, Tab, click the buttons that work out the third value, Clear, and
// close and open it again. A rate of 0 (typed, or derived from a foreign
// amount of 0) is refused with its message and the rate stays.
#include "objects/currency_conversion_window.h"

#include <gtest/gtest.h>

#include "core/failure.h"
#include "core/port_text_style.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_test_support.h"

namespace window_test {
namespace {

class ConversionWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    SavedCurrencyConversion() = CurrencyConversionState{};
    WindowProcRegistry_Destruct();
    RegisterCurrencyConversionClass();
    WindowProcRegistry_Construct();
    Open();
  }
  void TearDown() override {
    ProgramFailureFlag = 0;
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    WindowTest::TearDown();
  }
  static void Open() {
    PostRegistryCommand(kCurrencyConversionKind, 0);
    for (int i = 0; i < 3; ++i) {
      Pump();
      ProcessAppEvents();
    }
    CurrentWindow = Slot();
    ASSERT_NE(Window(), nullptr);
  }
  static std::int32_t Slot() { return FindWindowSlot(kCurrencyConversionKind); }
  static CurrencyConversionWindow* Window() {
    return static_cast<CurrencyConversionWindow*>(GetKindController(kCurrencyConversionKind));
  }
  static void ClickAt(win::RECT r) {
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
    ProcessAppEvents();
    Pump();
  }
  static void ClickField(std::int32_t id) {
    win::RECT r = GetFieldRectById(id, Slot());
    ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
    ClickAt(r);
  }
  static void ClickButton(std::int32_t id) {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(id, Slot()), &r);
    ClickAt(r);
  }
  // Clicks into the field and types; the next click commits it.
  static void Type(std::int32_t field, const char* text) {
    ClickField(field);
    win::headless::TypeText(text);
    Pump();
  }
};

TEST_F(ConversionWindowTest, TwoValuesGiveTheThird) {
  Type(1, "1.5");
  Type(2, "10");
  ClickButton(13);
  EXPECT_EQ(Window()->state().foreign, 10);
  EXPECT_EQ(Window()->state().local, 15);
  EXPECT_EQ(Window()->FieldText(3), "15.00");
  win::headless::SaveWindowPNG(AppWindows[Slot()].hwnd, PicturePath("currency_conversion.png").c_str());

  ClickButton(4);
  Type(3, "15");
  Type(1, "1.5");
  ClickButton(12);
  EXPECT_EQ(Window()->state().foreign, 10);
  ClickButton(4);
  Type(3, "15");
  Type(2, "10");
  ClickButton(11);
  EXPECT_EQ(Window()->state().result, 1.5);
  EXPECT_EQ(Window()->FieldText(1), "1.500000");
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(ConversionWindowTest, AMissingInputOrAZeroRateIsRefused) {
  ClickButton(13);
  EXPECT_EQ(Alerts().size(), 1u);
  Type(1, "2");
  Type(3, "8");
  Type(2, "0");
  Alerts().clear();
  ClickButton(11);
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Window()->FieldText(1), "2.000000");
  ClickButton(4);
  Alerts().clear();
  Type(1, "0");
  ClickField(2);
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_FALSE(Window()->state().rateKnown);
}

TEST_F(ConversionWindowTest, ValuesStayUntilCleared) {
  Type(1, "1.25");
  Type(2, "4");
  ClickButton(13);
  DisposeAppWindow(Slot());
  Open();
  EXPECT_EQ(Window()->FieldText(3), "5.00");
  ClickButton(4);
  EXPECT_TRUE(Window()->FieldText(1).IsEmpty());
  EXPECT_TRUE(Window()->FieldText(3).IsEmpty());
  EXPECT_FALSE(Window()->state().rateKnown);
}

}  // namespace
}  // namespace window_test
