// Random invoices and bills against a model of their journal written for
// this test: per account, the receivable or payable takes the subtotal, tax
// and freight less the amount paid; income or expense accounts take their
// lines with a purchase's cost taxes; tax accounts their codes' tax; type-1
// tax accounts the type-1 tax; the payment account the amount paid. Lines
// take no code, a plain one or a consolidated one; the freight has a code
// of its own. The journal balances in every case.
//
// Then random quotes, orders, invoices and bills of every layout a side
// has, tax-inclusive or not, recorded one after another, with lines of
// accounts and jobs (items in the item layout, bought), a taxed line, freight
// and money paid with the document, against a model per account, job and
// slot: an invoice or bill posts its lines to their accounts and jobs
// (a purchase's tax joining the line), the sale's tax to its account, the
// freight to the freight account, and the subtotal, tax, freight and
// payment to the card's side in slots 0, 3, 5 and 1; an order posts only
// its deposit (slot 2 of the deposit account), a quote nothing. Each
// document keeps its subtotal, tax, freight and payment or deposit in its
// slots, and each card's balance
// moves by what the card owes, its deposits apart.
//
// Then random bills, receive-items documents and invoices of items,
// recorded one after another, against a model of what they should leave:
// per item and location the quantity on hand, per item its value, per
// account the journal's balance, and per sold line its cost of goods. A
// sale takes its items out at round2(items per unit x average cost x
// quantity), the average being the item's value over its quantity before
// the document; a bill or a receipt brings them in at its amount and the
// tax that joins its cost. Stock never goes below zero here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "trade/sale_purchase_document_journal.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"

namespace {

constexpr std::int32_t kOwed = 120;       // receivables and payables alike
constexpr std::int32_t kBank = 111;
constexpr std::int32_t kFreight = 411;
constexpr std::int32_t kSaleTax = 231;    // every code's sales account
constexpr std::int32_t kType1Tax = 251;   // the type-1 code's purchases account
constexpr std::int32_t kSeparateTax = 241;  // the type-3 code's purchases account
constexpr std::int32_t kAccounts[] = {401, 402, 403};

using Cents = std::map<std::int32_t, long>;

class JournalModel : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    codes_[1] = CreateTaxCode("USE", 1);
    codes_[2] = CreateTaxCode("GST", 2);
    codes_[3] = CreateTaxCode("IMP", 3);
    codes_[0] = CreateTaxCode("ALL", 0);  // consolidated: its components' taxes come by type
    for (int t = 1; t <= 3; ++t) SetTaxCodeAccount40(codes_[t], kSaleTax);
    SetTaxCodeAccount44(codes_[1], kType1Tax);
    SetTaxCodeAccount44(codes_[2], kSaleTax);
    SetTaxCodeAccount44(codes_[3], kSeparateTax);
    EndUpdate();
    for (int role : {6, 12}) linked_.values[role] = kOwed;
    for (int role : {7, 13}) linked_.values[role] = kBank;
    for (int role : {8, 15}) linked_.values[role] = kFreight;
  }

  static long Sum(const TransactionLine* lines, Cents* into) {
    long total = 0;
    for (std::int32_t i = 0; i < LineCount(lines); ++i) {
      const long signedCents = std::lround(lines[i].debit * 100) - std::lround(lines[i].credit * 100);
      (*into)[lines[i].account] += signedCents;
      total += signedCents;
    }
    return total;
  }

  std::int32_t codes_[4] = {};
  LinkedAccountBlock linked_{};
};

TEST_F(JournalModel, RandomInvoicesAndBillsPostAsTheModelSays) {
  std::mt19937 random(20261215);
  auto cents = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 300; ++round) {
    const bool purchase = cents(0, 1) == 1;
    const long sign = purchase ? -1 : 1;  // the document's side sign
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = purchase ? 1 : 0;
    Cents model;
    long subtotal = 0, taxByType[4] = {}, freight = 0, consolidated = 0;
    for (int n = cents(0, 6); n > 0; --n) {
      SalePurchaseLine line;
      line.AccountId = kAccounts[cents(0, 2)];
      line.JobId = cents(0, 1) * 7;
      const long amount = sign * cents(-20000, 50000);
      line.Amount = amount / 100.0;
      const int code = cents(-1, 3);  // -1 none, 0 consolidated of types 2 and 3
      line.TaxCodeId = code < 0 ? 0 : codes_[code];
      for (int type : {2, 3, 1}) {
        if (code != 0 && code != type) continue;
        const long tax = sign * cents(0, 3000);
        line.Tax[type] = tax / 100.0;
        taxByType[type] += tax;
        if (code == 0) consolidated += tax;
        // A purchase's type-1 and type-2 taxes join the line's cost.
        if (purchase && type != 3) model[line.AccountId] -= tax;
        if (code == 0 && type == 3) break;
      }
      subtotal += amount;
      model[line.AccountId] -= amount;
      d.lines.push_back(line);
    }
    if (cents(0, 1) == 1) {
      freight = sign * cents(1, 5000);
      h.Freight = freight / 100.0;
      const int code = cents(1, 3);  // the freight's own code
      h.FreightTaxCodeId = codes_[code];
      const long tax = sign * cents(0, 500);
      h.FreightTax[code] = tax / 100.0;
      taxByType[code] += tax;
      if (purchase && code != 3) model[kFreight] -= tax;
    }
    // The summary: the consolidated code's entry with its components' sum,
    // then one entry per plain code.
    const long entries[4] = {consolidated, taxByType[1], taxByType[2], taxByType[3]};
    for (int t = 0; t <= 3; ++t) {
      if (entries[t] == 0) continue;
      h.TaxSummary.resize(h.TaxSummary.size() + kTaxLineEntrySize, 0);
      std::uint8_t* e = h.TaxSummary.data() + h.TaxSummary.size() - kTaxLineEntrySize;
      PutField<std::int32_t>(e, tax_entry::kCode, codes_[t]);
      PutField<std::int16_t>(e, tax_entry::kCodeType, static_cast<std::int16_t>(t));
      PutField<double>(e, tax_entry::kTax, entries[t] / 100.0);
    }
    const long taxTotal = taxByType[2] + taxByType[3];  // type 1 stays out of the total
    h.TaxTotal = taxTotal / 100.0;
    const long paid = cents(0, 2) == 0 ? 0 : cents(1, 30000);
    h.PaidToday = (purchase ? paid : -paid) / 100.0;

    if (purchase) {
      model[kOwed] += subtotal + taxTotal + freight;
      model[kType1Tax] += taxByType[1];
      model[kSeparateTax] -= taxByType[3];
      model[kOwed] += paid;
      model[kBank] -= paid;
    } else {
      model[kOwed] += subtotal + taxTotal + freight;
      model[kSaleTax] -= taxByType[2] + taxByType[3];  // type 1 is outside the total the customer owes
      model[kOwed] -= paid;
      model[kBank] += paid;
    }
    model[kFreight] -= freight;

    Cents posted;
    TransactionLine* lines = nullptr;
    double built = 0;
    if (SalePurchase_BuildDocumentLines(d, 5, linked_, &lines, &built)) {
      EXPECT_EQ(Sum(lines, &posted), 0) << "round " << round << ": the document's journal balances";
    }
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    if (SalePurchase_BuildPaymentLines(d, 5, linked_, &lines)) {
      EXPECT_EQ(Sum(lines, &posted), 0) << "round " << round << ": the payment balances";
    }
    FreeTransaction(&none, &lines);
    for (const auto& [account, value] : model) {
      EXPECT_EQ(posted[account], value) << "round " << round << (purchase ? " purchase" : " sale") << ", account "
                                        << account;
    }
    for (const auto& [account, value] : posted) {
      EXPECT_EQ(model[account], value) << "round " << round << ", account " << account << " the model has not";
    }
  }
}


using tradetest::kItemCount;
constexpr std::int32_t kLocationIds[] = {1, 5};

// (account, job, slot) of a journal line.
using PostingKey = std::tuple<std::int32_t, std::int32_t, int>;
using PostingCents = std::map<PostingKey, long>;

class EveryLayoutModel : public tradetest::ItemDocumentsTest {
 protected:
  void SetUp() override {
    ItemDocumentsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (int role : {8, 9, 15, 16}) {
      linked_[role] = MakeAccount();
      SetCompanyLinkedAccount(role, linked_[role]);
    }
    for (std::int32_t& id : lineAccounts_) id = MakeAccount();
    for (std::int32_t& id : jobs_) {
      NewRecord(kRecordTypeJob, job::kKind, &id);
      UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
      ReleaseRecord(kRecordTypeJob, id);
    }
    EndUpdate();
  }

  static PostingCents Postings() {
    PostingCents sums;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      const int slot = static_cast<int>((journal::Flags(r) >> journal::kDocumentIndexShift) & 15);
      sums[{GetField<std::int32_t>(r, journal::kAccount), GetField<std::int32_t>(r, journal::kJob), slot}] +=
          std::lround(journal::SignedAmount(r) * 100);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    std::erase_if(sums, [](const auto& entry) { return entry.second == 0; });
    return sums;
  }

  std::map<int, std::int32_t> linked_;
  std::int32_t lineAccounts_[2] = {}, jobs_[2] = {};
};

TEST_F(EveryLayoutModel, RecordedDocumentsOfEveryLayoutAndStagePostAsTheModelSays) {
  std::mt19937 random(1712);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  PostingCents model;
  long cardCents[2] = {}, cardDeposits[2] = {};
  std::map<std::string, int> seen;
  for (int round = 0; round < 60; ++round) {
    const bool purchase = pick(0, 1) == 1;
    const long sign = purchase ? -1 : 1;
    const std::int16_t layouts[2][4] = {{kLayoutService, kLayoutItem, kLayoutProfessional, kLayoutTimeBilling},
                                        {kLayoutService, kLayoutItem, kLayoutProfessional, kLayoutMiscellaneous}};
    const std::int16_t layout = pick(0, 4) == 4 && !purchase ? kLayoutMiscellaneous : layouts[purchase][pick(0, 3)];
    const std::int32_t stages[] = {kStageQuote, kStageOrder, kStageInvoice, kStageInvoice};
    const std::int32_t stage = stages[pick(0, 3)];
    const bool items = layout == kLayoutItem;
    // Items are only bought here: what a sale of items costs is the next test's.
    if (items && !purchase && stage == kStageInvoice) continue;
    SalePurchaseDocument d = NewDocument(purchase, stage);
    SalePurchaseHeader& h = d.header;
    h.Layout = layout;
    h.TaxInclusive = pick(0, 1);
    h.TermsBalanceDueDays = 30;
    PostingCents posts;
    long subtotal = 0, tax = 0;
    for (int n = pick(1, 3); n > 0; --n) {
      SalePurchaseLine line;
      const int i = pick(0, kItemCount - 1);
      const std::int32_t job = pick(0, 2) == 0 ? 0 : jobs_[pick(0, 1)];
      line.JobId = job;
      const long amount = sign * pick(1, 40000);
      line.Amount = static_cast<double>(amount) / 100.0;
      std::int32_t account = 0;
      if (items) {
        line.ItemId = items_[i];
        line.LocationId = kLocationIds[pick(0, 1)];
        line.Quantity = static_cast<double>(sign * pick(1, 5));
        account = assets_[i];
      } else {
        account = lineAccounts_[pick(0, 1)];
        line.AccountId = account;
      }
      // An inventoried item bought posts to its asset account without a job.
      const PostingKey target{account, items ? 0 : job, 0};
      long lineTax = 0;
      if (pick(0, 1) == 1) {
        lineTax = sign * pick(0, 3000);
        line.TaxCodeId = gst_;
        line.Tax[2] = static_cast<double>(lineTax) / 100.0;
      }
      posts[target] -= amount;
      if (purchase) {
        posts[target] -= lineTax;  // the purchase's tax joins the line
      } else {
        posts[{accounts_[kTax], 0, 0}] -= lineTax;
      }
      subtotal += amount;
      tax += lineTax;
      d.lines.push_back(line);
    }
    const long freight = pick(0, 1) == 1 ? sign * pick(1, 5000) : 0;
    h.Freight = static_cast<double>(freight) / 100.0;
    h.FreightTaxCodeId = freight != 0 ? kTaxCodeNotTaxable : kTaxCodeNone;
    posts[{linked_[purchase ? 15 : 8], 0, 0}] -= freight;
    h.Subtotal = static_cast<double>(subtotal) / 100.0;
    h.TaxTotal = static_cast<double>(tax) / 100.0;
    if (tax != 0) {
      h.TaxSummary.resize(kTaxLineEntrySize, 0);
      PutField<std::int32_t>(h.TaxSummary.data(), tax_entry::kCode, gst_);
      PutField<std::int16_t>(h.TaxSummary.data(), tax_entry::kCodeType, 2);
      PutField<std::int32_t>(h.TaxSummary.data(), tax_entry::kUseCount, 1);
      PutField<double>(h.TaxSummary.data(), tax_entry::kTax, h.TaxTotal);
    }
    const long total = subtotal + tax + freight;
    const long paid = stage != kStageQuote && pick(0, 1) == 1 ? pick(0, static_cast<int>(std::labs(total))) : 0;
    h.PaidToday = static_cast<double>(-sign * paid) / 100.0;
    h.BalanceDue = static_cast<double>(total - sign * paid) / 100.0;
    const std::int32_t owed = accounts_[purchase ? kOwedByUs : kOwedToUs];
    // The document's own slot balances: subtotal, tax and freight, and
    // the payment of an invoice or the deposit of an order.
    std::map<int, long> slots = {{0, subtotal}, {3, tax}, {5, freight}, {stage == kStageInvoice ? 1 : 2, -sign * paid}};
    if (stage != kStageInvoice) {
      posts.clear();  // quotes and orders post nothing of their lines
      posts[{linked_[purchase ? 16 : 9], 0, 2}] += slots[2];
    } else {
      for (const auto& [slot, cents] : slots) posts[{owed, 0, slot}] += cents;
    }
    posts[{accounts_[kBank], 0, 0}] += sign * paid;
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded) << "round " << round;
    for (const auto& [key, cents] : posts) model[key] += cents;
    std::erase_if(model, [](const auto& entry) { return entry.second == 0; });
    if (stage == kStageInvoice) cardCents[purchase] += total - sign * paid;
    if (stage == kStageOrder) cardDeposits[purchase] += slots[2];
    seen[std::to_string(purchase) + "/" + std::to_string(layout) + "/" + std::to_string(stage)]++;

    SCOPED_TRACE("round " + std::to_string(round) + (purchase ? " purchase" : " sale") + ", layout " +
                 std::to_string(layout) + ", stage " + std::to_string(stage));
    const PostingCents posted = Postings();
    long all = 0;
    for (const auto& [key, cents] : posted) all += cents;
    EXPECT_EQ(all, 0) << "the journal balances";
    EXPECT_EQ(posted, model);
    for (int slot = 0; slot <= 5; ++slot) {
      const long want = slots.count(slot) != 0 ? slots[slot] : 0;
      EXPECT_EQ(std::lround(Read<double>(kRecordTypeDocument, id, document::kBalanceBase + 8 * slot) * 100), want)
          << "slot " << slot;
    }
    EXPECT_EQ(std::lround(Read<double>(kRecordTypeCard, customer_, card::kBalanceBase + 8) * 100), cardCents[0]);
    EXPECT_EQ(std::lround(Read<double>(kRecordTypeCard, vendor_, card::kBalanceBase + 8) * 100), cardCents[1]);
    EXPECT_EQ(std::lround(Read<double>(kRecordTypeCard, customer_, card::kBalanceBase + 16) * 100), cardDeposits[0]);
    EXPECT_EQ(std::lround(Read<double>(kRecordTypeCard, vendor_, card::kBalanceBase + 16) * 100), cardDeposits[1]);
    if (HasFailure()) break;
  }
  EXPECT_GE(seen.size(), 20u) << "side, layout and stage combinations met";
}

struct ItemModel {
  std::map<std::int32_t, long> milliOnHand;  // per location, in thousandths of an item
  long valueCents = 0;
  long MilliOnHand() const {
    long sum = 0;
    for (const auto& [location, q] : milliOnHand) sum += q;
    return sum;
  }
};

using ItemJournalModel = tradetest::ItemDocumentsTest;

// One sold line as the model keeps it, to take it back when its sale changes.
struct SoldLine {
  int item;
  std::int32_t location;
  long milli, amount, tax, cost;
  std::int32_t lineId;
};

TEST_F(ItemJournalModel, RandomItemDocumentsMoveStockAndPostAsTheModelSays) {
  std::mt19937 random(4917);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  ItemModel model[kItemCount];
  Cents journal;
  std::map<std::int32_t, long> soldLineCost;  // line record id -> cents
  std::map<std::int32_t, std::vector<SoldLine>> sales;  // recorded invoices by id
  for (int round = 0; round < 160; ++round) {
    int kind = pick(0, 3);  // 0 bill, 1 receive items, 2 invoice, 3 an invoice recorded again changed
    if (kind == 3 && sales.empty()) kind = 2;
    const bool purchase = kind < 2;
    const long sign = purchase ? -1 : 1;
    ItemModel after[kItemCount];
    std::copy(std::begin(model), std::end(model), std::begin(after));
    SalePurchaseDocument d;
    std::int32_t changed = 0;
    if (kind == 3) {
      // The stored version is taken back first.
      auto stored = sales.begin();
      std::advance(stored, pick(0, static_cast<int>(sales.size()) - 1));
      changed = stored->first;
      for (const SoldLine& l : stored->second) {
        after[l.item].milliOnHand[l.location] += l.milli * (1 + l.item);
        after[l.item].valueCents += l.cost;
        journal[assets_[l.item]] += l.cost;
        journal[costs_[l.item]] -= l.cost;
        journal[accounts_[kIncome]] += l.amount;
        journal[accounts_[kTax]] += l.tax;
        journal[accounts_[kOwedToUs]] -= l.amount + l.tax;
        soldLineCost.erase(l.lineId);
      }
      ASSERT_TRUE(SalePurchase_LoadDocument(changed, &d, nullptr));
    } else {
      d = NewDocument(purchase, kind == 1 ? kStageReceiveItems : kStageInvoice);
    }
    SalePurchaseHeader& h = d.header;
    // Each item's average before the document, in dollars per item.
    double average[kItemCount];
    for (int i = 0; i < kItemCount; ++i) {
      const long q = after[i].MilliOnHand();
      average[i] = q > 0 ? static_cast<double>(after[i].valueCents) / 100.0 / (static_cast<double>(q) / 1000.0) : 0;
    }
    std::vector<SoldLine> sold;
    long subtotal = 0, tax = 0;
    const std::size_t kept = d.lines.size();
    for (int n = kind == 3 ? static_cast<int>(kept) : pick(1, 4); n > 0; --n) {
      const std::size_t k = kept - static_cast<std::size_t>(n);
      const int i = kind == 3 ? static_cast<int>(std::find(items_, items_ + kItemCount, d.lines[k].ItemId) - items_)
                              : pick(0, kItemCount - 1);
      const std::int32_t location = kind == 3 ? d.lines[k].LocationId : kLocationIds[pick(0, 1)];
      const long perUnit = purchase ? 3 - i : 1 + i;
      long milli = pick(1, 9000);  // the line's quantity in thousandths of a unit
      if (!purchase) {
        // Never more than the location and the item hold.
        const long have = std::min(after[i].milliOnHand[location], after[i].MilliOnHand());
        milli = std::min(milli, have / perUnit);
        if (milli == 0 && kind != 3) continue;
      }
      SalePurchaseLine fresh;
      SalePurchaseLine& line = kind == 3 ? d.lines[k] : fresh;
      line.ItemId = items_[i];
      line.LocationId = location;
      const long amount = pick(0, 40000);
      line.Amount = static_cast<double>(sign * amount) / 100.0;
      const double quantity = static_cast<double>(sign * milli) / 1000.0;
      if (kind == 1) {
        line.Quantity = quantity - static_cast<double>(sign * pick(0, 500)) / 1000.0;  // ordered, maybe more
        line.PreviouslyReceived = quantity;
      } else {
        line.Quantity = quantity;
      }
      long lineTax = std::lround(line.Tax[2] * 100) * sign;  // a changed line keeps its tax
      if (kind != 3 && pick(0, 1) == 1) {
        lineTax = pick(0, 3000);
        line.TaxCodeId = gst_;
        line.Tax[2] = static_cast<double>(sign * lineTax) / 100.0;
      }
      subtotal += amount;
      tax += lineTax;
      const long items = milli * perUnit;  // thousandths of an item
      if (purchase) {
        after[i].milliOnHand[location] += items;
        after[i].valueCents += amount + lineTax;  // the tax joins the cost
        journal[assets_[i]] += amount + lineTax;
      } else {
        after[i].milliOnHand[location] -= items;
        // Half a cent and above rounds up, a hair below half counting as half.
        const long cost =
            std::lround(static_cast<double>(perUnit) * average[i] * (static_cast<double>(milli) / 1000.0) * 100.0 *
                        (1 + 1e-12));
        after[i].valueCents -= cost;
        journal[assets_[i]] -= cost;
        journal[costs_[i]] += cost;
        journal[accounts_[kIncome]] -= amount;
        journal[accounts_[kTax]] -= lineTax;
        sold.push_back(SoldLine{i, location, milli, amount, lineTax, cost, 0});
      }
      if (kind != 3) d.lines.push_back(line);
    }
    if (d.lines.empty()) continue;
    h.Subtotal = static_cast<double>(sign * subtotal) / 100.0;
    h.TaxTotal = static_cast<double>(sign * tax) / 100.0;
    if (tax != 0 && kind != 3) {
      h.TaxSummary.resize(kTaxLineEntrySize, 0);
      PutField<std::int32_t>(h.TaxSummary.data(), tax_entry::kCode, gst_);
      PutField<std::int16_t>(h.TaxSummary.data(), tax_entry::kCodeType, 2);
      PutField<std::int32_t>(h.TaxSummary.data(), tax_entry::kUseCount, 1);
      PutField<double>(h.TaxSummary.data(), tax_entry::kTax, h.TaxTotal);
    }
    const long owed = subtotal + tax;
    journal[accounts_[kind == 0 ? kOwedByUs : kind == 1 ? kReceivedItems : kOwedToUs]] += purchase ? -owed : owed;
    const long paid = kind != 1 && kind != 3 && pick(0, 2) == 0 ? pick(0, static_cast<int>(owed)) : 0;
    h.PaidToday = static_cast<double>(purchase ? paid : -paid) / 100.0;
    journal[accounts_[kBank]] += purchase ? -paid : paid;
    journal[accounts_[purchase ? kOwedByUs : kOwedToUs]] += purchase ? paid : -paid;

    std::int32_t id = changed;
    if (kind == 3) {
      ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, changed, 0, 2), kRecorded) << "round " << round;
    } else {
      ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded) << "round " << round;
    }
    std::copy(std::begin(after), std::end(after), std::begin(model));
    for (std::size_t k = 0; k < sold.size(); ++k) {
      sold[k].lineId = d.lines[k].LineRecordId;
      soldLineCost[sold[k].lineId] = sold[k].cost;
    }
    if (!purchase) sales[id] = sold;

    const Cents posted = Journal();
    long all = 0;
    for (const auto& [account, cents] : posted) all += cents;
    EXPECT_EQ(all, 0) << "round " << round << ": the journal balances";
    for (const auto& [account, cents] : journal) {
      EXPECT_EQ(posted.count(account) != 0 ? posted.at(account) : 0, cents) << "round " << round << ", account "
                                                                            << account;
    }
    for (int i = 0; i < kItemCount; ++i) {
      const double onHand = static_cast<double>(model[i].MilliOnHand()) / 1000.0;
      EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[i], item::kOnHand), onHand) << "round " << round;
      EXPECT_NEAR(Read<double>(kRecordTypeItem, items_[i], item::kValue), model[i].valueCents / 100.0, 1e-9)
          << "round " << round << ", item " << i;
      for (const std::int32_t location : kLocationIds) {
        const auto found = model[i].milliOnHand.find(location);
        const long milli = found != model[i].milliOnHand.end() ? found->second : 0;
        EXPECT_DOUBLE_EQ(GetItemOnHandAtLocation(items_[i], location), static_cast<double>(milli) / 1000.0)
            << "round " << round << ", item " << i << " at " << location;
      }
    }
  }
  for (const auto& [line, cents] : soldLineCost) {
    EXPECT_EQ(std::lround(Read<double>(kRecordTypeDocumentLine, line, sale_line::kCostOfGoods) * 100), cents)
        << "line " << line;
  }
}

}  // namespace
