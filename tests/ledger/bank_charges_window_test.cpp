// The bank charges and interest window driven as a person would: typing
// the amounts, references, dates and accounts with Tab and clicking
// Record; each side becomes its own posted entry on the bank account.
#include <gtest/gtest.h>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "ledger/bank_charges.h"
#include "ledger/bank_charges_window.h"
#include "ledger/journal_fixture.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_cases.h"

namespace ledgertest {
namespace {

class BankChargesWindowTest : public JournalWindowTest {
 protected:
  void SetUp() override {
    JournalWindowTest::SetUp();
    // The registry takes the registrations when it is built.
    RegisterBankChargesProcedures();
    WindowProcRegistry_Construct();
    interest_ = Make(3, 2000, false);
    otherExpense_ = Make(8, 1000, false);
  }
  BankChargesWindow* OpenFor(std::int32_t bank) {
    BankCharges_SetOpener(bank, TodayDayNumber, 24);
    PostAppEvent(kOpenKindQueue, kBankChargesKind);
    Settle();
    FocusCharges();
    return dynamic_cast<BankChargesWindow*>(GetKindController(kBankChargesKind));
  }
  static void FocusCharges() { CurrentWindow = FindWindowSlot(kBankChargesKind); }
  static void Type(const std::string& text) {
    FocusCharges();
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    FocusCharges();
  }
  static std::int32_t EditingField() {
    FocusCharges();
    const AppWindowSlot* slot = CurrentSlot();
    return slot != nullptr ? slot->editFieldId : 0;
  }
  // Types one side from its amount field on: amount, reference, date,
  // account (by number) and memo; an empty text keeps what the field had.
  void TypeSide(std::int32_t side, const std::string& amount, const std::string& reference,
                const std::string& date, std::int32_t account) {
    FocusCharges();
    ProgramFailureFlag = 0;
    GetKindController(kBankChargesKind)->BeginEditField(10 + side * 40);
    Type(amount);
    if (!reference.empty()) Type(reference); else Type(BankCharges().sides[side].reference.c_str());
    if (!date.empty()) Type(date); else Type(FormatDate(BankCharges().sides[side].date, 0).c_str());
    Type(account != 0 ? Number(account) : "");
    Type("");
  }
  void Click(std::int32_t id) {
    FocusCharges();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
  }
  std::int32_t interest_ = 0, otherExpense_ = 0;
};

TEST_F(BankChargesWindowTest, OpensOnTheDateWithDefaultReferences) {
  ASSERT_NE(OpenFor(bank_), nullptr);
  EXPECT_EQ(EditingField(), 10);
  const std::string digits = BankCharges_IdFromDate(TodayDayNumber).c_str();
  EXPECT_EQ(digits, "031525");
  for (std::int32_t side = kChargeSide; side <= kInterestSide; ++side) {
    EXPECT_EQ(BankCharges().sides[side].date, TodayDayNumber);
    const std::string prefix = GetIndString(kBankChargesTexts, static_cast<std::int16_t>(24 + side)).c_str();
    EXPECT_EQ(std::string(BankCharges().sides[side].reference.c_str()), (prefix + digits).substr(0, 8));
  }
}

TEST_F(BankChargesWindowTest, ADateBeforeTheEarliestLeavesDatesAndReferencesEmpty) {
  TodayDayNumber = DayNumberOf(1990, 1, 1);
  ASSERT_FALSE(BankCharges_DateAllowed(TodayDayNumber));
  ASSERT_NE(OpenFor(bank_), nullptr);
  for (const BankChargesSide& s : BankCharges().sides) {
    EXPECT_EQ(s.date, 0);
    EXPECT_TRUE(s.reference.IsEmpty());
  }
}

struct RecordCase {
  const char* name;
  const char* charge;    // amounts typed ("" none)
  const char* interest;
  bool chargeAccount;    // whether the side's account is typed
  bool interestAccount;
  std::int32_t entries;  // entries posted
  double bank;           // bank balance after
  std::int32_t refusedAt;  // field the edit moves to when refused (0 none)
};

TEST_F(BankChargesWindowTest, RecordsChargesAndInterestOrRefusesIncompleteSides) {
  const RecordCase cases[] = {
      {"both sides", "12.50", "3.25", true, true, 2, -9.25, 0},
      {"charge only", "20", "", true, false, 1, -20, 0},
      {"interest only", "", "4", false, true, 1, 4, 0},
      {"a side without amount is skipped unchecked", "", "", false, false, 0, 0, 0},
      {"charge without account", "5", "", false, false, 0, 0, 17},
      {"interest without account", "", "5", false, false, 0, 0, 57},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double before = Balance(bank_);
    const std::size_t entriesBefore = RecordedEntries().size();
    JournalAlerts().clear();
    ASSERT_NE(OpenFor(bank_), nullptr);
    TypeSide(kChargeSide, c.charge, "", "", c.chargeAccount ? rent_ : 0);
    TypeSide(kInterestSide, c.interest, "", "", c.interestAccount ? interest_ : 0);
    ProgramFailureFlag = 0;
    Click(1);
    EXPECT_EQ(RecordedEntries().size() - entriesBefore, static_cast<std::size_t>(c.entries));
    EXPECT_DOUBLE_EQ(Balance(bank_) - before, c.bank);
    if (c.refusedAt != 0) {
      EXPECT_EQ(EditingField(), c.refusedAt);
      EXPECT_FALSE(JournalAlerts().empty()) << "the missing field is named";
      EXPECT_GE(FindWindowSlot(kBankChargesKind), 0) << "a refused record keeps the window";
      Click(2);
    }
    ProgramFailureFlag = 0;
    EXPECT_LT(FindWindowSlot(kBankChargesKind), 0) << "the window closed";
  }
  EXPECT_DOUBLE_EQ(Balance(rent_), 32.5);
  EXPECT_DOUBLE_EQ(Balance(interest_), -7.25);
}

TEST_F(BankChargesWindowTest, AnAccountOfTheWrongKindIsWarnedOfAndKept) {
  ASSERT_NE(OpenFor(bank_), nullptr);
  TypeSide(kInterestSide, "2", "", "", otherExpense_);
  EXPECT_EQ(BankCharges().sides[kInterestSide].account, otherExpense_);
  EXPECT_EQ(JournalAlerts().size(), 1u) << "the interest account should be income";
  JournalAlerts().clear();
  TypeSide(kChargeSide, "2", "", "", otherExpense_);
  EXPECT_TRUE(JournalAlerts().empty()) << "other expense suits a charge";
  ProgramFailureFlag = 0;
  Click(1);
  EXPECT_EQ(RecordedEntries().size(), 2u);
}

TEST_F(BankChargesWindowTest, AHeaderBankAccountRecordsNothing) {
  const std::int32_t header = Make(0, 1900, true);
  ASSERT_NE(OpenFor(header), nullptr);
  TypeSide(kChargeSide, "10", "", "", rent_);
  ProgramFailureFlag = 0;
  Click(1);
  EXPECT_TRUE(RecordedEntries().empty());
  EXPECT_GE(FindWindowSlot(kBankChargesKind), 0);
}

// The account fields with the lookup list, as the program opens it for
// text that names several accounts.
class BankChargesLookupTest : public BankChargesWindowTest {
 protected:
  void SetUp() override {
    BankChargesWindowTest::SetUp();
    RegisterLookupListProcedures();
    WindowProcRegistry_Construct();
    InstallRecordListCases();
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = [](std::int32_t command) {
      if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
    };
    SetAppEventEnvironment(environment);
  }
  void TearDown() override {
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = nullptr;
    SetAppEventEnvironment(environment);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowController** slot = KindControllerSlot(kLookupListKind);
    delete *slot;
    *slot = nullptr;
    FreeAllRecordLists();
    FreeLookupCache();
    BankChargesWindowTest::TearDown();
  }
};

// The account chosen in the list (by text typed into its search field, or
// by the arrows) and Return is taken into the field at once.
TEST_F(BankChargesLookupTest, TheAccountChosenWithReturnIsTakenIntoTheField) {
  struct Case {
    const char* name;
    bool tabFirst;
    bool typed;
  } const cases[] = {{"Return at once", false, true}, {"Tab, then Return", true, true}, {"arrows", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenFor(bank_), nullptr);
    ProgramFailureFlag = 0;
    GetKindController(kBankChargesKind)->BeginEditField(17);
    Type("1-1");  // 1-1100 and 1-1200
    ASSERT_GE(FindWindowSlot(kLookupListKind), 0) << "the lookup list did not open";
    CurrentWindow = FindWindowSlot(kLookupListKind);
    if (c.typed) {
      win::SendMessage(AppWindows[CurrentWindow].editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
      win::headless::TypeText("112");
    } else {
      win::headless::PressKey(win::VK_DOWN);
    }
    if (c.tabFirst) win::headless::PressKey(win::VK_TAB);
    Settle();
    win::headless::PressKey(win::VK_RETURN);
    Settle();
    EXPECT_LT(FindWindowSlot(kLookupListKind), 0) << "the list stays open";
    EXPECT_EQ(BankCharges().sides[kChargeSide].account, receivable_);
    FocusCharges();
    Click(2);
    ProgramFailureFlag = 0;
  }
}

}  // namespace
}  // namespace ledgertest
