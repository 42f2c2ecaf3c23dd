// The Receive Payments and Pay Bills windows driven as a person would: a
// customer's invoices paid with an amount spread over them cell by cell
// and automatically, into the bank or undeposited funds; a vendor's bills
// paid in full by Pay All with the next check number; a recorded payment
// opened from its journal line and deleted.
#include "trade/payment_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "banking/bank_window_fixture.h"
#include "data/preferences.h"
#include "ledger/account_checks.h"
#include "ledger/account_classification.h"
#include "objects/change_rules.h"
#include "objects/currency_cache.h"
#include "objects/linked_accounts.h"
#include "objects/window_messages.h"
#include "trade/payment_fixture.h"
#include "trade/register_window.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"

namespace {

// The payment windows, and the registers they show a card's credits in.
void RegisterWindows() {
  RegisterPaymentWindowClasses();
  RegisterRegisterWindowClasses();
}

class PaymentWindowTest : public bankingtest::BankWindowTest {
 protected:
  explicit PaymentWindowTest(std::int32_t side = 0)
      : BankWindowTest(kReceivePaymentsKind + side, RegisterWindows), side_(side) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    receivables_ = Make(0, 1200, false);
    undeposited_ = Make(0, 1250, false);
    payables_ = Make(1, 2200, false);
    discounts_ = Make(3, 4900, false);
    const struct {
      std::int32_t role;
      std::int32_t account;
    } links[] = {{4, undeposited_}, {6, receivables_}, {7, bank_}, {10, discounts_},
                 {12, payables_},   {13, bank_},       {17, discounts_}};
    for (const auto& link : links) SetCompanyLinkedAccount(link.role, link.account);
    EndUpdate();
    card_ = tradetest::NewPaymentCard(side_);
  }
  void TearDown() override {
    ShownPayment(side_) = PaymentEntry{};
    BankWindowTest::TearDown();
  }

  PaymentWindow* OpenFor(std::int32_t card) { return OpenWindow<PaymentWindow>(-card); }
  std::int32_t Invoice(double total, int day, double percent = 0, std::int16_t days = 0) const {
    return tradetest::RecordDocument(side_, card_, side_ == 0 ? income_ : expense_, total, Day(2025, 6, day), percent,
                                     days);
  }
  static double Owed(std::int32_t side, std::int32_t document) {
    const PaymentDocument d = PaymentDocument_Read(document);
    return side == 0 ? d.balance : -d.balance;
  }

  // An account chosen in the open window is neither deleted, moved to
  // another currency nor given another bank flag under it; once the window
  // closes it is free again.
  void ExpectTheChosenAccountHeldWhileOpen(std::int32_t reason) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t savings = Make(0, 1180, false);
    EndUpdate();
    ASSERT_NE(OpenFor(card_), nullptr);
    ShownPayment(side_).account = savings;
    EXPECT_EQ(Account_FindUse(savings, false), reason);
    EXPECT_EQ(Account_FindUse(bank_, false), kUseLinked) << "a stored reason comes first";
    EXPECT_FALSE(Account_CheckNotInUse(savings, "deleted", false));
    EXPECT_EQ(ProgramFailureFlag, 1);
    ProgramFailureFlag = 0;
    EXPECT_FALSE(Account_CheckBankFlagChange(savings));
    EXPECT_EQ(ProgramFailureFlag, 1);
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    EXPECT_EQ(Account_FindUse(savings, false), 0);
    EXPECT_TRUE(Account_CheckNotInUse(savings, "deleted", false));
    EXPECT_TRUE(Account_CheckBankFlagChange(savings));
  }
  // A card in euros with a bill or invoice of 100.00 booked at 1.25, paid
  // at 1.50 and then, chosen through the currency buttons, at 1.75: the
  // window takes the euro account, offers no undeposited funds, shows the
  // currency and the exchange difference at each rate, and records the
  // pair that takes the rate difference to the exchange account. With one
  // currency the currency buttons are hidden.
  void ExpectAForeignCardPaidInItsCurrency() {
    RegisterCurrencyWindow();
    ASSERT_NE(OpenFor(card_), nullptr);
    for (const std::int32_t id : {kCurrencyTotalButton, kCurrencyAmountsButton}) {
      ASSERT_NE(FindChildWindowById(id, CurrentWindow), nullptr) << id;
      EXPECT_EQ(win::IsWindowVisible(FindChildWindowById(id, CurrentWindow)), 0) << "one currency: " << id;
    }
    RegisterCurrencyHooks();
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefMultiCurrency, 1);
    SetPreferenceFlag(static_cast<std::int16_t>(742 + side_), 1);
    EndUpdate();
    LoadLocalCurrencyId();
    tradetest::MakeCurrency("USD", 1);
    LoadLocalCurrencyId();
    const std::int32_t eur = tradetest::MakeCurrency("EUR", 1.25);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t gains = Make(4, 4950, false);
    const std::int32_t euroBank = Make(0, 1150, false);
    const std::int32_t euroTrade = Make(side_, 1270, false);
    tradetest::KeepAccountIn(euroBank, eur, Make(0, 1190, false), true);
    const std::int32_t tradeExchange = Make(side_, 1290, false);
    tradetest::KeepAccountIn(euroTrade, eur, tradeExchange, false);
    SetCompanyLinkedAccount(kRoleExchange, gains);
    tradetest::LinkCurrencyRoles(eur, {{kRoleTrade[side_], euroTrade}, {side_ == 0 ? 7 : 13, euroBank}});
    EndUpdate();
    tradetest::KeepCardIn(card_, eur);
    TransactionCurrency booked;
    booked.currency = eur;
    booked.rate = 1.25;
    const std::int32_t document = tradetest::RecordDocument(side_, card_, side_ == 0 ? income_ : expense_, 100,
                                                            Day(2025, 6, 1), 0, 0, false, booked);
    tradetest::SetCurrencyRate(eur, 1.5);
    PaymentWindow* window = OpenFor(card_);
    ASSERT_NE(window, nullptr);
    const PaymentEntry& e = ShownPayment(side_);
    EXPECT_EQ(e.account, euroBank);
    EXPECT_EQ(std::string(window->ShownText(kPaymentCurrencyCodeField).c_str()), "Amounts in EUR");
    for (const auto& [id, text] : {std::pair{kCurrencyTotalButton, "Total (EUR)"},
                                   std::pair{kCurrencyAmountsButton, "Amounts in EUR"}}) {
      win::HWND button = FindChildWindowById(id, CurrentWindow);
      ASSERT_NE(button, nullptr) << id;
      EXPECT_NE(win::IsWindowVisible(button), 0) << id;
      char shown[64] = {};
      win::GetWindowText(button, shown, sizeof shown);
      EXPECT_STREQ(shown, text);
    }
    if (side_ == 0) {
      win::HWND radio = FindChildWindowById(kPaymentUndepositedRadio, CurrentWindow);
      ASSERT_NE(radio, nullptr);
      EXPECT_EQ(win::IsWindowVisible(radio), 0) << "a foreign payment is never grouped with undeposited funds";
    }
    EXPECT_EQ(FindFieldIndexById(kPaymentExchangeField, CurrentWindow) >= 0, true);
    for (const std::int32_t id : {kPaymentExchangeCaptionField, kPaymentCurrencyCodeField}) {
      const std::int32_t caption = FindFieldIndexById(id, CurrentWindow);
      ASSERT_GE(caption, 0) << id;
      EXPECT_EQ(AppWindows[CurrentWindow].fields[caption].flags & (kFieldFilled | kFieldFramed), 0u)
          << id << " draws as plain text, not as a value box";
    }
    window->BeginEditField(PaymentFields(side_).amount);
    TypeAndTab("100");
    EXPECT_DOUBLE_EQ(e.set.applied[0], 100);
    EXPECT_EQ(std::string(window->ShownText(kPaymentExchangeField).c_str()), Money(side_ == 0 ? 25 : -25).c_str());
    ConfirmRateInCurrencyWindow(kReceivePaymentsKind + side_, kCurrencyAmountsButton, "1.75");
    EXPECT_DOUBLE_EQ(e.currency.rate, 1.75);
    const double difference = side_ == 0 ? 50 : -50;
    EXPECT_EQ(std::string(window->ShownText(kPaymentExchangeField).c_str()), Money(difference).c_str());
    ClickButton(10);
    EXPECT_TRUE(bankingtest::Alerts().empty());
    const std::map<std::int32_t, double> posted = PostedByAccount();
    EXPECT_DOUBLE_EQ(posted.at(euroBank), side_ == 0 ? 100 : -100) << "euros";
    EXPECT_DOUBLE_EQ(posted.at(gains), -difference) << "the rate difference in dollars";
    EXPECT_DOUBLE_EQ(posted.at(tradeExchange), 0) << "the invoice left at the value it came in";
    EXPECT_DOUBLE_EQ(Owed(side_, document), 0);

    // A card without documents turned to euros elsewhere while a new
    // payment shows it: the window says so and starts a new payment.
    const std::int32_t other = tradetest::NewPaymentCard(side_);
    window = OpenWindow<PaymentWindow>(-other);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(e.currency.currency, 0);
    tradetest::KeepCardIn(other, eur);
    bankingtest::Alerts().clear();
    window->OnRefresh();
    EXPECT_EQ(e.card, 0);
    EXPECT_EQ(bankingtest::Alerts().size(), 1u);
    tradetest::ForgetCurrencies();
  }
  // A click in the middle of a header field, as the mouse gives it.
  void ClickField(std::int32_t id) {
    Focus();
    const win::RECT r = GetFieldRectById(id, CurrentWindow);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[CurrentWindow].hwnd, &p);
    win::headless::Click(p);
    Settle();
    Focus();
  }
  void TypeDate(const char* date) {
    ClickField(PaymentFields(side_).date);
    ASSERT_EQ(EditField(), PaymentFields(side_).date);
    TypeAndTab(date);
  }
  // Three documents of random totals and discount percentages (10 days),
  // paid in full by Pay All on a date past their discount days. A date
  // typed inside them keeps each paid in full less its discount, one past
  // them again pays the whole; a bill payment's amount follows, a
  // customer's stays as received with the discounts out of balance. The
  // figures are worked out here from the terms, in cents.
  void ExpectADateInTheDiscountDaysKeepsEachDocumentPaidInFull() {
    TodayDayNumber = Day(2025, 6, 30);
    std::mt19937 random(static_cast<unsigned>(80 + side_));
    std::uniform_int_distribution<long> cents(1000, 250000), percent(1, 5);
    std::vector<long> whole, reduced;
    std::vector<std::int32_t> documents;
    long wholeSum = 0, discountSum = 0;
    for (int n = 0; n < 3; ++n) {
      const long total = cents(random), rate = percent(random);
      const long discount = (total * rate + 50) / 100;
      whole.push_back(total);
      reduced.push_back(total - discount);
      wholeSum += total;
      discountSum += discount;
      documents.push_back(Invoice(static_cast<double>(total) / 100, 1 + n, static_cast<double>(rate), 10));
    }
    const auto dollars = [](long c) { return static_cast<double>(c) / 100; };
    const auto expectApplied = [&](const std::vector<long>& each, long amount, long outOfBalance, const char* when) {
      const PaymentEntry& e = ShownPayment(side_);
      ASSERT_EQ(PaymentSet_Count(e.set), 3) << when;
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(e.set.applied[i], dollars(each[i]), 0.001) << when << " " << i;
      EXPECT_NEAR(e.amount, dollars(amount), 0.001) << when;
      EXPECT_NEAR(e.outOfBalance, dollars(outOfBalance), 0.001) << when;
    };
    ASSERT_NE(OpenFor(card_), nullptr);
    ClickButton(kPaymentPayAllButton);
    expectApplied(whole, wholeSum, 0, "paid on the 30th");
    TypeDate("6/10/2025");
    const bool bills = side_ == 1;
    expectApplied(reduced, bills ? wholeSum - discountSum : wholeSum, bills ? 0 : discountSum, "paid on the 10th");
    TypeDate("6/30/2025");
    expectApplied(whole, wholeSum, 0, "the 30th again");
    TypeDate("6/10/2025");
    if (!bills) {
      ClickField(PaymentFields(side_).amount);
      TypeAndTab(std::to_string(dollars(wholeSum - discountSum)));
    }
    expectApplied(reduced, wholeSum - discountSum, 0, "recorded on the 10th");
    const std::int32_t paidThrough = ShownPayment(side_).account;
    ClickButton(10);
    EXPECT_TRUE(bankingtest::Alerts().empty()) << "nothing is overpaid";
    const std::map<std::int32_t, double> posted = PostedByAccount();
    const double sign = bills ? -1 : 1;
    EXPECT_NEAR(posted.at(paidThrough), sign * dollars(wholeSum - discountSum), 0.001);
    EXPECT_NEAR(posted.at(discounts_), sign * dollars(discountSum), 0.001);
    for (const std::int32_t document : documents) EXPECT_DOUBLE_EQ(Owed(side_, document), 0);
  }
  // Net 30 terms give no discount: Tab from the memo lands in the amount
  // applied, and a discount typed into its cell after a click is asked
  // about; answered No, the cell keeps none, Yes takes it.
  void ExpectTabToPassADiscountTheTermsDoNotGive() {
    Invoice(500, 1);
    ASSERT_NE(OpenFor(card_), nullptr);
    const PaymentEntry& e = ShownPayment(side_);
    ASSERT_EQ(EditField(), PaymentFields(side_).amount);
    TypeAndTab("200");
    for (int n = 0; n < 8 && EditField() != 0 && EditField() < kGridFirstCellId; ++n) TypeAndTab(EditText());
    EXPECT_EQ(EditField(), kGridFirstCellId + kPaymentColumnApplied) << "Tab passes the discount";
    TypeAndTab("200");
    EXPECT_DOUBLE_EQ(e.set.applied[0], 200);
    EXPECT_DOUBLE_EQ(e.set.discount[0], 0);
    EXPECT_TRUE(bankingtest::Alerts().empty());

    SetAlertResponder([](std::int16_t alertId) -> std::int16_t {
      bankingtest::RecordAlert(alertId);
      return 2;
    });
    ClickField(kGridFirstCellId + kPaymentColumnDiscount);
    ASSERT_EQ(EditField(), kGridFirstCellId + kPaymentColumnDiscount) << "a click reaches the discount";
    TypeAndTab("200");
    EXPECT_EQ(bankingtest::Alerts(), std::vector<std::int16_t>{kQuestionAlert - 1});
    const std::string question = GetParamText(0).c_str();
    EXPECT_NE(question.find("give no discount"), std::string::npos) << question;
    EXPECT_DOUBLE_EQ(e.set.discount[0], 0) << "answered No";
    EXPECT_EQ(EditField(), kGridFirstCellId + kPaymentColumnDiscount);
    EXPECT_EQ(EditText(), "");
    SetAlertResponder(bankingtest::RecordAlert);
    TypeAndTab("200");
    EXPECT_DOUBLE_EQ(e.set.discount[0], side_ == 0 ? -200 : 200) << "answered Yes";
    EXPECT_EQ(bankingtest::Alerts().size(), 2u);
  }
  std::int32_t side_;
  // A card chosen with credits and open documents is asked about them
  // (1220 in Receive Payments, 1320 in Pay Bills): Apply settles them
  // against its open documents, which the list then shows as they stand;
  // Not Now leaves everything; Show opens the register on the card. A card
  // with only an order is told (1221, 1321); without preference 744 or 745
  // nothing is asked. Each case has a card of its own; figures in cents
  // from random documents and credits.
  void ExpectCardCreditsOffered() {
    static std::int16_t answer = 0;
    SetAlertResponder([](std::int16_t id) {
      bankingtest::Alerts().push_back(id);
      return answer;
    });
    std::mt19937 random(1220 + side_);
    const std::int16_t ask = side_ == 0 ? 1220 : 1320;
    const std::int16_t tell = side_ == 0 ? 1221 : 1321;
    const struct {
      const char* what;
      bool preference;
      bool order;         // the card's document is an order, not an invoice
      std::int16_t item;  // the item of the question clicked
      std::int16_t asked;
      bool applied;
      bool shown;
    } cases[] = {{"applied", true, false, 2, ask, true, false},
                 {"not now", true, false, 1, ask, false, false},
                 {"shown", true, false, 3, ask, false, true},
                 {"only an order, shown", true, true, 1, tell, false, true},
                 {"only an order", true, true, 2, tell, false, false},
                 {"preference off", false, false, 2, 0, false, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const std::int32_t card = tradetest::NewPaymentCard(side_);
      const long owed = 1000 + static_cast<long>(random() % 90000);
      const long credit = 1 + static_cast<long>(random() % owed);
      const std::int32_t account = side_ == 0 ? income_ : expense_;
      const std::int32_t document =
          tradetest::RecordDocument(side_, card, account, owed / 100.0, Day(2025, 6, 1), 0, 0, c.order);
      const std::int32_t creditNote = tradetest::RecordDocument(side_, card, account, -credit / 100.0, Day(2025, 6, 2));
      SetFlag(static_cast<std::int16_t>(744 + side_), c.preference ? 1 : 0);
      bankingtest::Alerts().clear();
      answer = c.item;
      ASSERT_NE(OpenFor(card), nullptr);
      const std::vector<std::int16_t>& alerts = bankingtest::Alerts();
      EXPECT_EQ(std::count(alerts.begin(), alerts.end(), c.asked), c.asked != 0 ? 1 : 0);
      EXPECT_EQ(alerts.size(), c.asked == 0 ? 0u : c.applied ? 2u : 1u) << "the question, and what applying did";
      EXPECT_EQ(std::lround(Owed(side_, document) * 100), c.applied ? owed - credit : owed);
      EXPECT_EQ(PaymentDocument_Read(creditNote).status, c.applied ? kStatusClosed : kStatusCredit);
      const PaymentEntry& e = ShownPayment(side_);
      if (!c.order) {
        ASSERT_EQ(e.set.documents, std::vector<std::int32_t>{document});
        EXPECT_EQ(std::lround(PaymentSet_DueAfterDiscount(side_, 0, e.set) * 100), c.applied ? owed - credit : owed);
      }
      EXPECT_EQ(IsKindOpen(kSalesRegisterKind + side_), c.shown);
      if (c.shown) EXPECT_EQ(Register_State(side_).card, card);
      while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
      Register_State(side_) = RegisterSideState{};
    }
    SetAlertResponder(bankingtest::RecordAlert);
  }

  std::int32_t card_ = 0;
  std::int32_t receivables_ = 0, undeposited_ = 0, payables_ = 0, discounts_ = 0;
};

class PayBillsWindowTest : public PaymentWindowTest {
 protected:
  PayBillsWindowTest() : PaymentWindowTest(1) {}
};

TEST_F(PaymentWindowTest, AForeignCustomerPaysInItsCurrencyWithTheExchangeDifference) {
  ExpectAForeignCardPaidInItsCurrency();
}

TEST_F(PayBillsWindowTest, AForeignVendorIsPaidInItsCurrencyWithTheExchangeDifference) {
  ExpectAForeignCardPaidInItsCurrency();
}

TEST_F(PaymentWindowTest, ACustomersCreditsAreOfferedWhenItIsChosen) { ExpectCardCreditsOffered(); }

TEST_F(PayBillsWindowTest, AVendorsDebitsAreOfferedWhenItIsChosen) { ExpectCardCreditsOffered(); }

TEST_F(PaymentWindowTest, AnAmountTypedOverThreeInvoicesPaysTwoAndPartOfTheThird) {
  TodayDayNumber = Day(2025, 6, 8);
  const std::int32_t first = Invoice(1200, 1);
  const std::int32_t second = Invoice(850, 5, 2, 10);  // 17.00 off until June 15
  const std::int32_t third = Invoice(640, 6);
  PaymentWindow* window = OpenFor(card_);
  ASSERT_NE(window, nullptr);
  const PaymentEntry& e = ShownPayment(0);
  ASSERT_EQ(PaymentSet_Count(e.set), 3);
  EXPECT_DOUBLE_EQ(e.set.discount[1], -17);
  EXPECT_EQ(EditField(), PaymentFields(0).amount) << "a payment opened for a card starts at its amount";
  ClickButton(kPaymentToAccountRadio);
  window->BeginEditField(PaymentFields(0).amount);
  TypeAndTab("2300");
  EXPECT_DOUBLE_EQ(e.outOfBalance, 2300);
  // Number, date and memo as proposed, then each row's amount applied as
  // the cell offers it (what is left, up to what the invoice owes); Tab
  // stops at a discount only where the terms give one.
  TypeAndTab("");
  TypeAndTab(EditText());
  TypeAndTab(EditText());
  const auto column = [&] { return (EditField() - kGridFirstCellId) % kPaymentColumns; };
  for (const auto& [offered, discounted] :
       {std::pair{1200.0, false}, std::pair{833.0, true}, std::pair{267.0, false}}) {
    if (discounted) {
      EXPECT_EQ(column(), kPaymentColumnDiscount);
      TypeAndTab(EditText());
    }
    EXPECT_EQ(column(), kPaymentColumnApplied) << offered;
    EXPECT_EQ(EditText(), Money(offered));
    TypeAndTab(EditText());
  }
  EXPECT_DOUBLE_EQ(e.outOfBalance, 0);
  ClickButton(10);
  EXPECT_TRUE(bankingtest::Alerts().empty());
  const std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted.at(bank_), 2300);
  EXPECT_DOUBLE_EQ(posted.at(discounts_), 17);
  EXPECT_DOUBLE_EQ(Owed(0, first), 0);
  EXPECT_DOUBLE_EQ(Owed(0, second), 0);
  EXPECT_DOUBLE_EQ(Owed(0, third), 373);
  EXPECT_EQ(PaymentDocument_Read(first).status, kStatusClosed);
  EXPECT_EQ(PaymentDocument_Read(third).status, kStatusOpen);
  EXPECT_EQ(ShownPayment(0).card, 0) << "a blank payment follows";
}

TEST_F(PaymentWindowTest, WithAutomaticApplicationTheAmountGoesToUndepositedFunds) {
  SetFlag(742, 1);
  const std::int32_t first = Invoice(100, 1);
  const std::int32_t second = Invoice(100, 2);
  PaymentWindow* window = OpenFor(card_);
  ASSERT_NE(window, nullptr);
  ClickButton(kPaymentUndepositedRadio);
  window->BeginEditField(PaymentFields(0).amount);
  TypeAndTab("150");
  EXPECT_EQ(ShownPayment(0).set.applied, (std::vector<double>{100, 50}));
  EXPECT_EQ(ShownPayment(0).account, undeposited_);
  ClickButton(10);
  EXPECT_DOUBLE_EQ(PostedByAccount().at(undeposited_), 150);
  EXPECT_DOUBLE_EQ(Owed(0, first), 0);
  EXPECT_DOUBLE_EQ(Owed(0, second), 50);
}

TEST_F(PayBillsWindowTest, PayAllPaysEveryBillWithTheNextCheckNumber) {
  const std::int32_t first = Invoice(420, 1);
  const std::int32_t second = Invoice(315.5, 2);
  ASSERT_NE(OpenFor(card_), nullptr);
  ClickButton(kPaymentPayAllButton);
  EXPECT_DOUBLE_EQ(ShownPayment(1).amount, 735.5);
  EXPECT_DOUBLE_EQ(ShownPayment(1).outOfBalance, 0);
  const std::int32_t cheque = GetNextChequeNumber(bank_);
  ClickButton(10);
  EXPECT_TRUE(bankingtest::Alerts().empty());
  EXPECT_DOUBLE_EQ(PostedByAccount().at(bank_), -735.5);
  EXPECT_DOUBLE_EQ(Owed(1, first), 0);
  EXPECT_DOUBLE_EQ(Owed(1, second), 0);
  const std::vector<std::int32_t> firsts = FirstLines();
  EXPECT_EQ(Reference(firsts.back()), std::to_string(cheque));
  EXPECT_EQ(GetNextChequeNumber(bank_), cheque + 1);
}

TEST_F(PaymentWindowTest, ARecordedPaymentOpensFromItsLineAndIsDeleted) {
  SetFlag(kPrefTransactionsChangeable, 1);
  const std::int32_t invoice = Invoice(300, 1);
  ASSERT_NE(OpenFor(card_), nullptr);
  ClickButton(kPaymentPayAllButton);
  ClickButton(10);
  ASSERT_DOUBLE_EQ(Owed(0, invoice), 0);
  const std::int32_t line = FirstLines().back();
  PaymentWindow* window = OpenWindow<PaymentWindow>(line);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ShownPayment(0).mode, 2);
  EXPECT_EQ(ShownPayment(0).set.applied, (std::vector<double>{300}));
  ASSERT_TRUE(window->EditCommand());
  EXPECT_DOUBLE_EQ(Owed(0, invoice), 300);
  EXPECT_EQ(PaymentDocument_Read(invoice).status, kStatusOpen);
}

TEST_F(PaymentWindowTest, ACardDeletedElsewhereClosesTheWindowAtTheNextCheck) {
  Invoice(100, 1);
  const std::size_t transactions = FirstLines().size();
  ASSERT_NE(OpenFor(card_), nullptr);
  TypeAndTab("40");
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeCard, card_);
  EndUpdate();
  bankingtest::Alerts().clear();
  PostAppEvent(7, kReceivePaymentsKind);
  Settle();
  EXPECT_LT(FindWindowSlot(kReceivePaymentsKind), 0);
  EXPECT_FALSE(bankingtest::Alerts().empty()) << "the window says why it closes";
  EXPECT_EQ(FirstLines().size(), transactions) << "nothing was recorded";
}

TEST_F(PaymentWindowTest, ADateInTheDiscountDaysKeepsEachInvoicePaidInFull) {
  ExpectADateInTheDiscountDaysKeepsEachDocumentPaidInFull();
}

TEST_F(PayBillsWindowTest, ADateInTheDiscountDaysKeepsEachBillPaidInFullAndTheAmountFollows) {
  ExpectADateInTheDiscountDaysKeepsEachDocumentPaidInFull();
}

TEST_F(PaymentWindowTest, TabPassesTheDiscountOfAnInvoiceWhoseTermsGiveNone) {
  ExpectTabToPassADiscountTheTermsDoNotGive();
}

TEST_F(PayBillsWindowTest, TabPassesTheDiscountOfABillWhoseTermsGiveNone) {
  ExpectTabToPassADiscountTheTermsDoNotGive();
}

// Tab walks the cells of a bill paid in its discount days as the columns
// stand, discount then amount applied; passing through the finance charge
// leaves it empty, so an amount above the bills stays out of balance, while
// a click on the field offers what is left.
TEST_F(PayBillsWindowTest, TabGoesFromDiscountToAppliedAndChargesNoFinanceCharge) {
  TodayDayNumber = Day(2025, 6, 5);
  Invoice(500, 1, 2, 10);  // 10.00 off until June 11
  PaymentWindow* window = OpenFor(card_);
  ASSERT_NE(window, nullptr);
  const PaymentEntry& e = ShownPayment(1);
  window->BeginEditField(PaymentFields(1).amount);
  TypeAndTab("800");
  TypeAndTab("");
  TypeAndTab(EditText());
  TypeAndTab(EditText());
  ASSERT_EQ(EditField(), kGridFirstCellId + kPaymentColumnDiscount);
  TypeAndTab(EditText());
  ASSERT_EQ(EditField(), kGridFirstCellId + kPaymentColumnApplied) << "the bill's amount applied follows";
  EXPECT_EQ(EditText(), Money(490));
  TypeAndTab(EditText());
  ASSERT_EQ(EditField(), kPaymentFinanceChargeField);
  EXPECT_EQ(EditText(), "") << "nothing is offered to a Tab";
  TypeAndTab(EditText());
  EXPECT_DOUBLE_EQ(e.financeCharge, 0);
  EXPECT_DOUBLE_EQ(e.outOfBalance, 310);
  window->BeginEditField(PaymentFields(1).memo);
  window->BeginEditField(kPaymentFinanceChargeField);
  EXPECT_EQ(EditText(), Money(310)) << "a click offers what is left";
  TypeAndTab(EditText());
  EXPECT_DOUBLE_EQ(e.financeCharge, 310);
  EXPECT_DOUBLE_EQ(e.outOfBalance, 0);
}

// Escape presses the window's Cancel: a typed payment is asked about, and
// cancelling the question keeps the window and the amount; an untouched
// window closes without a question.
std::int16_t AnswerCancel(std::int16_t alertId) {
  bankingtest::RecordAlert(alertId);
  return 2;
}

class PaymentEscapeTest : public PaymentWindowTest, public ::testing::WithParamInterface<std::int32_t> {
 protected:
  PaymentEscapeTest() : PaymentWindowTest(GetParam()) {}
  void PressEscape() {
    Focus();
    win::headless::PressKey(win::VK_ESCAPE);
    Settle();
  }
};

TEST_P(PaymentEscapeTest, EscapeAsksAboutATypedPaymentBeforeClosing) {
  const std::int32_t side = GetParam();
  const std::int32_t kind = kReceivePaymentsKind + side;
  Invoice(100, 1);
  const std::size_t transactions = FirstLines().size();
  PaymentWindow* window = OpenFor(card_);
  ASSERT_NE(window, nullptr);
  PressEscape();
  EXPECT_LT(FindWindowSlot(kind), 0) << "nothing typed: no question";
  EXPECT_TRUE(bankingtest::Alerts().empty());
  window = OpenFor(card_);
  ASSERT_NE(window, nullptr);
  window->BeginEditField(PaymentFields(side).amount);
  TypeAndTab("40");
  bankingtest::Alerts().clear();
  SetAlertResponder(AnswerCancel);
  PressEscape();
  EXPECT_EQ(bankingtest::Alerts(), (std::vector<std::int16_t>{kWindowConfirmAlert}));
  ASSERT_GE(FindWindowSlot(kind), 0) << "cancelling the question keeps the window";
  EXPECT_DOUBLE_EQ(ShownPayment(side).amount, 40);
  EXPECT_NE(EditField(), 0) << "the window is in edit again";
  SetAlertResponder(bankingtest::RecordAlert);
  PressEscape();
  EXPECT_LT(FindWindowSlot(kind), 0);
  EXPECT_EQ(bankingtest::Alerts().size(), 2u);
  EXPECT_EQ(FirstLines().size(), transactions) << "nothing was recorded";
}

INSTANTIATE_TEST_SUITE_P(BothSides, PaymentEscapeTest, ::testing::Values(0, 1));

TEST_F(PaymentWindowTest, TheAccountChosenInTheOpenWindowIsHeld) {
  ExpectTheChosenAccountHeldWhileOpen(kUseReceivePaymentsAccount);
}

TEST_F(PayBillsWindowTest, TheAccountChosenInTheOpenWindowIsHeld) {
  ExpectTheChosenAccountHeldWhileOpen(kUsePayBillsAccount);
}

// File > Print on Pay Bills: nothing entered is refused; a typed payment is
// announced, recorded and the check form of the recorded payment is handed
// to the printed forms.
TEST_F(PayBillsWindowTest, FilePrintRecordsThePaymentAndPrintsItsCheck) {
  const bankingtest::HandedForms forms;
  const std::int32_t bill = Invoice(250, 1);
  ASSERT_NE(OpenFor(card_), nullptr);
  static std::vector<std::string> shown;
  shown.clear();
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    shown.emplace_back(GetParamText(0).c_str());
    return 1;
  });
  const std::size_t before = FirstLines().size();
  ClickButton(kPaymentPayAllButton);
  DispatchKindTable19(kPayBillsKind);
  SetAlertResponder(bankingtest::RecordAlert);
  EXPECT_EQ(shown, std::vector<std::string>{GetIndString(kPaymentWindowTexts, 16).c_str()});
  ASSERT_EQ(FirstLines().size(), before + 1);
  EXPECT_DOUBLE_EQ(Owed(1, bill), 0);
  EXPECT_EQ(bankingtest::HandedForms::Handed(), (std::vector<bankingtest::HandedForms::Form>{{0, FirstLines().back()}}));

  // The window now shows a new payment, with nothing to print.
  shown.clear();
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    shown.emplace_back(GetParamText(0).c_str());
    return 1;
  });
  DispatchKindTable19(kPayBillsKind);
  SetAlertResponder(bankingtest::RecordAlert);
  EXPECT_EQ(shown, std::vector<std::string>{GetIndString(kPaymentWindowTexts, 14).c_str()});
  EXPECT_EQ(bankingtest::HandedForms::Handed().size(), 1u);
  EXPECT_EQ(FirstLines().size(), before + 1);
}

}  // namespace
