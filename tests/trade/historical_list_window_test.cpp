// The historical sales and purchases windows driven as a bookkeeper would on
// the first day of the books: the cards of the side with their balances,
// one card's documents, the totals against the linked account, and New
// opening the entry window for the card chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "historical_windows_fixture.h"

namespace {

using historicaltest::Alerts;
using HistoricalListWindowTest = historicaltest::HistoricalWindowsTest;

constexpr std::int32_t kNameColumn = 2;
constexpr std::int32_t kCardBalanceColumn = 4;
constexpr std::int32_t kDueColumn = 8;

// Every card of the side in one list with its balance (a vendor's with
// the purchases' sign); a card chosen lists its orders, then its open
// documents, then its credits, whatever order they were entered in.
TEST_F(HistoricalListWindowTest, TheRowsAreTheSidesCardsOrOneCardsOrdersOpenDocumentsAndCredits) {
  const std::int32_t credit = Record(0, customers_[0], -50);
  const std::int32_t invoice = Record(0, customers_[0], 300);
  const std::int32_t order = Record(0, customers_[0], 80, true);
  Record(1, vendor_, 1000);

  HistoricalListWindow* sales = Open(0);
  ASSERT_NE(sales, nullptr);
  EXPECT_EQ(Rows(0), customers_) << "customers only";
  EXPECT_EQ(Column(sales, kNameColumn), (std::vector<std::string>{"Acme Stores", "Baker Hall"}));
  EXPECT_EQ(Column(sales, kCardBalanceColumn), (std::vector<std::string>{"250.00", "0.00"}));
  TypeCard(sales, customers_[0]);
  EXPECT_EQ(Historical_SideState(0).mode, 1) << "a card typed shows its documents";
  ASSERT_EQ(Rows(0), (std::vector<std::int32_t>{order, invoice, credit}));
  EXPECT_EQ(Column(sales, kDueColumn)[1], "300.00");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kind_)].hwnd,
                                           window_test::PicturePath("historical_sales_list.png").c_str()));

  HistoricalListWindow* purchases = Open(1);
  ASSERT_NE(purchases, nullptr);
  EXPECT_EQ(Rows(1), std::vector<std::int32_t>{vendor_});
  EXPECT_EQ(Column(purchases, kCardBalanceColumn), std::vector<std::string>{"1,000.00"});
  ClickButton(kHistoricalListOneCard);
  EXPECT_TRUE(Rows(1).empty()) << "one card's documents with no card chosen";
  ClickButton(kHistoricalListAllCards);
  EXPECT_EQ(Rows(1), std::vector<std::int32_t>{vendor_});
}

// A row's arrow opens it: a card's shows the card's documents, a
// document's opens it in the window that recorded it.
TEST_F(HistoricalListWindowTest, ARowsArrowOpensItsCardOrItsDocument) {
  const std::int32_t invoice = Record(0, customers_[1], 120);
  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  HistoricalListWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  const auto arrowOfRow = [&](std::int32_t row) {
    Focus();
    const std::int32_t index = FindFieldIndexById(kGridFirstCellId + row * kHistoricalListColumns, CurrentWindow);
    ASSERT_GE(index, 0);
    w->OnFieldHit(index);
    Settle();
  };
  arrowOfRow(1);
  EXPECT_EQ(Historical_SideState(0).mode, 1);
  EXPECT_EQ(Historical_SideState(0).card, customers_[1]);
  ASSERT_EQ(Rows(0), std::vector<std::int32_t>{invoice});
  arrowOfRow(0);
  ASSERT_GE(FindWindowSlot(kHistoricalSaleKind), 0);
  EXPECT_EQ(HistoricalEntry_State(0).recordId, invoice);
  EXPECT_EQ(HistoricalEntry_State(0).mode, kHistoricalChangeable);
}

struct NewCase {
  const char* what;
  double openingBalance;
  bool setUp;             // the sales part of the set-up is done
  std::int16_t alert;     // 0: none
  bool opens;
};

// New sets the open sales against the receivables account's opening
// balance before the entry window opens for the chosen card; without the
// set-up done nothing opens. A sale recorded there comes back in the list.
TEST_F(HistoricalListWindowTest, NewTellsHowTheOpenSalesStandThenOpensTheEntryWindowForTheCard) {
  Record(0, customers_[0], 400);
  const NewCase cases[] = {
      {"the open sales make up the opening balance", 400, true, 2100, true},
      {"they exceed it", 399.99, true, 2102, true},
      {"they fall short", 400.01, true, 0, true},
      {"the sales set-up is not done", 400, false, 0, false},
  };
  for (const NewCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetOpeningBalance(receivables_, c.openingBalance);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(787, c.setUp ? 1 : 0);
    EndUpdate();
    HistoricalListWindow* w = Open(0);
    ASSERT_NE(w, nullptr);
    TypeCard(w, customers_[1]);
    Alerts().clear();
    ClickButton(kHistoricalListNew);
    EXPECT_EQ(std::count(Alerts().begin(), Alerts().end(), c.alert), c.alert != 0 ? 1 : 0);
    EXPECT_EQ(FindWindowSlot(kHistoricalSaleKind) >= 0, c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(HistoricalEntry_State(0).cardId, customers_[1]) << "the entry window starts with the card";
    EXPECT_FALSE(HistoricalEntry_State(0).hasDocument) << "made when the card field is committed";
    kind_ = kHistoricalSaleKind;
    TypeAndTab(Card_GetName(customers_[1]).c_str());
    ASSERT_TRUE(HistoricalEntry_State(0).hasDocument);
    GetKindController(kind_)->OnItemHit(FindChildWindowById(11, CurrentWindow));
    Settle();
  }
  SetOpeningBalance(receivables_, 0);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(787, 1);
  EndUpdate();
  HistoricalListWindow* w = Open(0);
  TypeCard(w, customers_[1]);
  ClickButton(kHistoricalListNew);
  ASSERT_GE(FindWindowSlot(kHistoricalSaleKind), 0);
  kind_ = kHistoricalSaleKind;
  TypeAndTab(Card_GetName(customers_[1]).c_str());
  ASSERT_NE(GetKindController(kind_)->BeginEditField(kHistoricalTotalField), 0);
  TypeAndTab("75");
  ClickButton(10);
  ASSERT_LT(FindWindowSlot(kHistoricalSaleKind), 0) << "recorded";
  EXPECT_EQ(Historical_CardBalance(customers_[1]), 75);
  kind_ = kHistoricalSalesListKind;
  EXPECT_EQ(Rows(0).size(), 1u) << "the list shows the new sale";
  EXPECT_EQ(Column(w, kDueColumn), std::vector<std::string>{"75.00"});
}

// A model of the totals: each card's balance moves by the totals typed;
// the window's totals are the cards' balances (a purchase's as a positive
// amount), the linked account's opening balance and their difference.
TEST_F(HistoricalListWindowTest, TheTotalsAreTheCardsBalancesAgainstTheOpeningBalance) {
  std::mt19937 random(161226);
  std::uniform_int_distribution<int> cents(-30000, 900000);
  std::map<std::int32_t, long> owed;  // per card, in cents, as typed
  const std::vector<std::int32_t> cards = {customers_[0], customers_[1], vendor_};
  SetOpeningBalance(receivables_, 1234.56);
  SetOpeningBalance(payables_, -800);  // a credit of 800, kept negative
  for (int step = 0; step < 24; ++step) {
    const std::int32_t card = cards[random() % cards.size()];
    const std::int32_t side = card == vendor_ ? 1 : 0;
    const long typed = cents(random);
    Record(side, card, typed / 100.0);
    owed[card] += typed;
  }
  for (const std::int32_t side : {0, 1}) {
    long total = 0;
    for (const auto& [card, amount] : owed) total += (card == vendor_) == (side == 1) ? amount : 0;
    const long opening = side == 0 ? 123456 : 80000;
    HistoricalListWindow* w = Open(side);
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> expected = {FormatCurrency(total / 100.0, 2, 1).c_str(),
                                               FormatCurrency(opening / 100.0, 2, 1).c_str(),
                                               FormatCurrency((total - opening) / 100.0, 2, 1).c_str()};
    for (std::int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(std::string(w->FieldText(131 + k).c_str()), expected[k]) << side << " " << k;
    }
    TypeCard(w, side == 1 ? vendor_ : customers_[0]);
    for (std::int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(std::string(w->FieldText(141 + k).c_str()), expected[k]) << "one card: " << side << " " << k;
    }
    const std::int32_t card = side == 1 ? vendor_ : customers_[0];
    EXPECT_EQ(std::string(w->FieldText(144).c_str()), FormatCurrency(owed[card] / 100.0, 2, 1).c_str());
  }
}

// A card erased by another user while it is shown closes the window.
TEST_F(HistoricalListWindowTest, ACardErasedMeanwhileClosesTheWindow) {
  HistoricalListWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  TypeCard(w, customers_[0]);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeCard, customers_[0]);
  EndUpdate();
  PostRefreshWindowsOfKind(kHistoricalSalesListKind);
  Settle();
  EXPECT_LT(FindWindowSlot(kHistoricalSalesListKind), 0);
}

}  // namespace
