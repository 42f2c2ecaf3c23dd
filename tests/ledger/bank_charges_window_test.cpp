// The bank charges and interest window driven as a person would: typing
// the amounts, references, dates and accounts with Tab and clicking
// Record; each side becomes its own posted entry on the bank account.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "ledger/bank_charges.h"
#include "ledger/bank_charges_window.h"
#include "data/preferences.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/transaction_currency.h"
#include "ledger/category_object.h"
#include "ledger/job_field.h"
#include "ledger/journal_fixture.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_setup.h"
#include "objects/type_ahead.h"
#include "objects/user_restrictions.h"
#include "windows/field_editing.h"

namespace ledgertest {
namespace {

class BankChargesWindowTest : public JournalWindowTest {
 protected:
  void SetUp() override {
    JournalWindowTest::SetUp();
    // The registry takes the registrations when it is built.
    RegisterBankChargesProcedures();
    WindowProcRegistry_Construct();
    InstallRecordListServices();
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
  // Starts the edit of the field and types over it, then Tab.
  static void TypeInto(std::int32_t field, const std::string& text) {
    FocusCharges();
    ProgramFailureFlag = 0;
    GetKindController(kBankChargesKind)->BeginEditField(field);
    Type(text);
  }
  // The allocations of a job or category as (kind, account, amount, a
  // credit negative), in the order of their ids.
  static std::vector<std::tuple<std::int16_t, std::int32_t, double>> AllocationsOf(std::int32_t target) {
    std::vector<std::tuple<std::int16_t, std::int32_t, double>> out;
    std::uint8_t key[4];
    std::memcpy(key, &target, 4);
    std::int32_t previous = 0;
    for (std::int32_t id = FindRecordId(kRecordTypeAllocation, allocation::kIndexTarget, key, 4, kRelationEqual);
         id != 0 && id != previous;
         id = NextMatchingRecordId(kRecordTypeAllocation, allocation::kIndexTarget, key, 4, kRelationEqual)) {
      previous = id;
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
      if (r == nullptr) break;
      const double amount = GetField<double>(r, allocation::kAmount);
      const bool credit = (GetField<std::uint32_t>(r, allocation::kFlags) & allocation::kCredit) != 0;
      out.emplace_back(RecordImageKind(r), GetField<std::int32_t>(r, allocation::kAccount), credit ? -amount : amount);
      ReleaseRecord(kRecordTypeAllocation, id);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::int32_t NewCategory(const char* name) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    EXPECT_TRUE(CategoryObject_CreateNamed(cat, name));
    return cat.categoryId;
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

// Each side takes a job and, while categories are tracked, a category,
// typed by number and by name: the charge's job goes on its expense line,
// each side's category on both its lines.
TEST_F(BankChargesWindowTest, EachSideRecordsItsJobAndCategory) {
  const std::int32_t job = CreateJobFromNumber("J1");
  ASSERT_NE(job, 0);
  const std::int32_t retail = NewCategory("Retail");
  const std::int32_t online = NewCategory("Online");
  ASSERT_NE(OpenFor(bank_), nullptr);
  TypeSide(kChargeSide, "12.50", "", "", rent_);
  EXPECT_EQ(EditingField(), kBankChargesJobField) << "Tab from the memo";
  Type("J1");
  EXPECT_EQ(EditingField(), 993) << "Tab from the job";
  Type("retail");
  TypeSide(kInterestSide, "3.25", "", "", interest_);
  TypeInto(997, "Online");
  EXPECT_EQ(BankCharges().sides[kChargeSide].job, job);
  EXPECT_EQ(BankCharges().sides[kChargeSide].category, retail);
  EXPECT_EQ(BankCharges().sides[kInterestSide].category, online);
  ProgramFailureFlag = 0;
  Click(1);
  ASSERT_EQ(RecordedEntries().size(), 2u);
  using A = std::vector<std::tuple<std::int16_t, std::int32_t, double>>;
  EXPECT_EQ(AllocationsOf(job), (A{{12, rent_, 12.5}}));
  EXPECT_EQ(AllocationsOf(retail), (A{{130, bank_, -12.5}, {130, rent_, 12.5}}));
  EXPECT_EQ(AllocationsOf(online), (A{{130, bank_, 3.25}, {130, interest_, -3.25}}));
}

// Type-ahead completion reads records, and a record released in a file
// open to others dispatches waiting messages: the characters typed after
// the first arrive inside its completion. Each completes only the text it
// was looked up for, with the lists' completion and the program's own.
TEST_F(BankChargesWindowTest, CharactersTypedDuringACompletionAreKept) {
  const std::int32_t job = CreateJobFromNumber("J1");
  const std::int32_t retail = NewCategory("Retail");
  ASSERT_NE(retail, 0);
  const TypeAheadEnvironment lists = GetTypeAheadEnvironment();
  const TypeAheadEnvironment program{TypeAheadAllowed, TypeAheadCompletion};
  ASSERT_NE(OpenFor(bank_), nullptr);
  for (const std::int32_t side : {kChargeSide, kInterestSide}) {
    SetTypeAheadEnvironment(side == kChargeSide ? lists : program);
    TypeInto(kBankChargesJobField + side * kBankChargesSideStep, "J1");
    TypeInto(993 + side * 4, "ret");
    EXPECT_EQ(BankCharges().sides[side].job, job) << side;
    EXPECT_EQ(BankCharges().sides[side].category, retail) << side << ": \"ret\" completes to Retail";
  }
  SetTypeAheadEnvironment(lists);
}

// Before the file is locked: a category required but missing, and, with
// jobs in use, a side without a job that the person does not want
// recorded, move the edit to that side's field; a side without an amount
// is not asked about.
TEST_F(BankChargesWindowTest, AMissingCategoryOrJobSendsTheEditToItsSide) {
  NewCategory("Retail");
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefCategoryRequired, 1);
  EndUpdate();
  struct Case {
    const char* name;
    bool jobsOn;
    const char* charge;
    const char* interest;
    std::int32_t refusedAt;
  };
  const Case cases[] = {{"the charge's category", false, "5", "", 993},
                        {"the interest's category", false, "", "5", 997},
                        {"the charge's job", true, "5", "", kBankChargesJobField},
                        {"the interest's job", true, "", "5", kBankChargesJobField + kBankChargesSideStep}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFlag(953, c.jobsOn ? 1 : 0);
    ASSERT_NE(OpenFor(bank_), nullptr);
    TypeSide(kChargeSide, c.charge, "", "", rent_);
    TypeSide(kInterestSide, c.interest, "", "", interest_);
    if (c.jobsOn) {
      for (const std::int32_t field : {993, 997}) TypeInto(field, "Retail");
    }
    JournalAlerts().clear();
    JournalAnswer() = 2;
    ProgramFailureFlag = 0;
    Click(1);
    EXPECT_TRUE(RecordedEntries().empty());
    EXPECT_EQ(JournalAlerts().size(), 1u) << "the message or the question";
    EXPECT_EQ(EditingField(), c.refusedAt);
    JournalAnswer() = 1;
    ProgramFailureFlag = 0;
    Click(2);
    ProgramFailureFlag = 0;
  }
}

// Text that names no job or no category opens the list of that field's
// own kind, and the record chosen there is taken into the field.
TEST_F(BankChargesLookupTest, TheJobAndCategoryFieldsOpenTheirOwnLists) {
  const std::int32_t job = CreateJobFromNumber("J1");
  const std::int32_t retail = NewCategory("Retail");
  struct Case {
    std::int32_t field;
    std::int32_t lookupType;
    std::int32_t chosen;
  } const cases[] = {{kBankChargesJobField, 7, job}, {993, 100, retail}, {997, 100, retail}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ASSERT_NE(OpenFor(bank_), nullptr);
    TypeInto(c.field, "zz");
    ASSERT_GE(FindWindowSlot(kLookupListKind), 0) << "the lookup list did not open";
    EXPECT_EQ(CurrentLookupType(), c.lookupType);
    CurrentWindow = FindWindowSlot(kLookupListKind);
    win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
    Settle();
    EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
    const BankChargesSide& s = BankCharges().sides[c.field == 997 ? kInterestSide : kChargeSide];
    EXPECT_EQ(c.field == kBankChargesJobField ? s.job : s.category, c.chosen);
    FocusCharges();
    Click(2);
    ProgramFailureFlag = 0;
  }
}

// The arrow beside an account, job or category field shows exactly with
// its field, in the mode the company shows accounts in; a click on it
// opens that field's list, and the record chosen there is taken.
TEST_F(BankChargesLookupTest, EachArrowOpensTheListOfItsField) {
  const std::int32_t job = CreateJobFromNumber("J1");
  const std::int32_t retail = NewCategory("Retail");
  struct Case {
    bool byName;
    std::int32_t arrow;
    std::int32_t side;
    std::int32_t BankChargesSide::*taken;
    std::int32_t chosen;
  } const cases[] = {
      {false, 18, kChargeSide, &BankChargesSide::account, rent_},
      {false, 58, kInterestSide, &BankChargesSide::account, interest_},
      {true, 15, kChargeSide, &BankChargesSide::account, rent_},
      {true, 55, kInterestSide, &BankChargesSide::account, interest_},
      {false, 28, kChargeSide, &BankChargesSide::job, job},
      {false, 68, kInterestSide, &BankChargesSide::job, job},
      {false, 994, kChargeSide, &BankChargesSide::category, retail},
      {false, 998, kInterestSide, &BankChargesSide::category, retail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrow);
    SetPreferenceValue(kPrefAccountsByName, c.byName ? 1 : 0);
    BankCharges_SetAccount(0, kChargeSide);
    BankCharges_SetAccount(0, kInterestSide);
    ASSERT_NE(OpenFor(bank_), nullptr);
    for (const std::int32_t arrow : {15, 18, 28, 55, 58, 68, 994, 998}) {
      EXPECT_EQ(IsFieldHiddenById(arrow, CurrentWindow), IsFieldHiddenById(arrow - 1, CurrentWindow)) << arrow;
    }
    EXPECT_FALSE(IsFieldHiddenById(c.arrow, CurrentWindow));
    window_test::KindWindowDriver{kBankChargesKind}.ClickField(c.arrow);
    Settle();
    EXPECT_EQ(EditingField(), c.arrow - 1);
    ASSERT_GE(FindWindowSlot(kLookupListKind), 0) << "the lookup list did not open";
    CurrentWindow = FindWindowSlot(kLookupListKind);
    auto* list = static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
    for (const win::UINT key : {win::VK_DOWN, win::VK_UP}) {
      for (int i = 0; i < 6 && list->SelectedRecord() != c.chosen; ++i) {
        win::headless::PressKey(key);
        Settle();
      }
    }
    ASSERT_EQ(list->SelectedRecord(), c.chosen);
    win::headless::PressKey(win::VK_RETURN);
    Settle();
    EXPECT_LT(FindWindowSlot(kLookupListKind), 0) << "the list stays open";
    EXPECT_EQ(BankCharges().sides[c.side].*c.taken, c.chosen);
    FocusCharges();
    Click(2);
    ProgramFailureFlag = 0;
  }
  SetPreferenceValue(kPrefAccountsByName, 0);
}

// On a bank or credit-card account the charge is recorded as spend money
// and the interest as receive money; on any other account both are
// general journal entries.
TEST_F(BankChargesWindowTest, ABankAccountRecordsSpendAndReceiveMoney) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t checking = Make(0, 1150, false);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, checking, account::kSize);
  PutField<std::int16_t>(r, account::kBanking, 1);
  MarkRecordChanged(kRecordTypeAccount * 525, checking);
  ReleaseRecord(kRecordTypeAccount, checking);
  EndUpdate();
  struct Case {
    std::int32_t bank;
    std::int16_t chargeJournal, interestJournal;
  };
  for (const Case& c : {Case{checking, 3, 4}, Case{bank_, 0, 0}}) {
    SCOPED_TRACE(c.bank);
    const std::vector<std::int32_t> before = RecordedEntries();
    ASSERT_NE(OpenFor(c.bank), nullptr);
    TypeSide(kChargeSide, "7", "", "", rent_);
    TypeSide(kInterestSide, "2", "", "", interest_);
    ProgramFailureFlag = 0;
    Click(1);
    std::vector<std::int32_t> made = RecordedEntries();
    made.erase(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(before.size()));
    ASSERT_EQ(made.size(), 2u);
    std::vector<std::int16_t> journals;
    for (const std::int32_t line : made) {
      const std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
      ASSERT_NE(j, nullptr);
      journals.push_back(GetField<std::int16_t>(j, journal::kJournalClass));
      ReleaseRecord(kRecordTypeJournal, line);
    }
    EXPECT_EQ(journals, (std::vector<std::int16_t>{c.chargeJournal, c.interestJournal}));
    EXPECT_DOUBLE_EQ(Balance(c.bank), -5);
  }
}

// A user barred from the window an entry stands for is refused it here
// too, with the message: a charge on a bank account is spend money, on any
// other account a general journal entry. Nothing is recorded until the bar
// is lifted.
TEST_F(BankChargesWindowTest, AChargeOfAKindTheUserIsBarredFromRecordsNothing) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t checking = Make(0, 1150, false);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, checking, account::kSize);
  PutField<std::int16_t>(r, account::kBanking, 1);
  MarkRecordChanged(kRecordTypeAccount * 525, checking);
  ReleaseRecord(kRecordTypeAccount, checking);
  EndUpdate();
  struct Case {
    std::int32_t bank;
    std::int32_t barredKind;
  };
  for (const Case& c : {Case{checking, 22}, Case{bank_, 19}}) {
    SCOPED_TRACE(c.barredKind);
    const std::vector<std::int32_t> before = RecordedEntries();
    ASSERT_NE(OpenFor(c.bank), nullptr);
    TypeSide(kChargeSide, "7", "", "", rent_);
    SetRestrictionBit(UserRestrictions.barredKinds, c.barredKind, true);
    JournalAlerts().clear();
    ProgramFailureFlag = 0;
    Click(1);
    EXPECT_EQ(RecordedEntries(), before);
    EXPECT_EQ(JournalAlerts().size(), 1u) << "the bar's message";
    UserRestrictions = {};
    ProgramFailureFlag = 0;
    Click(1);
    EXPECT_EQ(RecordedEntries().size(), before.size() + 1) << "recorded once the bar is lifted";
  }
}

// Where accounts are shown by name, each side's account is typed by name
// into field 14 (54); the fields by number are hidden; a side without an
// account sends the edit to its name field.
TEST_F(BankChargesWindowTest, AccountsAreTypedByNameWhereTheCompanyShowsThemSo) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, rent_, account::kSize);
  PutFieldText(r, account::kName, "Office Rent", 31);
  MarkRecordChanged(kRecordTypeAccount * 525, rent_);
  ReleaseRecord(kRecordTypeAccount, rent_);
  EndUpdate();
  SetPreferenceValue(kPrefAccountsByName, 1);
  // No account remembered from an earlier use.
  BankCharges_SetAccount(0, kChargeSide);
  BankCharges_SetAccount(0, kInterestSide);
  ASSERT_NE(OpenFor(bank_), nullptr);
  for (const std::int32_t field : {17, 19, 57, 59}) EXPECT_TRUE(IsFieldHiddenById(field, CurrentWindow)) << field;
  TypeInto(10, "6");
  Type(BankCharges().sides[kChargeSide].reference.c_str());
  Type(FormatDate(BankCharges().sides[kChargeSide].date, 0).c_str());
  EXPECT_EQ(EditingField(), 14) << "Tab from the date";
  ProgramFailureFlag = 0;
  Click(1);
  EXPECT_EQ(EditingField(), 14) << "the missing account";
  TypeInto(14, "office rent");
  EXPECT_EQ(BankCharges().sides[kChargeSide].account, rent_);
  ProgramFailureFlag = 0;
  Click(1);
  EXPECT_EQ(RecordedEntries().size(), 1u);
}

// With multiple currencies: a euro bank account (with its exchange
// account) and an account kept in pounds.
class BankChargesCurrencyTest : public BankChargesWindowTest {
 protected:
  void SetUp() override {
    BankChargesWindowTest::SetUp();
    SetFlag(kPrefMultiCurrency, 1);
    LoadLocalCurrencyId();
    const std::int32_t usd = NewCurrency("USD");
    ASSERT_TRUE(BeginUpdate());
    SetLocalCurrencyId(usd);
    EndUpdate();
    eur_ = NewCurrency("EUR");
    ASSERT_TRUE(CurrencyRecordObject(eur_).SetRate(1.1));
    const std::int32_t gbp = NewCurrency("GBP");
    ASSERT_TRUE(BeginUpdate());
    exchange_ = Make(0, 1900, false);
    euroBank_ = Make(0, 1150, false);
    poundExpense_ = Make(5, 5900, false);
    for (const std::int32_t account : {euroBank_, poundExpense_}) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
      PutField<std::int32_t>(r, account::kCurrency, account == euroBank_ ? eur_ : gbp);
      PutField<std::int32_t>(r, account::kExchangeAccount, exchange_);
      MarkRecordChanged(kRecordTypeAccount * 525, account);
      ReleaseRecord(kRecordTypeAccount, account);
    }
    EndUpdate();
  }
  void TearDown() override {
    FlushCurrencyCache();
    BankChargesWindowTest::TearDown();
  }
  static std::int32_t NewCurrency(const char* code) {
    CurrencyRecordObject made(0);
    EXPECT_TRUE(made.SetCode(code));
    made.SetName(code);
    return made.Create();
  }
  std::int32_t eur_ = 0, exchange_ = 0, euroBank_ = 0, poundExpense_ = 0;
};

// A euro bank account: the window shows and records in euros; a local
// account is taken, and another foreign account is refused with its
// message.
TEST_F(BankChargesCurrencyTest, AForeignBankAccountRecordsInItsCurrency) {
  BankCharges_SetAccount(0, kChargeSide);
  BankCharges_SetAccount(0, kInterestSide);
  ASSERT_NE(OpenFor(euroBank_), nullptr);
  EXPECT_FALSE(IsFieldHiddenById(2, CurrentWindow));
  EXPECT_EQ(BankCharges().currency, eur_);
  JournalAlerts().clear();
  TypeSide(kChargeSide, "10", "", "", poundExpense_);
  EXPECT_EQ(BankCharges().sides[kChargeSide].account, 0);
  EXPECT_EQ(JournalAlerts().size(), 1u) << "the account kept in another currency";
  TypeSide(kChargeSide, "10", "", "", rent_);
  EXPECT_EQ(BankCharges().sides[kChargeSide].account, rent_);
  ProgramFailureFlag = 0;
  Click(1);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  EXPECT_EQ(GetRecordCurrency(kRecordTypeJournal, RecordedEntries()[0], true), eur_);
  EXPECT_DOUBLE_EQ(Balance(rent_), 11) << "ten euros at 1.1";
}

}  // namespace
}  // namespace ledgertest
