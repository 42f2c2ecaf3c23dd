// The sales and purchases set-up pages' rules on a company file as File >
// New makes it: the steps a barred user passes over, the defaults refused
// and kept, the defaults a card made afterwards takes, and the open
// historical documents against their account, checked against a model of
// the amounts entered.
#include "setup/sales_purchases_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards/default_terms.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "core/company_links.h"
#include "data/preferences.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/user_restrictions.h"
#include "setup/new_company_fixture.h"
#include "trade/historical_documents.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "windows/event_queues.h"

namespace datatest {
namespace {

// Base for the tests below. The restrictions, the document services, the event queues, the shown
// alerts and ProgramFailureFlag live outside the fixture object, so set-up and tear-down reset
// part of them, and a test that reads ProgramFailureFlag puts it to 0 itself before the call it
// checks.
class SalesPurchasesSetupTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    alertsShown.clear();
    // The set-up code is handed two callbacks: one writes the documents' total and the account's
    // opening balance of a side and currency through its pointers, the other is the ordinary
    // deletion of a recorded document. They are installed after the base set-up has run.
    SetSetupDocumentServices({[](int side, std::int32_t currency, double* documents, double* account) {
                                const HistoricalTotals t = Historical_Totals(side, currency);
                                *documents = t.documents;
                                *account = t.openingBalance;
                              },
                              SalePurchase_RecordDeletion});
  }
  // Undoes in reverse what a test may have left in globals, before the base class takes the
  // company down; a barred kind or a queued event left here would otherwise carry over into the
  // next test.
  void TearDown() override {
    UserRestrictions = UserRestrictionSet{};
    SetSetupDocumentServices({});
    ClearAppEventQueues();
    NewCompanyTest::TearDown();
  }
  // Runs in an update of its own, so the tests call it with none open. It returns a value, which
  // rules out ASSERT_TRUE here; the id starts at 0, so that is what comes back if CreateCard does
  // not set it.
  static std::int32_t NewCard(std::int32_t typeNumber, const char* name) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    CreateCard(&card, typeNumber, name, "", false, false, false);
    EndUpdate();
    return card;
  }
  static std::int32_t NewTaxCode(const char* text, std::int16_t type) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t code = CreateTaxCode(text, type);
    EndUpdate();
    return code;
  }
  // Reads the first ParamText slot, where the refusal text is expected. The slot keeps its text
  // until it is overwritten, so a test that expects silence empties it first.
  static std::string LastMessage() { return GetParamText(0).c_str(); }
  static std::string Item(std::int16_t list, std::int16_t item) { return GetIndString(list, item).c_str(); }
};

// The record type and list number under which the defaults test creates a payment method by hand.
constexpr std::int16_t kListEntryType = 20, kPaymentMethods = 146;

// Adds to the kinds already barred; a caller that wants this kind alone resets UserRestrictions
// first.
void Bar(std::int32_t kind) { SetRestrictionBit(UserRestrictions.barredKinds, kind, true); }

// NextSetupStep moves in the given direction until it meets a step the user may enter. With kind
// 45 barred, steps 2 and 4 are refused, so Next from 1 gives 3 and Next from 3 gives 5. The side
// matters for step 7: kind 6 closes it on the sales page, kind 7 on the purchases page. At 0 and 8
// there is nowhere further to go and the step stays as it is.
TEST_F(SalesPurchasesSetupTest, NextAndBackPassOverTheStepsABarredUserCannotUse) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> barred;
    // Side 0 is sales and side 1 purchases, here and in the other tests.
    int side, from;
    bool forward;
    int to;
  };
  const Case cases[] = {
      {"nothing barred", {}, 0, 1, true, 2},
      {"credit terms barred: Next from 1", {45}, 0, 1, true, 3},
      {"credit terms barred: Back from 5", {45}, 0, 5, false, 3},
      {"credit terms barred: Next from 3", {45}, 0, 3, true, 5},
      {"linked accounts barred", {4}, 1, 4, true, 6},
      {"cards barred", {40}, 0, 5, true, 7},
      {"sales barred, sales page", {6}, 0, 6, true, 8},
      {"sales barred, purchases page", {6}, 1, 6, true, 7},
      {"purchases barred, purchases page", {7}, 1, 8, false, 6},
      {"all barred: from 0 to 1", {45, 4, 40, 6}, 0, 0, true, 1},
      {"all barred: from 3 to 8", {45, 4, 40, 6}, 0, 3, true, 8},
      {"Back from 0 stays", {}, 0, 0, false, 0},
      {"Next from 8 stays", {}, 1, 8, true, 8},
  };
  for (const Case& c : cases) {
    // Bar only sets bits, so without this reset the kinds of the earlier rows would still be
    // barred.
    UserRestrictions = UserRestrictionSet{};
    for (std::int32_t kind : c.barred) Bar(kind);
    EXPECT_EQ(NextSetupStep(c.from, c.forward, c.side), c.to) << c.what;
  }
  // The same rule asked step by step: kind 45 alone refuses 2 and 4 and leaves the other seven
  // open, which is already enough for SomeSetupStepRefused to answer true.
  UserRestrictions = UserRestrictionSet{};
  Bar(45);
  for (int step : {2, 4}) EXPECT_FALSE(CanEnterSetupStep(step, 0)) << step;
  for (int step : {0, 1, 3, 5, 6, 7, 8}) EXPECT_TRUE(CanEnterSetupStep(step, 0)) << step;
  EXPECT_TRUE(SomeSetupStepRefused(0));
}

TEST_F(SalesPurchasesSetupTest, ACreditLimitOfTenMillionIsRefusedAndJustBelowItKept) {
  struct Case {
    double limit;
    bool stored;
  };
  // The limit is exclusive: 10000000.00 is refused and 9999999.99, one cent less, is kept. Zero is
  // a valid limit, not a missing one.
  for (const Case& c : {Case{10000000.0, false}, Case{12345678.0, false}, Case{9999999.99, true}, Case{0, true}}) {
    for (int side : {0, 1}) {
      alertsShown.clear();
      ProgramFailureFlag = 0;
      // Read before the attempt, because a refused limit must leave the side's earlier default in
      // place and not merely return false.
      const double before = GetDefaultCreditLimit(side);
      EXPECT_EQ(StoreDefaultCreditLimit(c.limit, side), c.stored) << c.limit;
      EXPECT_EQ(GetDefaultCreditLimit(side), c.stored ? c.limit : before) << c.limit;
      EXPECT_EQ(ProgramFailureFlag, c.stored ? 0 : 1) << c.limit;
      if (!c.stored) EXPECT_EQ(LastMessage(), Item(1760, 25)) << c.limit;
    }
  }
}

TEST_F(SalesPurchasesSetupTest, TaxCodesASideCannotTakeAreRefusedWithTheirReason) {
  // A side without a default may leave it empty; one with a default keeps it.
  ASSERT_TRUE(BeginUpdate());
  // Written straight to the stored default, because StoreDefaultTaxCode refuses 0 once a side has
  // a code, as the last row of the table below shows.
  for (int side : {0, 1}) SetSalesPurchasesDefaultId(side, 0);
  EndUpdate();
  for (int side : {0, 1}) {
    ProgramFailureFlag = 0;
    EXPECT_TRUE(StoreDefaultTaxCode(0, side)) << side;
    EXPECT_EQ(ProgramFailureFlag, 0) << side;
  }
  const std::int32_t plain = NewTaxCode("PLN", 2);
  const std::int32_t type1 = NewTaxCode("T01", 1);
  const std::int32_t type4 = NewTaxCode("T04", 4);
  const std::int32_t type6 = NewTaxCode("T06", 6);
  const std::int32_t type10 = NewTaxCode("T10", 10);
  // Two consolidated codes: this one stays without components, and the next gets a type 6
  // component beside an acceptable one, to show that a single unsuitable component is enough for
  // purchases to refuse the whole code.
  const std::int32_t empty = NewTaxCode("CNE", tax_code::kConsolidated);
  const std::int32_t withType6 = NewTaxCode("CN6", tax_code::kConsolidated);
  ASSERT_TRUE(BeginUpdate());
  TaxCodeComponent_Create(withType6, type6);
  TaxCodeComponent_Create(withType6, plain);
  EndUpdate();
  struct Case {
    const char* what;
    std::int32_t code;
    int side;
    // For a refused code, the string list and item holding the text the user must see; list 0
    // marks a code that is accepted.
    std::int16_t list, item;  // 0: kept
  };
  const Case cases[] = {
      {"plain code on sales", plain, 0, 0, 0},
      {"plain code on purchases", plain, 1, 0, 0},
      {"type 1 on sales", type1, 0, 1760, 32},
      {"type 4 on sales", type4, 0, 1760, 32},
      {"type 1 on purchases", type1, 1, 0, 0},
      {"type 6 on purchases", type6, 1, 1760, 34},
      {"type 10 on purchases", type10, 1, 1760, 34},
      {"type 6 on sales", type6, 0, 0, 0},
      {"consolidated with a type-6 component on purchases", withType6, 1, 1760, 34},
      {"consolidated without components", empty, 0, 20071, 41},
      {"no code after one was set", 0, 0, 20071, 43},
  };
  for (const Case& c : cases) {
    // Each row starts from the plain code, so a refusal shows as the plain code still being there,
    // and the row with no code meets a side that already has a default. For the type 6 code on
    // purchases, the store returns false, the default remains plain and the message is item 34 of
    // list 1760.
    ASSERT_TRUE(StoreDefaultTaxCode(plain, c.side)) << c.what;
    alertsShown.clear();
    ProgramFailureFlag = 0;
    EXPECT_EQ(StoreDefaultTaxCode(c.code, c.side), c.list == 0) << c.what;
    EXPECT_EQ(GetSalesPurchasesDefaultId(c.side), c.list == 0 ? c.code : plain) << c.what;
    if (c.list != 0) EXPECT_EQ(LastMessage(), Item(c.list, c.item)) << c.what;
    if (c.list == 0) EXPECT_TRUE(alertsShown.empty()) << c.what;
  }
}

// The defaults are all stored before a card is made, since a card takes them over at creation. The
// two sides get different layouts, accounts and limits, so a value taken from the wrong side would
// show.
TEST_F(SalesPurchasesSetupTest, TheDefaultsChosenReachTheNextNewCardOfTheSide) {
  const std::int32_t code = NewTaxCode("DEF", 2);
  const std::int32_t income = FirstDetail(3);
  const std::int32_t expense = FirstDetail(5);
  struct Side {
    int side;
    // The card type handed to NewCard: 1 for the sales side, 2 for the purchases side.
    std::int32_t typeNumber;
    std::int16_t layout;
    std::int32_t account;
    double limit;
  };
  for (const Side& s : {Side{0, 1, 2, income, 2500.0}, Side{1, 2, 4, expense, 7500.5}}) {
    ASSERT_TRUE(SetSalesPurchasesOption(s.side, s.layout));
    ASSERT_TRUE(StoreDefaultCardAccount(s.account, s.side));
    ASSERT_TRUE(StoreDefaultCreditLimit(s.limit, s.side));
    ASSERT_TRUE(StoreDefaultTaxCode(code, s.side));
  }
  ASSERT_TRUE(StoreDefaultPriceLevel(3));
  ASSERT_TRUE(BeginUpdate());
  std::int32_t method = 0;
  // The payment method is built directly as a list entry record. The pointer from UseRecordAtLeast
  // is used only until the matching ReleaseRecord, and the record is written inside the open
  // update.
  NewRecord(kListEntryType, kPaymentMethods, &method);
  std::uint8_t* entry = UseRecordAtLeast(kListEntryType, method, 64);
  PutField<std::int16_t>(entry, list_entry::kEntryKind, 1);
  PutFieldText(entry, list_entry::kName, "House Check", 30);
  ReleaseRecord(kListEntryType, method);
  EndUpdate();
  ASSERT_TRUE(StoreDefaultPaymentMethod(method));
  // These rows must stay the same as those stored above, because they serve as the expected values
  // here.
  for (const Side& s : {Side{0, 1, 2, income, 2500.0}, Side{1, 2, 4, expense, 7500.5}}) {
    const std::int32_t card = NewCard(s.typeNumber, s.side == 0 ? "Bayside Cafe" : "Coastal Paper");
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GetField<std::int16_t>(r, card::kLayout), s.layout) << s.side;
    EXPECT_EQ(GetField<std::int32_t>(r, card::kAccount), s.account) << s.side;
    EXPECT_EQ(GetField<double>(r, card::kCreditLimit), s.limit) << s.side;
    EXPECT_EQ(GetField<std::int32_t>(r, card::kTaxCode), code) << s.side;
    // The default payment method is stored without a side, and it is looked for on the customer's
    // card alone.
    if (s.side == 0) EXPECT_EQ(GetField<std::int32_t>(r, card::kPaymentMethod), method);
    ReleaseRecord(kRecordTypeCard, card);
  }
  // No layout at all is a default too; the account can be cleared.
  ASSERT_TRUE(SetSalesPurchasesOption(0, -1));
  // Account 0 is accepted here and clears the default, unlike a linked account in use, which
  // cannot be emptied.
  ASSERT_TRUE(StoreDefaultCardAccount(0, 0));
  EXPECT_EQ(GetSalesPurchasesOption(0), -1);
  EXPECT_EQ(GetDefaultCardAccount(0), 0);
  // A layout of 5 is refused for sales, while -1, for no layout, was accepted just before.
  EXPECT_FALSE(SetSalesPurchasesOption(0, 5));
}

TEST_F(SalesPurchasesSetupTest, ALinkedAccountCannotBeEmptiedAndTheSameAccountIsAcceptedQuietly) {
  for (int side : {0, 1}) {
    for (std::int32_t role : SetupLinkedRoles(side)) {
      const std::int32_t stored = GetLinkedAccount(role, 0);
      ASSERT_NE(stored, 0) << role;
      // Emptied so that the check after storing the same account proves no message was set, rather
      // than finding one left by the role before.
      ParamText("", "", "", "");
      ProgramFailureFlag = 0;
      EXPECT_TRUE(StoreSetupLinkedAccount(role, stored)) << role;
      EXPECT_EQ(LastMessage(), "") << role;
      // Emptying is refused in three visible ways: a false result, the failure flag and a message
      // naming the role. The stored account must also survive, which is read back last.
      EXPECT_FALSE(StoreSetupLinkedAccount(role, 0)) << role;
      EXPECT_EQ(ProgramFailureFlag, 1) << role;
      EXPECT_NE(LastMessage().find(GetLinkedAccountName(role).c_str()), std::string::npos) << role;
      EXPECT_EQ(GetLinkedAccount(role, 0), stored) << role;
    }
    ProgramFailureFlag = 0;
    EXPECT_TRUE(RequireSetupLinkedAccounts(side));
  }
  // A role left without its account holds the page until it is set, unless
  // the user may not use the linked accounts window.
  ASSERT_TRUE(BeginUpdate());
  // Set directly, past StoreSetupLinkedAccount, which would refuse the 0. Role 13 belongs to the
  // purchases page, so that page is held while the sales page still passes.
  SetCompanyLinkedAccount(13, 0);
  EndUpdate();
  ParamText("", "", "", "");
  EXPECT_FALSE(RequireSetupLinkedAccounts(1));
  EXPECT_NE(LastMessage().find(GetLinkedAccountName(13).c_str()), std::string::npos);
  EXPECT_TRUE(RequireSetupLinkedAccounts(0));
  // A role the company goes without is not asked for; an account typed
  // for it puts it in use.
  const std::int32_t undeposited = GetLinkedAccount(4, 0);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(4, 0);
  // The flag, not the account, tells whether a role is in use. With both at 0 the sales page
  // passes and storing 0 is accepted; storing the old account then turns the flag back to 1.
  SetCompanyLinkedAccountFlag(4, 0);
  EndUpdate();
  ProgramFailureFlag = 0;
  EXPECT_TRUE(RequireSetupLinkedAccounts(0));
  EXPECT_TRUE(StoreSetupLinkedAccount(4, 0));
  EXPECT_TRUE(StoreSetupLinkedAccount(4, undeposited));
  const LinkedAccountBlock block = LinkedAccounts_Construct(0);
  EXPECT_EQ(LinkedAccounts_Get(block, 4), undeposited);
  EXPECT_EQ(LinkedAccounts_GetFlag(block, 4), 1);
  // Role 13 is still without its account, so the purchases page that was held above now passes
  // purely because kind 4 is barred.
  Bar(4);
  ProgramFailureFlag = 0;
  EXPECT_TRUE(RequireSetupLinkedAccounts(1));
}

// Random open invoices and bills entered as historical documents: the
// documents' total, the cards' total and the check's alert agree with the
// amounts kept apart here.
TEST_F(SalesPurchasesSetupTest, HistoricalDocumentsAgreeWithTheAmountsEntered) {
  // A fixed seed gives the same sequence of random numbers on each run, so a failure can be
  // repeated.
  std::mt19937 random(58);
  // Whole cents, from 0.01 to 5000.00. The model adds them as integers, so its sums carry no
  // rounding error, and they are divided by 100 only when compared.
  std::uniform_int_distribution<int> cents(1, 500000);
  const std::int32_t customers[] = {NewCard(1, "Anchor Bakery"), NewCard(1, "Dune Florist")};
  const std::int32_t vendors[] = {NewCard(2, "Pier Supply"), NewCard(2, "Tide Printing")};
  long long model[2] = {0, 0};
  std::vector<std::int32_t> entered[2];
  for (int n = 0; n < 12; ++n) {
    // Alternates the sides, giving six invoices and six bills, while the card within a side is
    // drawn at random.
    const int side = n % 2;
    const std::int32_t card = side == 0 ? customers[random() % 2] : vendors[random() % 2];
    const int amount = cents(random);
    // Dated one before the earliest entry date, so that the document falls ahead of the period in
    // which ordinary entries are made.
    SalePurchaseDocument d = HistoricalDocument_New(side, card, GetEarliestEntryDate() - 1, 0);
    HistoricalDocument_SetTotal(&d, amount / 100.0);
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded) << n;
    model[side] += amount;
    entered[side].push_back(id);
  }
  for (int side : {0, 1}) {
    const double expected = static_cast<double>(model[side]) / 100.0;
    EXPECT_DOUBLE_EQ(HistoricalDocumentsTotal(side), RoundToDecimals(2, expected)) << side;
    EXPECT_DOUBLE_EQ(SetupCardBalancesTotal(side), RoundToDecimals(2, expected)) << side;
    // Only the set of documents matters here, so both lists are sorted by id; the order of the
    // listing has a test of its own.
    std::vector<std::int32_t> listed = SetupDocuments(side);
    std::sort(listed.begin(), listed.end());
    std::sort(entered[side].begin(), entered[side].end());
    EXPECT_EQ(listed, entered[side]) << side;
    // The account below, at and above the documents: exceeded, agreeing,
    // and no message; the side's historical window opens each time.
    const double balances[] = {RoundToDecimals(2, expected - 10), RoundToDecimals(2, expected), RoundToDecimals(2, expected + 10)};
    // Sales expects alerts 2102, 2100 and none, purchases 2103, 2101 and none; 0 stands for no
    // alert.
    const std::int16_t alerts[] = {static_cast<std::int16_t>(2102 + side), static_cast<std::int16_t>(2100 + side), 0};
    for (int k = 0; k < 3; ++k) {
      const std::int32_t account = SetupDocumentsAccount(side);
      ASSERT_TRUE(BeginUpdate());
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
      // An account with the lowest flag bit set keeps its balance with the opposite sign. To make
      // LinkedAccountBalance give 1224.56 for such an account, -1224.56 has to be written.
      const bool credit = (GetField<std::uint32_t>(r, account::kFlags) & 1u) != 0;
      PutField<double>(r, account::kBalance, credit ? -balances[k] : balances[k]);
      ReleaseRecord(kRecordTypeAccount, account);
      EndUpdate();
      EXPECT_DOUBLE_EQ(LinkedAccountBalance(side), balances[k]) << side << " " << k;
      alertsShown.clear();
      // The alerts and the queue are emptied after the balance is written, so that the one event
      // and the alert counted below come from this check alone.
      ClearAppEventQueues();
      ProgramFailureFlag = 0;
      // The result is the documents less the account: 10, 0 and -10 for the three balances. Even
      // the last, which shows no alert, is returned with its sign.
      EXPECT_DOUBLE_EQ(CheckHistoricalBalance(side), RoundToDecimals(2, expected - balances[k])) << side << " " << k;
      EXPECT_EQ(alertsShown, alerts[k] == 0 ? std::vector<std::int16_t>{} : std::vector<std::int16_t>{alerts[k]})
          << side << " " << k;
      ASSERT_EQ(CountAppEvents(kOpenKindQueue), 1) << side << " " << k;
      // The event carries kind 8 for sales and 9 for purchases.
      EXPECT_EQ(GetAppEvent(kOpenKindQueue, 0).first, 8 + side) << side << " " << k;
    }
  }
  // A deleted document leaves the list and the total.
  const std::int32_t gone = entered[0].front();
  // Read before the deletion, as the amount is needed afterwards to work out what total should
  // remain.
  const double amount = GetField<double>(UseRecordAtLeast(kRecordTypeDocument, gone, sale::kSize), sale::kBalanceDue);
  ReleaseRecord(kRecordTypeDocument, gone);
  ASSERT_TRUE(DeleteHistoricalDocument(gone, 0));
  EXPECT_DOUBLE_EQ(HistoricalDocumentsTotal(0), RoundToDecimals(2, model[0] / 100.0 - amount));
  const std::vector<std::int32_t> left = SetupDocuments(0);
  EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0);
}

// The documents step lists card by card in name order, each card's open
// documents, then its credits, then its closed ones; documents entered
// with the cards and statuses interleaved.
TEST_F(SalesPurchasesSetupTest, TheDocumentsStepListsEachCardsDocumentsInNameOrderThenByStatus) {
  // Created before Anchor Bakery on purpose: if the listing followed the order of creation instead
  // of the names, Zephyr Cafe would come first and the test would fail.
  const std::int32_t zephyr = NewCard(1, "Zephyr Cafe");
  const std::int32_t anchor = NewCard(1, "Anchor Bakery");
  struct Entry {
    std::int32_t card;
    double total;
    std::int16_t status;
  };
  // The status is never set by hand: it follows from the total, a positive one giving open, zero
  // closed and a negative one a credit. The loop below checks this on the recorded document.
  const Entry entries[] = {{zephyr, 120, kStatusOpen},  {anchor, 0, kStatusClosed}, {anchor, 75, kStatusOpen},
                           {zephyr, -40, kStatusCredit}, {anchor, -15, kStatusCredit}, {anchor, 30, kStatusOpen}};
  std::vector<std::int32_t> ids;
  for (const Entry& e : entries) {
    SalePurchaseDocument d = HistoricalDocument_New(0, e.card, GetEarliestEntryDate() - 1, 0);
    HistoricalDocument_SetTotal(&d, e.total);
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GetField<std::int16_t>(r, sale::kStatus), e.status) << e.total;
    ReleaseRecord(kRecordTypeDocument, id);
    ids.push_back(id);
  }
  // Anchor Bakery comes first with its open 75 and 30, then the credit of -15 and the closed 0;
  // Zephyr Cafe follows with 120 and -40. The two open documents of one card stand in the order
  // they were entered.
  const std::vector<std::int32_t> expected = {ids[2], ids[5], ids[4], ids[1], ids[0], ids[3]};
  EXPECT_EQ(SetupDocuments(0), expected);
  EXPECT_TRUE(SetupDocuments(1).empty());
}

// The cards' total of the documents step counts the cards of the currency
// chosen there: random balances of customers and vendors kept in the local
// currency (named or left 0) or in euros, against a model of each side's
// sum per currency.
TEST_F(SalesPurchasesSetupTest, TheCardsTotalCountsTheCardsOfTheCurrencyChosen) {
  RegisterCurrencyHooks();
  ASSERT_TRUE(BeginUpdate());
  CurrencyRecordObject dollar(0);
  ASSERT_TRUE(dollar.SetCode("USD"));
  const std::int32_t usd = dollar.Create();
  SetLocalCurrencyId(usd);
  CurrencyRecordObject euro(0);
  ASSERT_TRUE(euro.SetCode("EUR"));
  const std::int32_t eur = euro.Create();
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  EndUpdate();
  // Drops what the cache may have read before the currencies and the preference were changed.
  FlushCurrencyCache();
  std::mt19937 random(5820);
  std::uniform_int_distribution<int> cents(-200000, 900000);
  long long model[2][2] = {};  // side, local or euro
  for (int n = 0; n < 24; ++n) {
    const int side = n % 2;
    // A card with currency 0 and one naming the dollar both count as local, so they share one slot
    // of the model.
    const int kept = static_cast<int>(random() % 3);  // 0 unnamed local, 1 named local, 2 euro
    const int amount = cents(random);
    const std::int32_t card = NewCard(side == 0 ? 1 : 2, ("Card " + std::to_string(n)).c_str());
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
    PutField<std::int32_t>(r, card::kCurrency, kept == 0 ? 0 : kept == 1 ? usd : eur);
    // The balance is written straight into the card, with no documents behind it, since this total
    // is taken from the cards. Amounts run from -2000.00 to 9000.00, so negative balances are
    // covered too.
    PutField<double>(r, card::kBalanceBase + 8, amount / 100.0);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    model[side][kept == 2 ? 1 : 0] += amount;
  }
  FreeRecordList(17);
  FreeRecordList(18);
  for (int side : {0, 1}) {
    for (const std::int32_t chosen : {usd, eur, std::int32_t{0}}) {
      SetSetupDocumentsCurrency(side, chosen);
      // Choosing the dollar or 0 must give the same local sum; the euro alone selects the other
      // slot.
      const long long sum = model[side][chosen == eur ? 1 : 0];
      // Vendor balances count with the opposite sign: card balances adding up to 123.45 give a
      // purchases total of -123.45, while the same sum on customers stays 123.45.
      EXPECT_DOUBLE_EQ(SetupCardBalancesTotal(side), RoundToDecimals(2, (side == 1 ? -sum : sum) / 100.0))
          << side << " " << chosen;
    }
  }
  // The loop above ended with 0 chosen, which is what is read back here.
  EXPECT_EQ(SetupDocumentsCurrency(0), 0);
  SetSetupDocumentsCurrency(0, eur);
  EXPECT_EQ(SetupDocumentsCurrency(0), eur);
  SetSetupDocumentsCurrency(0, usd);
  EXPECT_EQ(SetupDocumentsCurrency(0), 0) << "the local currency is kept as 0";
  // The hooks are globals that the fixture's tear-down does not touch, so they are taken out here;
  // the cache is then flushed so that values read through them do not remain for later tests.
  MultiCurrencyEnabledHook = nullptr;
  LocalCurrencyHook = nullptr;
  LocalCurrencyRecordHook = nullptr;
  CurrencyNumberFormatHook = nullptr;
  FlushCurrencyCache();
}

}  // namespace
}  // namespace datatest
