// The Spend Money window driven as a bookkeeper would: the header typed
// field by field with Tab, allocation rows cell by cell, Record clicked;
// a recorded payment opened again, changed or deleted; a vendor's card
// with its address, and its bills paid in Pay Bills instead; random payments
// typed in and their journal lines checked against a model of the
// postings written apart from the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bank_window_fixture.h"
#include "checks_waiting.h"
#include "banking/spend_money_window.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "ledger/account_classification.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_search.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "trade/payment_fixture.h"
#include "trade/payment_window.h"
#include "core/drawing_port.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "objects/change_rules.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "objects/transaction_currency.h"
#include "objects/window_messages.h"
#include "windows/window_table.h"
#include "win/controls.h"
#include "windows/window_closing.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"

namespace bankingtest {
namespace {

// The accounts Find Transactions was opened on.
std::vector<std::int32_t>& Searched() {
  static std::vector<std::int32_t> accounts;
  return accounts;
}

// The window, and Find Transactions only noted.
void RegisterSpendMoneyClasses() {
  RegisterSpendMoneyClass();
  RegisterRecurringWindowProcedures();
  RegisterKindProc(1, kFindTransactionsKind, [](std::int32_t account) { Searched().push_back(account); });
}

class SpendMoneyWindowTest : public BankWindowTest {
 protected:
  SpendMoneyWindowTest() : BankWindowTest(kSpendMoneyWindowKind, RegisterSpendMoneyClasses) {}
  void TearDown() override {
    BankWindowTest::TearDown();
    SpendMoney_FreePayment(&ShownSpendMoneyPayment());
  }
  SpendMoneyWindow* Open(std::int32_t firstLine = 0) { return OpenWindow<SpendMoneyWindow>(firstLine); }
  // Types the header from the account to the memo: number (empty keeps
  // the number to be assigned), date, amount and memo; no card.
  void TypeHeader(const std::string& number, const std::string& date, double amount, const std::string& memo) {
    ASSERT_EQ(EditField(), kSpendAccountField);
    TypeAndTab(Number(bank_));
    TypeAndTab("");  // card
    TypeAndTab("");  // address
    if (!number.empty()) TypeAndTab(number);
    else TypeAndTab(EditText());
    TypeAndTab(date);
    TypeAndTab(Money(amount));
    TypeAndTab(memo);
  }
  // Types allocation rows from the first row's account cell on: account,
  // amount, job.
  void TypeRows(const std::vector<std::pair<std::int32_t, double>>& rows) {
    for (const auto& [account, amount] : rows) {
      TypeAndTab(Number(account));
      TypeAndTab(Money(amount));
      TypeAndTab("");
    }
  }
};

TEST_F(SpendMoneyWindowTest, ACheckTypedWithTwoRowsIsRecordedAndTheWindowStartsAgain) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(ShownSpendMoneyPayment().bankAccount, bank_) << "the first bank account pays";
  EXPECT_EQ(ShownSpendMoneyPayment().chequeNumber, SpendMoney_ToBeAssignedMarker());
  TypeHeader("", "6/2/2025", 150, "Office supplies");
  EXPECT_EQ(ShownSpendMoneyPayment().date, Day(2025, 6, 2));
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().outOfBalance, -150);
  EXPECT_EQ(EditField(), 4001) << "typing goes on in the first row's account";
  TypeAndTab(Number(expense_));
  EXPECT_EQ(EditText(), Money(150)) << "an empty amount offers what is left to allocate";
  TypeAndTab(Money(100));
  TypeAndTab("");
  TypeRows({{office_, 50}});
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().outOfBalance, 0);
  EXPECT_EQ(ShownSpendMoneyPayment().card, 0);
  const std::int32_t chequeBefore = GetNextChequeNumber(bank_);
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  const std::vector<std::int32_t> firsts = FirstLines();
  ASSERT_EQ(firsts.size(), 1u);
  EXPECT_EQ(Reference(firsts[0]), std::to_string(chequeBefore)) << "the check took the next number";
  EXPECT_EQ(GetNextChequeNumber(bank_), chequeBefore + 1);
  const std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted.at(bank_), -150);
  EXPECT_DOUBLE_EQ(posted.at(expense_), 100);
  EXPECT_DOUBLE_EQ(posted.at(office_), 50);
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 0);
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().chequeAmount, 0) << "a blank payment follows";
  EXPECT_EQ(ShownSpendMoneyPayment().date, Day(2025, 6, 2)) << "dated as the last one";
}

// More rows than the grid shows: Tab past the last row in view scrolls the
// grid on and typing goes on in the next row, never on the buttons.
TEST_F(SpendMoneyWindowTest, RowsBeyondTheGridAreTypedWithTab) {
  ASSERT_NE(Open(), nullptr);
  constexpr std::int32_t kRows = 14;
  TypeHeader("", "6/2/2025", 10 * kRows, "Many rows");
  std::vector<std::pair<std::int32_t, double>> rows;
  for (std::int32_t i = 0; i < kRows; ++i) rows.emplace_back(i % 2 == 0 ? expense_ : office_, 10);
  TypeRows(rows);
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().outOfBalance, 0);
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  const std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted.at(bank_), -10 * kRows);
  EXPECT_DOUBLE_EQ(posted.at(expense_), 10 * kRows / 2);
  EXPECT_DOUBLE_EQ(posted.at(office_), 10 * kRows / 2);
}

struct BalanceCase {
  double cheque;
  double allocated;
  bool recorded;
};

TEST_F(SpendMoneyWindowTest, OnlyABalancedPaymentIsRecorded) {
  const BalanceCase cases[] = {{100, 99.99, false}, {100, 100.01, false}, {100, 100, true}};
  ASSERT_NE(Open(), nullptr);
  std::size_t recorded = 0;
  for (const BalanceCase& c : cases) {
    Alerts().clear();
    TypeHeader("", "6/3/2025", c.cheque, "");
    TypeRows({{expense_, c.allocated}});
    const std::int32_t chequeBefore = GetNextChequeNumber(bank_);
    ClickButton(10);
    ProgramFailureFlag = 0;
    if (c.recorded) ++recorded;
    EXPECT_EQ(FirstLines().size(), recorded) << c.allocated;
    EXPECT_EQ(Alerts().empty(), c.recorded) << c.allocated;
    EXPECT_EQ(GetNextChequeNumber(bank_), chequeBefore + (c.recorded ? 1 : 0)) << "a refusal takes no number";
    if (!c.recorded) {
      ASSERT_TRUE(Open()->EditCommand()) << "erase";
    }
  }
}

// An amount is edited where it is shown, at the right of its cell or
// field; other cells keep their text at the left.
TEST_F(SpendMoneyWindowTest, AmountsAreEditedRightAlignedAsTheyAreShown) {
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("", "6/3/2025", 40, "");
  const auto rightAligned = [&] {
    Focus();
    const win::HWND edit = CurrentSlot()->editHwnd;
    return (static_cast<win::DWORD>(win::GetWindowLong(edit, win::GWL_STYLE)) & win::ES_RIGHT) != 0;
  };
  const struct {
    std::int32_t column;  // -1: the check amount field
    bool right;
  } cases[] = {{kSpendColumnAccount, false}, {kSpendColumnAmount, true}, {kSpendColumnJob, false}, {-1, true}};
  TypeAndTab(Number(expense_));
  for (const auto& c : cases) {
    Focus();
    ASSERT_TRUE(c.column < 0 ? w->BeginEditField(kSpendAmountField) != 0 : w->EditCell(1, c.column)) << c.column;
    EXPECT_EQ(rightAligned(), c.right) << c.column;
  }
}

struct JobQuestionCase {
  bool jobsInUse;
  std::int16_t answer;  // 1 record without a job, 2 go to the job
  bool asked;
  bool recorded;
};

// While jobs are in use a row without a job asks once before recording;
// No leaves the payment unrecorded with the row's job cell in edit.
TEST_F(SpendMoneyWindowTest, RowsWithoutAJobAskBeforeRecordingWhileJobsAreInUse) {
  constexpr std::int16_t kJobsInUsePreference = 953;
  const JobQuestionCase cases[] = {{false, 2, false, true}, {true, 2, true, false}, {true, 1, true, true}};
  static std::int16_t answer = 1;
  static std::vector<std::string> asked;
  const std::string question = GetIndString(20107, 13).c_str();
  ASSERT_FALSE(question.empty());
  std::size_t recorded = 0;
  for (const JobQuestionCase& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kJobsInUsePreference, c.jobsInUse ? 1 : 0);
    EndUpdate();
    SpendMoneyWindow* w = Open();
    ASSERT_NE(w, nullptr);
    TypeHeader("", "6/3/2025", 30, "");
    TypeRows({{expense_, 20}, {office_, 10}});
    answer = c.answer;
    asked.clear();
    SetAlertResponder([](std::int16_t) {
      asked.emplace_back(GetParamText(0).c_str());
      return answer;
    });
    ClickButton(10);
    SetAlertResponder(RecordAlert);
    ProgramFailureFlag = 0;
    if (c.recorded) ++recorded;
    EXPECT_EQ(asked, c.asked ? std::vector<std::string>{question} : std::vector<std::string>{}) << c.jobsInUse;
    EXPECT_EQ(FirstLines().size(), recorded) << c.jobsInUse << c.answer;
    if (!c.recorded) {
      EXPECT_EQ(EditField(), ListCellOfRow(9, kSpendColumns, 0, kSpendColumnJob)) << "the first row's job is next";
      ASSERT_TRUE(w->EditCommand()) << "erase";
    }
  }
}

// A payment from an account kept in another currency shows and takes its
// amounts in that currency's format ("E" before, "." grouping, ","
// decimals); a local one keeps the plain local figures.
TEST_F(SpendMoneyWindowTest, AmountsFollowThePaymentsCurrencyFormat) {
  RegisterCurrencyHooks();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  EndUpdate();
  const auto makeCurrency = [](const char* code) {
    CurrencyRecordObject made(0);
    EXPECT_TRUE(made.SetCode(code));
    made.SetName(code);
    return made.Create();
  };
  ASSERT_TRUE(BeginUpdate());
  SetLocalCurrencyId(makeCurrency("USD"));
  EndUpdate();
  LoadLocalCurrencyId();
  const std::int32_t euro = makeCurrency("EUR");
  CurrencyRecordObject format(euro);
  ASSERT_TRUE(format.SetRate(1.25));
  ASSERT_TRUE(format.SetSymbol("E"));
  ASSERT_TRUE(format.SetDecimalSeparator(","));
  ASSERT_TRUE(format.SetGroupSeparator("."));
  FlushCurrencyCache();
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t euroBank = Make(0, 1160, false);
  const std::int32_t exchange = Make(0, 1190, false);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, euroBank, account::kSize);
  PutField<std::int16_t>(r, account::kBanking, 1);
  PutField<std::int32_t>(r, account::kCurrency, euro);
  PutField<std::int32_t>(r, account::kExchangeAccount, exchange);
  MarkRecordChanged(kRecordTypeAccount * 525, euroBank);
  ReleaseRecord(kRecordTypeAccount, euroBank);
  EndUpdate();

  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const struct {
    std::int32_t account;
    std::string typed;
    double amount;
    std::string shown;
  } cases[] = {{euroBank, "1.234,56", 1234.56, "E1.234,56"}, {bank_, "1,234.56", 1234.56, "1,234.56"}};
  for (const auto& c : cases) {
    Focus();
    ASSERT_EQ(EditField(), kSpendAccountField);
    TypeAndTab(Number(c.account));
    EXPECT_EQ(ShownSpendMoneyPayment().bankAccount, c.account);
    ASSERT_NE(w->BeginEditField(kSpendAmountField), 0);
    TypeAndTab(c.typed);
    EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().chequeAmount, c.amount) << c.typed;
    EXPECT_EQ(std::string(w->ShownText(kSpendAmountField).c_str()), c.shown);
    EXPECT_EQ(std::string(w->ShownText(22).c_str()), c.shown) << "left to allocate";
    ASSERT_TRUE(w->EditCommand()) << "erase";
  }
  FlushCurrencyCache();
}

struct ElectronicChoiceCase {
  bool serviceOn;       // the online service's preference
  bool clearingLinked;  // the clearing account is set up
  std::int16_t payee;   // card kind, 0 for none
  bool grouped;         // the choice is taken
  bool settingsOffered;
};

// The radio grouping a payment with the electronic payments takes it only
// with the online service on (else its settings are offered), a clearing
// account and a payee that may be paid so; the account shown is then the
// clearing account, and Pay from Account brings the bank back.
TEST_F(SpendMoneyWindowTest, TheElectronicChoiceNeedsTheServiceTheClearingAccountAndAFitPayee) {
  constexpr std::int16_t kOnlineServicePreference = 958;
  constexpr std::int16_t kOfferSettingsAlert = 998;
  constexpr std::int32_t kClearingRole = 3;
  const ElectronicChoiceCase cases[] = {
      {false, true, 0, false, true},
      {true, false, 0, false, false},
      {true, true, card::kCustomer, false, false},
      {true, true, 0, true, false},
      {true, true, card::kVendor, true, false},
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t clearing = Make(2, 2150, false);
  EndUpdate();
  for (const ElectronicChoiceCase& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kOnlineServicePreference, c.serviceOn ? 1 : 0);
    SetCompanyLinkedAccount(kClearingRole, c.clearingLinked ? clearing : 0);
    std::int32_t payee = 0;
    if (c.payee != 0) NewRecord(kRecordTypeCard, c.payee, &payee);
    EndUpdate();
    SpendMoneyWindow* w = Open();
    ASSERT_NE(w, nullptr);
    ShownSpendMoneyPayment().card = payee;
    Alerts().clear();
    ClickButton(75);
    ProgramFailureFlag = 0;
    const bool offered = std::find(Alerts().begin(), Alerts().end(), kOfferSettingsAlert) != Alerts().end();
    EXPECT_EQ(offered, c.settingsOffered) << c.serviceOn << c.clearingLinked << c.payee;
    EXPECT_EQ(ShownSpendMoneyPayment().payFromAccount, !c.grouped) << c.serviceOn << c.clearingLinked << c.payee;
    EXPECT_EQ(Alerts().empty(), c.grouped) << "a refusal says why";
    Focus();
    EXPECT_EQ(std::string(w->ShownText(kSpendAccountField).c_str()), Number(c.grouped ? clearing : bank_));
    ClickButton(76);
    EXPECT_TRUE(ShownSpendMoneyPayment().payFromAccount);
    EXPECT_EQ(ShownSpendMoneyPayment().lines[0].account, bank_);
    ShownSpendMoneyPayment().card = 0;
    ASSERT_TRUE(Open()->EditCommand()) << "erase";
  }
}

// The check's face: the amount in words while line 0 is a check, the
// company's name, and the payee's remittance choice.
TEST_F(SpendMoneyWindowTest, TheCheckFaceShowsTheAmountInWordsTheCompanyAndTheRemittance) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t vendor = 0;
  NewRecord(kRecordTypeCard, card::kVendor, &vendor);
  SpendMoney_StoreCardRemittance(vendor, 2);
  EndUpdate();
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("", "6/3/2025", 1250.5, "Rent");
  EXPECT_EQ(std::string(w->ShownText(115).c_str()), "One Thousand Two Hundred Fifty and 50/100 Dollars");
  EXPECT_EQ(std::string(w->ShownText(116).c_str()), std::string(GetCompanyName().c_str()));
  w->ChooseCard(vendor);
  EXPECT_EQ(std::string(w->ShownText(121).c_str()), std::string(GetIndString(1728, 3).c_str()));
  ShownSpendMoneyPayment().cheque = false;
  EXPECT_EQ(std::string(w->ShownText(115).c_str()), "") << "only a check has its amount in words";
  ASSERT_TRUE(w->EditCommand()) << "erase";
}

// One of the longest amounts in words a check has (from 100,000 amounts are
// written in figures) fits its field on one line, as the window draws it.
TEST_F(SpendMoneyWindowTest, ALongAmountInWordsFitsItsField) {
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("", "6/3/2025", 77777.77, "Equipment");
  const std::string words = w->ShownText(115).c_str();
  ASSERT_EQ(words, "Seventy-Seven Thousand Seven Hundred Seventy-Seven and 77/100 Dollars");
  const std::int32_t n = CurrentWindow;
  SelectWindowPort(n);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  ASSERT_NE(dc, nullptr);
  const gdi::RECT field = GetFieldRectById(115, n);
  gdi::RECT needed = field;
  gdi::DrawText(dc, words.c_str(), -1, &needed, gdi::DT_CALCRECT | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  if (release) ReleasePortDC(dc);
  EXPECT_LE(needed.right - needed.left, field.right - field.left);
  ASSERT_TRUE(w->EditCommand()) << "erase";
}

// The rows inside a field that hold ink, as runs of rows (first, last).
std::vector<std::pair<int, int>> InkBands(std::int32_t n, std::int32_t fieldId) {
  const win::RECT field = GetFieldRectById(fieldId, n);
  std::vector<std::pair<int, int>> bands;
  for (int y = field.top + 1; y < field.bottom - 1; ++y) {
    bool ink = false;
    for (int x = field.left + 2; x < field.right - 2 && !ink; ++x) {
      ink = (win::headless::GetWindowPixel(AppWindows[n].hwnd, {x, y}) & 0xFF) < 0x80;
    }
    if (!ink) continue;
    if (!bands.empty() && bands.back().second == y - 1) {
      bands.back().second = y;
    } else {
      bands.emplace_back(y, y);
    }
  }
  return bands;
}

// The pay-to block typed line by line and left shows its three lines from
// its top down: the first on the block's first line, each a line below it.
TEST_F(SpendMoneyWindowTest, ThePayToBlockShowsItsLinesFromItsTop) {
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab(Number(bank_));
  TypeAndTab("");  // card
  ASSERT_EQ(EditField(), kSpendAddressField);
  for (const char* line : {"Maria Alvarez", "42 Birch Lane"}) {
    win::headless::TypeText(line);
    win::headless::PressKey(win::VK_RETURN);
  }
  win::headless::TypeText("Harrisburg, PA 17101");
  win::headless::PressKey(win::VK_TAB);
  Settle();
  ASSERT_EQ(ShownSpendMoneyPayment().address, "Maria Alvarez\r\n42 Birch Lane\r\nHarrisburg, PA 17101");
  TypeAndTab(EditText());  // number
  TypeAndTab("6/3/2025");
  TypeAndTab(Money(125.5));
  const std::int32_t n = FindWindowSlot(kSpendMoneyWindowKind);
  win::UpdateWindow(AppWindows[n].hwnd);
  const win::RECT field = GetFieldRectById(kSpendAddressField, n);
  const std::vector<std::pair<int, int>> bands = InkBands(n, kSpendAddressField);
  ASSERT_EQ(bands.size(), 3u) << "one band of ink a line";
  const int line = bands[1].first - bands[0].first;
  EXPECT_LT(bands[0].first - field.top, line) << "the first line stands at the top";
  EXPECT_NEAR(bands[2].first - bands[1].first, line, 1) << "the lines stand a line apart";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath("spend_money_pay_to_block.png").c_str()));
  ASSERT_TRUE(w->EditCommand()) << "erase";
}

// The zoom arrow beside the paying account opens Find Transactions on the
// account paying, the one typed last.
TEST_F(SpendMoneyWindowTest, ThePayingAccountsZoomArrowOpensItsTransactions) {
  Searched().clear();
  constexpr std::int32_t kAccountZoom = 108;
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::int32_t first = ShownSpendMoneyPayment().lines[0].account;
  const std::int32_t other = first == bank_ ? savings_ : bank_;
  FindCriteria.requestedType = kFindCard;
  w->OnFieldHit(FindFieldIndexById(kAccountZoom, CurrentWindow));
  Settle();
  Focus();
  ASSERT_NE(w->BeginEditField(kSpendAccountField), 0);
  TypeAndTab(Number(other));
  w->OnFieldHit(FindFieldIndexById(kAccountZoom, CurrentWindow));
  Settle();
  EXPECT_EQ(Searched(), (std::vector<std::int32_t>{first, other}));
  EXPECT_EQ(FindCriteria.requestedType, kFindAccount);
}

// The payables or receivables account on a row asks first; Cancel leaves
// the row as it was.
TEST_F(SpendMoneyWindowTest, ARowOnThePayablesOrReceivablesAccountAsksFirst) {
  constexpr std::int32_t kReceivablesRole = 6;
  constexpr std::int32_t kPayablesRole = 12;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t receivables = Make(0, 1200, false);
  const std::int32_t payables = Make(1, 2200, false);
  SetCompanyLinkedAccount(kReceivablesRole, receivables);
  SetCompanyLinkedAccount(kPayablesRole, payables);
  EndUpdate();
  static std::int16_t answer = 1;
  const struct {
    std::int32_t account;
    std::int16_t answer;  // 1 OK, 2 Cancel
    bool asked;
    bool taken;
  } cases[] = {{expense_, 2, false, true}, {payables, 2, true, false}, {payables, 1, true, true},
               {receivables, 2, true, false}};
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("", "6/3/2025", 10, "");
  for (const auto& c : cases) {
    answer = c.answer;
    Alerts().clear();
    SetAlertResponder([](std::int16_t id) {
      Alerts().push_back(id);
      return answer;
    });
    Focus();
    ASSERT_TRUE(w->EditCell(1, kSpendColumnAccount));
    TypeAndTab(Number(c.account));
    SetAlertResponder(RecordAlert);
    ProgramFailureFlag = 0;
    EXPECT_EQ(!Alerts().empty(), c.asked) << Number(c.account);
    EXPECT_EQ(ShownSpendMoneyPayment().lines[1].account == c.account, c.taken) << Number(c.account);
    Focus();
    ASSERT_TRUE(w->EditCell(1, kSpendColumnAccount));
    TypeAndTab("");
  }
  ASSERT_TRUE(w->EditCommand()) << "erase";
}

// An unchangeable payment takes a new remittance choice without being
// posted again: the payment and its card keep it.
TEST_F(SpendMoneyWindowTest, AnUnchangeablePaymentTakesANewRemittanceChoiceInPlace) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t vendor = 0;
  NewRecord(kRecordTypeCard, card::kVendor, &vendor);
  EndUpdate();
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("", "6/5/2025", 60, "Stamps");
  TypeRows({{expense_, 60}});
  Focus();
  w->ChooseCard(vendor);
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  const std::int32_t first = FirstLines()[0];
  SetFlag(kPrefTransactionsChangeable, 0);
  ASSERT_NE(Open(first), nullptr);
  ASSERT_EQ(ShownSpendMoneyPayment().entryState, 3);
  EXPECT_EQ(ShownSpendMoneyPayment().remittanceChoice, 0);
  ShownSpendMoneyPayment().remittanceChoice = 3;
  ClickButton(40);
  EXPECT_EQ(FirstLines(), std::vector<std::int32_t>{first}) << "nothing posted again";
  EXPECT_EQ(SpendMoney_CardRemittance(vendor), 3);
  SpendMoneyPayment stored;
  ASSERT_TRUE(SpendMoney_Load(&stored, first));
  EXPECT_EQ(stored.remittanceChoice, 3);
  SpendMoney_FreePayment(&stored);
}

// While categories are tracked the payment takes a category typed by name;
// every line is recorded under it, and the payment opened again shows it.
TEST_F(SpendMoneyWindowTest, ThePaymentIsRecordedUnderItsCategory) {
  SetFlag(kPrefCategoryTracking, 1);
  CategoryObject retail;
  CategoryObject_Construct(retail, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(retail, "Retail"));
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("", "6/3/2025", 45, "Shelves");
  TypeRows({{expense_, 45}});
  Focus();
  ASSERT_NE(w->BeginEditField(997), 0);
  TypeAndTab("retail");
  EXPECT_EQ(ShownSpendMoneyPayment().category, retail.categoryId);
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  std::map<std::int32_t, double> allocated;  // account: debit less credit under the category
  std::uint8_t key[4];
  std::memcpy(key, &retail.categoryId, 4);
  std::int32_t previous = 0;
  for (std::int32_t id = FindRecordId(kRecordTypeAllocation, allocation::kIndexTarget, key, 4, kRelationEqual);
       id != 0 && id != previous;
       id = NextMatchingRecordId(kRecordTypeAllocation, allocation::kIndexTarget, key, 4, kRelationEqual)) {
    previous = id;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
    ASSERT_NE(r, nullptr);
    const double amount = GetField<double>(r, allocation::kAmount);
    const bool credit = (GetField<std::uint32_t>(r, allocation::kFlags) & allocation::kCredit) != 0;
    allocated[GetField<std::int32_t>(r, allocation::kAccount)] += credit ? -amount : amount;
    ReleaseRecord(kRecordTypeAllocation, id);
  }
  EXPECT_EQ(allocated, (std::map<std::int32_t, double>{{bank_, -45}, {expense_, 45}}));
  ASSERT_NE(Open(FirstLines()[0]), nullptr);
  EXPECT_EQ(ShownSpendMoneyPayment().category, retail.categoryId) << "shown with its category";
}

// A template saved from a payment with a category keeps that category
// and gives it back to the payment made from it, even with a sale
// template of another category under the same record id; edited, the
// template takes the category it is saved with.
TEST_F(SpendMoneyWindowTest, ATemplateKeepsAndGivesBackItsOwnCategory) {
  SetFlag(kPrefCategoryTracking, 1);
  CategoryObject retail;
  CategoryObject online;
  CategoryObject_Construct(retail, 0);
  CategoryObject_Construct(online, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(retail, "Retail"));
  ASSERT_TRUE(CategoryObject_CreateNamed(online, "Online"));
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("", "6/3/2025", 45, "Shelves");
  TypeRows({{expense_, 45}});
  Focus();
  ASSERT_NE(w->BeginEditField(997), 0);
  TypeAndTab("retail");
  ClickButton(kSpendSaveRecurringButton);
  CurrentWindow = FindWindowSlot(kSaveRecurringKind);
  auto* save = dynamic_cast<SaveRecurringWindow*>(GetKindController(kSaveRecurringKind));
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->Save());
  Settle();
  const std::int32_t templateId = FirstRecordId(kRecurringTemplateType, 3);
  ASSERT_NE(templateId, 0);
  EXPECT_EQ(StoredCategoryOfRecord({kCategoryRefType8, templateId}), retail.categoryId);

  ASSERT_TRUE(BeginUpdate());
  std::int32_t saleId = 0;
  while (saleId < templateId) NewRecord(stpl::kRecordType, stpl::kSaleKind, &saleId);
  std::uint8_t* sale = UseRecordAtLeast(stpl::kRecordType, saleId, stpl::kSize);
  ASSERT_NE(sale, nullptr);
  PutField<std::int32_t>(sale, stpl::kCategory, online.categoryId);
  ReleaseRecord(stpl::kRecordType, saleId);
  EndUpdate();
  ASSERT_EQ(saleId, templateId) << "a sale template under the same id";

  Focus();
  w->Cancel();
  Settle();
  SetRecurringUseFlag(kSpendMoneyWindowKind, true);
  w = Open(-templateId);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(ShownSpendMoneyPayment().entryState, 1);
  EXPECT_EQ(ShownSpendMoneyPayment().category, retail.categoryId);
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, CurrentWindow), retail.categoryId);
  w->Cancel();
  Settle();

  SetRecurringUseFlag(kSpendMoneyWindowKind, false);
  w = Open(-templateId);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->BeginEditField(997), 0);
  TypeAndTab("online");
  ClickButton(20);
  EXPECT_LT(FindWindowSlot(kSpendMoneyWindowKind), 0) << "the edited template closes the window";
  EXPECT_EQ(StoredCategoryOfRecord({kCategoryRefType8, templateId}), online.categoryId);
}

// A typed check number the account has used already is pointed out (with
// the warning on) and the check is still recorded; a changeable payment
// with a reconciled line says so when it is opened.
TEST_F(SpendMoneyWindowTest, AUsedCheckNumberAndAReconciledLineAreSaid) {
  constexpr std::int16_t kWarnDuplicateNumbersPreference = 750;
  constexpr std::int16_t kReconciledAlert = 323;
  SetFlag(kWarnDuplicateNumbersPreference, 1);
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const struct {
    const char* number;
    bool warned;
  } cases[] = {{"2001", false}, {"2001", true}, {"2002", false}};
  std::size_t recorded = 0;
  for (const auto& c : cases) {
    Focus();
    TypeHeader(c.number, "6/4/2025", 15, "Postage");
    TypeRows({{expense_, 15}});
    Alerts().clear();
    ClickButton(10);
    EXPECT_EQ(!Alerts().empty(), c.warned) << c.number;
    EXPECT_EQ(FirstLines().size(), ++recorded) << c.number;
  }
  const std::int32_t first = FirstLines()[0];
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize);
  ASSERT_NE(r, nullptr);
  PutField<std::int16_t>(r, journal::kReconciliation, 2);
  ReleaseRecord(kRecordTypeJournal, first);
  EndUpdate();
  Alerts().clear();
  ASSERT_NE(Open(first), nullptr);
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 2);
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{kReconciledAlert});
}

TEST_F(SpendMoneyWindowTest, ARecordedPaymentIsChangedThenDeleted) {
  ASSERT_NE(Open(), nullptr);
  TypeHeader("2001", "6/4/2025", 80, "Cleaning");
  TypeRows({{expense_, 80}});
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  SpendMoneyWindow* w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 2);
  EXPECT_EQ(ShownSpendMoneyPayment().chequeNumber, "2001");
  EXPECT_EQ(ShownSpendMoneyPayment().memo, "Cleaning");
  EXPECT_EQ(std::string(w->ShownText(4001).c_str()), Number(expense_)) << "the first row is the allocation, not the check line";
  ASSERT_TRUE(w->EditCell(1, kSpendColumnAccount));
  TypeAndTab(Number(office_));
  ClickButton(30);
  ASSERT_EQ(FirstLines().size(), 1u) << "the change replaced the payment";
  std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted[expense_], 0);
  EXPECT_DOUBLE_EQ(posted[office_], 80);
  EXPECT_EQ(Reference(FirstLines()[0]), "2001");
  w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->EditCommand());
  EXPECT_TRUE(FirstLines().empty());
  EXPECT_DOUBLE_EQ(Field<double>(bank_, account::kBalance), 0);
}

TEST_F(SpendMoneyWindowTest, AnUnchangeablePaymentIsReversedSideForSide) {
  ASSERT_NE(Open(), nullptr);
  TypeHeader("", "6/5/2025", 60, "Stamps");
  TypeRows({{expense_, 45}, {office_, 15}});
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  SetFlag(kPrefTransactionsChangeable, 0);
  SpendMoneyWindow* w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 3);
  ASSERT_TRUE(w->EditCommand());
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 4);
  ClickButton(50);
  EXPECT_EQ(FirstLines().size(), 2u);
  for (const auto& [account, sum] : PostedByAccount()) EXPECT_NEAR(sum, 0, 1e-9) << account;
}

// Random payments typed in: every account's posted total is what a model
// of the postings gives, the bank credited the check amount and each row's
// account debited its amount, all in whole cents.
TEST_F(SpendMoneyWindowTest, RandomPaymentsPostAsTheModelSays) {
  std::mt19937 random(52);
  const std::int32_t allocation[] = {expense_, office_, income_};
  std::map<std::int32_t, long> modelCents;
  ASSERT_NE(Open(), nullptr);
  for (int payment = 0; payment < 8; ++payment) {
    const int rows = 1 + static_cast<int>(random() % 3);
    std::vector<std::pair<std::int32_t, double>> typed;
    long total = 0;
    for (int r = 0; r < rows; ++r) {
      const long cents = 1 + static_cast<long>(random() % 50000);
      const std::int32_t account = allocation[random() % 3];
      typed.emplace_back(account, cents / 100.0);
      modelCents[account] += cents;
      total += cents;
    }
    modelCents[bank_] -= total;
    TypeHeader("", "6/6/2025", total / 100.0, "");
    TypeRows(typed);
    ClickButton(10);
    ASSERT_TRUE(Alerts().empty()) << payment;
  }
  EXPECT_EQ(FirstLines().size(), 8u);
  for (const auto& [account, sum] : PostedByAccount()) {
    EXPECT_EQ(std::lround(sum * 100), modelCents[account]) << account;
  }
}

// Save as Recurring is offered once the payment changes; a template used
// comes back as a new check that records and steps the schedule on;
// opened to be edited, the same template takes the changed amount back and
// nothing is posted.
TEST_F(SpendMoneyWindowTest, ARecurringPaymentIsUsedAndEdited) {
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const auto enabled = [](std::int32_t id) {
    return win::IsWindowEnabled(FindChildWindowById(id, FindWindowSlot(kSpendMoneyWindowKind))) != 0;
  };
  EXPECT_TRUE(enabled(kSpendUseRecurringButton));
  EXPECT_FALSE(enabled(kSpendSaveRecurringButton)) << "nothing to save yet";
  TypeHeader("", "12/1/25", 300, "Parking space");
  TypeRows({{office_, 300}});
  EXPECT_FALSE(enabled(kSpendUseRecurringButton));
  EXPECT_TRUE(enabled(kSpendSaveRecurringButton));
  TransactionLine* lines = SpendMoney_CopyForRecurring(ShownSpendMoneyPayment());
  RecurringSchedule schedule = NewRecurringSchedule(kSpendMoneyWindowKind, "Parking space", Day(2025, 12, 1));
  const std::int32_t templateId = SaveRecurringFromWindow(schedule, lines, "Parking space");
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  ASSERT_NE(templateId, 0);
  w->Cancel();
  Settle();
  ASSERT_TRUE(FirstLines().empty());

  SetRecurringUseFlag(kSpendMoneyWindowKind, true);
  w = Open(-templateId);
  ASSERT_EQ(ShownSpendMoneyPayment().entryState, 1);
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().chequeAmount, 300);
  ClickButton(20);
  ASSERT_EQ(FirstLines().size(), 1u) << "recorded from the template";
  RecurringSchedule stepped;
  ASSERT_TRUE(LoadRecurringSchedule(templateId, &stepped));
  EXPECT_EQ(stepped.nextDate, Day(2026, 1, 1));

  SetRecurringUseFlag(kSpendMoneyWindowKind, false);
  w = Open(-templateId);
  ASSERT_EQ(ShownSpendMoneyPayment().entryState, 1);
  ASSERT_NE(w->BeginEditField(kSpendAmountField), 0);
  TypeAndTab("325");
  ClickButton(20);
  EXPECT_LT(FindWindowSlot(kSpendMoneyWindowKind), 0) << "the edited template closes the window";
  EXPECT_EQ(FirstLines().size(), 1u) << "nothing more is posted";
  SpendMoneyPayment copy;
  ASSERT_TRUE(SpendMoney_LoadTemplate(&copy, templateId, Day(2026, 1, 1)));
  EXPECT_DOUBLE_EQ(copy.chequeAmount, 325);
  EXPECT_DOUBLE_EQ(copy.lines[1].debit, 325);
  SpendMoney_FreePayment(&copy);
}

// A payment made from a template and changed before it is recorded
// changes the template too only when the template is marked to keep such
// changes.
TEST_F(SpendMoneyWindowTest, ATemplateKeepsThePaymentsChangesOnlyWhenMarkedTo) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    SpendMoneyWindow* w = Open();
    ASSERT_NE(w, nullptr);
    TypeHeader("", "12/1/25", 300, "Parking space");
    TypeRows({{office_, 300}});
    TransactionLine* lines = SpendMoney_CopyForRecurring(ShownSpendMoneyPayment());
    RecurringSchedule schedule = NewRecurringSchedule(kSpendMoneyWindowKind, "Parking space", Day(2025, 12, 1));
    schedule.furtherOption = keep;
    const std::int32_t templateId = SaveRecurringFromWindow(schedule, lines, "Parking space");
    TransactionHeader* noHeader = nullptr;
    FreeTransaction(&noHeader, &lines);
    ASSERT_NE(templateId, 0);
    w->Cancel();
    Settle();
    SetRecurringUseFlag(kSpendMoneyWindowKind, true);
    w = Open(-templateId);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->BeginEditField(kSpendAmountField), 0);
    TypeAndTab("325");
    ClickButton(20);
    SpendMoneyPayment stored;
    ASSERT_TRUE(SpendMoney_LoadTemplate(&stored, templateId, Day(2026, 1, 1)));
    EXPECT_DOUBLE_EQ(stored.chequeAmount, keep ? 325 : 300);
    SpendMoney_FreePayment(&stored);
    RecurringSchedule stepped;
    ASSERT_TRUE(LoadRecurringSchedule(templateId, &stepped));
    EXPECT_EQ(stepped.nextDate, Day(2026, 1, 1)) << "the use is entered either way";
    Focus();
    w->Cancel();
    Settle();
  }
}

// Escape on a new payment, and on one made from a recurring template: an
// unchanged window closes (the template's gives way to a blank payment)
// without a word; a changed one asks first, and Cancel keeps what was typed.
TEST_F(SpendMoneyWindowTest, EscapeAsksBeforeTypedInputIsLost) {
  SpendMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("", "12/1/25", 300, "Parking space");
  TypeRows({{office_, 300}});
  TransactionLine* lines = SpendMoney_CopyForRecurring(ShownSpendMoneyPayment());
  RecurringSchedule schedule = NewRecurringSchedule(kSpendMoneyWindowKind, "Parking space", Day(2025, 12, 1));
  const std::int32_t templateId = SaveRecurringFromWindow(schedule, lines, "Parking space");
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  ASSERT_NE(templateId, 0);
  ASSERT_TRUE(w->EditCommand()) << "erase";
  w->Cancel();
  Settle();
  static std::int16_t answer = 1;
  const struct {
    std::int32_t state;
    bool changed;
    std::int16_t answer;  // 1 OK, 2 Cancel
    bool asked;
    bool stays;
    double amountAfter;  // the amount shown when the window stays
  } cases[] = {{0, false, 1, false, false, 0},  {0, true, 2, true, true, 45},   {0, true, 1, true, false, 0},
               {1, false, 1, false, true, 0},   {1, true, 2, true, true, 45},   {1, true, 1, true, true, 0}};
  for (const auto& c : cases) {
    const std::string label = std::to_string(c.state) + (c.changed ? " changed " : " ") + std::to_string(c.answer);
    if (c.state == 1) SetRecurringUseFlag(kSpendMoneyWindowKind, true);
    w = Open(c.state == 1 ? -templateId : 0);
    ASSERT_NE(w, nullptr) << label;
    ASSERT_EQ(ShownSpendMoneyPayment().entryState, c.state) << label;
    if (c.changed) {
      ASSERT_NE(w->BeginEditField(kSpendAmountField), 0) << label;
      TypeAndTab(Money(45));
    }
    answer = c.answer;
    Alerts().clear();
    SetAlertResponder([](std::int16_t id) {
      Alerts().push_back(id);
      return answer;
    });
    Focus();
    win::headless::PressKey(win::VK_ESCAPE);
    Settle();
    SetAlertResponder(RecordAlert);
    ProgramFailureFlag = 0;
    EXPECT_EQ(Alerts() == std::vector<std::int16_t>{kWindowConfirmAlert}, c.asked) << label;
    EXPECT_EQ(FindWindowSlot(kSpendMoneyWindowKind) >= 0, c.stays) << label;
    if (!c.stays) continue;
    EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().chequeAmount, c.amountAfter) << label;
    EXPECT_EQ(ShownSpendMoneyPayment().entryState, c.amountAfter == 0 ? 0 : c.state) << label;
    if (c.asked) EXPECT_NE(EditField(), 0) << label << ": a refused close leaves the window in edit";
    Alerts().clear();
    Focus();
    PostAppEvent(kCloseKindQueue, kSpendMoneyWindowKind);
    Settle();
    ASSERT_LT(FindWindowSlot(kSpendMoneyWindowKind), 0) << label;
  }
  EXPECT_TRUE(FirstLines().empty()) << "nothing is posted";
}

// Letters typed into the date are refused where the entry is committed:
// Tab and Record beep and keep the typed text in edit, nothing is recorded.
// Cancel, Escape and the close box still close the window, leaving the
// date as it was (a changed payment asks first, as ever).
TEST_F(SpendMoneyWindowTest, LettersInTheDateAreRefusedAndCancelEscapeAndCloseStillClose) {
  enum class Way { kCancelButton, kEscape, kCloseBox };
  for (const Way way : {Way::kCancelButton, Way::kEscape, Way::kCloseBox}) {
    SCOPED_TRACE(static_cast<int>(way));
    SpendMoneyWindow* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->BeginEditField(kSpendDateField), 0);
    const int beeps = win::headless::BeepCount();
    TypeAndTab("abc");
    EXPECT_EQ(EditField(), kSpendDateField) << "Tab stays on the refused date";
    EXPECT_EQ(EditText(), "abc");
    EXPECT_GT(win::headless::BeepCount(), beeps) << "the refusal is sounded";
    ClickButton(10);
    EXPECT_EQ(EditField(), kSpendDateField) << "Record stays on it too";
    EXPECT_TRUE(FirstLines().empty());
    ProgramFailureFlag = 0;
    SetAlertResponder([](std::int16_t id) {
      Alerts().push_back(id);
      return std::int16_t{1};
    });
    Focus();
    switch (way) {
      case Way::kCancelButton: ClickButton(13); break;
      case Way::kEscape: win::headless::PressKey(win::VK_ESCAPE); break;
      case Way::kCloseBox: CloseAppWindow(AppWindows[CurrentWindow].hwnd); break;  // as the box's WM_CLOSE does
    }
    Settle();
    SetAlertResponder(RecordAlert);
    ProgramFailureFlag = 0;
    EXPECT_LT(FindWindowSlot(kSpendMoneyWindowKind), 0) << "the window closed";
    EXPECT_TRUE(FirstLines().empty());
  }
}

// The paying account made a plain asset account while the window is open:
// the window checks its payment again and pays from the other bank account.
TEST_F(SpendMoneyWindowTest, APayingAccountThatIsNoLongerABankAccountGivesWayToAnother) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(ShownSpendMoneyPayment().bankAccount, bank_);
  constexpr std::int16_t kAssetType = 0;
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Account_ChangeBankFlag(bank_, kAssetType), 1);
  EndUpdate();
  Settle();
  EXPECT_EQ(ShownSpendMoneyPayment().bankAccount, savings_);
  EXPECT_EQ(ShownSpendMoneyPayment().lines[0].account, savings_);
  EXPECT_GE(FindWindowSlot(kSpendMoneyWindowKind), 0);
}

// Spend Money with Pay Bills beside it.
void RegisterSpendAndPayBills() {
  RegisterSpendMoneyClass();
  RegisterPaymentWindowClasses();
}

// The answer given to the question whether a vendor's bills are paid
// instead: 1 Spend Money, 2 Pay Bills.
std::int16_t& PayBillsAnswer() {
  static std::int16_t answer = 1;
  return answer;
}
std::int16_t AnswerPayBills(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return alertId == 1401 ? PayBillsAnswer() : 1;
}

class SpendMoneyVendorTest : public BankWindowTest {
 protected:
  SpendMoneyVendorTest() : BankWindowTest(kSpendMoneyWindowKind, RegisterSpendAndPayBills) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    payables_ = Make(2, 2100, false);
    SetCompanyLinkedAccount(12, payables_);
    SetCompanyLinkedAccount(13, bank_);
    EndUpdate();
    vendor_ = tradetest::NewPaymentCard(1);
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, vendor_, card::kSize);
    PutField<std::int16_t>(r, card::kType, card::kVendor);
    PutFieldText(r, card::kName, "Harbor Supply", card::kCompanyNameLength);
    ReleaseRecord(kRecordTypeCard, vendor_);
    EndUpdate();
    SetAlertResponder(AnswerPayBills);
  }
  void TearDown() override {
    BankWindowTest::TearDown();
    SpendMoney_FreePayment(&ShownSpendMoneyPayment());
    PayBillsAnswer() = 1;
  }
  // The vendor chosen while the card field is edited, as its commit
  // chooses it; the edit is left open.
  void ChooseVendor() {
    auto* w = static_cast<SpendMoneyWindow*>(GetKindController(kSpendMoneyWindowKind));
    Focus();
    ASSERT_NE(w->BeginEditField(kSpendCardField), 0);
    w->ChooseCard(vendor_);
  }
  std::int32_t payables_ = 0;
  std::int32_t vendor_ = 0;
};

// A vendor without bills to pay brings its name and address and its name as
// the memo, and is not asked about. With a bill waiting the question comes:
// Spend Money keeps the payment here; Pay Bills hands its account, date,
// number, memo and amount on to Pay Bills for the vendor and lets Spend
// Money go, recording nothing.
TEST_F(SpendMoneyVendorTest, AVendorsBillsMayBePaidInPayBillsInstead) {
  ASSERT_NE(OpenWindow<SpendMoneyWindow>(0), nullptr);
  ASSERT_EQ(EditField(), kSpendAccountField);
  TypeAndTab(Number(bank_));
  ChooseVendor();
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(ShownSpendMoneyPayment().card, vendor_);
  EXPECT_EQ(ShownSpendMoneyPayment().address, Card_FormatNameAndAddress(1, vendor_).c_str());
  EXPECT_EQ(ShownSpendMoneyPayment().memo, Card_GetFullName(vendor_).c_str());
  Focus();
  static_cast<SpendMoneyWindow*>(GetKindController(kSpendMoneyWindowKind))->Cancel();
  Settle();
  tradetest::RecordDocument(1, vendor_, expense_, 80, Day(2025, 12, 1));
  for (const std::int16_t answer : {1, 2}) {
    PayBillsAnswer() = answer;
    Alerts().clear();
    ASSERT_NE(OpenWindow<SpendMoneyWindow>(0), nullptr);
    TypeAndTab(Number(bank_));
    TypeAndTab("");  // card
    TypeAndTab("");  // address
    TypeAndTab("501");
    TypeAndTab("12/20/2025");
    TypeAndTab(Money(80));
    TypeAndTab("Paid by hand");
    ChooseVendor();
    EXPECT_EQ(Alerts(), std::vector<std::int16_t>{1401}) << answer;
    EXPECT_EQ(ShownSpendMoneyPayment().card, vendor_);
    TypeAndTab("");  // the card field's edit ends
    if (answer == 1) {
      EXPECT_GE(FindWindowSlot(kSpendMoneyWindowKind), 0) << "the payment stays here";
      EXPECT_LT(FindWindowSlot(kPayBillsKind), 0);
      Focus();
      static_cast<SpendMoneyWindow*>(GetKindController(kSpendMoneyWindowKind))->Cancel();
      Settle();
      continue;
    }
    EXPECT_LT(FindWindowSlot(kSpendMoneyWindowKind), 0) << "Spend Money lets the payment go";
    ASSERT_GE(FindWindowSlot(kPayBillsKind), 0);
    const PaymentEntry& e = ShownPayment(1);
    EXPECT_EQ(e.card, vendor_);
    EXPECT_EQ(e.account, bank_);
    EXPECT_EQ(e.date, Day(2025, 12, 20));
    EXPECT_EQ(e.number, "501");
    EXPECT_DOUBLE_EQ(e.amount, 80);
  }
  EXPECT_TRUE(PostedByAccount().count(bank_) == 0) << "nothing is recorded";
}

// File > Print on Spend Money: a blank payment is refused; a typed one is
// recorded after the question (declining records nothing) and the check
// form of the recorded payment is handed to the printed forms.
bool BoxTicked(std::int32_t id) {
  win::HWND box = FindChildWindowById(id, CurrentWindow);
  return box != nullptr && win::SendMessage(box, win::BM_GETCHECK, 0, 0) != 0;
}

// The Already Printed box starts as the user's default says; a check
// recorded with it ticked is left out of the batch of checks, one recorded
// without it waits there. A recorded check that can no longer be changed
// takes a new mark in place, and a reversal shows no box.
TEST_F(SpendMoneyWindowTest, TheAlreadyPrintedBoxDecidesWhetherTheCheckWaitsInTheBatch) {
  constexpr std::int16_t kPrefPrintedDefault = 749;
  constexpr std::int32_t kBox = 92;
  const struct {
    std::int32_t preference;
    bool click;
    bool waits;
  } cases[] = {{0, false, true}, {0, true, false}, {1, false, false}, {1, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "preference " << c.preference << ", clicked " << c.click);
    SetFlag(kPrefPrintedDefault, c.preference);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(BoxTicked(kBox), c.preference != 0) << "the default";
    TypeHeader("", "6/5/2025", 25, "Postage");
    TypeRows({{expense_, 25}});
    if (c.click) ClickButton(kBox);
    EXPECT_EQ(BoxTicked(kBox), !c.waits);
    const std::vector<std::int32_t> before = FirstLines();
    ClickButton(10);
    const std::vector<std::int32_t> after = FirstLines();
    ASSERT_EQ(after.size(), before.size() + 1);
    const std::int32_t first = after.back();
    const std::vector<std::int32_t> waiting = ChecksWaiting(bank_);
    EXPECT_EQ(std::count(waiting.begin(), waiting.end(), first), c.waits ? 1 : 0);
    EXPECT_EQ(BoxTicked(kBox), c.preference != 0) << "the next payment takes the default again";
    PostCloseWindowsOfKind(kSpendMoneyWindowKind);
    Settle();
  }

  SetFlag(kPrefPrintedDefault, 0);
  const std::int32_t waitingCheck = ChecksWaiting(bank_).front();
  SetFlag(kPrefTransactionsChangeable, 0);
  ASSERT_NE(Open(waitingCheck), nullptr);
  ASSERT_EQ(ShownSpendMoneyPayment().entryState, 3);
  EXPECT_FALSE(BoxTicked(kBox));
  const std::size_t recorded = FirstLines().size();
  ClickButton(kBox);
  ClickButton(40);
  EXPECT_EQ(FirstLines().size(), recorded) << "nothing posted again";
  const std::vector<std::int32_t> waiting = ChecksWaiting(bank_);
  EXPECT_EQ(std::count(waiting.begin(), waiting.end(), waitingCheck), 0);

  SpendMoneyWindow* w = Open(waitingCheck);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(BoxTicked(kBox)) << "the mark stored in place";
  ASSERT_TRUE(w->EditCommand());
  ASSERT_EQ(ShownSpendMoneyPayment().entryState, 4);
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kBox, CurrentWindow)));
  EXPECT_FALSE(ShownSpendMoneyPayment().printed);
}

TEST_F(SpendMoneyWindowTest, FilePrintRecordsThePaymentAndPrintsItsCheck) {
  const HandedForms forms;
  ASSERT_NE(Open(), nullptr);
  static std::vector<std::string> shown;
  static std::int16_t answer = 1;
  SetAlertResponder([](std::int16_t) {
    shown.emplace_back(GetParamText(0).c_str());
    return answer;
  });
  DispatchKindTable19(kSpendMoneyWindowKind);
  EXPECT_EQ(shown, std::vector<std::string>{GetIndString(kSpendMoneyTexts, 80).c_str()});
  EXPECT_TRUE(HandedForms::Handed().empty());
  EXPECT_TRUE(FirstLines().empty());
  ProgramFailureFlag = 0;

  TypeHeader("", "6/4/2025", 40, "Stamps");
  TypeRows({{expense_, 40}});
  const std::string question = "This payment will be recorded before you print its check. Go on?";
  for (const std::int16_t given : {2, 1}) {
    answer = given;
    shown.clear();
    DispatchKindTable19(kSpendMoneyWindowKind);
    ProgramFailureFlag = 0;
    EXPECT_EQ(shown, std::vector<std::string>{question}) << given;
  }
  SetAlertResponder(RecordAlert);
  const std::vector<std::int32_t> firsts = FirstLines();
  ASSERT_EQ(firsts.size(), 1u) << "recorded once, after the question was answered yes";
  EXPECT_EQ(HandedForms::Handed(), (std::vector<HandedForms::Form>{{0, firsts[0]}}));
  EXPECT_EQ(ShownSpendMoneyPayment().entryState, 0) << "a blank payment follows";
}

}  // namespace
}  // namespace bankingtest
