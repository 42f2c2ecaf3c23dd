// Random chains of what happens to recorded sales and purchases after they
// are recorded: new invoices, bills, orders and quotes; changes recorded
// over the stored document; deletions; reversals; orders turned into
// invoices; documents saved as recurring templates and recorded again from
// them. After each step the books are compared with a model written for
// this test alone: per account the journal and the account's balance, per
// item the units on hand and their value, per card its balance, per
// document its status and number, per side the number counter; at the
// end every record file verifies clean, and the verification's checks of
// the sales and purchases find nothing.
//
// The model: each item keeps one cost per unit, so the average never moves
// and a sale's cost of goods is units x cost. A sale invoice debits the
// receivable and credits income by its amounts, and moves its cost from
// the item's asset account to its cost-of-sales account; a bill debits the
// item's asset account and credits the payable. Quotes and orders post
// nothing. A reversal is a document of its own with every figure negated.
// Statuses: quote 0, order 1, an invoice or bill owing 2, a credit 3.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/record_layout.h"
#include "ledger/recurring_templates.h"
#include "objects/document_numbers.h"
#include "setup/record_file_problems.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sale_templates.h"
#include "trade/sales_window_reversal.h"

namespace {

// Each item's cost per single unit, whole dollars so no cost rounds.
constexpr long kUnitCost[tradetest::kItemCount] = {2, 3, 5};

struct ModelLine {
  int item = 0;
  long units = 0;   // selling or buying units, negative on a reversal
  long amount = 0;  // dollars, with the units' sign
};

struct ModelDocument {
  bool purchase = false;
  std::int32_t stage = kStageInvoice;
  std::vector<ModelLine> lines;
  bool frozen = false;  // a reversal, or a document reversed: left alone
  std::string number;
};

class SalePurchaseChainModel : public tradetest::ItemDocumentsTest {
 protected:
  // Single units a line moves: selling units by the items per selling unit
  // (1 + i), buying units by the items per buying unit (3 - i).
  static long SingleUnits(bool purchase, const ModelLine& l) {
    return l.units * (purchase ? 3 - l.item : 1 + l.item);
  }

  std::map<int, long> ModelStock(const std::map<std::int32_t, ModelDocument>& docs) const {
    std::map<int, long> stock;
    for (const auto& [id, d] : docs) {
      if (d.stage != kStageInvoice) continue;
      for (const ModelLine& l : d.lines) stock[l.item] += d.purchase ? SingleUnits(true, l) : -SingleUnits(false, l);
    }
    return stock;
  }
  bool StockStaysWhole(const std::map<std::int32_t, ModelDocument>& docs) const {
    for (const auto& [item, units] : ModelStock(docs)) {
      if (units < 0) return false;
    }
    return true;
  }
  // Whether the books stay whole with the document of id as d (erased when
  // d is null).
  bool AllowsDocument(std::int32_t id, const ModelDocument* d) const {
    std::map<std::int32_t, ModelDocument> next = docs_;
    if (d != nullptr) next[id] = *d;
    else next.erase(id);
    return StockStaysWhole(next);
  }

  ModelDocument RandomDocument(bool purchase, std::int32_t stage) {
    ModelDocument d;
    d.purchase = purchase;
    d.stage = stage;
    const int count = 1 + static_cast<int>(random_() % 2);
    for (int i = 0; i < count; ++i) {
      ModelLine l;
      l.item = static_cast<int>(random_() % tradetest::kItemCount);
      l.units = 1 + static_cast<long>(random_() % 4);
      l.amount = purchase ? SingleUnits(true, l) * kUnitCost[l.item] : l.units * (5 + static_cast<long>(random_() % 20));
      d.lines.push_back(l);
    }
    return d;
  }

  // The program's document for the model's: quantities and amounts with
  // the side's sign, at location 5, untaxed, due in 30 days.
  SalePurchaseDocument ToDocument(const ModelDocument& m) const {
    SalePurchaseDocument d = NewDocument(m.purchase, m.stage);
    d.header.TermsBalanceDueDays = 30;
    const double sign = m.purchase ? -1 : 1;
    for (const ModelLine& ml : m.lines) {
      SalePurchaseLine l;
      l.ItemId = items_[ml.item];
      l.LocationId = 5;
      l.Quantity = sign * static_cast<double>(ml.units);
      l.Amount = sign * static_cast<double>(ml.amount);
      l.Price = static_cast<double>(ml.amount) / static_cast<double>(ml.units);
      d.lines.push_back(l);
    }
    SetTotals(&d);
    return d;
  }
  static void SetTotals(SalePurchaseDocument* d) {
    double subtotal = 0;
    for (const SalePurchaseLine& l : d->lines) subtotal += l.Amount;
    d->header.Subtotal = subtotal;
    d->header.BalanceDue = subtotal;
  }

  // The number a new document of the side takes: the one after the last
  // issued, as the counter holds it.
  std::string TakeNumber(bool purchase) {
    char number[12];
    std::snprintf(number, sizeof number, "%08ld", ++counters_[purchase ? 1 : 0]);
    return number;
  }

  // --- The steps ------------------------------------------------------------------------

  void RecordNew() {
    const bool purchase = random_() % 2 == 0;
    const std::int32_t stages[] = {kStageInvoice, kStageInvoice, kStageOrder, kStageQuote};
    ModelDocument m = RandomDocument(purchase, stages[random_() % 4]);
    if (!AllowsDocument(-1, &m)) return;
    SalePurchaseDocument d = ToDocument(m);
    m.number = TakeNumber(purchase);
    EXPECT_EQ(std::string(d.header.DocumentNumber), m.number);
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    docs_[id] = m;
    what_ = "record a new document";
  }

  std::int32_t PickDocument(bool (*fits)(const ModelDocument&)) {
    std::vector<std::int32_t> ids;
    for (const auto& [id, d] : docs_) {
      if (!d.frozen && fits(d)) ids.push_back(id);
    }
    return ids.empty() ? 0 : ids[random_() % ids.size()];
  }

  // A line's units and amount change; recorded over the stored document.
  void Change() {
    const std::int32_t id = PickDocument([](const ModelDocument&) { return true; });
    if (id == 0) return;
    ModelDocument m = docs_[id];
    ModelLine& ml = m.lines[random_() % m.lines.size()];
    const long units = 1 + static_cast<long>(random_() % 4);
    ml.amount = m.purchase ? ml.amount / ml.units * units : units * (5 + static_cast<long>(random_() % 20));
    ml.units = units;
    if (!AllowsDocument(id, &m)) return;
    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &d, nullptr));
    const double sign = m.purchase ? -1 : 1;
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
      d.lines[i].Quantity = sign * static_cast<double>(m.lines[i].units);
      d.lines[i].Amount = sign * static_cast<double>(m.lines[i].amount);
    }
    SetTotals(&d);
    const std::int16_t status = m.stage == kStageQuote ? kStatusQuote : kStatusOrder;
    const std::int32_t mode = m.stage == kStageInvoice ? 2 : 5;
    ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, id, status, mode), kRecorded);
    docs_[id] = m;
    what_ = "change a line";
  }

  void Delete() {
    const std::int32_t id = PickDocument([](const ModelDocument&) { return true; });
    if (id == 0 || !AllowsDocument(id, nullptr)) return;
    ASSERT_TRUE(SalePurchase_RecordDeletion(id));
    docs_.erase(id);
    what_ = "delete";
  }

  void Reverse() {
    const std::int32_t id = PickDocument([](const ModelDocument& d) { return d.stage == kStageInvoice; });
    if (id == 0) return;
    ModelDocument reversal = docs_[id];
    for (ModelLine& l : reversal.lines) {
      l.units = -l.units;
      l.amount = -l.amount;
    }
    reversal.frozen = true;
    if (!AllowsDocument(-1, &reversal)) return;
    reversal.number = TakeNumber(reversal.purchase);
    SalePurchaseDocument shown;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &shown, nullptr));
    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_MakeReversal(id, shown, "Reversal of ", &d));
    std::strcpy(d.header.DocumentNumber, SalePurchaseNumber_Next(d.header.IsPurchase).c_str());
    std::int32_t reversalId = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &reversalId), kRecorded);
    docs_[id].frozen = true;
    docs_[reversalId] = reversal;
    what_ = "reverse";
  }

  void ConvertOrder() {
    const std::int32_t id = PickDocument([](const ModelDocument& d) { return d.stage == kStageOrder; });
    if (id == 0) return;
    ModelDocument m = docs_[id];
    m.stage = kStageInvoice;
    if (!AllowsDocument(id, &m)) return;
    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &d, nullptr));
    d.header.DocumentStage = kStageInvoice;
    d.header.Uninvoiced = 0;
    ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, id, kStatusOrder, 5), kRecorded);
    docs_[id] = m;
    what_ = "turn an order into an invoice";
  }

  // Saved as a template, which gives its lines back, and recorded anew.
  void RecordFromTemplate() {
    const std::int32_t id = PickDocument([](const ModelDocument&) { return true; });
    if (id == 0) return;
    ModelDocument m = docs_[id];
    m.frozen = false;
    if (!AllowsDocument(-1, &m)) return;
    m.number = TakeNumber(m.purchase);
    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &stored, nullptr));
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t templateId = SaleTemplate_Save(
        0, stored, NewRecurringSchedule(m.purchase ? 27 : 26, "Chain " + std::to_string(id), 46000));
    EndUpdate();
    ASSERT_NE(templateId, 0);
    SalePurchaseDocument d;
    ASSERT_TRUE(SaleTemplate_Load(templateId, &d, nullptr));
    ASSERT_EQ(d.lines.size(), stored.lines.size());
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
      EXPECT_EQ(d.lines[i].ItemId, stored.lines[i].ItemId) << i;
      EXPECT_DOUBLE_EQ(d.lines[i].Quantity, stored.lines[i].Quantity) << i;
      EXPECT_DOUBLE_EQ(d.lines[i].Amount, stored.lines[i].Amount) << i;
    }
    EXPECT_EQ(d.header.DocumentStage, m.stage);
    std::strcpy(d.header.DocumentNumber, SalePurchaseNumber_Next(d.header.IsPurchase).c_str());
    std::int32_t newId = 0;
    ASSERT_EQ(std::string(d.header.DocumentNumber), m.number);
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &newId), kRecorded);
    docs_[newId] = m;
    what_ = "record from a template";
  }

  // --- The comparison -------------------------------------------------------------------

  static long Cents(double dollars) { return std::lround(dollars * 100); }

  void ExpectBooksMatchModel(int step) const {
    SCOPED_TRACE(std::to_string(step) + ": " + what_);
    tradetest::Cents want;
    long customer = 0, vendor = 0;
    std::map<std::string, int> numbers[2];
    for (const auto& [id, d] : docs_) {
      EXPECT_EQ(Document_GetNumber(id), d.number) << id;
      EXPECT_EQ(++numbers[d.purchase ? 1 : 0][d.number], 1) << "a number held twice: " << d.number;
      const std::int16_t status = Read<std::int16_t>(kRecordTypeDocument, id, sale::kStatus);
      long total = 0;
      for (const ModelLine& l : d.lines) total += l.amount;
      if (d.stage == kStageQuote) EXPECT_EQ(status, kStatusQuote) << id;
      if (d.stage == kStageOrder) EXPECT_EQ(status, kStatusOrder) << id;
      if (d.stage != kStageInvoice) continue;
      EXPECT_EQ(status, total > 0 ? 2 : 3) << id;
      for (const ModelLine& l : d.lines) {
        const long cost = SingleUnits(d.purchase, l) * kUnitCost[l.item] * 100;
        if (d.purchase) {
          want[assets_[l.item]] += l.amount * 100;
        } else {
          want[accounts_[kIncome]] -= l.amount * 100;
          want[costs_[l.item]] += cost;
          want[assets_[l.item]] -= cost;
        }
      }
      if (d.purchase) {
        want[accounts_[kOwedByUs]] -= total * 100;
        vendor -= total * 100;
      } else {
        want[accounts_[kOwedToUs]] += total * 100;
        customer += total * 100;
      }
    }
    std::erase_if(want, [](const auto& entry) { return entry.second == 0; });
    tradetest::Cents journal = Journal();
    std::erase_if(journal, [](const auto& entry) { return entry.second == 0; });
    EXPECT_EQ(journal, want);
    for (const auto& [account, cents] : want) {
      EXPECT_EQ(Cents(Read<double>(kRecordTypeAccount, account, account::kBalance)), cents) << account;
    }
    const std::map<int, long> stock = ModelStock(docs_);
    for (int i = 0; i < tradetest::kItemCount; ++i) {
      const long units = stock.count(i) != 0 ? stock.at(i) : 0;
      EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[i], item::kOnHand), static_cast<double>(units)) << i;
      EXPECT_EQ(Cents(Read<double>(kRecordTypeItem, items_[i], item::kValue)), units * kUnitCost[i] * 100) << i;
    }
    EXPECT_EQ(Cents(Read<double>(kRecordTypeCard, customer_, card::kBalanceBase + 8)), customer);
    EXPECT_EQ(Cents(Read<double>(kRecordTypeCard, vendor_, card::kBalanceBase + 8)), vendor);
    for (const std::int32_t side : {0, 1}) EXPECT_EQ(GetSalePurchaseCounter(side), counters_[side]) << side;
  }

  std::mt19937 random_;
  std::map<std::int32_t, ModelDocument> docs_;
  long counters_[2] = {};
  std::string what_;
};

TEST_F(SalePurchaseChainModel, RandomChainsOfChangesReversalsDeletionsConversionsAndTemplatesMatchTheModel) {
  std::map<std::string, int> done;
  for (const unsigned seed : {7u, 19u}) {
    SCOPED_TRACE(seed);
    random_.seed(seed);
    for (int step = 0; step < 40 && !HasFailure(); ++step) {
      what_ = "nothing";
      switch (random_() % 8) {
        case 0:
        case 1:
        case 2: RecordNew(); break;
        case 3: Change(); break;
        case 4: Delete(); break;
        case 5: Reverse(); break;
        case 6: ConvertOrder(); break;
        default: RecordFromTemplate(); break;
      }
      ProgramFailureFlag = 0;
      ExpectBooksMatchModel(step);
      ++done[what_];
    }
  }
  for (const char* step : {"record a new document", "change a line", "delete", "reverse",
                           "turn an order into an invoice", "record from a template"}) {
    EXPECT_GT(done[step], 0) << "the chains never did: " << step;
  }
  // Every record and index row the chains left behind agrees with its record.
  for (std::int16_t type = 1; type <= kRecordTypeCount; ++type) {
    EXPECT_EQ(VerifyRecordFile(type, false), 1) << "record type " << type;
  }
  // The verification's checks of the sales and purchases, their lines,
  // terms and templates find nothing.
  const std::vector<std::string> problems = setuptest::RecordFileProblems({15, 16, 21, 22, 29});
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first: " << problems.front();
}

}  // namespace
