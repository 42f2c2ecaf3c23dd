// Random sequences of what a small shop records through the recording
// services: invoices and bills of two stocked items, orders of both sides
// with deposits (recorded with the order or paid on it later, and erased
// while it is an order) turned into invoices and bills, items received and then
// billed, sales for more units than are held, customer
// and vendor payments with early-payment discounts and finance charges,
// credits from reversals settled against open documents or refunded, or
// all of a card's credits applied at once, and
// later changes, deletions, reversals and erasures of all of them; and a
// customer and a vendor who deal in euros, on the currency's own trade
// accounts and bank, with invoices and bills (with early-payment terms),
// invoices and bills of items at euro prices, and credits each at its own
// rate, changed (units, price and rate) at a new one, deleted or reversed;
// paid (with finance charges), settled or all of a card's credits applied
// at the day's rate, and payments and settlements posted again at a new
// rate. Stock may go below zero, so sales beyond stock wait for the units
// that fill them. After every step the books are compared with a model
// written for this test alone: every account's journal and balance, the
// card balances, each item's units on hand and value, its shortfalls
// waiting for units and its received units not yet sold, the card, item
// and inventory histories, and every document's balance and status; the
// stock valuation equals the inventory asset accounts. At the end every
// record file verifies clean.
//
// The model, in cents. Each item has a bill cost, a receipt cost half a
// dollar below it and a standard cost. A sale costs its units at the
// average of the units held and waiting (value and shortfalls over their
// number); with none, at the item's last cost, or its standard cost before
// it was ever bought. Units a sale lacks are a shortfall at that cost; a
// bill fills the oldest shortfalls first and the sale's cost moves to the
// bill's (an automatic adjustment between cost of sales and stock); a
// receipt fills them at its own cost and its bill settles the difference.
// Received units not taken are held for sales, which take them first. A
// sale deleted or changed takes its cost and its adjustments back, and gives
// back the received units it took. A payment lowers what its documents owe
// by what it applies and by the discount taken when a document is paid in
// full within its discount days, less any discount taken on it before;
// deleted or reversed, it gives the amounts back while the discounts and
// the finance charge stay booked. A credit settled moves no
// money unless refunded; a finance charge it pays out of the credit is
// booked as a payment's is (what the documents take is the credit less the
// charge), and it too stays owed when the settlement is erased or reversed.
// A euro account keeps the euros and its counterpart the rest of their
// local value, each line taken at its transaction's rate; a payment or
// settlement moves what each document (and the credit) settles at its rate
// less its value at the document's own rate between the trade account's
// counterpart and the exchange account; erased or reversed, all of it goes,
// and posted again at a new rate, all of it is as if made at that rate. A
// euro document changed posts its new amount at its new rate; its reversal
// posts all it posted the other way, at its rate. A discount taken on a
// euro document is booked at the payment's rate on the discount account and
// leaves the trade account at the document's rate, the exchange account
// taking the difference (the discounts' total is converted once, so the
// trade account's counterpart keeps the cents of its rounding). A finance
// charge on a euro payment or settlement is booked at its rate in its own
// transaction, which stays as it was when the payment or settlement goes
// or is posted again at a new rate. A euro
// document of items costs its units as a local one does, in dollars, its
// bill bringing them in at the local value of its price; changed, it
// takes back what it posted at its old rate and posts its new units and
// price at its new rate; deleted or reversed (the reversal at its rate), it
// gives them back as a local one does. Only unpaid euro documents are
// changed, deleted or reversed, those of items as the local ones are (see
// below); a recorded settlement keeps what it applied, in euros too.
//
// The mix changes, deletes and reverses only unpaid documents whose layers
// the model follows: no sale line costed by received units (a reversal may
// take one whose lines wait for nothing) or with a shortfall filled in part,
// no bill that billed received units or whose filling of a sale's shortfall
// left a layer behind (the sale's line still waiting or carrying received
// units); a bill that filled shortfalls wholly leaves none, so what it
// filled stays filled when it changes or goes. Nothing of an item happens
// between its receipt and the receipt's bill. With nothing held, the
// program costs a sale at the mean cost of the layers that supplied units
// (sold receipts among them), which the model does not keep: it takes the
// last cost, the same while units come in at the item's own bill cost, so
// a euro bill's price comes to that cost at its rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/company_file.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "inventory/cost_layer_record.h"
#include "inventory/item_costs.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_records.h"
#include "trade/credit_settlement.h"
#include "trade/payment_credits.h"
#include "trade/payment_fixture.h"
#include "trade/payment_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sales_window_reversal.h"

namespace {

using tradetest::PaymentTest;

constexpr int kItems = 2;
constexpr long kBillCost[kItems] = {1200, 700};
constexpr long kReceiptCost[kItems] = {1150, 650};
constexpr long kStandardCost[kItems] = {1000, 800};
// Costs per unit are kept to a millionth of a dollar, as the layers keep
// them: this many to the cent.
constexpr long kFine = 10000;

// Half a cent and more rounds away from zero.
long RoundDiv(long n, long d) {
  const long sign = (n < 0) != (d < 0) ? -1 : 1;
  const long a = std::labs(n);
  const long b = std::labs(d);
  return sign * ((2 * a + b) / (2 * b));
}

struct MLine {
  int item = 0;
  long units = 0;  // with the side's sign taken off: negative on a reversal
  long price = 0;  // cents per unit
  long cost = 0;   // a sale's cost of its units as posted
  long adjusted = 0;  // the automatic adjustments of its cost
  long tracked = 0;   // units whose cost a receipt set
  bool partial = false;  // part of its shortfall filled, part still waiting
};

struct MDoc {
  int side = 0;
  std::int32_t stage = kStageInvoice;
  std::vector<MLine> lines;
  long deposit = 0;
  int percent = 0;
  int days = 0;
  int day = 0;
  long owed = 0;  // in the side's own sense: what the card owes or is owed
  long discountTaken = 0;  // early-payment discounts booked against it
  int applications = 0;  // payments and settlements that name it
  bool frozen = false;   // reversed, or a reversal
  bool filled = false;        // a bill that filled shortfalls
  bool filledInPart = false;  // a bill whose filling of a sale left a layer
  bool received = false;  // a bill of received units
  bool foreign = false;   // the foreign card's, on one account line
  double rate = 1;        // a foreign document's exchange rate
  std::map<std::int32_t, long> posted;  // a foreign document's postings
  std::int32_t reverses = 0;
  long amount = 0;  // a foreign document's, on its one account line
  long Total() const {
    long t = amount;
    for (const MLine& l : lines) t += l.units * l.price;
    return t;
  }
};

struct MShortfall {
  std::int32_t doc;
  std::size_t line;
  long units;
  long cost;  // per unit, fine
};

struct MItem {
  long onHand = 0;
  long value = 0;
  long last = 0;       // the last cost per unit (fine), 0 before any
  long receipts = 0;   // received units no sale took
  std::vector<MShortfall> shortfalls;
  long soldUnits = 0, soldAmount = 0, soldCost = 0;
  long boughtUnits = 0, boughtAmount = 0;
};

struct MApplied {
  std::int32_t doc;
  long amount;
  long discount;
};

struct MPayment {
  int side = 0;
  std::int32_t first = 0;
  std::vector<MApplied> applied;
  long finance = 0;
  bool deposit = false;  // paid on an order
  std::map<std::int32_t, long> posted;  // a foreign payment's postings
};

struct MSettlement {
  int side = 0;
  std::int32_t first = 0;
  std::int32_t credit = 0;
  long amount = 0;  // what the credit held
  bool refund = false;
  bool grouped = false;  // a vendor's refund kept with the undeposited funds
  long finance = 0;      // the finance charge paid out of the credit
  std::vector<MApplied> applied;
  std::map<std::int32_t, long> posted;  // a foreign settlement's postings
};

// The local value of cents at a rate, to the cent.
long AtRate(long cents, double rate) { return std::lround(static_cast<double>(cents) * rate); }
// The local value of a document's cents.
long Local(const MDoc& d, long cents) { return d.foreign ? AtRate(cents, d.rate) : cents; }

class TradeBooksModel : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    SetUpForeignTrade();
    ASSERT_TRUE(BeginUpdate());
    receivedItems_ = Make(1, 2300, false);
    SetCompanyLinkedAccount(14, receivedItems_);
    std::int32_t location = 0;
    NewRecord(kRecordTypeLocation, 1, &location);
    for (int i = 0; i < kItems; ++i) {
      assets_[i] = Make(0, 1300 + i, false);
      costs_[i] = Make(5, 5100 + i, false);
      NewRecord(kRecordTypeItem, kKindItemRecord, &items_[i]);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items_[i], item::kSize);
      for (int flag : {item::kInventoried, item::kSold, item::kBought, item::kItemsPerSellingUnit,
                       item::kItemsPerBuyingUnit}) {
        PutField<std::int16_t>(r, flag, 1);
      }
      PutField<double>(r, item::kStandardCost, kStandardCost[i] / 100.0);
      PutField<std::int32_t>(r, item::kAssetAccount, assets_[i]);
      PutField<std::int32_t>(r, item::kCostAccount, costs_[i]);
      PutField<std::int32_t>(r, item::kIncomeAccount, accounts_[tradetest::kIncome]);
      MarkRecordChanged(item::kFieldWhole, items_[i]);
      ReleaseRecord(kRecordTypeItem, items_[i]);
    }
    EndUpdate();
    SetFlag(kPrefNegativeStock, 1);
    SetFlag(kPrefTransactionsChangeable, 1);
    SetFlag(742, 0);
    SetFlag(743, 0);
  }
  void TearDown() override {
    tradetest::ForgetCurrencies();
    PaymentTest::TearDown();
  }

  // Dollars are the local currency; a customer and a vendor deal in euros
  // on euro trade accounts and a euro bank, each with its counterpart.
  void SetUpForeignTrade() {
    const Euros e = StartEuros();
    eur_ = e.currency;
    exchange_ = e.exchange;
    euroBank_ = e.bank;
    euroTrade_[0] = e.receivables;
    euroTrade_[1] = e.payables;
    for (const std::int32_t account : {euroBank_, euroTrade_[0], euroTrade_[1]}) {
      counterparts_[account] = Field<std::int32_t>(kRecordTypeAccount, account, account::kExchangeAccount);
    }
    for (int side = 0; side < 2; ++side) {
      foreignCards_[side] = NewCard(side);
      tradetest::KeepCardIn(foreignCards_[side], eur_);
    }
  }
  double RandomRate() {
    const double rate = static_cast<double>(Pick(8000, 16000)) / 10000;
    tradetest::SetCurrencyRate(eur_, rate);
    return rate;
  }
  // A foreign account keeps the euros, its counterpart the rest of their
  // local value.
  void BookForeign(std::map<std::int32_t, long>* posted, std::int32_t account, long euros, long local) {
    (*posted)[account] += euros;
    (*posted)[counterparts_.at(account)] += local - euros;
  }
  void Post(const std::map<std::int32_t, long>& posted, long way) {
    for (const auto& [account, cents] : posted) want_[account] += way * cents;
  }

  DayNumber Date(int day) const { return DayNumberOf(2025, 6, 1) + day; }
  long& Want(std::int32_t account) { return want_[account]; }
  long& Want(tradetest::PaymentRole role) { return want_[accounts_[role]]; }
  std::int32_t Card(int side) const { return side == 0 ? customer_ : vendor_; }
  std::int32_t CardOf(const MDoc& d) const { return d.foreign ? foreignCards_[d.side] : Card(d.side); }
  tradetest::PaymentRole Trade(int side) const { return side == 0 ? tradetest::kReceivables : tradetest::kPayables; }

  // --- The model's costing ---------------------------------------------------------------

  // What u units of the item cost now (cents), and the cost per unit of a
  // shortfall (fine).
  long CostOf(int i, long u, long* perUnit) const {
    const MItem& it = items_model_[i];
    long q = it.onHand;
    long v = it.value * kFine;
    for (const MShortfall& s : it.shortfalls) {
      q += s.units;
      v += s.units * s.cost;
    }
    if (q > 0) {
      *perUnit = RoundDiv(v, q);
      return RoundDiv(u * v, q * kFine);
    }
    *perUnit = it.last != 0 ? it.last : kStandardCost[i] * kFine;
    return RoundDiv(u * *perUnit, kFine);
  }

  // A movement's cost per unit, to four decimals of a dollar, becomes the
  // last cost; not a sale's while there was none and nothing is held.
  void SetLast(int i, long cost, long units, bool sale) {
    MItem& it = items_model_[i];
    if (units == 0) return;
    if (sale && it.last == 0 && it.onHand <= 0) return;
    it.last = RoundDiv(cost * 100, units) * 100;
  }

  // Units arriving at a cost (fine) fill the oldest shortfalls; gives the units
  // left. The sale's layer of the units filled is dropped once its cost is
  // final, unless the sale's line still waits or carries received units:
  // inPart notes such a layer kept.
  long Fill(int i, long units, long cost, std::vector<MShortfall>* tracked, bool* inPart = nullptr) {
    MItem& it = items_model_[i];
    while (units > 0 && !it.shortfalls.empty()) {
      MShortfall& s = it.shortfalls.front();
      const long take = std::min(units, s.units);
      MLine& sold = docs_[s.doc].lines[s.line];
      const long adjustment = RoundDiv((cost - s.cost) * take, kFine);
      sold.adjusted += adjustment;
      Want(costs_[i]) += adjustment;
      Want(assets_[i]) -= adjustment;
      it.value -= adjustment;
      if (tracked != nullptr) {
        sold.tracked += take;
        tracked->push_back({s.doc, s.line, take, cost});
      }
      units -= take;
      s.units -= take;
      sold.partial = s.units > 0;
      if (inPart != nullptr && (sold.partial || sold.tracked != 0)) *inPart = true;
      if (s.units == 0) it.shortfalls.erase(it.shortfalls.begin());
    }
    return units;
  }

  void PostSaleLines(std::int32_t id, MDoc* d) {
    for (std::size_t k = 0; k < d->lines.size(); ++k) {
      MLine& l = d->lines[k];
      MItem& it = items_model_[l.item];
      long perUnit = 0;
      const long u = std::labs(l.units);
      const long cost = CostOf(l.item, u, &perUnit);
      l.cost = l.units > 0 ? cost : -cost;
      l.adjusted = 0;
      l.tracked = 0;
      l.partial = false;
      if (l.units > 0) {
        const long held = it.onHand;
        long shortfall = u;
        if (held > 0) {
          const long fromReceipts = std::min(u, it.receipts);
          it.receipts -= fromReceipts;
          l.tracked = fromReceipts;
          const long left = u - fromReceipts;
          const long other = held - fromReceipts;
          shortfall = left > 0 && left > other ? left - other : 0;
        }
        if (shortfall > 0) it.shortfalls.push_back({id, k, shortfall, perUnit});
      } else {
        MLine& reversed = docs_[d->reverses].lines[k];
        it.receipts += reversed.tracked;
        reversed.tracked = 0;
        DropShortfalls(d->reverses, k);
      }
      it.onHand -= l.units;
      it.value -= l.cost;
      Want(costs_[l.item]) += l.cost;
      Want(assets_[l.item]) -= l.cost;
      SetLast(l.item, cost, u, true);
      it.soldUnits += l.units;
      it.soldAmount += Local(*d, l.units * l.price);
      it.soldCost += l.cost;
    }
    const long total = d->Total();
    if (d->foreign) {
      BookForeignDocument(d);
      Post(d->posted, 1);
      foreignHistory_[0] += total;
      return;
    }
    Want(tradetest::kReceivables) += total;
    Want(tradetest::kIncome) -= total;
    history_[0] += total;
  }

  void DropShortfalls(std::int32_t doc, std::size_t line) {
    for (MItem& it : items_model_) {
      std::erase_if(it.shortfalls, [&](const MShortfall& s) { return s.doc == doc && s.line == line; });
    }
  }

  void UnpostSaleLines(std::int32_t id, MDoc* d) {
    for (std::size_t k = 0; k < d->lines.size(); ++k) {
      MLine& l = d->lines[k];
      MItem& it = items_model_[l.item];
      const long back = l.cost + l.adjusted;
      it.onHand += l.units;
      it.value += back;
      Want(costs_[l.item]) -= back;
      Want(assets_[l.item]) += back;
      SetLast(l.item, l.cost, l.units, true);
      DropShortfalls(id, k);
      it.receipts += l.tracked;
      it.soldUnits -= l.units;
      it.soldAmount -= Local(*d, l.units * l.price);
      it.soldCost -= l.cost;
    }
    const long total = d->Total();
    if (d->foreign) {
      Post(d->posted, -1);
      foreignHistory_[0] -= total;
      return;
    }
    Want(tradetest::kReceivables) -= total;
    Want(tradetest::kIncome) += total;
    history_[0] -= total;
  }

  // A bill's units come in (sign 1) or go out; those it brings in beyond
  // the version it replaces (before) fill shortfalls.
  void PostBillLines(MDoc* d, long sign, const std::vector<long>& before = {}) {
    for (std::size_t k = 0; k < d->lines.size(); ++k) {
      const MLine& l = d->lines[k];
      MItem& it = items_model_[l.item];
      const long units = sign * l.units;
      const long incoming = units - (k < before.size() ? before[k] : 0);
      const long cost = d->foreign ? std::lround(static_cast<double>(l.price) * d->rate * kFine) : l.price * kFine;
      if (incoming > 0 && Fill(l.item, incoming, cost, nullptr, &d->filledInPart) < incoming) d->filled = true;
      const long value = Local(*d, units * l.price);
      it.onHand += units;
      it.value += value;
      Want(assets_[l.item]) += value;
      it.last = cost;
      it.boughtUnits += units;
      it.boughtAmount += value;
    }
    const long total = sign * d->Total();
    if (d->foreign) {
      if (sign > 0) BookForeignDocument(d);
      Post(d->posted, sign);
      foreignHistory_[1] += total;
      return;
    }
    Want(tradetest::kPayables) -= total;
    history_[1] += total;
  }

  // --- The program's documents -----------------------------------------------------------

  SalePurchaseDocument ToDocument(const MDoc& m) const {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = m.side;
    h.CardId = CardOf(m);
    h.Date = Date(m.day);
    h.SourceKind = 26 + m.side;
    h.Layout = kLayoutItem;
    h.DocumentStage = m.stage;
    h.Uninvoiced = m.stage != kStageInvoice ? 1 : 0;
    h.TermsDiscountPercent = m.percent;
    h.TermsDiscountDays = static_cast<std::int16_t>(m.days);
    h.TermsBalanceDueDays = 30;
    std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(m.side).c_str());
    const double sign = m.side == 0 ? 1 : -1;
    for (const MLine& ml : m.lines) {
      SalePurchaseLine l;
      l.ItemId = items_[ml.item];
      l.LocationId = 1;
      l.Quantity = sign * static_cast<double>(ml.units);
      l.Amount = sign * static_cast<double>(ml.units * ml.price) / 100;
      l.Price = ml.price / 100.0;
      if (m.stage == kStageReceiveItems) l.PreviouslyReceived = l.Quantity;
      d.lines.push_back(l);
    }
    h.Subtotal = sign * static_cast<double>(m.Total()) / 100;
    h.BalanceDue = h.Subtotal;
    h.PaidToday = -sign * static_cast<double>(m.deposit) / 100;
    return d;
  }

  std::int32_t Record(const MDoc& m) {
    SalePurchaseDocument d = ToDocument(m);
    TransactionCurrency currency;
    if (m.foreign) {
      currency.currency = eur_;
      currency.rate = m.rate;
    }
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, currency, &id), kRecorded) << what_;
    return id;
  }

  // Recorded over the stored document with the model's lines and stage, a
  // foreign one at the model's rate.
  void RecordOver(std::int32_t id, const MDoc& m, std::int32_t mode) {
    SalePurchaseDocument d;
    TransactionCurrency currency;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &d, &currency));
    if (m.foreign) {
      ASSERT_EQ(currency.currency, eur_);
      currency.rate = m.rate;
    } else {
      currency = TransactionCurrency{};
    }
    const double sign = m.side == 0 ? 1 : -1;
    ASSERT_EQ(d.lines.size(), m.lines.size());
    double subtotal = 0;
    for (std::size_t k = 0; k < d.lines.size(); ++k) {
      d.lines[k].Quantity = sign * static_cast<double>(m.lines[k].units);
      d.lines[k].Amount = sign * static_cast<double>(m.lines[k].units * m.lines[k].price) / 100;
      d.lines[k].Price = m.lines[k].price / 100.0;
      subtotal += d.lines[k].Amount;
    }
    d.header.DocumentStage = m.stage;
    d.header.Uninvoiced = m.stage != kStageInvoice ? 1 : 0;
    d.header.Subtotal = subtotal;
    ASSERT_EQ(SalePurchase_RecordChange(&d, currency, id, kStatusOrder, mode), kRecorded) << what_;
  }

  // The stored document's reversal recorded on the day, a foreign one at
  // the document's rate; gives its id.
  std::int32_t RecordReversal(std::int32_t id) {
    SalePurchaseDocument shown;
    TransactionCurrency currency;
    EXPECT_TRUE(SalePurchase_LoadDocument(id, &shown, &currency));
    SalePurchaseDocument d;
    EXPECT_TRUE(SalePurchase_MakeReversal(id, shown, "Reversal of ", &d));
    std::strcpy(d.header.DocumentNumber, SalePurchaseNumber_Next(d.header.IsPurchase).c_str());
    d.header.Date = Date(day_);
    TransactionCurrency reversed;
    if (docs_[id].foreign) {
      reversed.currency = currency.currency;
      reversed.rate = currency.rate;
    }
    std::int32_t reversalId = 0;
    EXPECT_EQ(SalePurchase_Record(&d, reversed, &reversalId), kRecorded) << what_;
    return reversalId;
  }

  // --- Choices ---------------------------------------------------------------------------

  long Pick(long low, long high) { return low + static_cast<long>(random_() % static_cast<unsigned>(high - low + 1)); }

  std::vector<MLine> RandomLines(int side) {
    std::vector<MLine> lines;
    const int first = static_cast<int>(random_() % kItems);
    const int count = random_() % 3 == 0 ? 2 : 1;
    for (int n = 0; n < count; ++n) {
      MLine l;
      l.item = (first + n) % kItems;
      l.units = Pick(1, 5);
      l.price = side == 0 ? Pick(1500, 3000) : kBillCost[l.item];
      lines.push_back(l);
    }
    return lines;
  }

  template <typename Fits>
  std::int32_t PickDoc(Fits fits) {
    std::vector<std::int32_t> ids;
    for (const auto& [id, d] : docs_) {
      if (fits(id, d)) ids.push_back(id);
    }
    return ids.empty() ? 0 : ids[random_() % ids.size()];
  }
  // The units sold short of the item that wait for units to fill them.
  long WaitingUnits(int i) const {
    long units = 0;
    for (const MShortfall& s : items_model_[i].shortfalls) units += s.units;
    return units;
  }
  bool Waits(std::int32_t doc, std::size_t line) const {
    for (const MItem& it : items_model_) {
      for (const MShortfall& s : it.shortfalls) {
        if (s.doc == doc && s.line == line) return true;
      }
    }
    return false;
  }

  // A foreign document the mix may change, delete or reverse: nothing
  // names it, no payment nor a discount taken on it.
  static bool UnpaidForeign(const MDoc& d) {
    return d.foreign && d.lines.empty() && !d.frozen && d.applications == 0 && d.discountTaken == 0;
  }
  // The sales and bills of items, local or foreign, the mix may change,
  // delete or reverse (see the head of the file); ReceivedSale, those it
  // may reverse.
  static bool OpenItems(const MDoc& d, int side, bool foreign) {
    return d.side == side && d.foreign == foreign && !d.lines.empty() && d.stage == kStageInvoice && !d.frozen &&
           d.applications == 0;
  }
  static bool PlainSale(const MDoc& d, bool foreign = false) {
    if (!OpenItems(d, 0, foreign)) return false;
    for (const MLine& l : d.lines) {
      if (l.tracked != 0 || l.partial) return false;
    }
    return true;
  }
  bool ReceivedSale(std::int32_t id, const MDoc& d, bool foreign = false) const {
    if (!OpenItems(d, 0, foreign)) return false;
    for (std::size_t k = 0; k < d.lines.size(); ++k) {
      if (d.lines[k].partial || (d.lines[k].tracked != 0 && Waits(id, k))) return false;
    }
    return true;
  }
  static bool PlainBill(const MDoc& d, bool foreign = false) {
    return OpenItems(d, 1, foreign) && !d.filledInPart && !d.received;
  }

  // --- The steps -------------------------------------------------------------------------

  // With beyond set, a sale of one item for more units than are held.
  void NewInvoice(int side, bool beyond = false) {
    MDoc m;
    m.side = side;
    m.day = day_;
    m.lines = RandomLines(side);
    if (beyond) {
      m.lines.resize(1);
      m.lines[0].units = std::max(0L, items_model_[m.lines[0].item].onHand) + Pick(1, 3);
    }
    const int percents[] = {0, 0, 2, 5};
    m.percent = percents[random_() % 4];
    m.days = m.percent != 0 ? static_cast<int>(Pick(3, 12)) : 0;
    if (!RecordInvoice(m)) return;
    what_ = beyond ? "a sale beyond stock" : side == 0 ? "an invoice" : "a bill";
  }

  // A new invoice or bill recorded, its lines posted as the model books
  // them; false when it was not recorded.
  bool RecordInvoice(MDoc m) {
    const std::int32_t id = Record(m);
    if (id == 0) return false;
    m.owed = m.Total();
    docs_[id] = m;
    if (m.side == 0) {
      PostSaleLines(id, &docs_[id]);
    } else {
      PostBillLines(&docs_[id], 1);
    }
    return true;
  }

  // An invoice or bill of the foreign card for one item at a euro price, at
  // the day's rate: the sale's cost is what its units cost here, the bill
  // brings its units in at their local value, and the euro trade account
  // takes the total at that rate. A bill's price and rate come to the
  // item's bill cost (see the head of the file).
  void NewForeignItems(int side) {
    MDoc m;
    m.side = side;
    m.day = day_;
    m.foreign = true;
    m.lines = RandomLines(side);
    m.lines.resize(1);
    if (side == 0) {
      m.rate = RandomRate();
    } else {
      PriceAtBillCost(&m);
    }
    if (!RecordInvoice(m)) return;
    what_ = side == 0 ? "a foreign invoice of items" : "a foreign bill of items";
  }

  // A euro price and a rate that come to the item's bill cost, the rate
  // made the day's.
  void PriceAtBillCost(MDoc* m) {
    struct PriceAndRate {
      long price;
      double rate;
    };
    static constexpr PriceAndRate kAtBillCost[kItems][4] = {{{1000, 1.2}, {800, 1.5}, {1500, 0.8}, {960, 1.25}},
                                                            {{500, 1.4}, {875, 0.8}, {625, 1.12}, {560, 1.25}}};
    const PriceAndRate& pick = kAtBillCost[m->lines[0].item][random_() % 4];
    m->lines[0].price = pick.price;
    m->rate = pick.rate;
    tradetest::SetCurrencyRate(eur_, m->rate);
  }

  // An unpaid foreign invoice or bill of items changed: its lines come
  // back at the rate they were posted at, as a local one's do, and go out
  // or in again with their new units, price and rate: the sale's cost in
  // dollars as before, the bill's units at their local value, and what the
  // euro trade account took at the new rate; a bill of an item that units
  // sold short wait for takes more, which fill them at their local cost.
  // One time in three only the rate changes (a bill's price with it, to
  // the same cost). Each side is taken first half the time, as sales are
  // changed less often, and half the time a bill that units wait for, as
  // those are few.
  void ChangeForeignItems() {
    const int first = static_cast<int>(random_() % 2);
    std::int32_t id = 0;
    if (first == 1 && random_() % 2 == 0) {
      id = PickDoc(
          [this](std::int32_t, const MDoc& d) { return PlainBill(d, true) && WaitingUnits(d.lines[0].item) > 0; });
    }
    for (int n = 0; n < 2 && id == 0; ++n) {
      const bool sale = (first + n) % 2 == 0;
      id = PickDoc([&](std::int32_t, const MDoc& d) { return sale ? PlainSale(d, true) : PlainBill(d, true); });
    }
    if (id == 0) return;
    MDoc& m = docs_[id];
    MLine& l = m.lines[0];
    const bool rateOnly = random_() % 3 == 0;
    const long before = l.units;
    if (m.side == 0) {
      UnpostSaleLines(id, &m);
    } else {
      PostBillLines(&m, -1);
    }
    const long waiting = m.side == 1 ? WaitingUnits(l.item) : 0;
    if (!rateOnly) l.units = waiting > 0 ? before + Pick(1, 3) : Pick(1, 5);
    if (m.side == 0) {
      if (!rateOnly) l.price = Pick(1500, 3000);
      m.rate = RandomRate();
    } else {
      PriceAtBillCost(&m);
    }
    RecordOver(id, m, 2);
    if (m.side == 0) {
      PostSaleLines(id, &m);
    } else {
      PostBillLines(&m, 1, {before});
    }
    m.owed = m.Total();
    what_ = m.side == 0                          ? "a foreign invoice of items changed"
            : WaitingUnits(l.item) < waiting ? "a foreign bill of items that filled shortfalls changed"
                                             : "a foreign bill of items changed";
  }

  // An unpaid foreign invoice or bill of items reversed at its own rate.
  void ReverseForeignItems() {
    const std::int32_t id = PickDoc([this](std::int32_t doc, const MDoc& d) {
      return PlainBill(d, true) || ReceivedSale(doc, d, true);
    });
    if (id == 0) return;
    ReverseItems(id);
    what_ = docs_[id].side == 0 ? "a foreign invoice of items reversed" : "a foreign bill of items reversed";
  }

  // An invoice or bill of the foreign card, or a credit, on one line at
  // the day's rate: the euro trade account takes its euros at that rate.
  void NewForeign(int side, bool credit) {
    MDoc m;
    m.side = side;
    m.day = day_;
    m.foreign = true;
    m.rate = RandomRate();
    m.owed = credit ? -Pick(100, 20000) : Pick(1000, 60000);
    m.amount = m.owed;
    const int percents[] = {0, 2, 5, 5};  // mostly with terms, as few are paid within them
    m.percent = credit ? 0 : percents[random_() % 4];
    m.days = m.percent != 0 ? static_cast<int>(Pick(3, 12)) : 0;
    TransactionCurrency currency;
    currency.currency = eur_;
    currency.rate = m.rate;
    const std::int32_t account = accounts_[side == 0 ? tradetest::kIncome : tradetest::kExpense];
    const std::int32_t id = tradetest::RecordDocument(side, foreignCards_[side], account,
                                                      static_cast<double>(m.owed) / 100, Date(day_), m.percent,
                                                      static_cast<std::int16_t>(m.days), false, currency);
    if (id == 0) return;
    BookForeignDocument(&m);
    Post(m.posted, 1);
    docs_[id] = m;
    foreignHistory_[side] += m.owed;
    what_ = credit ? "a foreign credit" : side == 0 ? "a foreign invoice" : "a foreign bill";
  }

  // What a foreign document posts: its total at its rate on the euro trade
  // account and the income or expense account; a bill of items has its
  // local value go to stock, which its costing books.
  void BookForeignDocument(MDoc* m) {
    m->posted.clear();
    const long sign = m->side == 0 ? 1 : -1;
    const long local = AtRate(sign * m->Total(), m->rate);
    BookForeign(&m->posted, euroTrade_[m->side], sign * m->Total(), local);
    if (m->side == 0 || m->lines.empty()) {
      m->posted[accounts_[m->side == 0 ? tradetest::kIncome : tradetest::kExpense]] -= local;
    }
  }

  // An unpaid foreign document changed to a new amount at the day's rate
  // posts that amount at that rate in place of what it posted.
  void ChangeForeign() {
    const std::int32_t id =
        PickDoc([](std::int32_t, const MDoc& d) { return UnpaidForeign(d); });
    if (id == 0) return;
    MDoc& m = docs_[id];
    SalePurchaseDocument d;
    TransactionCurrency currency;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &d, &currency));
    ASSERT_EQ(currency.currency, eur_);
    ASSERT_EQ(d.lines.size(), 1U);
    const long owed = m.owed < 0 ? -Pick(100, 20000) : Pick(1000, 60000);
    const double amount = static_cast<double>(m.side == 0 ? owed : -owed) / 100;
    d.lines[0].Amount = amount;
    d.header.Subtotal = amount;
    d.header.BalanceDue = amount;
    m.rate = RandomRate();
    currency.rate = m.rate;
    ASSERT_EQ(SalePurchase_RecordChange(&d, currency, id, kStatusOrder, 2), kRecorded) << what_;
    Post(m.posted, -1);
    foreignHistory_[m.side] += owed - m.owed;
    m.owed = owed;
    m.amount = owed;
    BookForeignDocument(&m);
    Post(m.posted, 1);
    what_ = "a foreign document changed";
  }

  // A foreign document reversed: the reversal takes its rate and posts all
  // it posted the other way; both stay open, one owing what the other is
  // owed.
  void ReverseForeign() {
    const std::int32_t id =
        PickDoc([](std::int32_t, const MDoc& d) { return UnpaidForeign(d); });
    if (id == 0) return;
    const std::int32_t reversalId = RecordReversal(id);
    ASSERT_NE(reversalId, 0) << what_;
    MDoc& m = docs_[id];
    m.frozen = true;
    MDoc reversal = m;
    reversal.reverses = id;
    reversal.day = day_;
    reversal.owed = -m.owed;
    reversal.amount = -m.amount;
    BookForeignDocument(&reversal);
    Post(reversal.posted, 1);
    foreignHistory_[m.side] += reversal.owed;
    docs_[reversalId] = reversal;
    what_ = "a foreign document reversed";
  }

  tradetest::PaymentRole Deposits(int side) const {
    return side == 0 ? tradetest::kSaleDeposits : tradetest::kPurchaseDeposits;
  }

  void NewOrder(int side) {
    MDoc m;
    m.side = side;
    m.stage = kStageOrder;
    m.day = day_;
    m.lines = RandomLines(side);
    m.deposit = random_() % 3 == 0 ? 0 : Pick(100, std::max(100L, m.Total() / 2));
    const std::int32_t id = Record(m);
    if (id == 0) return;
    docs_[id] = m;
    const long sign = side == 0 ? 1 : -1;
    Want(tradetest::kBank) += sign * m.deposit;
    Want(Deposits(side)) -= sign * m.deposit;
    what_ = "an order with a deposit";
  }

  // The order's deposit moves from the deposits account onto what the
  // invoice or bill is owed.
  void InvoiceOrder() {
    const std::int32_t id = PickDoc([](std::int32_t, const MDoc& d) { return d.stage == kStageOrder; });
    if (id == 0) return;
    MDoc& m = docs_[id];
    m.stage = kStageInvoice;
    RecordOver(id, m, 5);
    m.owed = m.Total() - m.deposit;
    if (m.side == 0) {
      PostSaleLines(id, &m);
    } else {
      PostBillLines(&m, 1);
    }
    const long sign = m.side == 0 ? 1 : -1;
    Want(Deposits(m.side)) += sign * m.deposit;
    Want(Trade(m.side)) -= sign * m.deposit;
    what_ = "an order turned into an invoice or bill";
  }

  // Units received at the receipt cost, the books compared, then billed.
  void ReceiveThenBill(int step) {
    MDoc m;
    m.side = 1;
    m.stage = kStageReceiveItems;
    m.day = day_;
    MLine l;
    l.item = static_cast<int>(random_() % kItems);
    l.units = Pick(1, 6);
    l.price = kReceiptCost[l.item];
    m.lines = {l};
    const std::int32_t id = Record(m);
    if (id == 0) return;
    std::vector<MShortfall> tracked;
    MItem& it = items_model_[l.item];
    it.receipts += Fill(l.item, l.units, l.price * kFine, &tracked);
    it.onHand += l.units;
    it.value += l.units * l.price;
    Want(assets_[l.item]) += l.units * l.price;
    Want(receivedItems_) -= l.units * l.price;
    it.last = l.price * kFine;
    m.received = true;
    docs_[id] = m;
    what_ = "items received";
    ExpectBooksMatchModel(step);

    MDoc& bill = docs_[id];
    bill.stage = kStageInvoice;
    bill.lines[0].price = kBillCost[l.item];
    RecordOver(id, bill, 5);
    const long difference = kBillCost[l.item] - kReceiptCost[l.item];
    Want(receivedItems_) += l.units * kReceiptCost[l.item];
    Want(assets_[l.item]) += l.units * difference;
    it.value += l.units * difference;
    for (const MShortfall& t : tracked) {
      const long adjustment = difference * t.units;
      docs_[t.doc].lines[t.line].adjusted += adjustment;
      Want(costs_[l.item]) += adjustment;
      Want(assets_[l.item]) -= adjustment;
      it.value -= adjustment;
    }
    it.last = kBillCost[l.item] * kFine;
    it.boughtUnits += l.units;
    it.boughtAmount += l.units * kBillCost[l.item];
    Want(tradetest::kPayables) -= bill.Total();
    history_[1] += bill.Total();
    bill.owed = bill.Total();
    what_ = "items received, then billed";
  }

  void ChangeSale() {
    const std::int32_t id = PickDoc([](std::int32_t, const MDoc& d) { return PlainSale(d); });
    if (id == 0) return;
    MDoc& m = docs_[id];
    UnpostSaleLines(id, &m);
    MLine& l = m.lines[random_() % m.lines.size()];
    l.units = Pick(1, 5);
    l.price = Pick(1500, 3000);
    RecordOver(id, m, 2);
    PostSaleLines(id, &m);
    m.owed = m.Total() - m.deposit - m.discountTaken;  // a discount booked on it stays
    what_ = "a sale changed";
  }

  void ChangeBill() {
    const std::int32_t id = PickDoc([](std::int32_t, const MDoc& d) { return PlainBill(d); });
    if (id == 0) return;
    MDoc& m = docs_[id];
    PostBillLines(&m, -1);
    std::vector<long> before;
    for (const MLine& l : m.lines) before.push_back(l.units);
    m.lines[random_() % m.lines.size()].units = Pick(1, 5);
    RecordOver(id, m, 2);
    PostBillLines(&m, 1, before);
    m.owed = m.Total() - m.deposit - m.discountTaken;
    what_ = m.filled ? "a bill that filled shortfalls changed" : "a bill changed";
  }

  // A document that a payment or settlement names, even one erased by its
  // reversal, or that a discount taken on it names, is not deleted. Two
  // times in three a bill that filled shortfalls, as those are few.
  void Delete() {
    const auto deletable = [](std::int32_t, const MDoc& d) {
      if (d.discountTaken != 0) return false;
      return ((PlainSale(d) || PlainBill(d)) && d.deposit == 0) ||
             (d.stage == kStageOrder && d.deposit == 0 && d.applications == 0) ||
             (d.stage == kStageInvoice && d.side == 0 && !d.foreign && !d.frozen && d.applications == 0 &&
              d.deposit == 0);
    };
    std::int32_t id = 0;
    if (random_() % 3 != 0) id = PickDoc([&](std::int32_t doc, const MDoc& d) { return d.filled && deletable(doc, d); });
    if (id == 0) id = PickDoc(deletable);
    if (id == 0) return;
    MDoc& m = docs_[id];
    ASSERT_TRUE(SalePurchase_RecordDeletion(id)) << what_;
    if (m.stage == kStageInvoice && m.side == 0) UnpostSaleLines(id, &m);
    if (m.stage == kStageInvoice && m.side == 1) PostBillLines(&m, -1);
    what_ = m.filled ? "a bill that filled shortfalls deleted" : "a document deleted";
    docs_.erase(id);
  }

  // Half the time a bill that filled shortfalls, as those are few.
  void Reverse() {
    const auto reversible = [this](std::int32_t doc, const MDoc& d) {
      return (PlainBill(d) || ReceivedSale(doc, d)) && d.deposit == 0;
    };
    std::int32_t id = 0;
    if (random_() % 2 == 0) id = PickDoc([&](std::int32_t doc, const MDoc& d) { return d.filled && reversible(doc, d); });
    if (id == 0) id = PickDoc(reversible);
    if (id == 0) return;
    ReverseItems(id);
    what_ = docs_[id].filled ? "a bill that filled shortfalls reversed" : "a document reversed";
  }

  // A document of items reversed: the reversal, at the document's rate
  // when foreign, takes its units back out or in as a new document would
  // (a sale's units come back at what they cost now), and gives back the
  // received units the sale took.
  void ReverseItems(std::int32_t id) {
    MDoc reversal = docs_[id];
    reversal.frozen = true;
    reversal.reverses = id;
    reversal.day = day_;
    reversal.applications = 0;
    for (MLine& l : reversal.lines) l.units = -l.units;
    const std::int32_t reversalId = RecordReversal(id);
    ASSERT_NE(reversalId, 0) << what_;
    docs_[id].frozen = true;
    reversal.owed = reversal.Total();
    docs_[reversalId] = reversal;
    if (reversal.side == 0) {
      PostSaleLines(reversalId, &docs_[reversalId]);
    } else {
      PostBillLines(&docs_[reversalId], 1);
    }
  }

  // A payment of one to two open documents of the side's local or foreign
  // card, each paid in full after its discount, in part, or left out; maybe
  // with a finance charge. A foreign one is made at the day's rate and
  // takes documents still within their discount days first, as those are
  // few.
  void Pay(int side, bool foreign = false) {
    std::vector<std::int32_t> open;
    for (const auto& [id, d] : docs_) {
      if (d.side == side && d.foreign == foreign && d.stage == kStageInvoice && d.owed > 0) open.push_back(id);
    }
    if (open.empty()) return;
    std::shuffle(open.begin(), open.end(), random_);
    if (foreign) {
      std::stable_partition(open.begin(), open.end(), [&](std::int32_t id) {
        const MDoc& d = docs_[id];
        return d.percent != 0 && d.applications == 0 && day_ <= d.day + d.days;
      });
    }
    open.resize(std::min<std::size_t>(open.size(), 2));
    const double rate = foreign ? RandomRate() : 1;
    PaymentEntry e;
    PaymentEntry_New(&e, side, accounts_[tradetest::kBank], Date(day_));
    PaymentEntry_SetCard(&e, foreign ? foreignCards_[side] : Card(side));
    MPayment p;
    p.side = side;
    long amount = 0;
    for (const std::int32_t id : open) {
      const MDoc& d = docs_[id];
      const auto at = std::find(e.set.documents.begin(), e.set.documents.end(), id);
      ASSERT_NE(at, e.set.documents.end()) << "an open document not offered";
      const std::int32_t i = static_cast<std::int32_t>(at - e.set.documents.begin());
      const bool inDays = d.percent != 0 && day_ <= d.day + d.days;
      if (inDays && d.applications != 0) continue;
      const long discount = inDays ? RoundDiv(d.Total() * d.percent, 100) - d.discountTaken : 0;
      EXPECT_EQ(std::lround(std::fabs(e.set.discount[i]) * 100), discount) << "the discount offered on " << id;
      const long applied = discount != 0 || random_() % 2 == 0 ? d.owed - discount : Pick(1, d.owed);
      PaymentEntry_SetApplied(&e, i, applied / 100.0);
      p.applied.push_back({id, applied, applied + discount == d.owed ? discount : 0});
      amount += applied;
    }
    if (p.applied.empty()) return;
    p.finance = random_() % 3 == 0 ? Pick(100, 2000) : 0;
    if (p.finance != 0) PaymentEntry_SetFinanceCharge(&e, p.finance / 100.0);
    if (foreign) {
      PayForeign(&e, rate, &p);
      return;
    }
    PaymentEntry_SetAmount(&e, (amount + p.finance) / 100.0, true);
    ProgramFailureFlag = 0;
    p.first = Payments_Record(&e);
    ASSERT_NE(p.first, 0) << what_;
    const long sign = side == 0 ? 1 : -1;
    long discounts = 0;
    for (const MApplied& a : p.applied) {
      MDoc& d = docs_[a.doc];
      d.owed -= a.amount + a.discount;
      d.discountTaken += a.discount;
      ++d.applications;
      discounts += a.discount;
    }
    Want(tradetest::kBank) += sign * (amount + p.finance);
    Want(Trade(side)) -= sign * (amount + discounts);
    Want(side == 0 ? tradetest::kSaleDiscounts : tradetest::kPurchaseDiscounts) += sign * discounts;
    Want(side == 0 ? tradetest::kSaleFinance : tradetest::kPurchaseFinance) -= sign * p.finance;
    payments_.push_back(p);
    what_ = side == 0 ? "a customer payment" : "a bill payment";
  }

  // The euro bank and trade account move by the amount at the payment's
  // rate; the pair moves the difference of each document's part at the
  // payment's rate and at its own between the trade account's counterpart
  // and the exchange account.
  // The discounts taken go in a transaction of their own in the payment's
  // currency: the discount account takes the local value of their total at
  // its rate, the euro trade account their euros at that value (each side's
  // total is converted once), and the pair moves the difference of each
  // document's discount at the payment's rate and at its own between the
  // trade account's counterpart and the exchange account, leaving each at
  // its document's rate; it stays when the payment goes.
  void PayForeign(PaymentEntry* e, double rate, MPayment* p) {
    long amount = 0, discounts = 0, difference = 0;
    const long sign = p->side == 0 ? 1 : -1;
    for (const MApplied& a : p->applied) {
      MDoc& d = docs_[a.doc];
      amount += a.amount;
      d.owed -= a.amount + a.discount;
      d.discountTaken += a.discount;
      ++d.applications;
      discounts += a.discount;
      difference += AtRate(a.discount, rate) - AtRate(a.discount, d.rate);
    }
    std::map<std::int32_t, long> discounted;
    BookForeign(&discounted, euroTrade_[p->side], -sign * discounts, -sign * AtRate(discounts, rate));
    discounted[counterparts_.at(euroTrade_[p->side])] += sign * difference;
    discounted[exchange_] -= sign * difference;
    discounted[accounts_[p->side == 0 ? tradetest::kSaleDiscounts : tradetest::kPurchaseDiscounts]] +=
        sign * AtRate(discounts, rate);
    PaymentEntry_SetAmount(e, (amount + p->finance) / 100.0, true);
    EXPECT_EQ(Cents(e->set.exchangeDifference), BookForeignPayment(p, rate)) << "the exchange difference";
    ProgramFailureFlag = 0;
    p->first = Payments_Record(e);
    ASSERT_NE(p->first, 0) << what_;
    Post(p->posted, 1);
    Post(discounted, 1);
    Post(ForeignFinanceCharge(p->side, p->finance, rate), 1);
    payments_.push_back(*p);
    what_ = p->side == 0 ? "a foreign customer payment" : "a foreign bill payment";
    if (discounts != 0) what_ = "a foreign payment with a discount";
    if (p->finance != 0 && discounts == 0) what_ = "a foreign payment with a finance charge";
  }

  // A finance charge's own transaction in the payment's currency: the card
  // is charged its euros at the payment's rate on the euro trade account,
  // the finance-charge account takes their local value. It stays when the
  // payment or settlement goes, and a new rate leaves it as it was.
  std::map<std::int32_t, long> ForeignFinanceCharge(int side, long finance, double rate) {
    std::map<std::int32_t, long> charged;
    if (finance == 0) return charged;
    const long sign = side == 0 ? 1 : -1;
    BookForeign(&charged, euroTrade_[side], sign * finance, sign * AtRate(finance, rate));
    charged[accounts_[side == 0 ? tradetest::kSaleFinance : tradetest::kPurchaseFinance]] -= sign * AtRate(finance, rate);
    return charged;
  }

  // What a foreign payment posts at a rate, in place of what it posted
  // before; gives the exchange difference in the side's sign. The bank
  // takes the finance charge with the amount, the trade account pays it.
  long BookForeignPayment(MPayment* p, double rate) {
    p->posted.clear();
    long amount = p->finance, difference = 0;
    for (const MApplied& a : p->applied) {
      amount += a.amount;
      difference += AtRate(a.amount, rate) - AtRate(a.amount, docs_[a.doc].rate);
    }
    const long sign = p->side == 0 ? 1 : -1;
    BookForeign(&p->posted, euroBank_, sign * amount, sign * AtRate(amount, rate));
    BookForeign(&p->posted, euroTrade_[p->side], -sign * amount, sign * (difference - AtRate(amount, rate)));
    p->posted[exchange_] -= sign * difference;
    return sign * difference;
  }

  // One of the payments or settlements made in the foreign currency, at
  // random; null when there is none.
  template <typename Entry>
  Entry* PickForeign(std::vector<Entry>* all) {
    std::vector<Entry*> foreign;
    for (Entry& entry : *all) {
      if (!entry.posted.empty()) foreign.push_back(&entry);
    }
    return foreign.empty() ? nullptr : foreign[random_() % foreign.size()];
  }
  // Whether recorded transactions may still be changed, set at random.
  bool PickChangeable() {
    const bool changeable = random_() % 2 == 0;
    SetFlag(kPrefTransactionsChangeable, changeable ? 1 : 0);
    return changeable;
  }

  // A recorded foreign payment shown again at a new rate, changeable or
  // not, is posted again as if made at that rate.
  void RepostForeignPayment() {
    MPayment* const picked = PickForeign(&payments_);
    if (picked == nullptr) return;
    MPayment& p = *picked;
    const bool changeable = PickChangeable();
    PaymentEntry shown;
    ASSERT_TRUE(PaymentEntry_Load(&shown, p.first));
    ASSERT_EQ(shown.mode, changeable ? 2 : 3);
    const double rate = RandomRate();
    ASSERT_TRUE(PaymentEntry_SetRate(&shown, rate));
    Post(p.posted, -1);
    EXPECT_EQ(Cents(shown.set.exchangeDifference), BookForeignPayment(&p, rate)) << "the exchange difference";
    Post(p.posted, 1);
    ProgramFailureFlag = 0;
    p.first = Payments_Record(&shown);
    SetFlag(kPrefTransactionsChangeable, 1);
    ASSERT_NE(p.first, 0) << what_;
    what_ = changeable ? "a foreign payment posted again at a new rate"
                       : "a foreign payment no longer changeable posted again at a new rate";
  }

  // A deposit paid on an order from the payments window waits on the
  // deposits account, as one recorded with the order does; maybe erased
  // again at once, the books compared between.
  void PayDeposit(int step) {
    const std::int32_t id =
        PickDoc([](std::int32_t, const MDoc& d) { return d.stage == kStageOrder && d.Total() - d.deposit > 1; });
    if (id == 0) return;
    MDoc& m = docs_[id];
    PaymentEntry e;
    PaymentEntry_New(&e, m.side, accounts_[tradetest::kBank], Date(day_));
    PaymentEntry_SetCard(&e, Card(m.side));
    const auto at = std::find(e.set.documents.begin(), e.set.documents.end(), id);
    ASSERT_NE(at, e.set.documents.end()) << "an order not offered";
    const long amount = Pick(1, m.Total() - m.deposit - 1);
    PaymentEntry_SetApplied(&e, static_cast<std::int32_t>(at - e.set.documents.begin()), amount / 100.0);
    PaymentEntry_SetAmount(&e, amount / 100.0, true);
    ProgramFailureFlag = 0;
    MPayment p;
    p.side = m.side;
    p.deposit = true;
    p.first = Payments_Record(&e);
    ASSERT_NE(p.first, 0) << what_;
    p.applied.push_back({id, amount, 0});
    m.deposit += amount;
    ++m.applications;
    const long sign = m.side == 0 ? 1 : -1;
    Want(tradetest::kBank) += sign * amount;
    Want(Deposits(m.side)) -= sign * amount;
    payments_.push_back(p);
    what_ = "a deposit paid on an order";
    if (random_() % 2 != 0) return;
    ExpectBooksMatchModel(step);
    ErasePayment(payments_.size() - 1);
  }

  // Any payment is erased; two times in three a local one that took a discount,
  // as those are few. A discounted payment deleted is followed at once, the books
  // compared between, by a payment of its side while its documents are still
  // within their discount days.
  void DeletePayment(int step) {
    std::vector<std::size_t> discounted;
    for (std::size_t k = 0; k < payments_.size(); ++k) {
      for (const MApplied& a : payments_[k].applied) {
        if (a.discount != 0 && payments_[k].posted.empty()) {
          discounted.push_back(k);
          break;
        }
      }
    }
    if (!discounted.empty() && random_() % 3 != 0) {
      const std::size_t k = discounted[random_() % discounted.size()];
      const int side = payments_[k].side;
      ErasePayment(k);
      if (what_ != "a discounted payment deleted") return;
      ExpectBooksMatchModel(step);
      Pay(side);
      what_ = "a discounted payment deleted, then paid again";
    } else if (!payments_.empty()) {
      ErasePayment(random_() % payments_.size());
    }
  }

  // The payment is deleted, or reversed as it could be no longer changed:
  // what it applied is owed again, its discounts and its finance charge stay
  // booked (their own transactions are kept), so a document reopened within
  // its discount days is offered no discount again. A deposit
  // goes back to the bank while its order is an order; once the order is
  // invoiced or billed neither is allowed and nothing changes.
  void ErasePayment(std::size_t k) {
    const MPayment p = payments_[k];
    const bool reverse = random_() % 2 == 0;
    SetFlag(kPrefTransactionsChangeable, reverse ? 0 : 1);
    PaymentEntry shown;
    ASSERT_TRUE(PaymentEntry_Load(&shown, p.first));
    if (p.deposit && docs_[p.applied[0].doc].stage != kStageOrder) {
      EXPECT_FALSE(reverse ? Payments_BuildReversal(&shown) : Payments_Delete(&shown)) << what_;
      ProgramFailureFlag = 0;
      SetFlag(kPrefTransactionsChangeable, 1);
      what_ = "a deposit of an invoiced order kept";
      return;
    }
    if (reverse) {
      ASSERT_TRUE(Payments_BuildReversal(&shown));
      EXPECT_NE(Payments_Record(&shown), 0) << what_;
    } else {
      EXPECT_TRUE(Payments_Delete(&shown)) << what_;
    }
    SetFlag(kPrefTransactionsChangeable, 1);
    if (!p.posted.empty()) {
      EraseForeignPayment(p, reverse);
      payments_.erase(payments_.begin() + static_cast<long>(k));
      return;
    }
    const long sign = p.side == 0 ? 1 : -1;
    long amount = 0;
    bool discounted = false;
    for (const MApplied& a : p.applied) {
      MDoc& d = docs_[a.doc];
      discounted = discounted || a.discount != 0;
      if (p.deposit) {
        d.deposit -= a.amount;
      } else {
        d.owed += a.amount;
      }
      if (!reverse) --d.applications;  // a payment and its reversal both name it
      amount += a.amount;
    }
    Want(tradetest::kBank) -= sign * (amount + p.finance);
    Want(p.deposit ? Deposits(p.side) : Trade(p.side)) += sign * (amount + p.finance);
    payments_.erase(payments_.begin() + static_cast<long>(k));
    what_ = p.deposit      ? (reverse ? "a deposit reversed" : "a deposit deleted")
            : discounted ? (reverse ? "a discounted payment reversed" : "a discounted payment deleted")
                         : (reverse ? "a payment reversed" : "a payment deleted");
  }

  // A foreign payment deleted or reversed takes back all it posted, the
  // exchange pair with it.
  void EraseForeignPayment(const MPayment& p, bool reverse) {
    for (const MApplied& a : p.applied) {
      docs_[a.doc].owed += a.amount;
      if (!reverse) --docs_[a.doc].applications;
    }
    Post(p.posted, -1);
    what_ = reverse ? "a foreign payment reversed" : "a foreign payment deleted";
  }

  // A credit applied to open documents whose discount days are over, or
  // refunded when they owe too little.
  void SettleCredit() {
    const std::int32_t credit =
        PickDoc([](std::int32_t, const MDoc& d) { return d.stage == kStageInvoice && d.owed < 0; });
    if (credit == 0) return;
    const int side = docs_[credit].side;
    const bool foreign = docs_[credit].foreign;
    long rest = -docs_[credit].owed;
    MSettlement s;
    s.side = side;
    s.credit = credit;
    s.amount = rest;
    std::vector<std::int32_t> open;
    long owed = 0;
    for (const auto& [id, d] : docs_) {
      if (d.side == side && d.foreign == foreign && d.stage == kStageInvoice && d.owed > 0 &&
          (d.percent == 0 || day_ > d.day + d.days)) {
        open.push_back(id);
        owed += d.owed;
      }
    }
    s.refund = owed < rest || random_() % 3 == 0;
    const double rate = foreign ? RandomRate() : 1;
    CreditSettlement entry;
    ASSERT_TRUE(CreditSettlement_LoadCredit(&entry, side, s.refund ? -credit : credit, Date(day_)));
    // A vendor's refund is deposited, or grouped with the undeposited funds.
    s.grouped = s.refund && side == 1 && !foreign && random_() % 2 == 0;
    entry.depositChoice = s.grouped ? 0 : 1;
    if (!s.refund && rest > 1 && random_() % 2 == 0) {
      s.finance = Pick(1, std::min(2000L, rest - 1));
      CreditSettlement_SetFinanceCharge(&entry, s.finance / 100.0);
      rest -= s.finance;
    }
    if (!s.refund) {
      std::shuffle(open.begin(), open.end(), random_);
      long others = owed;  // what the documents after this one owe
      for (const std::int32_t id : open) {
        if (rest == 0) break;
        const auto at = std::find(entry.set.documents.begin(), entry.set.documents.end(), id);
        ASSERT_NE(at, entry.set.documents.end()) << "an open document not offered";
        others -= docs_[id].owed;
        // Part of the credit here when the others can take the rest.
        const long full = std::min(rest, docs_[id].owed);
        const long applied = others >= rest ? Pick(1, full) : full;
        CreditSettlement_SetApplied(&entry, static_cast<std::int32_t>(at - entry.set.documents.begin()),
                                    applied / 100.0);
        s.applied.push_back({id, applied, 0});
        rest -= applied;
      }
    }
    if (foreign) BookForeignSettlement(entry, rate, &s);
    ProgramFailureFlag = 0;
    s.first = CreditSettlement_Record(&entry);
    ASSERT_NE(s.first, 0) << what_;
    ApplySettlement(s, 1);
    Post(s.posted, 1);
    if (foreign) Post(ForeignFinanceCharge(side, s.finance, rate), 1);
    settlements_.push_back(s);
    what_ = s.refund ? "a credit refunded" : s.finance != 0 ? "a credit applied with a finance charge" : "a credit applied";
    if (foreign) what_ = s.refund ? "a foreign credit refunded" : "a foreign credit applied";
    if (foreign && s.finance != 0) what_ = "a foreign credit applied with a finance charge";
  }

  // A foreign settlement at the day's rate: the credit leaves at its own
  // rate and each document at its own, the pair moving the difference from
  // the settlement's rate; a refund's euros leave the euro bank at that
  // rate.
  void BookForeignSettlement(const CreditSettlement& entry, double rate, MSettlement* s) {
    s->posted.clear();
    const long sign = s->side == 0 ? 1 : -1;
    long difference = AtRate(-s->amount, rate) - AtRate(-s->amount, docs_[s->credit].rate);
    for (const MApplied& a : s->applied) difference += AtRate(a.amount, rate) - AtRate(a.amount, docs_[a.doc].rate);
    EXPECT_EQ(Cents(entry.set.exchangeDifference), sign * difference) << "the exchange difference";
    if (s->refund) {
      BookForeign(&s->posted, euroBank_, -sign * s->amount, -sign * AtRate(s->amount, rate));
      BookForeign(&s->posted, euroTrade_[s->side], sign * s->amount, sign * AtRate(s->amount, rate));
    }
    s->posted[counterparts_.at(euroTrade_[s->side])] += sign * difference;
    s->posted[exchange_] -= sign * difference;
  }

  // A settlement recorded (way 1), erased or reversed (way -1): the credit's
  // amount moves between the credit and its documents, or goes out as a
  // refund. Its finance charge is owed once recorded, erased or reversed
  // or not (a foreign one is booked by the caller, at the settlement's
  // rate). A reversal names the documents as its settlement does.
  void ApplySettlement(const MSettlement& s, long way, bool reversal = false) {
    const int named = reversal ? 1 : static_cast<int>(way);
    MDoc& c = docs_[s.credit];
    c.owed += way * s.amount;
    c.applications += named;
    for (const MApplied& a : s.applied) {
      docs_[a.doc].owed -= way * a.amount;
      docs_[a.doc].applications += named;
    }
    const long sign = s.side == 0 ? 1 : -1;
    if (s.refund && s.posted.empty()) {
      Want(s.grouped ? tradetest::kUndeposited : tradetest::kBank) -= way * sign * s.amount;
      Want(Trade(s.side)) += way * sign * s.amount;
    }
    if (way > 0 && s.finance != 0 && s.posted.empty()) {
      Want(Trade(s.side)) += sign * s.finance;
      Want(s.side == 0 ? tradetest::kSaleFinance : tradetest::kPurchaseFinance) -= sign * s.finance;
    }
  }

  // The card's credits applied to its open documents at once: the credit
  // settles them in the order the payments window lists them (both walk the
  // card's documents by status on one index) until it is used up. The mix
  // takes this while the card has one credit.
  // A foreign card's settlements are made at the day's rate, each moving
  // the difference of the credit's part at that rate and at its own, and of
  // the document's part likewise, between the trade account's counterpart
  // and the exchange account.
  void ApplyCardCredits(int side, bool foreign = false) {
    std::vector<std::int32_t> credits;
    for (const auto& [id, d] : docs_) {
      if (d.side == side && d.foreign == foreign && d.stage == kStageInvoice && d.owed < 0) credits.push_back(id);
    }
    if (credits.size() != 1) return;
    MDoc& credit = docs_[credits[0]];
    const double rate = foreign ? RandomRate() : 1;
    PaymentEntry listed;
    PaymentEntry_New(&listed, side, accounts_[tradetest::kBank], Date(day_));
    PaymentEntry_SetCard(&listed, CardOf(credit));
    const long sign = side == 0 ? 1 : -1;
    long rest = -credit.owed;
    std::int32_t settlements = 0;
    for (const std::int32_t id : listed.set.documents) {
      MDoc& d = docs_[id];
      if (rest == 0 || d.stage != kStageInvoice || d.owed <= 0) continue;
      const long take = std::min(rest, d.owed);
      d.owed -= take;
      ++d.applications;
      rest -= take;
      ++settlements;
      if (!foreign) continue;
      const long difference = AtRate(-take, rate) - AtRate(-take, credit.rate) + AtRate(take, rate) - AtRate(take, d.rate);
      Want(counterparts_.at(euroTrade_[side])) += sign * difference;
      Want(exchange_) -= sign * difference;
    }
    if (settlements == 0) return;
    credit.owed = -rest;
    credit.applications += settlements;
    const DayNumber today = TodayDayNumber;
    TodayDayNumber = Date(day_);
    EXPECT_EQ(Payments_ApplyCardCredits(side, CardOf(credit)), settlements) << "settlements";
    TodayDayNumber = today;
    what_ = foreign ? "a foreign card's credits applied" : "a card's credits applied";
  }

  // An unpaid foreign document deleted takes back all it posted; one of
  // items gives its units and their cost back as a local one does (a bill
  // only when the model follows its layers, as for a local bill).
  void DeleteForeign() {
    const std::int32_t id = PickDoc([](std::int32_t, const MDoc& d) {
      const bool items = d.foreign && !d.lines.empty() && !d.frozen && d.applications == 0 && d.discountTaken == 0;
      return UnpaidForeign(d) || (items && (d.side == 0 || (!d.filledInPart && !d.received)));
    });
    if (id == 0) return;
    ASSERT_TRUE(SalePurchase_RecordDeletion(id)) << what_;
    MDoc& m = docs_[id];
    what_ = "a foreign document deleted";
    if (m.lines.empty()) {
      Post(m.posted, -1);
      foreignHistory_[m.side] -= m.owed;
    } else if (m.side == 0) {
      UnpostSaleLines(id, &m);
      what_ = "a foreign document of items deleted";
    } else {
      PostBillLines(&m, -1);
      what_ = "a foreign document of items deleted";
    }
    docs_.erase(id);
  }

  // A recorded application keeps what it applied: moving part of its credit
  // from one document to another and recording again changes nothing, in
  // euros too, where the move would change the exchange difference (only a
  // changed exchange rate posts a recorded settlement again).
  void EditSettlement() {
    std::vector<std::size_t> spread;
    for (std::size_t k = 0; k < settlements_.size(); ++k) {
      if (settlements_[k].applied.size() >= 2) spread.push_back(k);
    }
    if (spread.empty()) return;
    MSettlement& s = settlements_[spread[random_() % spread.size()]];
    const bool back = docs_[s.applied[1].doc].owed == 0;
    MApplied& from = s.applied[back ? 1 : 0];
    MApplied& to = s.applied[back ? 0 : 1];
    const long room = std::min(from.amount, docs_[to.doc].owed);
    if (room <= 0) return;
    const long moved = Pick(1, room);
    CreditSettlement shown;
    ASSERT_TRUE(CreditSettlement_LoadRecorded(&shown, s.first));
    ASSERT_EQ(shown.mode, 2);
    const auto at = [&](std::int32_t doc) {
      return static_cast<std::int32_t>(std::find(shown.set.documents.begin(), shown.set.documents.end(), doc) -
                                       shown.set.documents.begin());
    };
    ASSERT_LT(at(from.doc), PaymentSet_Count(shown.set)) << "an applied document not shown";
    ASSERT_LT(at(to.doc), PaymentSet_Count(shown.set)) << "an applied document not shown";
    CreditSettlement_SetApplied(&shown, at(from.doc), (from.amount - moved) / 100.0);
    CreditSettlement_SetApplied(&shown, at(to.doc), (to.amount + moved) / 100.0);
    ProgramFailureFlag = 0;
    ASSERT_EQ(CreditSettlement_Record(&shown), s.first) << what_;
    what_ = !s.posted.empty() ? "a foreign settlement changed"
            : s.finance != 0  ? "a settlement with a finance charge changed"
                              : "a settlement changed";
  }

  // A recorded foreign settlement shown again at a new rate, changeable or
  // not, is posted again as if made at that rate.
  void RepostForeignSettlement() {
    MSettlement* const picked = PickForeign(&settlements_);
    if (picked == nullptr) return;
    MSettlement& s = *picked;
    const bool changeable = PickChangeable();
    CreditSettlement shown;
    ASSERT_TRUE(CreditSettlement_LoadRecorded(&shown, s.first));
    ASSERT_EQ(shown.mode, changeable ? 2 : 3);
    const double rate = RandomRate();
    ASSERT_TRUE(CreditSettlement_SetRate(&shown, rate));
    Post(s.posted, -1);
    BookForeignSettlement(shown, rate, &s);
    Post(s.posted, 1);
    ProgramFailureFlag = 0;
    s.first = CreditSettlement_Record(&shown);
    SetFlag(kPrefTransactionsChangeable, 1);
    ASSERT_NE(s.first, 0) << what_;
    what_ = s.refund ? "a foreign refund posted again at a new rate" : "a foreign settlement posted again at a new rate";
  }

  // A settlement is erased, or reversed as it could be no longer changed.
  void EraseSettlement() {
    if (settlements_.empty()) return;
    const std::size_t k = random_() % settlements_.size();
    const MSettlement s = settlements_[k];
    const bool reverse = random_() % 2 == 0;
    SetFlag(kPrefTransactionsChangeable, reverse ? 0 : 1);
    CreditSettlement shown;
    ASSERT_TRUE(CreditSettlement_LoadRecorded(&shown, s.first));
    if (reverse) {
      ASSERT_TRUE(CreditSettlement_BuildReversal(&shown)) << what_;
      ProgramFailureFlag = 0;
      EXPECT_NE(CreditSettlement_Record(&shown), 0) << what_;
    } else {
      ASSERT_TRUE(CreditSettlement_Erase(&shown)) << what_;
    }
    SetFlag(kPrefTransactionsChangeable, 1);
    ApplySettlement(s, -1, reverse);
    Post(s.posted, -1);
    settlements_.erase(settlements_.begin() + static_cast<long>(k));
    if (!s.posted.empty()) {
      what_ = reverse ? "a foreign settlement reversed" : "a foreign settlement erased";
      return;
    }
    const char* kind = s.refund ? "a refund" : s.finance != 0 ? "a settlement with a finance charge" : "a settlement";
    what_ = std::string(kind) + (reverse ? " reversed" : " erased");
  }

  // --- The comparison --------------------------------------------------------------------

  static long Cents(double dollars) { return std::lround(dollars * 100); }

  template <typename T>
  static T Field(std::int16_t type, std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecord(type, id);
    if (r == nullptr) return T{};
    const T value = GetField<T>(r, offset);
    ReleaseRecord(type, id);
    return value;
  }

  struct Layers {
    long shortUnits = 0, shortValue = 0, receiptUnits = 0;
  };
  Layers LayersOf(int i) const {
    Layers l;
    for (std::int32_t id = FirstRecordId(kRecordTypeCostLayer, 1); id != 0; id = NextRecordId(kRecordTypeCostLayer, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
      const bool mine = GetField<std::int32_t>(r, cost_layer::kItem) == items_[i];
      const std::uint32_t flags = GetField<std::uint32_t>(r, cost_layer::kFlags);
      const double units = GetField<double>(r, cost_layer::kQuantity);
      const bool tracked = (flags & cost_layer::kTracked) != 0;
      if (mine && GetField<std::int32_t>(r, cost_layer::kSupplyingLine) == 0 && !tracked) {
        l.shortUnits += std::lround(units);
        l.shortValue += Cents(units * GetField<double>(r, cost_layer::kUnitCost));
      }
      if (mine && GetField<std::int32_t>(r, cost_layer::kOutgoingLine) == 0 && tracked) l.receiptUnits += std::lround(units);
      ReleaseRecord(kRecordTypeCostLayer, id);
    }
    return l;
  }

  // Sums over the history records of a kind and owner: figures from the
  // offsets given, thirteen periods each.
  static std::vector<double> HistorySums(std::int16_t type, std::int16_t kind, int ownerOffset, std::int32_t owner,
                                         std::initializer_list<int> offsets) {
    std::vector<double> sums(offsets.size(), 0);
    for (std::int32_t id = FirstRecordId(type, 1); id != 0; id = NextRecordId(type, 1)) {
      const std::uint8_t* r = UseRecord(type, id);
      if (RecordImageKind(r) == kind && GetRecordSize(r) > ownerOffset + 3 &&
          GetField<std::int32_t>(r, ownerOffset) == owner) {
        std::size_t n = 0;
        for (const int offset : offsets) {
          for (int p = 0; p < 13; ++p) sums[n] += GetField<double>(r, offset + 8 * p);
          ++n;
        }
      }
      ReleaseRecord(type, id);
    }
    return sums;
  }

  void ExpectBooksMatchModel(int step) {
    SCOPED_TRACE(std::to_string(step) + ": " + what_);
    std::map<std::int32_t, long> want = want_;
    std::erase_if(want, [](const auto& entry) { return entry.second == 0; });
    std::map<std::int32_t, long> journal = Journal();
    std::erase_if(journal, [](const auto& entry) { return entry.second == 0; });
    EXPECT_EQ(journal, want);
    for (const auto& [account, cents] : want_) {
      EXPECT_EQ(Cents(Field<double>(kRecordTypeAccount, account, account::kBalance)), cents) << "account " << account;
    }
    EXPECT_EQ(Cents(Field<double>(kRecordTypeCard, customer_, card::kBalanceBase + 8)), want_[accounts_[tradetest::kReceivables]]);
    EXPECT_EQ(Cents(Field<double>(kRecordTypeCard, customer_, card::kBalanceBase + 16)),
              want_[accounts_[tradetest::kSaleDeposits]]);
    EXPECT_EQ(Cents(Field<double>(kRecordTypeCard, vendor_, card::kBalanceBase + 8)), want_[accounts_[tradetest::kPayables]]);
    EXPECT_EQ(Cents(Field<double>(kRecordTypeCard, vendor_, card::kBalanceBase + 16)),
              want_[accounts_[tradetest::kPurchaseDeposits]]);
    long stock = 0, assets = 0;
    for (int i = 0; i < kItems; ++i) {
      SCOPED_TRACE("item " + std::to_string(i));
      const MItem& m = items_model_[i];
      EXPECT_EQ(std::lround(Field<double>(kRecordTypeItem, items_[i], item::kOnHand)), m.onHand);
      const long value = Cents(Field<double>(kRecordTypeItem, items_[i], item::kValue));
      EXPECT_EQ(value, m.value);
      stock += value;
      assets += journal[assets_[i]];
      const Layers l = LayersOf(i);
      long shortUnits = 0, shortValue = 0;
      for (const MShortfall& s : m.shortfalls) {
        shortUnits += s.units;
        shortValue += RoundDiv(s.units * s.cost, kFine);
      }
      EXPECT_EQ(l.shortUnits, shortUnits) << "units sold short, waiting";
      EXPECT_EQ(l.shortValue, shortValue) << "their cost";
      EXPECT_EQ(l.receiptUnits, m.receipts) << "received units no sale took";
      const std::vector<double> sold = HistorySums(kRecordTypeHistory, kHistorySales, item_history::kOwner, items_[i],
                                                   {item_history::kUnits, item_history::kAmounts, 224});
      EXPECT_EQ(std::lround(sold[0]), m.soldUnits) << "units in the sales history";
      EXPECT_EQ(Cents(sold[1]), m.soldAmount) << "amounts in the sales history";
      EXPECT_EQ(Cents(sold[2]), m.soldCost) << "costs in the sales history";
      const std::vector<double> bought = HistorySums(kRecordTypeHistory, kHistoryPurchases, item_history::kOwner,
                                                     items_[i], {item_history::kUnits, item_history::kAmounts});
      EXPECT_EQ(std::lround(bought[0]), m.boughtUnits) << "units in the purchases history";
      EXPECT_EQ(Cents(bought[1]), m.boughtAmount) << "amounts in the purchases history";
      const std::vector<double> held = HistorySums(kRecordTypeHistory, kHistoryInventory, item_history::kOwner,
                                                   items_[i], {item_history::kUnits, item_history::kAmounts});
      EXPECT_EQ(std::lround(held[0]), m.onHand) << "units in the inventory history";
      EXPECT_EQ(Cents(held[1]), m.value) << "value in the inventory history";
    }
    EXPECT_EQ(stock, assets) << "the stock valuation and the inventory asset accounts";
    for (int side = 0; side < 2; ++side) {
      const std::vector<double> h = HistorySums(card_history::kRecordType, card_history::kKind, 16, Card(side), {24});
      EXPECT_EQ(Cents(h[0]), history_[side]) << "the card history of side " << side;
      const std::vector<double> f =
          HistorySums(card_history::kRecordType, card_history::kKind, 16, foreignCards_[side], {24});
      EXPECT_EQ(Cents(f[0]), foreignHistory_[side]) << "the foreign card history of side " << side;
      EXPECT_EQ(Cents(Field<double>(kRecordTypeCard, foreignCards_[side], card::kBalanceBase + 8)),
                want_[euroTrade_[side]])
          << "the foreign card's balance, in euros";
    }
    for (const auto& [id, d] : docs_) {
      const PaymentDocument p = PaymentDocument_Read(id);
      if (d.stage != kStageInvoice) {
        EXPECT_EQ(p.status, kStatusOrder) << "document " << id;
        continue;
      }
      EXPECT_EQ(Cents(d.side == 0 ? p.balance : -p.balance), d.owed) << "document " << id;
      EXPECT_EQ(p.status, d.owed > 0 ? kStatusOpen : d.owed == 0 ? kStatusClosed : kStatusCredit) << "document " << id;
    }
  }

  std::mt19937 random_;
  std::map<std::int32_t, MDoc> docs_;
  MItem items_model_[kItems];
  std::vector<MPayment> payments_;
  std::vector<MSettlement> settlements_;
  std::map<std::int32_t, long> want_;
  long history_[2] = {};
  int day_ = 0;
  std::string what_;
  std::int32_t receivedItems_ = 0;
  std::int32_t assets_[kItems] = {}, costs_[kItems] = {}, items_[kItems] = {};
  std::int32_t eur_ = 0, exchange_ = 0, euroBank_ = 0;
  std::int32_t euroTrade_[2] = {}, foreignCards_[2] = {};
  std::map<std::int32_t, std::int32_t> counterparts_;  // of the euro accounts
  long foreignHistory_[2] = {};
};

TEST_F(TradeBooksModel, RandomSequencesOfTradeKeepEveryFigureWhereTheModelPutsIt) {
  std::map<std::string, int> done;
  int steps = 0;  // the days run on from one sequence to the next
  for (const unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u}) {
    SCOPED_TRACE(seed);
    random_.seed(seed);
    for (int step = 0; step < 100 && !HasFailure(); ++step) {
      what_ = "nothing";
      day_ = ++steps / 2;
      switch (random_() % 43) {
        case 0:
        case 1: NewInvoice(0); break;
        case 2:
        case 3: NewInvoice(1); break;
        case 4: NewOrder(static_cast<int>(random_() % 2)); break;
        case 5: InvoiceOrder(); break;
        case 6:
        case 7: ReceiveThenBill(step); break;
        case 8: ChangeSale(); break;
        case 9: ChangeBill(); break;
        case 10: Delete(); break;
        case 11:
        case 22: Reverse(); break;
        case 12: Pay(0); break;
        case 13: Pay(1); break;
        case 14:
        case 24: DeletePayment(step); break;
        case 15:
        case 26: SettleCredit(); break;
        case 16:
        case 18: EditSettlement(); break;
        case 17: NewInvoice(0, true); break;
        case 19:
        case 23: PayDeposit(step); break;
        case 20:
        case 21:
        case 25: ApplyCardCredits(static_cast<int>(random_() % 2)); break;
        case 27:
        case 39: EraseSettlement(); break;
        case 28: NewForeign(static_cast<int>(random_() % 2), false); break;
        case 29: NewForeign(static_cast<int>(random_() % 2), random_() % 2 == 0); break;
        case 30: Pay(static_cast<int>(random_() % 2), true); break;
        case 31: SettleCredit(); break;
        case 32: NewForeignItems(static_cast<int>(random_() % 2)); break;
        case 33: RepostForeignPayment(); break;
        case 34: RepostForeignSettlement(); break;
        case 35: ApplyCardCredits(static_cast<int>(random_() % 2), true); break;
        case 36: DeleteForeign(); break;
        case 37: ChangeForeign(); break;
        case 38: ReverseForeign(); break;
        case 40: ChangeForeignItems(); break;
        case 41: ReverseForeignItems(); break;
        default: DeletePayment(step); break;
      }
      ProgramFailureFlag = 0;
      ExpectBooksMatchModel(step);
      ++done[what_];
    }
  }
  for (const char* step :
       {"an invoice", "a sale beyond stock", "a bill", "an order with a deposit", "an order turned into an invoice or bill",
        "items received, then billed", "a sale changed", "a bill changed", "a document deleted", "a document reversed",
        "a bill that filled shortfalls changed", "a bill that filled shortfalls deleted",
        "a bill that filled shortfalls reversed",
        "a customer payment", "a bill payment", "a payment deleted", "a payment reversed",
        "a discounted payment reversed", "a discounted payment deleted, then paid again", "a credit applied",
        "a credit refunded", "a credit applied with a finance charge", "a settlement changed",
        "a settlement with a finance charge changed", "a settlement erased", "a settlement with a finance charge erased",
        "a refund erased", "a settlement reversed", "a settlement with a finance charge reversed", "a refund reversed",
        "a deposit paid on an order", "a deposit deleted", "a card's credits applied", "a deposit reversed", "a deposit of an invoiced order kept",
        "a foreign invoice", "a foreign bill", "a foreign credit", "a foreign customer payment", "a foreign bill payment",
        "a foreign payment deleted", "a foreign payment reversed", "a foreign credit applied",
        "a foreign credit refunded", "a foreign settlement erased", "a foreign settlement reversed",
        "a foreign payment posted again at a new rate",
        "a foreign payment no longer changeable posted again at a new rate",
        "a foreign settlement posted again at a new rate", "a foreign refund posted again at a new rate",
        "a foreign card's credits applied", "a foreign document deleted", "a foreign document changed",
        "a foreign document reversed", "a foreign payment with a discount", "a foreign invoice of items",
        "a foreign bill of items", "a foreign document of items deleted", "a foreign payment with a finance charge",
        "a foreign credit applied with a finance charge",
        "a foreign settlement changed", "a foreign invoice of items changed", "a foreign bill of items changed",
        "a foreign invoice of items reversed", "a foreign bill of items reversed",
        "a foreign bill of items that filled shortfalls changed"}) {
    if (!HasFailure()) EXPECT_GT(done[step], 0) << "the sequences never did: " << step;
  }
  for (std::int16_t type = 1; type <= kRecordTypeCount; ++type) {
    EXPECT_EQ(VerifyRecordFile(type, false), 1) << "record type " << type;
  }
}

// A euro sale of items costs its units in dollars, as they were bought:
// 2 units bought at 12.00 and sold for 20.00 euros each at 1.50 take 24.00
// from stock into cost of sales, whatever the sale's rate.
TEST_F(TradeBooksModel, AEuroSaleOfItemsTakesTheirCostInDollars) {
  MDoc bill;
  bill.side = 1;
  bill.lines = {MLine{0, 2, 1200}};
  ASSERT_NE(Record(bill), 0);
  MDoc sale;
  sale.foreign = true;
  sale.rate = 1.5;
  sale.lines = {MLine{0, 2, 2000}};
  ASSERT_NE(Record(sale), 0);
  std::map<std::int32_t, long> journal = Journal();
  EXPECT_EQ(journal[costs_[0]], 2400);
  EXPECT_EQ(journal[assets_[0]], 0);
  EXPECT_EQ(Cents(Field<double>(kRecordTypeItem, items_[0], item::kValue)), 0);
  EXPECT_EQ(journal[euroTrade_[0]], 4000) << "euros";
  EXPECT_EQ(journal[accounts_[tradetest::kIncome]], -6000);
  EXPECT_EQ(journal[counterparts_.at(euroTrade_[0])], 2000);
  const std::vector<double> sold = HistorySums(kRecordTypeHistory, kHistorySales, item_history::kOwner, items_[0],
                                               {item_history::kAmounts, 224});
  EXPECT_EQ(Cents(sold[0]), 6000) << "the sales history's amount, in dollars";
  EXPECT_EQ(Cents(sold[1]), 2400) << "the sales history's cost";
}

}  // namespace
