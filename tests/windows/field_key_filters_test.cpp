// Key filters and the validation of typed text by input kind, on the current
// window of the table with US settings (and a few changed ones).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/company_links.h"
#include "core/intl_settings.h"
#include "core/intl_test_support.h"
#include "core/number_parse.h"
#include "win/controls.h"
#include "win/window.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"

namespace {

class FieldKeysTest : public intl_test::IntlFixture {
 protected:
  void SetUp() override {
    IntlFixture::SetUp();
    ResetWindowTable();
    WindowCount = 1;
    CurrentWindow = 0;
  }
  void TearDown() override {
    ResetWindowTable();
    LocalCurrencyHook = nullptr;
    MultiCurrencyEnabledHook = nullptr;
    CurrencyNumberFormatHook = nullptr;
    IntlFixture::TearDown();
  }
  static const AppWindowSlot& Slot() { return AppWindows[0]; }
};

std::string Refused(const std::string& typed) {
  std::string refused;
  for (char ch : typed) {
    if (!IsKeyAllowed(static_cast<std::uint8_t>(ch))) refused += ch;
  }
  return refused;
}

TEST_F(FieldKeysTest, BuildersAllowTheirCharactersLengthsAndKinds) {
  struct Case {
    const char* name;
    std::function<void()> build;
    std::int32_t maximum, kind;
    std::string allowed, refused;
  };
  const Case cases[] = {
      {"text", [] { AllowTextKeys(30); }, 30, kInputText, "aZ 9,.-\xE9", "\t\r"},
      {"upper", [] { AllowUpperCaseTextKeys(20); }, 20, kInputText, "AZ9 \xC9", "az\xE9"},
      {"non-digit", [] { AllowNonDigitTextKeys(12); }, 12, kInputText, "ab-", "0159"},
      {"capitals", [] { AllowCapitalLetterKeys(); }, 10, kInputText, "AQZ", "a1 "},
      {"signed", [] { AllowSignedIntegerKeys(); }, 11, kInputText, "0-9", "+.a"},
      {"number", [] { AllowNumberKeys(10, 2, false); }, 10, kInputNumber, "0.9", "-(,$a"},
      {"number no decimals", [] { AllowNumberKeys(10, 0, true); }, 10, kInputNumber, "0-(", ".,"},
      {"percent", [] { AllowPercentKeys(8, 2, false); }, 8, kInputNumber, "1.%,", "$-"},
      {"date", [] { AllowDateKeys(10, 0, false); }, 10, kInputNumber, "1/ ,", "-a"},
      {"time", [] { AllowTimeKeys(false); }, 5, kInputText, "12:", "AP "},
      {"time am/pm", [] { AllowTimeKeys(true); }, 8, kInputTime, "12:AMP", " ax"},
      {"code", [] { AllowCodeKeys("-_", 15, false); }, 15, kInputText, "aZ9-_", " ."},
      {"amount", [] { AllowAmountKeys(14, 2, true); }, 14, kInputAmount, "$1,234.50-(", "ab "},
      {"field 3", [] { SetKeyFilterByFieldType(3); }, 9, -1, "1- ", "a."},
      {"field 10", [] { SetKeyFilterByFieldType(10); }, 30, kInputText, "AZ09.-&\x01", "az,\t\r\n"},
      {"field 11", [] { SetKeyFilterByFieldType(11); }, 3, kInputText, "AB& ", "a1"},
      {"field 17", [] { SetKeyFilterByFieldType(17); }, 17, kInputText, "AZ09 ", "a-"},
      {"field 18", [] { SetKeyFilterByFieldType(18); }, 50, kInputText, "A9& -/.'", "a,"},
      {"field 22", [] { SetKeyFilterByFieldType(22); }, 50, kInputText, "a Z", "\r"},
      {"field other", [] { SetKeyFilterByFieldType(99); }, 255, kInputText, "a Z", "\r"},
  };
  for (const Case& c : cases) {
    ClearKeyFilter();
    AppWindows[0].editInputKind = -1;
    c.build();
    EXPECT_EQ(Slot().editMaxLength, c.maximum) << c.name;
    EXPECT_EQ(Slot().editInputKind, c.kind) << c.name;
    EXPECT_EQ(Refused(c.allowed), "") << c.name;
    EXPECT_EQ(Refused(c.refused), c.refused) << c.name;
  }
}

TEST_F(FieldKeysTest, AForeignCurrencyTextChangesTheLength) {
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  LocalCurrencyHook = [](std::int32_t id) { return id == 0 ? 1 : 0; };
  static const char* currencyText = "EUR";
  CurrencyNumberFormatHook = [](std::int32_t, NumberFormat* format) {
    format->decimals = 2;
    format->decimalSeparator = ",";
    format->thousandsSeparator = ".";
    format->currencyText = currencyText;
  };
  AllowAmountKeysForCurrency(12, 2, 7, false);
  EXPECT_EQ(Slot().editMaxLength, 14);
  EXPECT_EQ(Slot().editCurrency, 7);
  EXPECT_EQ(Slot().editDecimals, 2);
  EXPECT_EQ(Refused("EUR1,5."), "");
  currencyText = "";
  AllowAmountKeysForCurrency(12, 2, 7, false);
  EXPECT_EQ(Slot().editMaxLength, 11);
  ClearKeyFilter();
  EXPECT_EQ(Slot().editCurrency, 0);
}

TEST_F(FieldKeysTest, TextIsCheckedAndRewrittenByItsInputKind) {
  struct Case {
    std::int32_t kind;
    const char* typed;
    std::int32_t valid;
    const char* result;
  };
  const Case cases[] = {
      {kInputText, "as typed ", 1, "as typed "},
      {kInputNumber, "1 1/2", 1, "1.5"},
      {kInputNumber, "2.50", 1, "2.5"},
      {kInputNumber, "abc", 0, "abc"},
      {kInputAmount, "$1,234.50", 1, "1234.5"},
      {kInputDate, "", 0, ""},
      {kInputDate, "13/45/2020", 0, "13/45/2020"},
      {kInputMultiline, "two\r\nlines", 1, "two\r\nlines"},
  };
  for (const Case& c : cases) {
    sys::CString text(c.typed);
    EXPECT_EQ(ValidateByInputKind(text, c.kind, 2, 0, 0, 0), c.valid) << c.typed;
    EXPECT_EQ(std::string(text), c.result) << c.typed;
  }
  ParsedDayNumber = 99;
  sys::CString empty;
  EXPECT_EQ(ValidateByInputKind(empty, kInputDateOrEmpty, 0, 0, 0, 0), 1);
  EXPECT_EQ(ParsedDayNumber, 0u);
  sys::CString date("3/7/2021");
  EXPECT_EQ(ValidateByInputKind(date, kInputDateOrEmpty, 0, 0, 0, 0), 1);
  EXPECT_NE(ParsedDayNumber, 0u);
  sys::CString time("9:30 pm");
  EXPECT_EQ(ValidateByInputKind(time, kInputTime, 0, 0, 0, 0), 1);
  EXPECT_EQ(ParsedTimeOfDay, 21 * 3600 + 30 * 60);
}

TEST_F(FieldKeysTest, EditTextIsFetchedComparedAndPutBack) {
  win::HWND edit = win::CreateWindowEx(0, win::WC_EDIT, "", 0, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  AppWindows[0].editHwnd = edit;
  AppWindows[0].editHostFieldId = 1;
  std::strcpy(AppWindows[0].savedEditText, "2.5");
  AllowNumberKeys(10, 2, false);

  win::SetWindowText(edit, "2.50");
  EXPECT_EQ(ValidateEditText(), 1);
  EXPECT_EQ(std::string(EditString), "2.5");
  EXPECT_NE(Slot().windowFlags & kWindowEditTextChanged, 0u);
  char text[32] = {};
  win::GetWindowText(edit, text, 32);
  EXPECT_STREQ(text, "2.5");
  // Unchanged text is still checked, and the changed flag goes.
  EXPECT_EQ(ValidateEditText(), 1);
  EXPECT_EQ(Slot().windowFlags & kWindowEditTextChanged, 0u);

  win::SetWindowText(edit, "abc");
  EXPECT_EQ(ValidateEditText(), 0);
  win::GetWindowText(edit, text, 32);
  EXPECT_STREQ(text, "abc");
  win::DestroyWindow(edit);
}

}  // namespace
