// The 1099 payer details window: the choice each opening gives and keeps,
// the 1096's contact details typed only while the 1096 is chosen and kept
// when the 1099 is shown, the payer's federal ID, and Next opening the
// print batch of 1099s.
#include "payroll/payer_details_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "payroll/payer_contact.h"
#include "payroll/payroll_readiness.h"
#include "payroll_window_fixture.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

constexpr std::int16_t kChoiceOption = 799;
constexpr std::int32_t kFromTheMenu = -1;

class PayerDetailsWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterPayerDetailsWindow(); }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    MakePayrollReady();
  }
  void TearDown() override {
    PayrollAvailable = false;
    PayrollWindowTest::TearDown();
  }
  static PayerDetailsWindow* Open(std::int32_t parameter) {
    if (parameter != kFromTheMenu) return PayrollWindowTest::Show<PayerDetailsWindow>(kPayerDetailsKind, parameter);
    PostAppEvent(kOpenKindQueue, kPayerDetailsKind);
    Settle();
    CurrentWindow = FindWindowSlot(kPayerDetailsKind);
    return dynamic_cast<PayerDetailsWindow*>(GetKindController(kPayerDetailsKind));
  }
  static void StoreChoice(std::int32_t choice) {
    ASSERT_TRUE(BeginUpdate());
    SetUserDisplayOption(kChoiceOption, choice, false);
    EndUpdate();
  }
  static bool CanType(PayerDetailsWindow* window, std::int32_t field) {
    CurrentWindow = window->ControllerWindowIndex();
    ProgramFailureFlag = 0;
    const bool began = window->BeginEditField(field) != 0 && CurrentSlot()->editFieldId == field;
    window->CommitCurrentField(1);
    return began;
  }
  static bool Type(PayerDetailsWindow* window, std::int32_t field, const char* text) {
    CurrentWindow = window->ControllerWindowIndex();
    ProgramFailureFlag = 0;
    EXPECT_NE(window->BeginEditField(field), 0) << field;
    return TypeOverEdit(window, text);
  }
};

TEST_F(PayerDetailsWindowTest, AnOpeningForAFormChoosesAndKeepsItAndTheMenuShowsTheChoiceKept) {
  const struct {
    std::int32_t stored;
    std::int32_t parameter;
    std::int32_t choice;
  } cases[] = {
      {0, 21, kPayerDetails1096}, {1, 20, kPayerDetails1099}, {1, kFromTheMenu, kPayerDetails1096},
      {0, kFromTheMenu, kPayerDetails1099}, {1, 21, kPayerDetails1096},
  };
  for (const auto& c : cases) {
    StoreChoice(c.stored);
    PayerDetailsWindow* window = Open(c.parameter);
    ASSERT_NE(window, nullptr) << c.parameter;
    ASSERT_GE(window->ControllerWindowIndex(), 0) << c.parameter;
    EXPECT_EQ(window->Choice(), c.choice) << c.parameter;
    EXPECT_EQ(GetUserDisplayOption(kChoiceOption, false), c.choice) << c.parameter;
    for (std::int32_t f = kPayerDetailsFirstContactField; f < kPayerDetailsFirstContactField + kPayerContactTexts; ++f) {
      EXPECT_EQ(CanType(window, f), c.choice == kPayerDetails1096) << c.parameter << " field " << f;
    }
    EXPECT_TRUE(CanType(window, kPayerDetailsFederalIdField)) << c.parameter;
    DisposeAppWindow(window->ControllerWindowIndex());
  }
}

TEST_F(PayerDetailsWindowTest, TheContactDetailsAreTypedForThe1096AndStayStoredWhileThe1099IsShown) {
  PayerDetailsWindow* window = Open(21);
  ASSERT_NE(window, nullptr);
  const std::vector<std::string> typed = {"Ann Reyes", "503", "555-0142", "503", "555-0199", "ann@example.com"};
  for (std::int32_t n = 1; n <= kPayerContactTexts; ++n) {
    EXPECT_TRUE(Type(window, kPayerDetailsFirstContactField + n - 1, typed[static_cast<std::size_t>(n - 1)].c_str()));
  }
  EXPECT_TRUE(Type(window, kPayerDetailsFederalIdField, "12-3456789"));
  for (std::int32_t n = 1; n <= kPayerContactTexts; ++n) {
    EXPECT_EQ(PayerContactText(n), typed[static_cast<std::size_t>(n - 1)]) << n;
    EXPECT_FALSE(StorePayerContactText(n, typed[static_cast<std::size_t>(n - 1)])) << n;
  }
  EXPECT_EQ(std::string(GetCompanyText(3).c_str()), "12-3456789");

  window->Choose(kPayerDetails1099);
  EXPECT_EQ(GetUserDisplayOption(kChoiceOption, false), kPayerDetails1099);
  for (std::int32_t n = 1; n <= kPayerContactTexts; ++n) {
    const std::int32_t field = kPayerDetailsFirstContactField + n - 1;
    EXPECT_TRUE(window->FieldText(field).IsEmpty()) << n;
    EXPECT_FALSE(CanType(window, field)) << n;
    EXPECT_EQ(PayerContactText(n), typed[static_cast<std::size_t>(n - 1)]) << n;
  }
  EXPECT_EQ(std::string(window->FieldText(kPayerDetailsFederalIdField).c_str()), "12-3456789");
}

TEST_F(PayerDetailsWindowTest, WithoutPayrollTheWindowStaysShut) {
  PayrollAvailable = false;
  Open(21);
  EXPECT_EQ(FindWindowSlot(kPayerDetailsKind), -1);
}

TEST_F(PayerDetailsWindowTest, NextOpensThe1099BatchAndTheLabelsKeepApart) {
  PayerDetailsWindow* window = Open(21);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CrowdedLabels(), std::vector<std::string>());
  ClearAppEventQueues();
  window->Next();
  ASSERT_EQ(CountAppEvents(kMenuCommandQueue), 1);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).first, 215);
  EXPECT_EQ(GetAppEvent(kMenuCommandQueue, 0).second, 15);
  Settle();
  EXPECT_EQ(FindWindowSlot(kPayerDetailsKind), -1);
}

}  // namespace
}  // namespace datatest
