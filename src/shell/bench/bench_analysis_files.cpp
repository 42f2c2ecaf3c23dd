// The analysis benchmarks' company files (bench_analysis_files.h).
#include "shell/bench/bench_analysis_files.h"

#include <cstdio>
#include <cstring>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_routines.h"
#include "ledger/bench/bench_chart.h"
#include "objects/bench/bench_records.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

const std::int16_t kClasses[] = {0, 1, 2, 3, 4, 5, 7, 8};
constexpr std::int16_t kAssets = 0;
constexpr std::int16_t kEquity = 2;
constexpr std::int16_t kFirstProfitAndLossClass = 3;
constexpr int kLinesPerUpdate = 20000;
constexpr int kPeriods = 13;
constexpr std::int32_t kCurrentEarningsRole = 0;

struct ChartOfLedger {
  std::vector<std::int32_t> details;  // the accounts that take lines
  std::map<std::int32_t, std::int16_t> classOf;
  std::int32_t assetTop = 0;
  std::int32_t earnings = 0;
};

ChartOfLedger WriteChart() {
  ChartOfLedger chart;
  BeginUpdate();
  for (const std::int16_t c : kClasses) {
    const std::int32_t top = NewAccountRecord(c, 0, 1, true, 0);
    if (c == kAssets) chart.assetTop = top;
    for (int h = 1; h <= 4; ++h) {
      const std::int32_t header = NewAccountRecord(c, h * 1000, 2, true, top);
      for (int d = 1; d <= 30; ++d) {
        const std::int32_t id = NewAccountRecord(c, h * 1000 + d * 10, 3, false, header);
        chart.classOf[id] = c;
        if (c == kEquity && chart.earnings == 0) {
          chart.earnings = id;
        } else {
          chart.details.push_back(id);
        }
      }
    }
  }
  SetCompanyLinkedAccount(kCurrentEarningsRole, chart.earnings);
  EndUpdate();
  ClearCompanySettingsCache();
  return chart;
}

// An account's stored amounts in cents, debit positive: the years before
// last year, then last year's and this year's periods.
struct StoredCents {
  std::int64_t earlier = 0;
  std::int64_t periods[2 * kPeriods] = {};
};

void StoreAmounts(const std::map<std::int32_t, StoredCents>& totals) {
  BeginUpdate();
  for (const auto& [account, t] : totals) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    std::int64_t balance = t.earlier;
    PutField<double>(r, account::kEarlierYears, static_cast<double>(t.earlier) / 100);
    for (int s = 0; s < 2 * kPeriods; ++s) {
      PutField<double>(r, account::kLastYearPeriods + 8 * s, static_cast<double>(t.periods[s]) / 100);
      balance += t.periods[s];
    }
    PutField<double>(r, account::kBalance, static_cast<double>(balance) / 100);
    Account_RollUpAmounts(+1, r);
    ReleaseRecord(kRecordTypeAccount, account);
  }
  EndUpdate();
}

void WriteLine(std::int32_t account, DayNumber day, std::int64_t cents, std::int32_t yearIndex, std::int16_t period,
               std::int32_t* id) {
  NewRecord(kRecordTypeJournal, kKindJournalLine, id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, *id, journal::kSize);
  PutField<double>(r, journal::kAmount, static_cast<double>(cents < 0 ? -cents : cents) / 100);
  PutField<std::int32_t>(r, journal::kAccount, account);
  PutField<DayNumber>(r, journal::kDate, day);
  PutField<std::uint32_t>(r, journal::kFlags, cents < 0 ? journal::kCredit : 0);
  PutField<std::int16_t>(r, journal::kPeriod, period);
  PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(yearIndex));
  ReleaseRecord(kRecordTypeJournal, *id);
}

}  // namespace

AnalysisLedger WriteAnalysisLedger() {
  const ChartOfLedger chart = WriteChart();
  AnalysisLedger ledger;
  ledger.details = chart.details;
  ledger.assetTop = chart.assetTop;
  std::map<std::int32_t, StoredCents> totals;
  const DayNumber first = GetFiscalYearStartDate(-2);
  const DayNumber span = GetFiscalYearStartDate(2) - first;
  std::uint32_t seed = 83;
  for (int done = 0; done < kLedgerLines;) {
    BeginUpdate();
    for (int i = 0; i < kLinesPerUpdate && done < kLedgerLines; ++i, ++done) {
      seed = seed * 1103515245u + 12345u;
      const std::int32_t account = chart.details[(seed >> 8) % chart.details.size()];
      const DayNumber day = first + static_cast<DayNumber>((seed >> 4) % span);
      const std::int64_t magnitude = (seed >> 12) % 100000;
      const std::int64_t cents = (seed & 1) != 0 ? -magnitude : magnitude;
      std::int32_t yearIndex = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(day, false, &yearIndex, &period);
      std::int32_t id = 0;
      WriteLine(account, day, cents, yearIndex, period, &id);
      const bool profitAndLoss = chart.classOf.at(account) >= kFirstProfitAndLossClass;
      for (const std::int32_t holder : {account, profitAndLoss ? chart.earnings : 0}) {
        if (holder == 0) continue;
        StoredCents& t = totals[holder];
        if (yearIndex < 0) {
          if (holder == account) t.earlier += cents;
        } else {
          t.periods[kPeriods * yearIndex + period - 1] += cents;
        }
      }
      if (chart.classOf.at(account) == kAssets) {
        if (yearIndex <= 0) ledger.assetCentsToYear0 += cents;
        ledger.assetCentsToYear1 += cents;
        if (yearIndex == -2) ledger.assetCentsOfYearMinus2 += cents;
      }
      if (yearIndex == -2) {
        ++ledger.linesOfYearMinus2;
        ledger.aLineOfYearMinus2.emplace(account, id);
      }
    }
    EndUpdate();
  }
  StoreAmounts(totals);
  return ledger;
}

namespace {

constexpr int kSalesPerUpdate = 10000;
constexpr int kSaleDays = 120;
constexpr int kBillDays = 20;

// An open bill as recording stores one: what it owes is negative.
std::int32_t WriteBill(int number, std::int32_t vendor, DayNumber date, double amount) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeDocument, kKindPurchase, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
  char text[12];
  std::snprintf(text, sizeof text, "%08d", number);
  std::memcpy(r + sale::kNumber, text, 9);
  PutField<std::int32_t>(r, sale::kCard, vendor);
  PutField<DayNumber>(r, sale::kDate, date);
  PutField<double>(r, sale::kSubtotal, -amount);
  PutField<double>(r, sale::kBalanceDue, -amount);
  PutField<std::int16_t>(r, sale::kStatus, kStatusOpen);
  ReleaseRecord(kRecordTypeDocument, id);
  return id;
}

void LinkPaymentAccounts(AnalysisDocuments* d) {
  SetCompanyLinkedAccount(6, WriteBenchAccount(false));
  SetCompanyLinkedAccount(7, WriteBenchAccount(true));
  SetCompanyLinkedAccount(10, WriteBenchAccount(false));
  SetCompanyLinkedAccount(11, WriteBenchAccount(false));
  SetCompanyLinkedAccount(12, WriteBenchAccount(false));
  d->billBank = WriteBenchAccount(true);
  SetCompanyLinkedAccount(13, d->billBank);
  SetCompanyLinkedAccount(16, WriteBenchAccount(false));
  SetCompanyLinkedAccount(17, WriteBenchAccount(false));
  SetCompanyLinkedAccount(18, WriteBenchAccount(false));
}

}  // namespace

AnalysisDocuments WriteAnalysisDocuments() {
  AnalysisDocuments d;
  d.today = DayNumberOf(2025, 12, 31);
  BeginUpdate();
  LinkPaymentAccounts(&d);
  char name[40];
  for (int c = 0; c < kCustomers; ++c) {
    std::snprintf(name, sizeof name, "Customer %04d", c);
    d.customers.push_back(WriteBenchCustomer(name));
  }
  for (int v = 0; v < kVendors; ++v) {
    std::snprintf(name, sizeof name, "Vendor %02d", v);
    d.vendors.push_back(WriteBenchCard(card::kVendor, name));
  }
  for (int b = 0; b < kBills; ++b) {
    const int pair = b / 2;
    const double amount = 50 + pair % 70 + (pair % 100) / 100.0;
    d.bills.push_back(WriteBill(b + 1, d.vendors[pair % kVendors], d.today - kBillDays + pair % kBillDays, amount));
    d.billAmounts.push_back(amount);
  }
  EndUpdate();
  for (int i = 0; i < kOpenSales; ++i) {
    if (i % kSalesPerUpdate == 0) BeginUpdate();
    BenchSale s;
    s.number = i + 1;
    s.card = d.customers[i % kCustomers];
    s.date = d.today - i % kSaleDays;
    const std::int64_t cents = 10000 + (i % 5000);
    s.subtotal = s.balanceDue = static_cast<double>(cents) / 100;
    d.saleCents += cents;
    d.aSale = WriteBenchSale(s);
    if ((i + 1) % kSalesPerUpdate == 0) EndUpdate();
  }
  SalePurchaseNumber_MarkUsed(0, "00100000");
  SalePurchaseNumber_MarkUsed(1, "00001000");
  TodayDayNumber = d.today;
  return d;
}
