// Cash flow analysis: gathering and laying out (see cash_flow.h).
#include "banking/cash_flow.h"

#include <algorithm>
#include <cstring>

#include "analysis/business_calendar.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/account_routines.h"
#include "ledger/recurring_schedule.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/shared_operations.h"

namespace {

constexpr std::int16_t kDocumentsBySideAndStatus = 3;
constexpr std::int16_t kEmployeesByName = 4;
constexpr std::int16_t kLinesOfCard = 6;
constexpr std::int16_t kTemplatesByName = 3;
constexpr std::int16_t kHistoryByEmployee = 3;
constexpr std::int16_t kPayEmployeeKind = 113;
constexpr std::int32_t kRoleReceiptsBank = 7;
constexpr std::int32_t kRoleBillPaymentBank = 13;
constexpr std::int16_t kReceiptsCurrencyIndex = 5;
constexpr std::int16_t kBillPaymentCurrencyIndex = 11;
constexpr std::int16_t kOpeningItem = 11;
constexpr std::int16_t kDocumentJoinItem = 12;
constexpr std::int16_t kPayItem = 17;
constexpr std::uint32_t kTemplateYearEnd = 1u << 3;
// More steps than any period of at most 999 days ahead can take.
constexpr int kMostSteps = 4000;

std::int16_t YearOf(DayNumber date) {
  DateRec rec{};
  DayNumberToDateRec(date, &rec);
  return rec.year;
}


std::int32_t AccountCurrency(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t currency = GetField<std::int32_t>(r, account::kCurrency);
  ReleaseRecord(kRecordTypeAccount, account);
  return currency;
}

// An amount of another currency in the account's, through the rates of both.
double Converted(double amount, std::int32_t from, std::int32_t to) {
  if (from == to) return amount;
  const double fromRate = from != 0 ? GetCurrencyRate(from) : 1.0;
  const double toRate = to != 0 ? GetCurrencyRate(to) : 1.0;
  if (fromRate <= 0 || toRate <= 0) return amount;
  return RoundToDecimals(2, amount * fromRate / toRate);
}

CashFlowRow MakeRow(std::int32_t currency, DayNumber date, std::string description) {
  CashFlowRow row;
  row.currency = currency;
  row.date = date;
  if (description.size() > kCashFlowDescriptionLength) description.resize(kCashFlowDescriptionLength);
  row.description = std::move(description);
  return row;
}

struct Gathering {
  std::int32_t account = 0;
  std::int32_t currency = 0;
  DayNumber today = 0;
  DayNumber end = 0;
  std::vector<CashFlowRow> rows;
};

// A schedule's dates from its next date, each on the previous business
// day, while they are not after the end; stepping stops at the schedule's
// own end date or when the date does not advance.
template <typename Add>
void WalkSchedule(const Gathering& g, DayNumber next, std::int32_t frequency, bool monthEnd, std::int32_t dayOfMonth,
                  DayNumber scheduleEnd, DayNumber second, Add add) {
  for (int step = 0; step < kMostSteps; ++step) {
    const DayNumber date = CashFlow_PreviousBusinessDay(next);
    if (date > g.end) return;
    add(date);
    const DayNumber after = NextRecurringDate(next, frequency, monthEnd, dayOfMonth, scheduleEnd, 1, &second);
    if (scheduleEnd != 0 && after > scheduleEnd) return;
    if (after <= next) return;
    next = after;
  }
}

struct TemplateFacts {
  std::string name;
  double amount = 0;
  std::int32_t currency = 0;
  std::uint32_t flags = 0;
  std::int32_t frequency = 0;
  DayNumber next = 0;
  DayNumber anchor = 0;
  DayNumber second = 0;
  DayNumber end = 0;
};

// The template header (line 0) of a template that pays into or out of the
// account, or false.
bool ReadTemplate(std::int32_t id, std::int32_t account, TemplateFacts* t) {
  const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  if (r == nullptr) return false;
  const auto source = GetField<std::int16_t>(r, rtpl::kSourceKind);
  const bool wanted = GetField<std::int32_t>(r, rtpl::kLineNumber) == 0 && source != kCardSourceKind &&
                      GetField<std::int16_t>(r, rtpl::kFrequency) != 0 &&
                      GetField<std::int32_t>(r, rtpl::kAccount) == account;
  if (wanted) {
    const char* name = reinterpret_cast<const char*>(r + rtpl::kName);
    t->name.assign(name, strnlen(name, rtpl::kNameLength));
    t->amount = GetField<double>(r, rtpl::kAmount);
    t->currency = GetField<std::int32_t>(r, rtpl::kCurrency);
    t->flags = GetField<std::uint32_t>(r, rtpl::kFlags);
    t->frequency = StoredToWindowFrequency(GetField<std::int16_t>(r, rtpl::kFrequency), source);
    t->next = GetField<DayNumber>(r, rtpl::kNextDate);
    t->anchor = GetField<DayNumber>(r, rtpl::kFirstDate);
    t->second = GetField<DayNumber>(r, rtpl::kSecondDate);
    t->end = GetField<DayNumber>(r, rtpl::kEndDate);
  }
  ReleaseRecord(kRecurringTemplateType, id);
  return wanted;
}

void AddRecurring(Gathering& g) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FirstRecordId(kRecurringTemplateType, kTemplatesByName); id != 0;
       id = NextRecordId(kRecurringTemplateType, kTemplatesByName)) {
    ids.push_back(id);
  }
  for (const std::int32_t id : ids) {
    TemplateFacts t;
    if (!ReadTemplate(id, g.account, &t) || t.next == 0) continue;
    const double amount = Converted(t.amount, t.currency, g.currency);
    const bool out = (t.flags & rtpl::kCredit) != 0;
    const std::int32_t day = DayOfMonth(t.anchor != 0 ? t.anchor : t.next);
    WalkSchedule(g, t.next, t.frequency, (t.flags & rtpl::kMonthEnd) != 0, day, t.end, t.second, [&](DayNumber d) {
      CashFlowRow row = MakeRow(g.currency, d, t.name);
      row.dateFlag = (t.flags & kTemplateYearEnd) != 0;
      (out ? row.outflow : row.inflow) = amount;
      g.rows.push_back(std::move(row));
    });
  }
}

struct PayLine {
  std::int32_t account = 0;
  double amount = 0;
  bool credit = false;
  DayNumber date = 0;
};

// The employee's latest line entered by Pay Employee, walking the card's
// lines from the last back.
bool LatestPayLine(std::int32_t employee, PayLine* pay) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, employee);
  for (std::int32_t id = FindLastRecordId(kRecordTypeJournal, kLinesOfCard, prefix, 4, kRelationEqual); id != 0;
       id = PrevMatchingRecordId(kRecordTypeJournal, kLinesOfCard, prefix, 4, kRelationEqual)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    const bool found = GetField<std::int16_t>(r, journal::kSourceKind) == kPayEmployeeKind;
    if (found) {
      pay->account = GetField<std::int32_t>(r, journal::kAccount);
      pay->amount = GetField<double>(r, journal::kAmount);
      pay->credit = journal::IsCredit(r);
      pay->date = GetField<DayNumber>(r, journal::kDate);
    }
    ReleaseRecord(kRecordTypeJournal, id);
    if (found) return true;
  }
  return false;
}

std::int32_t ScheduleOfPayFrequency(std::int16_t payFrequency) {
  switch (payFrequency) {
    case 1: return 2;
    case 2: return 3;
    case 3: return kFrequencyTwiceMonthly;
    case 4: return kFrequencyMonthly;
    default: return 0;
  }
}

// An active employee with payroll history: the pay frequency, else 0.
std::int16_t ActiveEmployeePayFrequency(std::int32_t card) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
  if (r == nullptr) return 0;
  const bool active = GetField<std::int16_t>(r, card::kInactive) == 0 && GetField<DayNumber>(r, card::kTermination) == 0;
  const auto frequency = GetField<std::int16_t>(r, card::kLayout);
  ReleaseRecord(kRecordTypeCard, card);
  if (!active || !KeyWithValueExists(kRecordTypePayrollHistory, kHistoryByEmployee, card)) return 0;
  return frequency;
}

void AddPays(Gathering& g) {
  std::uint8_t prefix[2];
  PutField<std::int16_t>(prefix, 0, card::kEmployee);
  std::vector<std::int32_t> employees;
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kEmployeesByName, prefix, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, kEmployeesByName, prefix, 2, kRelationEqual)) {
    employees.push_back(id);
  }
  const std::string description = GetIndString(kCashFlowTexts, kPayItem).c_str();
  for (const std::int32_t employee : employees) {
    const std::int32_t frequency = ScheduleOfPayFrequency(ActiveEmployeePayFrequency(employee));
    PayLine pay;
    if (frequency == 0 || !LatestPayLine(employee, &pay) || pay.account != g.account) continue;
    const std::int32_t day = DayOfMonth(pay.date);
    DayNumber second = 0;
    if (frequency == kFrequencyTwiceMonthly) second = AdvanceDateByFrequency(pay.date, 3, 0, day, 1);
    const DayNumber first = NextRecurringDate(pay.date, frequency, false, day, 0, 1, &second);
    if (first <= pay.date) continue;
    WalkSchedule(g, first, frequency, false, day, 0, second, [&](DayNumber d) {
      CashFlowRow row = MakeRow(g.currency, d, description);
      (pay.credit ? row.outflow : row.inflow) = pay.amount;
      g.rows.push_back(std::move(row));
    });
  }
}

// Whether the account pays or takes the side's documents: the side's bank
// account in the local currency, or in any currency while several are kept.
bool AccountServesSide(std::int32_t account, bool purchases) {
  if (GetPreferenceFlag(kPrefMultiCurrency) != 0) {
    return IsAccountLinkedInAnyCurrency(account, purchases ? kBillPaymentCurrencyIndex : kReceiptsCurrencyIndex);
  }
  return GetLinkedAccount(purchases ? kRoleBillPaymentBank : kRoleReceiptsBank, 0) == account;
}

DayNumber DueDateOf(DayNumber date, std::int32_t terms) {
  const std::uint8_t* t = terms != 0 ? UseRecordAtLeast(terms::kRecordType, terms, terms::kSize) : nullptr;
  if (t == nullptr) return date;
  const auto rule = GetField<std::int16_t>(t, terms::kRule);
  std::int32_t days = GetField<std::int16_t>(t, terms::kDays1);
  ReleaseRecord(terms::kRecordType, terms);
  AdjustDateForSchedule(date, rule, &days);
  const std::int64_t due = static_cast<std::int64_t>(date) + days;
  return due < 0 ? 0 : static_cast<DayNumber>(due);
}

struct DocumentFacts {
  std::int32_t currency = 0;
  std::int32_t card = 0;
  std::int32_t terms = 0;
  DayNumber date = 0;
  double balance = 0;
  std::string number;
};

DocumentFacts ReadDocument(std::int32_t id) {
  DocumentFacts d;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
  if (r == nullptr) return d;
  d.currency = GetField<std::int32_t>(r, sale::kCurrencyRecord);
  d.card = GetField<std::int32_t>(r, sale::kCard);
  d.terms = GetField<std::int32_t>(r, sale::kTerms);
  d.date = GetField<DayNumber>(r, sale::kDate);
  d.balance = GetField<double>(r, sale::kBalanceDue);
  const char* number = reinterpret_cast<const char*>(r + sale::kNumber);
  d.number.assign(number, strnlen(number, sale::kNumberLength));
  ReleaseRecord(kRecordTypeDocument, id);
  return d;
}

void AddDocuments(Gathering& g, bool purchases, std::int16_t status) {
  std::uint8_t prefix[4];
  PutField<std::int16_t>(prefix, 0, purchases ? kKindPurchase : kKindSale);
  PutField<std::int16_t>(prefix, 2, status);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypeDocument, kDocumentsBySideAndStatus, prefix, 4, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypeDocument, kDocumentsBySideAndStatus, prefix, 4, kRelationEqual)) {
    ids.push_back(id);
  }
  const std::string join = GetIndString(kCashFlowTexts, kDocumentJoinItem).c_str();
  const std::int32_t role = purchases ? kRoleBillPaymentBank : kRoleReceiptsBank;
  for (const std::int32_t id : ids) {
    const DocumentFacts d = ReadDocument(id);
    if (GetLinkedAccount(role, d.currency) != g.account) continue;
    const double balance = Converted(d.balance, d.currency, g.currency);
    const DayNumber date = status == kStatusOpen ? DueDateOf(d.date, d.terms) : g.today;
    if (date > g.end) continue;
    CashFlowRow row = MakeRow(g.currency, date, d.number + join + Card_GetDisplayName(d.card).c_str());
    // Sales carry positive balances and purchases negative ones; a credit
    // is the other way round.
    const bool in = purchases == (status == kStatusCredit);
    if (in) row.inflow = balance;
    else row.outflow = RoundToDecimals(2, -balance);
    g.rows.push_back(std::move(row));
  }
}

}  // namespace

DayNumber CashFlow_PreviousBusinessDay(DayNumber date) {
  const std::int16_t current = GetCurrentFiscalYear();
  const std::int16_t year = YearOf(date);
  if (year < current - 1 || year > current + 1) return date;
  return Calendar_LastOpenDay(date);
}

CashFlowRow CashFlow_EmptyRow(std::int32_t account) {
  CashFlowRow row;
  row.currency = AccountCurrency(account);
  return row;
}

// The rows are gathered from one snapshot of the file, as one reading.
std::vector<CashFlowRow> CashFlow_FillAnticipated(std::int32_t account, DayNumber today, DayNumber endDate) {
  BeginHeldReads();
  Gathering g;
  g.account = account;
  g.currency = AccountCurrency(account);
  g.today = today;
  g.end = endDate;
  AddRecurring(g);
  AddPays(g);
  for (const bool purchases : {false, true}) {
    if (!AccountServesSide(account, purchases)) continue;
    AddDocuments(g, purchases, kStatusOpen);
    AddDocuments(g, purchases, kStatusCredit);
  }
  g.rows.push_back(CashFlow_EmptyRow(account));
  EndHeldReads();
  return std::move(g.rows);
}

std::vector<CashFlowRow> CashFlow_BuildAnalysis(const std::vector<CashFlowRow>& anticipated, std::int32_t account,
                                                DayNumber today) {
  std::vector<CashFlowRow> moving;
  for (const CashFlowRow& row : anticipated) {
    if (row.kind == kCashFlowRowKind && RoundToDecimals(2, row.inflow - row.outflow) != 0) moving.push_back(row);
  }
  std::stable_sort(moving.begin(), moving.end(),
                   [](const CashFlowRow& a, const CashFlowRow& b) { return a.date < b.date; });
  CashFlowRow separator;
  separator.kind = kCashFlowSeparator;
  std::vector<CashFlowRow> analysis;
  analysis.reserve(moving.size() * 2 + 3);
  CashFlowRow opening = MakeRow(AccountCurrency(account), today, GetIndString(kCashFlowTexts, kOpeningItem).c_str());
  analysis.push_back(std::move(opening));
  analysis.push_back(separator);
  for (std::size_t i = 0; i < moving.size(); ++i) {
    if (i > 0 && moving[i].date != moving[i - 1].date) analysis.push_back(separator);
    analysis.push_back(moving[i]);
  }
  if (!moving.empty()) analysis.push_back(separator);
  return analysis;
}

std::vector<double> CashFlow_RunningBalances(const std::vector<CashFlowRow>& analysis, double opening) {
  std::vector<double> balances;
  balances.reserve(analysis.size());
  double balance = opening;
  for (const CashFlowRow& row : analysis) {
    if (row.kind == kCashFlowRowKind) balance = RoundToDecimals(2, balance + row.inflow - row.outflow);
    balances.push_back(balance);
  }
  return balances;
}

double CashFlow_AccountBalance(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, account);
  return balance;
}

bool CashFlow_IsCreditNatured(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool credit = IsCreditNormalClassification(GetField<std::int16_t>(r, account::kClassification));
  ReleaseRecord(kRecordTypeAccount, account);
  return credit;
}

bool CashFlow_IsBankingAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool banking = GetField<std::int16_t>(r, account::kHeader) == 0 && GetField<std::int16_t>(r, account::kBanking) > 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return banking;
}
