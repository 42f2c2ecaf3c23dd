// Job expense billing: the marked-up and rounded billing amounts (a table
// of cases and random cases against a model in whole ten-thousandths), the
// options the dialog accepts, the first billing amount of an expense, and
// the billed marks of allocations and purchase lines as expenses are
// billed onto sales, unbilled, and the purchase and the sale are changed,
// reversed and deleted.
#include "trade/job_expense_billing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "data/preferences.h"
#include "objects/transaction_lines.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sales_window_reversal.h"

namespace {

MarkupOptions Options(std::int32_t rounding, std::int32_t kind, double value, double markup, std::int32_t direction) {
  MarkupOptions o;
  o.rounding = rounding;
  o.step = value;
  o.ending = value;
  o.kind = kind;
  o.amount = markup;
  o.percent = markup;
  o.direction = direction;
  return o;
}

constexpr std::int32_t kDown = 0, kNearest = 1, kUp = 2;

struct MarkupCase {
  const char* what;
  double expense;
  MarkupOptions options;
  double billed;
};

TEST(JobExpenseMarkup, MarksUpAndRoundsAsChosen) {
  const MarkupCase cases[] = {
      {"10% to the cent", 100, Options(kMarkupToCent, kMarkupPercent, 0, 10, kNearest), 110},
      {"to a step of 5", 99.99, Options(kMarkupToStep, kMarkupAmount, 5, 0, kNearest), 100},
      {"to an ending of .95", 12.34, Options(kMarkupToEnding, kMarkupAmount, 0.95, 0, kNearest), 11.95},
      {"to an ending, down", 12.34, Options(kMarkupToEnding, kMarkupAmount, 0.95, 0, kDown), 11.95},
      {"to an ending, up", 12.34, Options(kMarkupToEnding, kMarkupAmount, 0.95, 0, kUp), 12.95},
      {"a refund keeps its amount", -25, Options(kMarkupToStep, kMarkupPercent, 5, 50, kUp), -25},
      {"a markup below the expense gives 0", 10, Options(kMarkupToCent, kMarkupAmount, 0, -20, kNearest), 0},
      {"a step of 0 rounds to the cent", 10.01, Options(kMarkupToStep, kMarkupAmount, 0, 0, kNearest), 10.01},
      {"a quarter up", 10.01, Options(kMarkupToStep, kMarkupAmount, 0.25, 0, kUp), 10.25},
      {"a quarter down", 10.24, Options(kMarkupToStep, kMarkupAmount, 0.25, 0, kDown), 10},
      {"a tenth that binary cannot hold", 0.3, Options(kMarkupToStep, kMarkupAmount, 0.1, 0, kDown), 0.3},
      {"a percentage to 4 decimals, then cents", 10, Options(kMarkupToCent, kMarkupPercent, 0, 12.345, kNearest),
       11.23},
      {"nothing to bill, to the nearest ending", 0, Options(kMarkupToEnding, kMarkupAmount, 0.95, 5, kNearest), 0},
  };
  for (const MarkupCase& c : cases) {
    EXPECT_DOUBLE_EQ(JobExpense_MarkedUpAmount(c.expense, c.options), c.billed) << c.what;
  }
}

// The model: every amount in whole ten-thousandths, halves away from zero.
long long Half(long long x, long long unit) { return (x >= 0 ? (x + unit / 2) / unit : -((-x + unit / 2) / unit)) * unit; }

long long ModelCents(long long e, int rounding, int kind, long long valueCents, long long markup, int direction) {
  if (e < 0) return e;
  long long v = 0;  // ten-thousandths
  if (e != 0) {
    // markup: cents for an amount, hundredths of a percent for a percentage
    v = kind == kMarkupAmount ? (e + markup) * 100 : Half(e * (10000 + markup), 100) / 100;
    if (v < 0) v = 0;
  }
  long long step = 100;
  long long ending = 0;
  if (rounding == kMarkupToStep) step = valueCents * 100;
  if (rounding == kMarkupToEnding) {
    ending = valueCents * 100;
    while (step <= ending) step *= 10;
  }
  long long b = v / step * step;
  long long x = 0;
  if (rounding == kMarkupToEnding) {
    if (Half(v, 100) < ending + b) b -= step;
    if (Half(ending + b + step - v, 100) < Half(v - b - ending, 100)) b += step;
    x = ending + b;
  } else {
    if (2 * (v - b) >= step) b += step;
    x = b;
  }
  const int d = direction - 1;
  if (x != v && (x < v) == (d > 0)) x += d * step;
  if (x < 0) return e;
  return x / 100;
}

TEST(JobExpenseMarkup, RandomExpensesMatchTheModel) {
  std::mt19937 random(20261216);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 400; ++round) {
    const long long e = pick(0, 5) == 0 ? -pick(1, 5000) : pick(0, 200000);
    const int rounding = pick(0, 2), kind = pick(0, 1), direction = pick(0, 2);
    const long long value = rounding == kMarkupToStep ? pick(1, 2000) : pick(0, 999);
    const long long markup = kind == kMarkupAmount ? pick(-3000, 3000) : pick(-9999, 50000);
    MarkupOptions o;
    o.rounding = rounding;
    o.kind = kind;
    o.direction = direction;
    o.step = o.ending = static_cast<double>(value) / 100;
    o.amount = static_cast<double>(markup) / 100;
    o.percent = static_cast<double>(markup) / 100;
    const double billed = JobExpense_MarkedUpAmount(static_cast<double>(e) / 100, o);
    EXPECT_EQ(std::llround(billed * 100), ModelCents(e, rounding, kind, value, markup, direction))
        << "expense " << e << " rounding " << rounding << " value " << value << " kind " << kind << " markup "
        << markup << " direction " << direction;
  }
}

TEST(JobExpenseMarkup, TheDialogRefusesOutOfRangeValuesAndAsksForTheOnesInUse) {
  const std::pair<double, bool> percents[] = {{-100, false}, {-99.999, true}, {9999.99, true}, {10000, false}};
  for (const auto& [p, accepted] : percents) EXPECT_EQ(MarkupOptions_PercentAccepted(p), accepted) << p;
  const std::pair<double, bool> steps[] = {{0, false}, {-1, false}, {0.01, true}};
  for (const auto& [s, accepted] : steps) EXPECT_EQ(MarkupOptions_StepAccepted(s), accepted) << s;
  const std::pair<double, bool> endings[] = {{-0.01, false}, {0, true}, {0.95, true}};
  for (const auto& [n, accepted] : endings) EXPECT_EQ(MarkupOptions_EndingAccepted(n), accepted) << n;

  MarkupOptions o;
  o.hasAmount = true;
  EXPECT_EQ(MarkupOptions_MissingField(o), 0) << "rounding to the cent needs no step or ending";
  o.rounding = kMarkupToStep;
  EXPECT_EQ(MarkupOptions_MissingField(o), 4);
  o.hasStep = true;
  o.kind = kMarkupPercent;
  EXPECT_EQ(MarkupOptions_MissingField(o), 7);
  o.rounding = kMarkupToEnding;
  EXPECT_EQ(MarkupOptions_MissingField(o), 5);
}

// A customer with a job flagged for expense billing; purchases of an
// expense account and of an item bought for the job.
class JobExpenses : public tradetest::ItemDocumentsTest {
 protected:
  void SetUp() override {
    tradetest::ItemDocumentsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    expenses_ = MakeAccount();
    NewRecord(kRecordTypeJob, job::kKind, &job_);
    std::uint8_t* j = UseRecordAtLeast(kRecordTypeJob, job_, job::kSize);
    PutField<std::int32_t>(j, job::kCustomer, customer_);
    PutField<std::uint32_t>(j, job::kFlags, 1);
    ReleaseRecord(kRecordTypeJob, job_);
    // An item bought for jobs and sold on, not kept in stock.
    NewRecord(kRecordTypeItem, kKindItemRecord, &supply_);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, supply_, item::kSize);
    PutField<std::int16_t>(r, item::kSold, 1);
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 2);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 6);
    PutField<double>(r, item::kBasePrice, 12);
    PutField<std::int32_t>(r, item::kCostAccount, expenses_);
    PutField<std::int32_t>(r, item::kIncomeAccount, accounts_[kIncome]);
    ReleaseRecord(kRecordTypeItem, supply_);
    EndUpdate();
  }

  // A bill of the amounts, each line on the expense account for the job.
  std::int32_t RecordBill(const std::vector<double>& amounts) {
    SalePurchaseDocument d = NewDocument(true, kStageInvoice);
    d.header.Layout = kLayoutService;
    double subtotal = 0;
    for (const double amount : amounts) {
      SalePurchaseLine line;
      line.AccountId = expenses_;
      line.JobId = job_;
      line.Amount = -amount;
      subtotal -= amount;
      d.lines.push_back(line);
    }
    d.header.Subtotal = subtotal;
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }

  // The job allocations of the document's lines, in line order.
  static std::vector<std::int32_t> LineAllocations(std::int32_t document) {
    std::vector<std::int32_t> ids;
    SalePurchaseDocument d;
    if (!SalePurchase_LoadDocument(document, &d, nullptr)) return ids;
    for (const SalePurchaseLine& line : d.lines) {
      std::uint8_t prefix[4];
      std::memcpy(prefix, &line.LineRecordId, 4);
      ids.push_back(FindRecordId(kRecordTypeAllocation, 3, prefix, 4, kRelationEqual));
    }
    return ids;
  }

  static bool LineBilled(std::int32_t allocation) {
    const ExpenseFacts f = JobExpense_Read(allocation);
    return (Read<std::uint32_t>(kRecordTypeDocumentLine, f.purchaseLine, sale_line::kFlags) & 1u) != 0;
  }

  static void SetBilled(const std::vector<std::int32_t>& ids, bool billed) {
    ASSERT_TRUE(BeginUpdate());
    JobExpense_SetBilled(ids, billed);
    EndUpdate();
  }

  std::int32_t expenses_ = 0, job_ = 0, supply_ = 0;
};

TEST_F(JobExpenses, TheFirstBillingAmountIsTheExpenseOrTheItemsPriceLessTheDiscount) {
  const std::vector<std::int32_t> plain = LineAllocations(RecordBill({40}));
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_NE(plain[0], 0);
  EXPECT_DOUBLE_EQ(JobExpense_InitialAmount(plain[0], customer_), 40);

  struct ItemCase {
    const char* what;
    double boughtUnits;
    std::int16_t perSelling, perBuying;
    double discount, billed;
  };
  const ItemCase cases[] = {
      {"3 units of 6 are 9 selling units of 2 at 12", 3, 2, 6, 0, 108},
      {"less a volume discount of 10%", 3, 2, 6, 10, 97.2},
      {"unit counts of 0 count as 1", 3, 0, 0, 0, 36},
  };
  for (const ItemCase& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, supply_, item::kSize);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, c.perSelling);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, c.perBuying);
    ReleaseRecord(kRecordTypeItem, supply_);
    std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
    PutField<double>(card, card::kPercent272, c.discount);
    ReleaseRecord(kRecordTypeCard, customer_);
    EndUpdate();
    SalePurchaseDocument d = NewDocument(true, kStageInvoice);
    SalePurchaseLine line;
    line.ItemId = supply_;
    line.JobId = job_;
    line.Quantity = -c.boughtUnits;
    line.Amount = -30;
    d.lines.push_back(line);
    d.header.Subtotal = -30;
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded) << c.what;
    const std::vector<std::int32_t> ids = LineAllocations(id);
    ASSERT_EQ(ids.size(), 1u) << c.what;
    ASSERT_NE(ids[0], 0) << c.what;
    EXPECT_DOUBLE_EQ(JobExpense_InitialAmount(ids[0], customer_), c.billed) << c.what;
  }
}

// A sold item bought for the job is billed as itself, in selling units, or
// on its income account; an expense without such an item needs the target
// chosen in the window.
TEST_F(JobExpenses, ASoldItemBoughtForTheJobIsBilledAsItselfOtherExpensesNeedATarget) {
  SalePurchaseDocument bill = NewDocument(true, kStageInvoice);
  SalePurchaseLine bought;
  bought.ItemId = supply_;
  bought.JobId = job_;
  bought.Quantity = -3;  // 3 buying units of 6 items: 9 selling units of 2
  bought.Amount = -30;
  bill.lines.push_back(bought);
  bill.header.Subtotal = -30;
  std::int32_t billId = 0;
  ASSERT_EQ(SalePurchase_Record(&bill, TransactionCurrency{}, &billId), kRecorded);
  JobExpenseRow item{45, LineAllocations(billId)[0], true};
  JobExpenseRow plain{40, LineAllocations(RecordBill({40}))[0], true};

  struct Case {
    std::int32_t salesLayout;
    std::int32_t item, account;
    double quantity;
  };
  const Case cases[] = {
      {kLayoutItem, supply_, 0, 9},
      {kLayoutService, 0, accounts_[kIncome], 0},
  };
  for (const Case& c : cases) {
    const std::int32_t layout = JobExpense_LayoutOf(c.salesLayout);
    EXPECT_FALSE(JobExpense_RowsNeedTarget({item}, layout)) << c.salesLayout;
    EXPECT_TRUE(JobExpense_RowsNeedTarget({item, plain}, layout)) << c.salesLayout;
    SalePurchaseDocument sale = NewDocument(false, kStageInvoice);
    sale.header.Layout = c.salesLayout;
    ExpenseBillingTarget target;
    target.layout = layout;
    JobExpense_AppendSaleLines(&sale, {item}, target);
    ASSERT_EQ(sale.lines.size(), 2u) << "the billed line and a blank one";
    EXPECT_EQ(sale.lines[0].ItemId, c.item) << c.salesLayout;
    EXPECT_EQ(sale.lines[0].AccountId, c.account) << c.salesLayout;
    EXPECT_DOUBLE_EQ(sale.lines[0].Quantity, c.quantity) << c.salesLayout;
    EXPECT_DOUBLE_EQ(sale.lines[0].Amount, 45) << c.salesLayout;
    EXPECT_EQ(sale.lines[0].JobId, job_) << c.salesLayout;
  }
}

TEST_F(JobExpenses, RowsKeepTheirSelectionAndTotalsAsTheListChanges) {
  const std::vector<std::int32_t> ids = LineAllocations(RecordBill({10, 20.5, 30}));
  JobExpenseRows rows;
  for (const std::int32_t id : ids) rows.Add(id, customer_);
  rows.Add(ids[0], customer_);
  ASSERT_EQ(rows.Rows().size(), 3u) << "one row per allocation";
  rows.SetSelected(1, true);
  rows.SetSelected(2, true);
  EXPECT_EQ(rows.SelectedCount(), 2);
  EXPECT_DOUBLE_EQ(rows.SelectedExpenses(), 50.5);
  MarkupOptions o = Options(kMarkupToStep, kMarkupPercent, 1, 10, kUp);
  EXPECT_TRUE(rows.ApplyMarkup(o, false));
  EXPECT_DOUBLE_EQ(rows.Rows()[0].billingAmount, 10) << "an unselected row keeps its amount";
  EXPECT_DOUBLE_EQ(rows.SelectedBilling(), 23 + 33);
  rows.KeepOnly({ids[0], ids[2]});
  EXPECT_EQ(rows.SelectedCount(), 1) << "a selected row that left the list leaves the count";
  EXPECT_TRUE(rows.ApplyMarkup(o, true));
  EXPECT_EQ(rows.SelectedCount(), 2) << "applying to every row selects them all";
  EXPECT_DOUBLE_EQ(rows.SelectedBilling(), 11 + 33);
}

// With several currencies an expense is carried by more than one
// allocation of its purchase line; billing or unbilling one takes the
// others along. With one currency the other allocation is left alone.
TEST_F(JobExpenses, SeveralCurrenciesMarkThePartnerAllocationOfThePurchaseLineToo) {
  for (const bool several : {false, true}) {
    const std::int32_t a = LineAllocations(RecordBill({25}))[0];
    ASSERT_NE(a, 0);
    const ExpenseFacts f = JobExpense_Read(a);
    ASSERT_TRUE(BeginUpdate());
    std::int32_t b = 0;
    NewRecord(kRecordTypeAllocation, 12, &b);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, b, allocation::kSize);
    PutField<std::int32_t>(r, allocation::kJournalLine, f.journalLine);
    PutField<std::int32_t>(r, allocation::kTarget, job_);
    PutField<std::int32_t>(r, expense_allocation::kPurchaseLine, f.purchaseLine);
    PutField<double>(r, allocation::kAmount, 25);
    MarkRecordChanged(allocation::kFieldWhole, b);
    ReleaseRecord(kRecordTypeAllocation, b);
    EndUpdate();
    SetFlag(kPrefMultiCurrency, several ? 1 : 0);
    SetBilled({a}, true);
    EXPECT_TRUE(JobExpense_Read(a).billed);
    EXPECT_EQ(JobExpense_Read(b).billed, several) << (several ? "several currencies" : "one currency");
    SetBilled({a}, false);
    EXPECT_FALSE(JobExpense_Read(b).billed);
    EXPECT_FALSE(LineBilled(a));
  }
}

// Random chains of billing, unbilling, changing the bill, and recording,
// changing, reversing and deleting the sale that bills the expenses: after
// each step every expense's mark, on its allocation and its purchase line,
// is the model's.
TEST_F(JobExpenses, BilledMarksFollowOnlyBillingAndUnbillingThroughEveryChange) {
  std::mt19937 random(1216);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const std::int32_t bill = RecordBill({10, 20, 30, 40});
  std::vector<bool> model(4, false);
  std::vector<std::int32_t> sales;
  for (int step = 0; step < 40; ++step) {
    std::vector<std::int32_t> ids = LineAllocations(bill);
    ASSERT_EQ(ids.size(), 4u);
    const int action = pick(0, 5);
    if (action <= 1) {
      std::vector<std::int32_t> chosen;
      for (std::size_t i = 0; i < ids.size(); ++i) {
        if (pick(0, 1) == 1) {
          chosen.push_back(ids[i]);
          model[i] = action == 0;
        }
      }
      if (action == 0 && !chosen.empty()) {
        // Billed through a sale, as the window's OK does.
        JobExpenseRows rows;
        for (const std::int32_t id : chosen) rows.Add(id, customer_);
        rows.SelectAll(true);
        ASSERT_TRUE(BeginUpdate());
        JobExpense_SetBilled(chosen, true);
        EndUpdate();
        SalePurchaseDocument sale = NewDocument(false, kStageInvoice);
        sale.header.Layout = kLayoutService;
        ExpenseBillingTarget target;
        target.account = accounts_[kIncome];
        JobExpense_AppendSaleLines(&sale, rows.Rows(), target);
        std::int32_t id = 0;
        ASSERT_EQ(SalePurchase_Record(&sale, TransactionCurrency{}, &id), kRecorded);
        EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeDocument, id, sale::kSubtotal), rows.SelectedBilling());
        sales.push_back(id);
      } else {
        SetBilled(chosen, action == 0);
      }
    } else if (action == 2) {
      SalePurchaseDocument d;
      ASSERT_TRUE(SalePurchase_LoadDocument(bill, &d, nullptr));
      const std::size_t line = static_cast<std::size_t>(pick(0, 3));
      d.lines[line].Amount -= 1;
      d.header.Subtotal -= 1;
      ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, bill, 0, 2), kRecorded);
    } else if (!sales.empty()) {
      const std::size_t k = static_cast<std::size_t>(pick(0, static_cast<int>(sales.size()) - 1));
      if (action == 3) {
        SalePurchaseDocument d;
        ASSERT_TRUE(SalePurchase_LoadDocument(sales[k], &d, nullptr));
        d.lines[0].Amount += 5;
        d.header.Subtotal += 5;
        ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, sales[k], 0, 2), kRecorded);
      } else if (action == 4) {
        ASSERT_TRUE(SalePurchase_RecordDeletion(sales[k]));
        sales.erase(sales.begin() + static_cast<std::ptrdiff_t>(k));
      } else {
        SalePurchaseDocument shown, reversal;
        ASSERT_TRUE(SalePurchase_LoadDocument(sales[k], &shown, nullptr));
        ASSERT_TRUE(SalePurchase_MakeReversal(sales[k], shown, "Reversal", &reversal));
        std::strcpy(reversal.header.DocumentNumber, SalePurchaseNumber_Next(0).c_str());
        std::int32_t id = 0;
        ASSERT_EQ(SalePurchase_Record(&reversal, TransactionCurrency{}, &id), kRecorded);
      }
    }
    ids = LineAllocations(bill);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(JobExpense_Read(ids[i]).billed, model[i]) << "step " << step << " line " << i;
      EXPECT_EQ(LineBilled(ids[i]), model[i]) << "step " << step << " line " << i;
    }
  }
}

}  // namespace
