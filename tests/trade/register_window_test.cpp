// The sales and purchases registers: each tab lists the side's documents of
// its status, narrowed by a card and by dates; paying the selected open
// document opens the payment window with that document paid in full after
// its discount, a credit is applied or refunded from the credits tab in the
// settlement window, a quote or order is converted in the sales or
// purchases window and recorded there, a sale's items are copied into a
// purchase order, and a button with nothing selected says what it needs.
#include "trade/register_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "banking/bank_window_fixture.h"
#include "core/number_format.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/account_checks.h"
#include "ledger/account_classification.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/list_refresh.h"
#include "objects/currency_cache.h"
#include "objects/lookup_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "objects/window_messages.h"
#include "trade/credit_settlement_window.h"
#include "trade/payment_fixture.h"
#include "trade/payment_window.h"
#include "trade/register_actions.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sale_templates.h"
#include "trade/sales_window.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"

namespace {

void RegisterWindows() {
  RegisterRecurringWindowProcedures();
  RegisterRegisterWindowClasses();
  RegisterPaymentWindowClasses();
  RegisterCreditSettlementWindowClasses();
  RegisterSalesWindowClasses();
}

class RegisterWindowTest : public bankingtest::BankWindowTest {
 protected:
  explicit RegisterWindowTest(std::int32_t side = 0)
      : BankWindowTest(kSalesRegisterKind + side, RegisterWindows), side_(side) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    Register_State(side_) = RegisterSideState{};
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t trade = Make(side_ == 0 ? 0 : 1, 1200, false);
    const std::int32_t discounts = Make(3, 4900, false);
    SetCompanyLinkedAccount(side_ == 0 ? 6 : 12, trade);
    SetCompanyLinkedAccount(side_ == 0 ? 7 : 13, bank_);
    SetCompanyLinkedAccount(side_ == 0 ? 10 : 17, discounts);
    EndUpdate();
    card_ = tradetest::NewPaymentCard(side_);
    TodayDayNumber = Day(2025, 6, 8);
  }
  void TearDown() override {
    Register_State(side_) = RegisterSideState{};
    ShownPayment(side_) = PaymentEntry{};
    CreditSettlement_Reset(&ShownSettlement(side_), side_);
    BankWindowTest::TearDown();
  }
  std::int32_t Document(double total, int day, double percent = 0, std::int16_t days = 0,
                        std::int32_t card = 0) const {
    return tradetest::RecordDocument(side_, card != 0 ? card : card_, side_ == 0 ? income_ : expense_, total,
                                     Day(2025, 6, day), percent, days);
  }
  // A quote or order of service lines of the amounts.
  std::int32_t Uninvoiced(std::int32_t stage, const std::vector<double>& amounts, int day = 4) const {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = side_;
    h.CardId = card_;
    h.Date = Day(2025, 6, day);
    h.SourceKind = 26 + side_;
    h.DocumentStage = stage;
    h.Uninvoiced = 1;
    h.TermsBalanceDueDays = 30;
    std::snprintf(h.DocumentNumber, sizeof h.DocumentNumber, "%s", SalePurchaseNumber_Next(side_).c_str());
    if (notTaxable_ == 0) {
      EXPECT_TRUE(BeginUpdate());
      notTaxable_ = CreateTaxCode("N-T", 4);
      EndUpdate();
    }
    h.TaxCodeId = notTaxable_;
    h.FreightTaxCodeId = notTaxable_;
    for (const double a : amounts) {
      SalePurchaseLine line;
      line.TaxCodeId = notTaxable_;
      line.AccountId = side_ == 0 ? income_ : expense_;
      line.Amount = side_ == 0 ? a : -a;
      h.Subtotal += line.Amount;
      d.lines.push_back(line);
    }
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }
  std::string Said() const { return GetParamText(0).c_str(); }

 public:
  // What the shared test bodies use.
  void Open(std::int32_t tab) {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    OpenWindow<RegisterWindow>(tab);
  }
  void Click(std::int32_t control) { ClickButton(control); }
  // A button of another open window.
  static void ClickIn(std::int32_t kind, std::int32_t control) {
    CurrentWindow = FindWindowSlot(kind);
    win::HWND button = FindChildWindowById(control, CurrentWindow);
    ASSERT_NE(button, nullptr) << control;
    ClickControl(button);
    Settle();
  }
  std::string SaidText() const { return Said(); }
  std::int32_t Stored(std::int32_t stage, const std::vector<double>& amounts) const { return Uninvoiced(stage, amounts, 8); }
  std::int32_t RecordedInvoice(double total) const { return Document(total, 2); }
  std::int32_t ClosedInvoice(double total) {
    const std::int32_t document = Document(total, 3);
    PayInFull(document);
    return document;
  }
  void RunPostedEvents() { Settle(); }
  static std::map<std::int32_t, long> JournalCents() { return Cents(); }

 protected:
  std::string Text(std::int16_t item) const { return GetIndString(Register_TextList(side_), item).c_str(); }
  // Each account's sum in cents over the journal, debits positive.
  static std::map<std::int32_t, long> Cents() {
    std::map<std::int32_t, long> sums;
    for (const auto& [account, amount] : PostedByAccount()) sums[account] = std::lround(amount * 100);
    return sums;
  }
  // Pays the document in full through the payment records.
  void PayInFull(std::int32_t document) {
    PaymentEntry e;
    PaymentEntry_New(&e, side_, bank_, Day(2025, 6, 8));
    PaymentEntry_SetCard(&e, card_);
    ASSERT_TRUE(PaymentEntry_PayOneDocument(&e, document));
    ASSERT_NE(Payments_Record(&e), 0);
  }

  std::int32_t side_;
  std::int32_t card_ = 0;
  mutable std::int32_t notTaxable_ = 0;
};

class PurchasesRegisterWindowTest : public RegisterWindowTest {
 protected:
  PurchasesRegisterWindowTest() : RegisterWindowTest(1) {}
};

TEST_F(RegisterWindowTest, EachTabListsTheDocumentsOfItsStatus) {
  const std::int32_t paid = Document(100, 1);
  Document(200, 2);
  Document(50, 3, 0, 0);
  PayInFull(paid);
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  struct Case {
    std::int32_t tab;
    std::int32_t rows;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 0}, Case{3, 2}, Case{5, 1}}) {
    ClickButton(kDocumentRegisterFirstTab + c.tab);
    EXPECT_EQ(window->RowCount(), c.rows) << "tab " << c.tab;
  }
  ClickButton(kDocumentRegisterFirstTab + 5);
  ASSERT_TRUE(window->SelectRow(0));
  EXPECT_EQ(window->SelectedRecord(), paid);
  ClickButton(kDocumentRegisterFirstTab + 0);
  EXPECT_EQ(std::string(window->CellText(kGridFirstCellId + 7).c_str()), "Closed") << "the first row, by number";
}

TEST_F(PurchasesRegisterWindowTest, PayingTheSelectedBillPaysItInFullAfterItsDiscount) {
  Document(120, 1);
  const std::int32_t bill = Document(300, 5, 2, 10);
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->RowCount(), 2);
  ASSERT_TRUE(window->SelectRow(1));
  ASSERT_EQ(window->SelectedRecord(), bill);
  ClickButton(kDocumentRegisterPay);
  const PaymentEntry& e = ShownPayment(1);
  EXPECT_EQ(e.card, card_);
  EXPECT_DOUBLE_EQ(e.amount, 294);
  EXPECT_DOUBLE_EQ(e.outOfBalance, 0);
  EXPECT_EQ(e.set.applied, (std::vector<double>{0, 294}));
  CurrentWindow = FindWindowSlot(kPayBillsKind);
  auto* payment = dynamic_cast<PaymentWindow*>(GetKindController(kPayBillsKind));
  ASSERT_NE(payment, nullptr);
  EXPECT_TRUE(payment->Record());
  EXPECT_DOUBLE_EQ(PaymentDocument_Read(bill).balance, 0);
  EXPECT_EQ(PaymentDocument_Read(bill).status, kStatusClosed);
}

TEST_F(RegisterWindowTest, ACreditIsAppliedOrRefundedFromTheCreditsTab) {
  SetFlag(742, 1);
  const std::int32_t invoice = Document(100, 1);
  const std::int32_t credit = Document(-40, 2);
  RegisterWindow* window = OpenWindow<RegisterWindow>(4);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->RowCount(), 1);
  ASSERT_TRUE(window->SelectRow(0));
  ClickButton(kDocumentRegisterApply);
  ASSERT_TRUE(IsKindOpen(kSettleCreditKind));
  const CreditSettlement& s = ShownSettlement(0);
  EXPECT_FALSE(s.refund);
  EXPECT_EQ(s.credit, credit);
  EXPECT_EQ(s.set.documents, (std::vector<std::int32_t>{invoice}));
  EXPECT_EQ(s.set.applied, (std::vector<double>{40}));
  EXPECT_DOUBLE_EQ(s.outOfBalance, 0);
  CurrentWindow = FindWindowSlot(kSettleCreditKind);
  auto* settle = dynamic_cast<CreditSettlementWindow*>(GetKindController(kSettleCreditKind));
  ASSERT_NE(settle, nullptr);
  EXPECT_EQ(std::string(settle->ShownText(kSettleOutOfBalanceField).c_str()), Money(0));
  EXPECT_TRUE(settle->Record());
  Settle();
  EXPECT_DOUBLE_EQ(PaymentDocument_Read(invoice).balance, 60);
  EXPECT_EQ(PaymentDocument_Read(credit).status, kStatusClosed);

  // A second credit refunded by check from the bank.
  const std::int32_t second = Document(-25, 3);
  const double bankBefore = PostedByAccount()[bank_];
  CurrentWindow = FindWindowSlot(kSalesRegisterKind);
  window->RefreshList(0);
  ASSERT_EQ(window->RowCount(), 1);
  ASSERT_TRUE(window->SelectRow(0));
  ClickButton(kDocumentRegisterRefund);
  ASSERT_TRUE(ShownSettlement(0).refund);
  EXPECT_EQ(ShownSettlement(0).credit, second);
  CurrentWindow = FindWindowSlot(kSettleCreditKind);
  settle = dynamic_cast<CreditSettlementWindow*>(GetKindController(kSettleCreditKind));
  ASSERT_NE(settle, nullptr);
  EXPECT_EQ(std::string(settle->ShownText(kRefundAmountField).c_str()), Money(25));
  EXPECT_TRUE(settle->Record());
  EXPECT_DOUBLE_EQ(PostedByAccount()[bank_] - bankBefore, -25);
  EXPECT_EQ(PaymentDocument_Read(second).status, kStatusClosed);
}


// A recorded application that took a finance charge shows its number, date
// and memo read-only, and recording it again writes nothing: the charge
// stays booked once. Figures in cents from random invoices, credits and
// charges: the invoice owes what was not applied, the receivables hold the
// invoice less the credit plus the charge, the charge account the charge.
TEST_F(RegisterWindowTest, ARecordedApplicationKeepsItsHeaderAndBooksItsFinanceChargeOnce) {
  SetFlag(742, 0);
  SetFlag(kPrefTransactionsChangeable, 1);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t charges = Make(3, 4800, false);
  SetCompanyLinkedAccount(11, charges);
  EndUpdate();
  const std::int32_t receivables = GetLinkedAccount(6, 0);
  std::mt19937 random(7914);
  long receivablesModel = 0, chargesModel = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const long owed = 5000 + static_cast<long>(random() % 50000);
    const long credit = 200 + static_cast<long>(random() % 4800);
    const long charge = 100 + static_cast<long>(random() % (credit - 100));
    const std::int32_t invoice = Document(owed / 100.0, 1 + round);
    const std::int32_t creditNote = Document(-credit / 100.0, 1 + round);
    receivablesModel += owed - credit + charge;
    chargesModel -= charge;
    Focus();
    RegisterWindow* window = OpenWindow<RegisterWindow>(4);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->SelectRow(0));
    ClickButton(kDocumentRegisterApply);
    ASSERT_TRUE(IsKindOpen(kSettleCreditKind));
    CurrentWindow = FindWindowSlot(kSettleCreditKind);
    auto* settle = dynamic_cast<CreditSettlementWindow*>(GetKindController(kSettleCreditKind));
    ASSERT_NE(settle, nullptr);
    ASSERT_NE(settle->BeginEditField(kSettleFinanceChargeField), 0);
    TypeAndTab(Money(charge / 100.0).c_str());
    const std::vector<std::int32_t>& listed = ShownSettlement(0).set.documents;
    const auto at = std::find(listed.begin(), listed.end(), invoice);
    ASSERT_NE(at, listed.end());
    CreditSettlement_SetApplied(&ShownSettlement(0), static_cast<std::int32_t>(at - listed.begin()),
                                (credit - charge) / 100.0);
    EXPECT_DOUBLE_EQ(ShownSettlement(0).outOfBalance, 0);
    CurrentWindow = FindWindowSlot(kSettleCreditKind);
    const std::vector<std::int32_t> before = FirstLines();
    ASSERT_TRUE(settle->Record());
    Settle();
    std::vector<std::int32_t> added = FirstLines();
    added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(before.size()));
    ASSERT_EQ(added.size(), 2u) << "the application and its finance charge";

    PostRegistryCommand(kSettleCreditKind, added[0]);
    Settle();
    CurrentWindow = FindWindowSlot(kSettleCreditKind);
    settle = dynamic_cast<CreditSettlementWindow*>(GetKindController(kSettleCreditKind));
    ASSERT_NE(settle, nullptr);
    ASSERT_EQ(ShownSettlement(0).mode, 2);
    for (const std::int32_t field : {kSettleNumberField, kSettleDateField, kSettleMemoField}) {
      const std::int32_t index = FindFieldIndexById(field, CurrentWindow);
      ASSERT_GE(index, 0);
      const bool enabled = (CurrentSlot()->fields[index].flags & kFieldEnabled) != 0;
      EXPECT_FALSE(enabled) << "field " << field;
      if (enabled && field == kSettleMemoField && settle->BeginEditField(field) != 0) TypeAndTab("Changed");
    }
    CurrentWindow = FindWindowSlot(kSettleCreditKind);
    ASSERT_TRUE(settle->Record());
    Settle();
    EXPECT_EQ(FirstLines().size(), before.size() + 2) << "nothing more is written";
    const std::map<std::int32_t, double> books = PostedByAccount();
    EXPECT_EQ(std::lround(books.at(receivables) * 100), receivablesModel);
    EXPECT_EQ(std::lround(books.at(charges) * 100), chargesModel);
    EXPECT_EQ(std::lround(PaymentDocument_Read(invoice).balance * 100), owed - (credit - charge));
    EXPECT_EQ(PaymentDocument_Read(creditNote).status, kStatusClosed);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }
}

// Escape in the settlement window: an untouched application closes without
// a word; a typed memo, or a refund (which opens with its check filled in),
// is asked about first, and Cancel keeps the window, the memo and the edit.
// Nothing is recorded either way.
TEST_F(RegisterWindowTest, EscapeInTheSettlementAsksBeforeTypedInputIsLost) {
  const std::int32_t invoice = Document(100, 1);
  const std::int32_t credit = Document(-40, 2);
  const std::size_t transactions = FirstLines().size();
  RegisterWindow* window = OpenWindow<RegisterWindow>(4);
  ASSERT_NE(window, nullptr);
  static std::int16_t answer = 1;
  const struct {
    bool refund;
    bool typed;           // a memo typed
    std::int16_t answer;  // 1 OK, 2 Cancel
    bool asked;
    bool stays;
  } cases[] = {{false, false, 1, false, false}, {false, true, 2, true, true}, {false, true, 1, true, false},
               {true, false, 2, true, true},    {true, false, 1, true, false}};
  for (const auto& c : cases) {
    const std::string label = std::string(c.refund ? "refund" : "apply") + (c.typed ? " typed " : " ") +
                              std::to_string(c.answer);
    Focus();
    window->RefreshList(0);
    ASSERT_TRUE(window->SelectRow(0)) << label;
    ClickButton(c.refund ? kDocumentRegisterRefund : kDocumentRegisterApply);
    ASSERT_TRUE(IsKindOpen(kSettleCreditKind)) << label;
    CurrentWindow = FindWindowSlot(kSettleCreditKind);
    auto* settle = dynamic_cast<CreditSettlementWindow*>(GetKindController(kSettleCreditKind));
    ASSERT_NE(settle, nullptr) << label;
    if (c.typed) {
      ASSERT_NE(settle->BeginEditField(c.refund ? kRefundMemoField : kSettleMemoField), 0) << label;
      win::headless::TypeText("Kept");
      win::headless::PressKey(win::VK_TAB);
      Settle();
    }
    answer = c.answer;
    bankingtest::Alerts().clear();
    SetAlertResponder([](std::int16_t id) {
      bankingtest::Alerts().push_back(id);
      return answer;
    });
    CurrentWindow = FindWindowSlot(kSettleCreditKind);
    win::headless::PressKey(win::VK_ESCAPE);
    Settle();
    SetAlertResponder(bankingtest::RecordAlert);
    ProgramFailureFlag = 0;
    EXPECT_EQ(bankingtest::Alerts() == std::vector<std::int16_t>{kWindowConfirmAlert}, c.asked) << label;
    const std::int32_t n = FindWindowSlot(kSettleCreditKind);
    EXPECT_EQ(n >= 0, c.stays) << label;
    if (!c.stays) continue;
    if (c.typed) EXPECT_EQ(ShownSettlement(0).memo, "Kept") << label;
    EXPECT_NE(AppWindows[n].editFieldId, 0) << label << ": the window is in edit";
    PostAppEvent(kCloseKindQueue, kSettleCreditKind);
    Settle();
    ASSERT_LT(FindWindowSlot(kSettleCreditKind), 0) << label;
  }
  EXPECT_EQ(FirstLines().size(), transactions) << "nothing is recorded";
  EXPECT_DOUBLE_EQ(PaymentDocument_Read(invoice).balance, 100);
  EXPECT_NE(PaymentDocument_Read(credit).status, kStatusClosed);
}


// A vendor debit in euros booked at 1.25 and refunded at 1.50: the refund
// goes into the euro account (never grouped with undeposited funds), the
// window shows the currency and the exchange difference, and the gain reaches
// the exchange account.
TEST_F(PurchasesRegisterWindowTest, AForeignVendorsDebitIsRefundedIntoItsCurrencysAccount) {
  RegisterCurrencyWindow();
  RegisterCurrencyHooks();
  SetFlag(kPrefMultiCurrency, 1);
  LoadLocalCurrencyId();
  tradetest::MakeCurrency("USD", 1);
  LoadLocalCurrencyId();
  const std::int32_t eur = tradetest::MakeCurrency("EUR", 1.25);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t gains = Make(4, 4950, false);
  const std::int32_t euroBank = Make(0, 1150, false);
  const std::int32_t euroPayables = Make(1, 2150, false);
  tradetest::KeepAccountIn(euroBank, eur, Make(0, 1190, false), true);
  tradetest::KeepAccountIn(euroPayables, eur, Make(1, 2190, false), false);
  SetCompanyLinkedAccount(kRoleExchange, gains);
  tradetest::LinkCurrencyRoles(eur, {{12, euroPayables}, {13, euroBank}});
  EndUpdate();
  tradetest::KeepCardIn(card_, eur);
  TransactionCurrency booked;
  booked.currency = eur;
  booked.rate = 1.25;
  const std::int32_t debit =
      tradetest::RecordDocument(1, card_, expense_, -40, Day(2025, 6, 2), 0, 0, false, booked);
  tradetest::SetCurrencyRate(eur, 1.5);
  RegisterWindow* window = OpenWindow<RegisterWindow>(4);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SelectRow(0));
  ClickButton(kDocumentRegisterRefund);
  ASSERT_TRUE(IsKindOpen(kSettleCreditKind + 1));
  const CreditSettlement& s = ShownSettlement(1);
  ASSERT_TRUE(s.refund);
  EXPECT_EQ(s.chosenAccount, euroBank);
  CurrentWindow = FindWindowSlot(kSettleCreditKind + 1);
  auto* settle = dynamic_cast<CreditSettlementWindow*>(GetKindController(kSettleCreditKind + 1));
  ASSERT_NE(settle, nullptr);
  win::HWND radio = FindChildWindowById(kRefundUndepositedRadio, CurrentWindow);
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(win::IsWindowVisible(radio), 0);
  EXPECT_EQ(std::string(settle->ShownText(kRefundCurrencyCodeField).c_str()), "Amounts in EUR");
  const std::int32_t caption = FindFieldIndexById(kRefundCurrencyCodeField, CurrentWindow);
  ASSERT_GE(caption, 0);
  EXPECT_EQ(AppWindows[CurrentWindow].fields[caption].flags & (kFieldFilled | kFieldFramed), 0u)
      << "the currency draws as plain text, not as a value box";
  EXPECT_EQ(std::string(settle->ShownText(kRefundExchangeField).c_str()), Money(10));
  // A new rate chosen through the currency button: the exchange difference
  // follows it into the recording.
  win::HWND button = FindChildWindowById(16391, CurrentWindow);
  ASSERT_NE(button, nullptr);
  EXPECT_NE(win::IsWindowVisible(button), 0);
  ConfirmRateInCurrencyWindow(kSettleCreditKind + 1, 16391, "1.75");
  EXPECT_DOUBLE_EQ(s.currency.rate, 1.75);
  EXPECT_EQ(std::string(settle->ShownText(kRefundExchangeField).c_str()), Money(20));
  EXPECT_TRUE(settle->Record());
  const std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted.at(euroBank), 40) << "euros";
  EXPECT_DOUBLE_EQ(posted.at(gains), -20) << "the gain in dollars";
  EXPECT_EQ(PaymentDocument_Read(debit).status, kStatusClosed);
  tradetest::ForgetCurrencies();
}

// The account a refund pays from is held while the settlement window is
// open: neither deleted nor given another bank flag; an application
// chooses no account.
TEST_F(RegisterWindowTest, TheAccountARefundPaysFromIsHeldWhileItsWindowIsOpen) {
  Document(-25, 3);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t savings = Make(0, 1180, false);
  EndUpdate();
  RegisterWindow* window = OpenWindow<RegisterWindow>(4);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SelectRow(0));
  ClickButton(kDocumentRegisterRefund);
  ASSERT_TRUE(IsKindOpen(kSettleCreditKind));
  ShownSettlement(0).chosenAccount = savings;
  EXPECT_EQ(Account_FindUse(savings, false), kUseSettleCreditAccount);
  EXPECT_FALSE(Account_CheckNotInUse(savings, "deleted", false));
  ProgramFailureFlag = 0;
  EXPECT_FALSE(Account_CheckBankFlagChange(savings));
  ProgramFailureFlag = 0;
  ShownSettlement(0).refund = false;
  EXPECT_EQ(Account_FindUse(savings, false), 0);
}

// The card filter and the dates narrow the rows; totals show when every
// row is in one currency and never on the first tab.
TEST_F(RegisterWindowTest, TheCardAndTheDatesNarrowTheRowsAndTheTotalsFollow) {
  const std::int32_t other = tradetest::NewPaymentCard(0);
  Document(100, 2);
  Document(250, 10);
  Document(40, 12, 0, 0, other);
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  struct Case {
    const char* what;
    std::int32_t tab, filter, card, from, to;
    std::int32_t rows;
    double total, due;
    std::int16_t empty;  // the message of an empty list
  };
  const Case cases[] = {
      {"every open invoice", 3, 0, 0, 0, 0, 3, 390, 390, 0},
      {"one customer, none chosen yet", 3, 1, 0, 0, 0, 0, 0, 0, 38},
      {"one customer", 3, 1, card_, 0, 0, 2, 350, 350, 0},
      {"from the 5th", 3, 0, 0, 5, 0, 2, 290, 290, 0},
      {"to the 10th", 3, 0, 0, 0, 10, 2, 350, 350, 0},
      {"the end before the start", 3, 0, 0, 11, 9, 0, 0, 0, 38},
      {"the first tab shows no totals", 0, 0, 0, 0, 0, 3, 0, 0, 0},
      {"no credits for the customer", 4, 1, card_, 0, 0, 0, 0, 0, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClickButton(kDocumentRegisterFirstTab + c.tab);
    window->ChooseFilter(c.filter);
    if (c.card != 0) window->SetCard(c.card);
    window->SetDates(c.from != 0 ? Day(2025, 6, c.from) : 0, c.to != 0 ? Day(2025, 6, c.to) : 0);
    EXPECT_EQ(window->RowCount(), c.rows);
    const RegisterSideState& s = Register_State(0);
    EXPECT_DOUBLE_EQ(s.totalAmount, c.total);
    EXPECT_DOUBLE_EQ(s.totalDue, c.due);
    EXPECT_EQ(std::string(window->FieldText(kDocumentRegisterEmptyField).c_str()), c.empty != 0 ? Text(c.empty) : "");
    window->ChooseFilter(0);
    window->SetDates(0, 0);
  }
}

// The filter pop-up, which has no edit of its own, stays drawn while it is
// the current field, in a focus frame just outside it, with no caret; Tab
// leaves it.
TEST_F(RegisterWindowTest, TheCurrentFilterKeepsItsTextInAFocusFrameOfItsOwn) {
  RegisterWindow* window = OpenWindow<RegisterWindow>(0);
  ASSERT_NE(window, nullptr);
  const std::int32_t n = FindWindowSlot(kSalesRegisterKind);
  const win::RECT field = GetFieldRectById(kDocumentRegisterFilterField, n);
  const auto pixel = [n](int x, int y) { return win::headless::GetWindowPixel(AppWindows[n].hwnd, {x, y}); };
  const std::uint32_t background = pixel(field.left - 6, (field.top + field.bottom) / 2);
  // The frame's dotted line 2 pixels left of the field.
  const auto framed = [&] {
    for (int y = field.top; y < field.bottom; ++y) {
      if (pixel(field.left - 2, y) != background) return true;
    }
    return false;
  };
  const auto textShown = [&] {
    int dark = 0;
    for (int x = field.left + 3; x < field.left + 60; ++x) {
      for (int y = field.top + 2; y < field.bottom - 2; ++y) dark += (pixel(x, y) & 0xFFFFFF) < 0x404040 ? 1 : 0;
    }
    return dark > 10;
  };
  EXPECT_FALSE(framed());
  EXPECT_TRUE(textShown());
  // The field's face, to compare with the current filter's: the same text,
  // with no second copy of it drawn by the edit beside the first.
  const auto face = [&] {
    std::vector<std::uint32_t> pixels;
    for (int y = field.top; y < field.bottom; ++y) {
      for (int x = field.left; x < field.right; ++x) pixels.push_back(pixel(x, y));
    }
    return pixels;
  };
  const std::vector<std::uint32_t> plain = face();
  // Reached from a date: neither the caret nor the date's checks come with it.
  ASSERT_TRUE(window->BeginEditField(kDocumentRegisterFromField));
  Settle();
  ASSERT_TRUE(win::headless::CaretShownIn(AppWindows[n].editHwnd)) << "a date shows its caret";
  ASSERT_TRUE(window->BeginEditField(kDocumentRegisterFilterField));
  Settle();
  EXPECT_TRUE(framed()) << "the current filter is framed";
  EXPECT_TRUE(textShown()) << "and keeps its text";
  EXPECT_TRUE(face() == plain) << "the current filter shows its text once, as it does when not current";
  EXPECT_FALSE(win::headless::CaretShownIn(AppWindows[n].editHwnd)) << "no caret in the filter";
  win::headless::PressKey(win::VK_TAB);
  Settle();
  EXPECT_EQ(EditField(), kDocumentRegisterFromField) << "Tab leaves the filter for the dates";
}

// A tab's button clicked keeps the keyboard and shows its focus: no field
// is edited, so no caret is left in the dates.
TEST_F(RegisterWindowTest, AClickedTabKeepsTheKeyboardAndShowsItsFocus) {
  Document(100, 2);
  RegisterWindow* window = OpenWindow<RegisterWindow>(0);
  ASSERT_NE(window, nullptr);
  const std::int32_t n = FindWindowSlot(kSalesRegisterKind);
  ASSERT_EQ(EditField(), kDocumentRegisterFromField) << "the window opens in the dates";
  for (const std::int32_t tab : {3, 3, 4, 0}) {
    SCOPED_TRACE(tab);
    win::HWND button = FindChildWindowById(kDocumentRegisterFirstTab + tab, n);
    ASSERT_NE(button, nullptr);
    win::RECT r{};
    win::GetWindowRect(button, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
    EXPECT_EQ(Register_State(0).tab, tab);
    EXPECT_EQ(AppWindows[n].editFieldId, 0);
    EXPECT_EQ(win::GetFocus(), button);
    EXPECT_EQ(AppWindows[n].focusHwnd, button);
    EXPECT_NE(win::SendMessage(button, win::BM_GETSTATE, 0, 0) & win::BST_FOCUS, 0);
  }
}

// The card's lookup arrow opens the customers' list only when the mouse
// button is let go over it.
TEST_F(RegisterWindowTest, TheCardArrowOpensTheListOnlyWhenLetGoOverIt) {
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  window->ChooseFilter(1);
  Settle();
  const std::int32_t n = FindWindowSlot(kSalesRegisterKind);
  const win::RECT arrow = GetFieldRectById(kDocumentRegisterCardArrow, n);
  win::POINT inside{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2};
  win::ClientToScreen(AppWindows[n].hwnd, &inside);
  const win::POINT outside{inside.x + 150, inside.y + 150};
  const auto listAsked = [&](const win::POINT& release) {
    ClearAppEventQueues();
    win::headless::InjectMouseMove(inside);
    win::headless::InjectMouseButton(win::VK_LBUTTON, true);
    win::headless::InjectMouseMove(release, 20);
    win::headless::InjectMouseButton(win::VK_LBUTTON, false, 40);
    win::headless::AdvanceClock(50);
    CurrentWindow = n;
    window->OnFieldHit(FindFieldIndexById(kDocumentRegisterCardArrow, n));
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0x0200, 0x020E, win::PM_REMOVE)) {
    }
    bool asked = false;
    for (std::int32_t i = 0; i < CountAppEvents(15); ++i) {
      const AppEvent e = GetAppEvent(15, i);
      asked = asked || (e.first == 203 && e.second == 16);
    }
    ClearAppEventQueues();
    return asked;
  };
  EXPECT_FALSE(listAsked(outside)) << "let go elsewhere";
  EXPECT_TRUE(listAsked(inside));
  EXPECT_EQ(AppWindows[n].editFieldId, kDocumentRegisterCardField);
}

// With several currencies the window is in the chosen card's currency, its
// totals in that currency's format, and in the local currency again once
// every card is listed or a local card is chosen.
TEST_F(RegisterWindowTest, WithSeveralCurrenciesTheWindowTakesTheChosenCardsCurrency) {
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  const std::int32_t foreign = tradetest::NewPaymentCard(0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t yen = 0;
  NewRecord(kRecordTypeCurrency, currency::kKind, &yen);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, yen, currency::kSize);
  PutField<std::int16_t>(r, currency::kDecimals, 0);
  ReleaseRecord(kRecordTypeCurrency, yen);
  r = UseRecordAtLeast(kRecordTypeCard, foreign, card::kSize);
  PutField<std::int32_t>(r, card::kCurrency, yen);
  ReleaseRecord(kRecordTypeCard, foreign);
  EndUpdate();
  Document(100, 2, 0, 0, foreign);
  Document(250, 3, 0, 0, foreign);
  Document(40, 4);
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  const auto shownIn = [] { return GetWindowCurrency(kSalesRegisterKind); };
  EXPECT_EQ(shownIn(), 0);
  EXPECT_TRUE(window->FieldText(kDocumentRegisterTotalField).IsEmpty()) << "every card: no totals";
  window->ChooseFilter(1);
  window->SetCard(foreign);
  EXPECT_EQ(shownIn(), yen);
  EXPECT_EQ(std::string(window->FieldText(kDocumentRegisterTotalField).c_str()),
            FormatValueByFormat(350, yen, 0).c_str());
  EXPECT_NE(std::string(window->FieldText(kDocumentRegisterTotalField).c_str()), FormatCurrency(350, 2, 1).c_str());
  window->SetCard(card_);
  EXPECT_EQ(shownIn(), 0) << "a card in the local currency";
  window->SetCard(foreign);
  window->ChooseFilter(0);
  EXPECT_EQ(shownIn(), 0) << "every card again";
  window = OpenWindow<RegisterWindow>(-foreign);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(shownIn(), yen) << "opened on the card's credits";
  SetPreferenceFlag(kPrefMultiCurrency, 0);
}

TEST_F(RegisterWindowTest, ACardTypedFiltersTheRowsAndANegatedCardOpensItsCredits) {
  const std::int32_t other = tradetest::NewPaymentCard(0);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, other, card::kSize);
  std::snprintf(reinterpret_cast<char*>(r + card::kName), 20, "%s", "Harbor Cafe");
  ReleaseRecord(kRecordTypeCard, other);
  EndUpdate();
  Document(100, 2);
  Document(-30, 3, 0, 0, other);
  Document(60, 4, 0, 0, other);
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  window->ChooseFilter(1);
  SetHandedLookupRecord(other);  // chosen from the customers' list the name opens
  TypeAndTab("Harbor Cafe");
  EXPECT_EQ(Register_State(0).card, other);
  EXPECT_EQ(window->RowCount(), 1);
  window->ChooseFilter(0);
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  window = OpenWindow<RegisterWindow>(-other);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Register_State(0).tab, 4);
  EXPECT_EQ(Register_State(0).card, other);
  EXPECT_EQ(window->RowCount(), 1);
  window = OpenWindow<RegisterWindow>(9);
  EXPECT_EQ(Register_State(0).tab, 0) << "a number beyond the tabs opens the first";
}

struct NothingSelectedCase {
  std::int32_t side, tab, control;
  std::int16_t item;
};

void ExpectEachSaysWhatItNeeds(RegisterWindowTest* test, std::int32_t side,
                               const std::vector<NothingSelectedCase>& cases) {
  for (const NothingSelectedCase& c : cases) {
    if (c.side != side) continue;
    SCOPED_TRACE(::testing::Message() << "tab " << c.tab << " button " << c.control);
    test->Open(c.tab);
    bankingtest::Alerts().clear();
    ParamText("", "", "", "");
    const std::int32_t windows = WindowCount;
    test->Click(c.control);
    EXPECT_EQ(bankingtest::Alerts().size(), 1u);
    EXPECT_EQ(test->SaidText(), GetIndString(Register_TextList(side), c.item).c_str());
    EXPECT_EQ(WindowCount, windows) << "nothing opens";
  }
}

const std::vector<NothingSelectedCase> kNothingSelected = {
    {0, 1, kDocumentRegisterConvert, 41},      {0, 2, kDocumentRegisterConvert, 42},      {0, 1, kDocumentRegisterToOrder, 43},
    {0, 1, kDocumentRegisterErase, 44},        {0, 4, kDocumentRegisterRefund, 45}, {0, 4, kDocumentRegisterApply, 46},
    {0, 6, kDocumentRegisterUseTemplate, 47},  {0, 6, kDocumentRegisterSchedule, 48},     {0, 6, kDocumentRegisterErase, 49},
    {0, 1, kDocumentRegisterCopyToPurchase, 51}, {0, 2, kDocumentRegisterCopyToPurchase, 52}, {1, 1, kDocumentRegisterConvert, 41},
    {1, 2, kDocumentRegisterBillOrder, 42},    {1, 2, kDocumentRegisterReceiveItems, 51}, {1, 4, kDocumentRegisterApply, 46},
};

TEST_F(RegisterWindowTest, AButtonWithNothingSelectedSaysWhatItNeeds) { ExpectEachSaysWhatItNeeds(this, 0, kNothingSelected); }
TEST_F(PurchasesRegisterWindowTest, AButtonWithNothingSelectedSaysWhatItNeeds) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(14, Make(1, 2150, false));  // items received, not billed
  EndUpdate();
  ExpectEachSaysWhatItNeeds(this, 1, kNothingSelected);
}

// A document deleted elsewhere leaves the rows, and the selection with it.
TEST_F(RegisterWindowTest, ADocumentDeletedElsewhereLeavesTheList) {
  Document(100, 2);
  const std::int32_t second = Document(200, 3);
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SelectRow(1));
  ASSERT_TRUE(SalePurchase_RecordDeletion(second));
  RefreshDependentWindows(kSalesRegisterList);  // as the main loop does on the deletion's notice
  Settle();
  EXPECT_EQ(window->RowCount(), 1);
  EXPECT_NE(window->SelectedRecord(), second);
}

// The Edit menu's erase item erases a quote on the quotes tab and nothing
// on the open tab.
TEST_F(RegisterWindowTest, EraseTakesAQuoteAndNothingOnTheOpenTab) {
  const std::int32_t invoice = Document(100, 2);
  const std::int32_t quote = Uninvoiced(kStageQuote, {75});
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->SelectedRecord(), invoice);
  sys::CString text;
  EXPECT_EQ(window->SetEraseItemText(text), 0) << "nothing to erase on the open tab";
  window->Revert();
  EXPECT_TRUE(PaymentDocument_Read(invoice).found);
  ClickButton(kDocumentRegisterFirstTab + 1);
  ASSERT_EQ(window->SelectedRecord(), quote);
  EXPECT_EQ(window->SetEraseItemText(text), 1);
  EXPECT_EQ(std::string(text.c_str()), Text(36));
  window->Revert();
  Settle();
  EXPECT_FALSE(PaymentDocument_Read(quote).found);
  EXPECT_EQ(window->RowCount(), 0);
}

// Paying from the open tab: the filter's card, else the selected row's; with
// neither the payment window opens empty.
TEST_F(RegisterWindowTest, PayingUsesTheFiltersCardOrTheSelectedRowsCard) {
  const std::int32_t other = tradetest::NewPaymentCard(0);
  Document(100, 2);
  const std::int32_t theirs = Document(80, 3, 0, 0, other);
  struct Case {
    const char* what;
    std::int32_t filterCard;
    bool select;
    std::int32_t card;
    double amount;
  };
  const Case cases[] = {
      {"the selected row's card", 0, true, other, 80},
      {"the filter's card", other, true, other, 80},
      {"no card and nothing selected", 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ShownPayment(0) = PaymentEntry{};
    RegisterWindow* window = OpenWindow<RegisterWindow>(3);
    ASSERT_NE(window, nullptr);
    window->ChooseFilter(c.filterCard != 0 ? 1 : 0);
    if (c.filterCard != 0) window->SetCard(c.filterCard);
    Register_State(0).selected = c.select ? theirs : 0;
    ClickButton(kDocumentRegisterPay);
    ASSERT_TRUE(IsKindOpen(kReceivePaymentsKind));
    EXPECT_EQ(ShownPayment(0).card, c.card);
    EXPECT_DOUBLE_EQ(ShownPayment(0).amount, c.amount);
    CurrentWindow = FindWindowSlot(kSalesRegisterKind);
    window->ChooseFilter(0);
  }
}

// Converted in the register and recorded in the sales or purchases window,
// a quote or order posts what a journal written apart says: each line to
// its account, the total to receivables or payables; the quote or order
// becomes the invoice or bill.
void ConvertedDocumentsPostTheirLines(RegisterWindowTest* test, std::int32_t side, std::int32_t stage,
                                      std::int32_t account, std::int32_t trade) {
  std::mt19937 random(side * 7 + stage);
  std::map<std::int32_t, long> model = test->JournalCents();
  for (int round = 0; round < 4; ++round) {
    std::vector<double> amounts;
    long cents = 0;
    for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
      const long c = 100 + static_cast<long>(random() % 90000);
      amounts.push_back(c / 100.0);
      cents += c;
    }
    const std::int32_t document = test->Stored(stage, amounts);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    test->Open(stage + 1);
    Register_State(side).selected = document;
    test->Click(side == 1 ? kDocumentRegisterBillOrder : kDocumentRegisterConvert);
    ASSERT_TRUE(IsKindOpen(kSalesWindowKind + side));
    EXPECT_EQ(SalesWindow_State(side).stage, kStageInvoice);
    bankingtest::Alerts().clear();
    RegisterWindowTest::ClickIn(kSalesWindowKind + side, 10);
    EXPECT_TRUE(bankingtest::Alerts().empty()) << ::testing::PrintToString(bankingtest::Alerts()) << " "
                                               << GetParamText(0).c_str();
    test->Open(stage + 1);
    EXPECT_EQ(dynamic_cast<RegisterWindow*>(GetKindController(kSalesRegisterKind + side))->RowCount(), 0)
        << "the quote or order became the invoice or bill, round " << round;
    const long sign = side == 0 ? 1 : -1;
    model[trade] += sign * cents;
    model[account] -= sign * cents;
    std::map<std::int32_t, long> posted = test->JournalCents();
    std::erase_if(posted, [](const auto& p) { return p.second == 0; });
    std::erase_if(model, [](const auto& p) { return p.second == 0; });
    EXPECT_EQ(posted, model) << "round " << round;
  }
}

TEST_F(RegisterWindowTest, AQuoteConvertedToAnInvoicePostsItsLines) {
  ConvertedDocumentsPostTheirLines(this, 0, kStageQuote, income_, GetLinkedAccount(6, 0));
}
TEST_F(PurchasesRegisterWindowTest, AnOrderConvertedToABillPostsItsLines) {
  ConvertedDocumentsPostTheirLines(this, 1, kStageOrder, expense_, GetLinkedAccount(12, 0));
}

// Copying an item order keeps only the items that are bought; the purchase
// order goes to their supplier.
TEST_F(RegisterWindowTest, ACopiedOrderKeepsOnlyTheItemsThatAreBought) {
  const std::int32_t vendor = tradetest::NewPaymentCard(1);
  auto item = [&](const char* number, bool bought) {
    std::int32_t id = 0;
    EXPECT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    PutField<std::int16_t>(r, item::kSold, 1);
    PutField<std::int16_t>(r, item::kBought, bought ? 1 : 0);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    PutField<std::int32_t>(r, item::kIncomeAccount, income_);
    PutField<std::int32_t>(r, item::kCostAccount, expense_);
    PutField<std::int32_t>(r, item::kPrimarySupplier, vendor);
    ReleaseRecord(kRecordTypeItem, id);
    EndUpdate();
    return id;
  };
  const std::int32_t bought = item("B-1", true);
  const std::int32_t made = item("S-1", false);
  SalePurchaseDocument d;
  d.header.CardId = card_;
  d.header.Date = Day(2025, 6, 3);
  d.header.SourceKind = 26;
  d.header.Layout = kLayoutItem;
  d.header.DocumentStage = kStageOrder;
  d.header.Uninvoiced = 1;
  std::snprintf(d.header.DocumentNumber, sizeof d.header.DocumentNumber, "%s", SalePurchaseNumber_Next(0).c_str());
  for (const std::int32_t id : {made, bought}) {
    SalePurchaseLine line;
    line.ItemId = id;
    line.Quantity = 3;
    line.Amount = 30;
    line.AccountId = income_;
    d.header.Subtotal += 30;
    d.lines.push_back(line);
  }
  std::int32_t order = 0;
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &order), kRecorded);
  RegisterWindow* window = OpenWindow<RegisterWindow>(2);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->SelectedRecord(), order);
  ClickButton(kDocumentRegisterCopyToPurchase);
  ASSERT_TRUE(IsKindOpen(kPurchasesWindowKind));
  const SalePurchaseDocument& purchase = SalesWindow_State(1).document;
  EXPECT_EQ(purchase.header.CardId, vendor);
  EXPECT_EQ(SalesWindow_State(1).stage, kStageOrder);
  std::vector<std::pair<std::int32_t, double>> lines;
  for (const SalePurchaseLine& l : purchase.lines) {
    if (l.ItemId != 0) lines.emplace_back(l.ItemId, l.Quantity);
  }
  EXPECT_EQ(lines, (std::vector<std::pair<std::int32_t, double>>{{bought, -3}}));
}


// The recurring tab: its search box (hidden on the other tabs) selects the
// first template whose name begins with the text (the first of all for a
// text before every name), Use Recurring starts a sale from the selected
// one, and the Edit menu's erase deletes it.
TEST_F(RegisterWindowTest, TheRecurringTabSearchesUsesAndErasesTemplates) {
  auto make = [&](const char* name) {
    SalePurchaseDocument d;
    d.header.CardId = card_;
    d.header.DocumentStage = kStageInvoice;
    SalePurchaseLine line;
    line.AccountId = income_;
    line.Amount = 100;
    d.lines = {line};
    d.header.Subtotal = 100;
    RecurringSchedule schedule = NewRecurringSchedule(26, name, Day(2025, 6, 1));
    schedule.frequency = kFrequencyMonthly;
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = SaleTemplate_Save(0, d, schedule);
    EndUpdate();
    return id;
  };
  const std::int32_t monthly = make("Monthly service");
  const std::int32_t weekly = make("Weekly cleaning");
  RegisterWindow* window = OpenWindow<RegisterWindow>(kDocumentRegisterRecurringTab);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->RowCount(), 2);
  const auto searchHidden = [] { return IsFieldHiddenById(kDocumentRegisterSearchField, CurrentWindow); };
  EXPECT_FALSE(searchHidden());
  window->SelectTab(0);
  EXPECT_TRUE(searchHidden()) << "no empty search box on the other tabs";
  window->SelectTab(kDocumentRegisterRecurringTab);
  EXPECT_FALSE(searchHidden());
  window->Search("week");
  EXPECT_EQ(window->SelectedRecord(), weekly);
  window->Search("a");
  EXPECT_EQ(window->SelectedRecord(), monthly) << "a text before every name finds the first";
  ClickButton(kDocumentRegisterUseTemplate);
  ASSERT_TRUE(IsKindOpen(kSalesWindowKind));
  EXPECT_EQ(SalesWindow_State(0).templateId, monthly);
  EXPECT_FALSE(SalesWindow_State(0).editingTemplate) << "used, not edited";
  EXPECT_EQ(SalesWindow_State(0).document.header.CardId, card_);
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  window = OpenWindow<RegisterWindow>(kDocumentRegisterRecurringTab);
  ASSERT_TRUE(window->SelectRow(1));
  sys::CString text;
  EXPECT_EQ(window->SetEraseItemText(text), 1);
  window->Revert();
  Settle();
  EXPECT_EQ(window->RowCount(), 1);
  EXPECT_EQ(RecordListBlock(kSalesRegisterList)[0], monthly);
}


// Edit > Save as Recurring with the register in front makes a template of
// the selected recorded document: its card and lines, not its payment; with
// nothing selected, on the recurring tab, or for a closed document, it is
// not offered and nothing opens.
void ExpectARecordedDocumentIsSavedAsRecurring(RegisterWindowTest* t, std::int32_t side) {
  const std::int32_t closed = t->ClosedInvoice(80);
  const std::int32_t document = t->RecordedInvoice(150);
  SalePurchaseDocument recorded;
  ASSERT_TRUE(SalePurchase_LoadDocument(document, &recorded, nullptr));
  t->Open(kDocumentRegisterRecurringTab);
  EXPECT_FALSE(Register_CanSaveSelectedAsRecurring(side)) << "no document on the recurring tab";
  EXPECT_FALSE(Register_SaveSelectedAsRecurring(side));
  t->Open(5);
  Register_State(side).selected = closed;
  EXPECT_FALSE(Register_CanSaveSelectedAsRecurring(side)) << "a closed document";
  EXPECT_FALSE(Register_SaveSelectedAsRecurring(side));
  t->Open(3);
  Register_State(side).selected = 0;
  EXPECT_FALSE(Register_CanSaveSelectedAsRecurring(side)) << "nothing selected";
  EXPECT_FALSE(Register_SaveSelectedAsRecurring(side));
  EXPECT_EQ(FindWindowSlot(kSaveRecurringKind), -1);

  auto* window = dynamic_cast<RegisterWindow*>(GetKindController(kSalesRegisterKind + side));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SelectRow(0));
  ASSERT_EQ(window->SelectedRecord(), document);
  EXPECT_TRUE(Register_CanSaveSelectedAsRecurring(side));
  ASSERT_TRUE(Register_SaveSelectedAsRecurring(side));
  t->RunPostedEvents();
  auto* save = dynamic_cast<SaveRecurringWindow*>(GetKindController(kSaveRecurringKind));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->Schedule().sourceKind, kSalesWindowKind + side);
  EXPECT_EQ(save->Schedule().name, recorded.header.JournalMemoText) << "named after the journal memo";
  EXPECT_EQ(save->Schedule().nextDate, static_cast<DayNumber>(recorded.header.Date));
  CurrentWindow = FindWindowSlot(kSaveRecurringKind);
  save->BeginEditField(kSaveNameField);
  win::headless::TypeText("Monthly order");
  t->RunPostedEvents();
  CurrentWindow = FindWindowSlot(kSaveRecurringKind);
  ASSERT_TRUE(save->Save());
  t->RunPostedEvents();
  EXPECT_EQ(FindWindowSlot(kSaveRecurringKind), -1);
  ASSERT_EQ(GetRecordCount(stpl::kRecordType), 1);
  const std::int32_t id = FirstRecordId(stpl::kRecordType, 1);
  SalePurchaseDocument saved;
  TransactionCurrency currency;
  ASSERT_TRUE(SaleTemplate_Load(id, &saved, &currency));
  EXPECT_EQ(saved.header.IsPurchase, side);
  EXPECT_EQ(saved.header.CardId, recorded.header.CardId);
  EXPECT_EQ(saved.header.DocumentStage, kStageInvoice);
  ASSERT_EQ(saved.lines.size(), recorded.lines.size());
  for (std::size_t i = 0; i < saved.lines.size(); ++i) {
    EXPECT_DOUBLE_EQ(saved.lines[i].Amount, recorded.lines[i].Amount) << i;
    EXPECT_EQ(saved.lines[i].AccountId, recorded.lines[i].AccountId) << i;
  }
  EXPECT_EQ(PaymentDocument_Read(document).status, kStatusOpen) << "the recorded document is left as it was";
  SalePurchase_FreeDocument(&saved);
  SalePurchase_FreeDocument(&recorded);
}

TEST_F(RegisterWindowTest, ARecordedSaleIsSavedAsRecurringFromTheEditMenu) {
  ExpectARecordedDocumentIsSavedAsRecurring(this, 0);
}
TEST_F(PurchasesRegisterWindowTest, ARecordedPurchaseIsSavedAsRecurringFromTheEditMenu) {
  ExpectARecordedDocumentIsSavedAsRecurring(this, 1);
}

// Receive Items wants the account for items received and not billed, and an
// order of items; a service order is refused with the reason.
TEST_F(PurchasesRegisterWindowTest, ReceivingItemsNeedsItsAccountAndAnItemOrder) {
  const std::int32_t order = Uninvoiced(kStageOrder, {120});
  RegisterWindow* window = OpenWindow<RegisterWindow>(2);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->SelectedRecord(), order);
  bankingtest::Alerts().clear();
  ClickButton(kDocumentRegisterReceiveItems);
  EXPECT_FALSE(IsKindOpen(kPurchasesWindowKind)) << "no account for items received";
  EXPECT_EQ(bankingtest::Alerts().size(), 1u);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(14, Make(1, 2150, false));
  EndUpdate();
  ParamText("", "", "", "");
  ClickButton(kDocumentRegisterReceiveItems);
  EXPECT_FALSE(IsKindOpen(kPurchasesWindowKind)) << "a service order";
  EXPECT_EQ(Said(), GetIndString(2800, 55).c_str());
}

// Print goes out through the File menu's print, which comes back to the
// register's print procedure: the tab's report on the register's card and
// dates, an open end taking the listed rows' last date (today when later).
ReportPrintOrder printedOrder;
std::int32_t printCount = 0;

TEST_F(RegisterWindowTest, PrintAsksForTheTabsReportOnTheCardAndDates) {
  Document(100, 2);
  Document(250, 10);
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  const AppEventEnvironment saved = GetAppEventEnvironment();
  AppEventEnvironment environment = saved;
  environment.doMenuCommand = [](std::int32_t command) {
    if (command == ((202 << 16) | 8)) DispatchKindTable19(kSalesRegisterKind);
  };
  SetAppEventEnvironment(environment);
  printCount = 0;
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    printedOrder = order;
    ++printCount;
    return true;
  });
  window->ChooseFilter(1);
  window->SetCard(card_);
  window->SetDates(Day(2025, 6, 1), 0);
  ClickButton(kDocumentRegisterPrint);
  SetReportPrintRunner(nullptr);
  SetAppEventEnvironment(saved);
  ASSERT_EQ(printCount, 1);
  EXPECT_EQ(printedOrder.reportId, 219);
  EXPECT_EQ(printedOrder.group, 3);
  EXPECT_EQ(printedOrder.listNumber, 347);
  EXPECT_EQ(printedOrder.reportMode, 0) << "open invoices";
  EXPECT_EQ(printedOrder.side, 0);
  EXPECT_EQ(printedOrder.filterSlot, 0);
  EXPECT_EQ(printedOrder.filterRecord, card_);
  EXPECT_EQ(printedOrder.fromDate, Day(2025, 6, 1));
  EXPECT_EQ(printedOrder.toDate, Day(2025, 6, 10));
}

// File > Print on a customer credit: an application prints nothing and is
// not recorded; a refund is recorded and the check form of the recorded
// refund is handed to the printed forms.
TEST_F(RegisterWindowTest, FilePrintOnACreditPrintsOnlyARefundsCheck) {
  const bankingtest::HandedForms forms;
  Document(100, 1);
  const std::int32_t credit = Document(-40, 2);
  RegisterWindow* window = OpenWindow<RegisterWindow>(4);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SelectRow(0));
  ClickButton(kDocumentRegisterApply);
  ASSERT_TRUE(IsKindOpen(kSettleCreditKind));
  const std::size_t before = FirstLines().size();
  bankingtest::Alerts().clear();
  DispatchKindTable19(kSettleCreditKind);
  ProgramFailureFlag = 0;
  EXPECT_EQ(bankingtest::Alerts().size(), 1u) << "there is nothing to print";
  EXPECT_EQ(FirstLines().size(), before);
  EXPECT_TRUE(bankingtest::HandedForms::Handed().empty());
  PostAppEvent(kCloseKindQueue, kSettleCreditKind);
  Settle();

  CurrentWindow = FindWindowSlot(kSalesRegisterKind);
  window->RefreshList(0);
  ASSERT_TRUE(window->SelectRow(0));
  ClickButton(kDocumentRegisterRefund);
  ASSERT_TRUE(ShownSettlement(0).refund);
  DispatchKindTable19(kSettleCreditKind);
  Settle();
  ASSERT_EQ(FirstLines().size(), before + 1);
  EXPECT_EQ(PaymentDocument_Read(credit).status, kStatusClosed);
  EXPECT_EQ(bankingtest::HandedForms::Handed(), (std::vector<bankingtest::HandedForms::Form>{{0, FirstLines().back()}}));
}

}  // namespace
