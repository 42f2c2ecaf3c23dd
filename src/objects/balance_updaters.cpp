// Balance and history updaters of journal lines, and their reversal forms.
// Each posts one signed amount (credits negative) read from the journal or
// allocation record; reversal posts its negation through the same code.
#include "objects/balance_updaters.h"

#include <algorithm>
#include <initializer_list>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/preferences.h"
#include "objects/card_updates.h"
#include "objects/fiscal_periods.h"
#include "objects/inventory_engine_hooks.h"
#include "objects/item_history.h"
#include "objects/job_accounts.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"

namespace {

double R2(double x) { return RoundToDecimals(2, x); }

constexpr std::uint8_t kEqual = 2;
constexpr std::int32_t kParentSteps = 16;
constexpr std::int16_t kJournalCardIndex = 11;

constexpr std::int16_t kFirstProfitAndLossClass = 3;

constexpr std::uint32_t kReportPaymentsBit = 1u << 8;
constexpr std::int32_t kSourceSpendMoney = 22;

struct Param {
  std::int16_t id;
  std::int64_t value;
};

void* PackParams(std::initializer_list<Param> params) {
  void* block = nullptr;
  for (const Param& p : params) AppendPackedParameter(&block, p.id, kEqual, &p.value);
  return block;
}

void SendList(std::int16_t list, std::initializer_list<Param> params) {
  NotifyListUpdate(list, PackParams(params), false);
}

void SendFunction(std::int16_t procedure, std::initializer_list<Param> params) {
  NotifyFunctionUpdate(procedure, PackParams(params));
}

// What the updaters read of one journal line.
struct LineFacts {
  bool found = false;
  double amount = 0;  // signed: credits negative
  double quantity = 0;
  std::int32_t account = 0;
  std::int32_t balanceCard = 0;
  std::int32_t document = 0;
  std::int32_t item = 0;
  std::int32_t journalClass = 0;
  std::int32_t sourceKind = 0;
  std::int32_t secondKind = 0;
  std::int32_t yearIndex = 0;
  std::int32_t period = 0;
  std::int32_t fg = 0;
  std::int32_t reconciliation = 0;
  std::int32_t paymentStatus = 0;
  std::int32_t valueO = 0;
  std::int32_t cardKind = 0;
  std::int32_t documentIndex = 0;
  std::int32_t currencyRecord = 0;
  std::int32_t location = 0;
  std::uint32_t flags = 0;
  DayNumber date = 0;
  std::int32_t card = 0;
};

LineFacts ReadLine(std::int32_t lineId) {
  LineFacts f;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return f;
  f.found = true;
  f.amount = journal::SignedAmount(r);
  f.quantity = GetField<double>(r, journal::kQuantity);
  f.account = GetField<std::int32_t>(r, journal::kAccount);
  f.balanceCard = GetField<std::int32_t>(r, journal::kBalanceCard);
  f.document = GetField<std::int32_t>(r, journal::kDocument);
  f.item = GetField<std::int32_t>(r, journal::kItem);
  f.journalClass = GetField<std::int16_t>(r, journal::kJournalClass);
  f.sourceKind = GetField<std::int16_t>(r, journal::kSourceKind);
  f.secondKind = GetField<std::int16_t>(r, journal::kSecondKind);
  f.yearIndex = GetField<std::int16_t>(r, journal::kYearIndex);
  f.period = GetField<std::int16_t>(r, journal::kPeriod);
  f.fg = GetField<std::int16_t>(r, journal::kFlagsFG);
  f.reconciliation = GetField<std::int16_t>(r, journal::kReconciliation);
  f.paymentStatus = GetField<std::int16_t>(r, journal::kPaymentStatus);
  f.valueO = GetField<std::int32_t>(r, journal::kValueO);
  f.flags = journal::Flags(r);
  f.cardKind = static_cast<std::int32_t>((f.flags >> journal::kCardKindShift) & 3);
  f.documentIndex = static_cast<std::int32_t>((f.flags >> journal::kDocumentIndexShift) & 15);
  f.currencyRecord = GetField<std::int32_t>(r, journal::kCurrencyRecord);
  f.location = GetField<std::int32_t>(r, journal::kLocation);
  f.date = GetField<DayNumber>(r, journal::kDate);
  f.card = GetField<std::int32_t>(r, journal::kCard);
  ReleaseRecord(kRecordTypeJournal, lineId);
  return f;
}

// The date's period key: year index, period and day number in one value.
std::int64_t PeriodKey(const LineFacts& f) {
  return (static_cast<std::int64_t>(f.yearIndex) << 40) | (static_cast<std::int64_t>(f.period) << 32) | f.date;
}

void JournalLine_NotifyAccount(const LineFacts& f) {
  SendList(41, {{625, 0}, {1271, f.account}, {2405, f.yearIndex}, {2406, f.period}});
  SendList(238, {{1222, f.account}, {2403, f.yearIndex}, {2404, f.period}});
  SendFunction(6, {{1222, f.account}, {2404, f.period}});
  if (f.fg != 0) {
    SendList(44, {{1354, f.account}});
    SendList(44, {{624, 11}});
    SendList(44, {{624, 10}});
    SendList(239, {});
  }
  if (f.fg == 2) SendList(44, {{624, 8}});
  if (f.reconciliation != 2) SendList(28, {{1323, f.account}, {2415, PeriodKey(f)}});
  if (f.paymentStatus <= 1) {
    SendList(208, {{1315, f.account}, {2411, f.period}});
    SendList(244, {{1318, f.account}, {2412, PeriodKey(f)}});
  }
  if (f.reconciliation == 2 && f.valueO != 0) SendList(280, {});
}

void JournalLine_NotifyCard(const LineFacts& f) {
  SendList(41, {{625, 1}, {1271, f.balanceCard}, {2405, f.yearIndex}, {2406, f.period}});
  SendList(44, {{624, 3}, {310, 0}});
}

void JournalLine_NotifyItem(const LineFacts& f) {
  SendList(41, {{625, 2}, {1271, f.item}, {2405, f.yearIndex}, {2406, f.period}});
  SendList(259, {{2407, f.yearIndex}, {2408, f.period}});
  SendFunction(9, {{1291, f.item}, {2408, f.period}});
}

void AccountLine(std::int32_t lineId, double sign, bool apply) {
  LineFacts f = ReadLine(lineId);
  if (!f.found || f.account == 0) return;
  if (apply) AddToAccountPeriodField(f.account, sign * f.amount, AccountPeriodField(f.yearIndex, f.period), true);
  JournalLine_NotifyAccount(f);
}

// Adds the amount, rounded to the field's decimals, to one double of a used
// record and marks the field; gives the sum. Rounding the amount rather
// than the sum makes a reversal take off exactly what posting added.
double AddAmount(std::uint8_t* record, int offset, double amount, std::int32_t fieldId, std::int32_t recordId,
                 int decimals = 2) {
  double value = RoundToDecimals(decimals, GetField<double>(record, offset) + RoundToDecimals(decimals, amount));
  PutField<double>(record, offset, value);
  MarkRecordChanged(fieldId, recordId);
  return value;
}

// A vendor's payments of the current payroll year are reported on its card
// while payroll is in use and the company reports them.
bool ReportsVendorPayment(const LineFacts& f) {
  if (!PayrollAvailable || f.journalClass != 3 || f.amount == 0) return false;
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  return (word & kReportPaymentsBit) != 0 && IsDateInCurrentPayrollYear(f.date);
}

// A pay run taken out no longer stands as the employee's latest or other
// pay line: the latest goes back to the pay run before it. The card is in
// use; gives whether the latest changed, which list 63 is then told.
bool ReleaseEmployeePayLine(std::uint8_t* card, std::int32_t cardId, std::int32_t lineId) {
  if (RecordImageKind(card) != kKindEmployeeCard) return false;
  if (GetField<std::int32_t>(card, card::kLatestPayLine) == lineId) {
    PutField<std::int32_t>(card, card::kLatestPayLine, Employee_PreviousPayLine(cardId, lineId));
    MarkRecordChanged(card::kFieldLatestPayLine, cardId);
    return true;
  }
  if (GetField<std::int32_t>(card, card::kOtherPayLine) == lineId) {
    PutField<std::int32_t>(card, card::kOtherPayLine, 0);
    MarkRecordChanged(card::kFieldOtherPayLine, cardId);
  }
  return false;
}

void NotifyLatestPayLine(std::int32_t cardId) { SendList(63, {{1214, cardId}, {606, kKindEmployeeCard}}); }

void CardLine(std::int32_t lineId, double sign, bool apply) {
  LineFacts f = ReadLine(lineId);
  if (!f.found) return;
  if (sign < 0 && f.sourceKind == kSourcePayRun && f.journalClass == 0) {
    std::uint8_t* employee = UseRecordAtLeast(kRecordTypeCard, f.card, card::kSize);
    if (employee == nullptr) return;
    const bool latest = ReleaseEmployeePayLine(employee, f.card, lineId);
    ReleaseRecord(kRecordTypeCard, f.card);
    if (latest) NotifyLatestPayLine(f.card);
    return;
  }
  if (f.balanceCard == 0) return;
  std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, f.balanceCard, card::kSize);
  if (card == nullptr) return;
  if (apply && RecordImageKind(card) == kKindVendorCard && GetField<std::int16_t>(card, card::kReporting) != 0 &&
      ReportsVendorPayment(f)) {
    double reported = f.sourceKind == kSourceSpendMoney ? -f.amount : f.amount;
    AddAmount(card, card::kReportedTotal, sign * reported, card::kFieldReported, f.balanceCard);
  }
  if (apply && f.cardKind >= 1 && f.cardKind <= 3) {
    AddAmount(card, card::kBalanceBase + 8 * f.cardKind, sign * f.amount, card::kFieldBalanceBase + f.cardKind,
              f.balanceCard);
    if (f.cardKind == 1) Card_UpdateHighestBalance(card);
  }
  const bool latest = sign < 0 && ReleaseEmployeePayLine(card, f.balanceCard, lineId);
  ReleaseRecord(kRecordTypeCard, f.balanceCard);
  JournalLine_NotifyCard(f);
  if (latest) NotifyLatestPayLine(f.balanceCard);
}

void DocumentLine(std::int32_t lineId, double sign, bool apply) {
  LineFacts f = ReadLine(lineId);
  if (!f.found || f.document == 0) return;
  std::uint8_t* doc = UseRecord(kRecordTypeDocument, f.document);
  if (doc == nullptr) return;
  bool purchase = RecordImageKind(doc) == kKindPurchase;
  double amount = sign * f.amount;
  std::int16_t oldStatus = GetField<std::int16_t>(doc, document::kStatus);
  // A paid document is counted on its card again once its days are known.
  if (apply && (oldStatus == 3 || oldStatus == 4)) {
    Card_AddPaymentDays(GetField<std::int32_t>(doc, document::kCard), -1,
                        -GetField<std::int16_t>(doc, document::kDaysToPay));
  }
  if (apply && amount != 0) {
    AddAmount(doc, document::kBalanceBase + 8 * f.documentIndex, amount, document::kFieldBalanceBase + f.documentIndex,
              f.document);
    double due = AddAmount(doc, document::kAmountDue, amount, document::kFieldAmountDue, f.document);
    std::int16_t status = GetField<std::int16_t>(doc, document::kStatus);
    if (status != 1) {
      double owed = purchase ? -due : due;
      std::int16_t next = owed > 0 ? 2 : owed < 0 ? 3 : 4;
      if (next != status) {
        PutField<std::int16_t>(doc, document::kStatus, next);
        MarkRecordChanged(document::kFieldStatus, f.document);
      }
    }
    SendFunction(purchase ? 8 : 7, {{1203, f.document}});
    int k = f.documentIndex;
    if (k == 1 || k == 2 || k == 4 || k == 6) NotifyCheckWindow(purchase ? 27 : 26, nullptr);
  }
  ReleaseRecord(kRecordTypeDocument, f.document);
  SendList(purchase ? 39 : 38, {{static_cast<std::int16_t>(purchase ? 1204 : 1203), f.document}});
  SendList(41, {{625, purchase ? 4 : 3}, {1271, f.document}});
  if (apply) Document_UpdateDaysToPay(f.document);
}

void ItemLine(std::int32_t lineId, double sign, bool apply) {
  LineFacts f = ReadLine(lineId);
  if (!f.found || f.item == 0) return;
  std::int32_t currency = (f.flags & journal::kExchangeProcessed) != 0 ? f.currencyRecord : 0;
  if (apply) {
    Item_PostMovement(f.item, sign * f.amount, sign * f.quantity, f.secondKind, currency,
                      ItemPlace{f.yearIndex, f.period, f.location});
  }
  JournalLine_NotifyItem(f);
}

// The position of a period inside one block of job amounts: 0 for earlier
// years, 13 x index + period for the previous and current fiscal year, 27
// for later years.
int JobPosition(std::int32_t yearIndex, std::int32_t period) {
  if (yearIndex < 0) return 0;
  if (yearIndex > 1) return 27;
  return 13 * yearIndex + period;
}

int JobBlockOfClass(std::int16_t classification) {
  switch (classification) {
    case 3: case 7: return 0;
    case 4: return 1;
    case 5: case 8: return 2;
    default: return -1;
  }
}

// Announces an allocation's job or category amounts; a job allocation also
// refreshes the job lists of its value.
void Allocation_Notify(bool categories, std::int32_t target, std::int32_t yearIndex, std::int32_t period,
                       std::int32_t shortValue) {
  SendList(41, {{625, categories ? 5 : 6}, {1271, target}, {2405, yearIndex}, {2406, period}});
  if (!categories) {
    SendList(static_cast<std::int16_t>(82 + shortValue), {});
    SendList(static_cast<std::int16_t>(84 + shortValue), {});
  }
}

void AllocationLine(std::int32_t allocationId, double sign, bool apply) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, allocationId, allocation::kSize);
  if (r == nullptr) return;
  bool categories = RecordImageKind(r) == kKindCategoryAllocation;
  double amount = GetField<double>(r, allocation::kAmount);
  if ((GetField<std::uint32_t>(r, allocation::kFlags) & allocation::kCredit) != 0) amount = -amount;
  amount = R2(sign * amount);
  std::int32_t target = GetField<std::int32_t>(r, allocation::kTarget);
  std::int32_t accountId = GetField<std::int32_t>(r, allocation::kAccount);
  std::int32_t yearIndex = GetField<std::int16_t>(r, allocation::kYearIndex);
  std::int32_t period = GetField<std::int16_t>(r, allocation::kPeriod);
  std::int32_t shortValue = GetField<std::int16_t>(r, allocation::kShortValue);
  ReleaseRecord(kRecordTypeAllocation, allocationId);

  const std::uint8_t* acct = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  std::int16_t classification = acct != nullptr ? GetField<std::int16_t>(acct, account::kClassification) : -1;
  if (acct != nullptr) ReleaseRecord(kRecordTypeAccount, accountId);
  int block = JobBlockOfClass(classification);
  if (apply && amount != 0) {
    int position = JobPosition(yearIndex, period);
    JobAccount_AddAmount(target, accountId, position, amount);
    if (categories && classification >= 3) JobAccount_AddAmount(target, GetLinkedAccount(0, 0), position, amount);
  }
  if (apply && !categories && block >= 0 && amount != 0) {
    int position = JobPosition(yearIndex, period);
    std::int32_t seen = 0;
    for (std::int32_t jobId = target; jobId != 0 && jobId != seen;) {
      std::uint8_t* jobRecord = UseRecordAtLeast(kRecordTypeJob, jobId, job::kSize);
      if (jobRecord == nullptr) break;
      AddAmount(jobRecord, job::kBlockBase[block] + 8 * position, amount, job::kBlockField[block] + position, jobId);
      AddAmount(jobRecord, job::kBlockBase[block] + 8 * job::kTotalPosition, amount,
                job::kBlockField[block] + job::kTotalPosition, jobId);
      seen = jobId;
      jobId = GetField<std::int32_t>(jobRecord, job::kParent);
      ReleaseRecord(kRecordTypeJob, seen);
    }
  }
  Allocation_Notify(categories, target, yearIndex, period, shortValue);
}

}  // namespace

std::int32_t AccountPeriodField(std::int32_t yearIndex, std::int32_t period) {
  if (yearIndex < 0) return account::kFieldEarlierYears;
  if (yearIndex > 1) return account::kFieldLaterYears;
  return account::kFieldEarlierYears + 13 * yearIndex + period;
}

void AddToAccountPeriodField(std::int32_t accountId, double amount, std::int32_t fieldId, bool toLinked) {
  amount = R2(amount);
  if (amount == 0) return;
  int offset = account::AmountOffset(fieldId);
  bool budget = (fieldId >= account::kFieldFirstBudget && fieldId <= account::kFieldLastFirstBudget) ||
                (fieldId >= account::kFieldSecondBudget && fieldId <= account::kFieldLastSecondBudget);
  std::int32_t steps = 0;
  for (std::int32_t id = accountId; id != 0 && steps < kParentSteps; ++steps) {
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (record == nullptr) return;
    // Both amounts change before either is marked, so the record is stored once.
    PutField<double>(record, offset, R2(GetField<double>(record, offset) + amount));
    bool withBalance = fieldId <= account::kFieldLaterYears;
    if (withBalance) PutField<double>(record, account::kBalance, R2(GetField<double>(record, account::kBalance) + amount));
    MarkRecordChanged(fieldId, id);
    if (withBalance) MarkRecordChanged(account::kFieldBalance, id);
    if (budget) MarkRecordChanged(account::kFieldBudgetChanged, id);
    std::int32_t parent = GetField<std::int32_t>(record, account::kParent);
    const bool profitAndLoss = GetField<std::int16_t>(record, account::kClassification) >= kFirstProfitAndLossClass;
    ReleaseRecord(kRecordTypeAccount, id);
    if (fieldId == account::kFieldOpeningBalance) {
      SendFunction(6, {{1222, id}});
      return;
    }
    // The top of a profit-and-loss chain (the profit-and-loss root, or a
    // classification's top header in a chart without that root) passes the
    // amount on to current earnings once per walk.
    if (fieldId != account::kFieldOpeningBrought && toLinked && parent == 0 && profitAndLoss) {
      std::int32_t earnings = GetLinkedAccount(0, 0);
      if (earnings != 0) AddToAccountPeriodField(earnings, amount, fieldId, true);
    }
    id = parent;
  }
}

AccountChainsInUse::AccountChainsInUse() = default;

AccountChainsInUse::~AccountChainsInUse() {
  for (std::int32_t id : held_) ReleaseRecord(kRecordTypeAccount, id);
}

void AccountChainsInUse::Add(std::vector<std::int32_t> accounts) {
  for (int steps = 0; !accounts.empty() && steps < kParentSteps; ++steps) {
    std::vector<std::int32_t> level;
    for (std::int32_t id : accounts) {
      const bool known = std::find(held_.begin(), held_.end(), id) != held_.end() ||
                         std::find(level.begin(), level.end(), id) != level.end();
      if (id > 0 && !known) level.push_back(id);
    }
    ReadRecordsAhead(kRecordTypeAccount, level.data(), static_cast<std::int32_t>(level.size()));
    accounts.clear();
    for (std::int32_t id : level) {
      const std::uint8_t* record = UseRecord(kRecordTypeAccount, id);
      if (record == nullptr) continue;
      held_.push_back(id);
      if (GetRecordSize(record) < account::kParent + 4) continue;
      accounts.push_back(GetField<std::int32_t>(record, account::kParent));
    }
  }
}

void JournalLine_PostToAccount(std::int32_t lineId) { AccountLine(lineId, 1, true); }

void JournalLine_ReverseAccount(bool apply, std::int32_t lineId) { AccountLine(lineId, -1, apply); }

void JournalLine_NotifyJournalClass(std::int32_t lineId) {
  LineFacts f = ReadLine(lineId);
  if (!f.found) return;
  SendList(40, {{628, f.journalClass}, {2409, f.yearIndex}, {2410, f.period}});
  SendList(40, {{628, 6}, {2409, f.yearIndex}, {2410, f.period}});
}

void JournalLine_PostToCard(std::int32_t lineId, bool apply) { CardLine(lineId, 1, apply); }

std::int32_t Employee_PreviousPayLine(std::int32_t cardId, std::int32_t lineId) {
  DayNumber date = 0;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize)) {
    date = GetField<DayNumber>(r, journal::kDate);
    ReleaseRecord(kRecordTypeJournal, lineId);
  }
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, cardId);
  std::int32_t previous = 0;
  DayNumber previousDate = 0;
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, kJournalCardIndex, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, kJournalCardIndex, prefix, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    const bool payRun = GetRecordSize(r) >= journal::kSize &&
                        GetField<std::int16_t>(r, journal::kSourceKind) == kSourcePayRun &&
                        GetField<std::int32_t>(r, journal::kLineNumber) == 0 &&
                        GetField<std::int16_t>(r, journal::kJournalClass) == 3;
    const DayNumber d = payRun ? GetField<DayNumber>(r, journal::kDate) : 0;
    ReleaseRecord(kRecordTypeJournal, id);
    const bool before = d < date || (d == date && id < lineId);
    const bool later = d > previousDate || (d == previousDate && id > previous);
    if (payRun && id != lineId && before && later) {
      previous = id;
      previousDate = d;
    }
  }
  return previous;
}

void JournalLine_ReverseCard(bool apply, std::int32_t lineId) { CardLine(lineId, -1, apply); }

void JournalLine_PostToDocument(std::int32_t lineId) { DocumentLine(lineId, 1, true); }

void JournalLine_ReverseDocument(bool apply, std::int32_t lineId) { DocumentLine(lineId, -1, apply); }

void JournalLine_PostToItem(std::int32_t lineId) { ItemLine(lineId, 1, true); }

void JournalLine_ReverseItem(bool apply, std::int32_t lineId) { ItemLine(lineId, -1, apply); }

void JournalLine_NotifyDocument(std::int32_t lineId) {
  LineFacts f = ReadLine(lineId);
  if (!f.found) return;
  SendList(38, {{1203, f.document}});
  SendList(41, {{625, 3}, {1271, f.document}});
  SendList(39, {{1204, f.document}});
  SendList(41, {{625, 4}, {1271, f.document}});
}

void Allocation_PostToJob(std::int32_t allocationId) { AllocationLine(allocationId, 1, true); }

void Allocation_ReverseJob(bool apply, std::int32_t allocationId) { AllocationLine(allocationId, -1, apply); }

void Item_PostMovement(std::int32_t itemId, double amount, double quantity, std::int32_t secondKind,
                       std::int32_t currencyRecord, const ItemPlace& place) {
  if (amount == 0 && quantity == 0) return;
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize);
  if (record == nullptr) return;
  bool moveLocation = false;
  if (amount != 0) AddAmount(record, item::kValue, amount, item::kFieldValue, itemId);
  if (quantity != 0) {
    double before = GetField<double>(record, item::kOnHand);
    double onHand = AddAmount(record, item::kOnHand, quantity, item::kFieldOnHand, itemId, 3);
    double holder = GetField<double>(record, item::kNegativeHolder);
    double newHolder = holder;
    if (onHand >= 0) {
      newHolder = 0;
    } else if (secondKind == 27) {
      newHolder = RoundToDecimals(3, holder + quantity);
    } else if (secondKind == 26 && before > 0) {
      newHolder = -onHand;
    }
    if (newHolder != holder) {
      PutField<double>(record, item::kNegativeHolder, newHolder);
      MarkRecordChanged(item::kFieldNegativeHolder, itemId);
    }
    moveLocation = secondKind != 26 && secondKind != 27;
  }
  bool sameWay = (amount > 0 && quantity > 0) || (amount < 0 && quantity < 0);
  bool skipped = secondKind == 26 && GetField<double>(record, item::kAverageCost) == 0 &&
                 GetField<double>(record, item::kOnHand) <= 0;
  if (sameWay && !skipped) {
    double local = amount;
    if (currencyRecord != 0) {
      const std::uint8_t* cur = UseRecord(kRecordTypeTransactionCurrency, currencyRecord);
      if (cur != nullptr && GetRecordSize(cur) >= transaction_currency::kSize) {
        local = RoundToDecimals(6, amount * GetField<double>(cur, transaction_currency::kRate));
      }
      if (cur != nullptr) ReleaseRecord(kRecordTypeTransactionCurrency, currencyRecord);
    }
    PutField<double>(record, item::kAverageCost, RoundToDecimals(4, local / quantity));
    MarkRecordChanged(item::kFieldAverageCost, itemId);
  }
  ReleaseRecord(kRecordTypeItem, itemId);
  if (moveLocation) InventoryEngine_MoveLocationQuantity(0, itemId, place.location, -quantity, 0, 35);
  SendList(42, {{639, 7}});
  if (place.yearIndex >= -4) {
    Item_AddHistory(itemId, amount, quantity, static_cast<std::int16_t>(GetCurrentFiscalYear() - 1 + place.yearIndex),
                    place.period);
  }
}

void Document_UpdateDaysToPay(std::int32_t documentId) {
  const std::uint8_t* doc = UseRecord(kRecordTypeDocument, documentId);
  if (doc == nullptr) return;
  std::int16_t status = GetField<std::int16_t>(doc, document::kStatus);
  bool purchase = RecordImageKind(doc) == kKindPurchase;
  DayNumber docDate = GetField<DayNumber>(doc, document::kDate);
  ReleaseRecord(kRecordTypeDocument, documentId);
  if (status != 3 && status != 4) return;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  double total = 0;
  DayNumber payDate = 0;
  for (std::uint8_t* line = FindRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual);
       line != nullptr; line = NextMatchingRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual)) {
    std::int32_t id = RecordImageId(line);
    total = R2(total + journal::SignedAmount(line));
    bool settled = purchase ? total >= 0 : total <= 0;
    if (!settled) payDate = 0;
    if (settled && payDate == 0) payDate = GetField<DayNumber>(line, journal::kDate);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  std::int16_t days = payDate >= docDate ? static_cast<std::int16_t>(payDate - docDate) : 0;
  std::uint8_t* record = UseRecord(kRecordTypeDocument, documentId);
  if (GetField<std::int16_t>(record, document::kDaysToPay) != days) {
    PutField<std::int16_t>(record, document::kDaysToPay, days);
    MarkRecordChanged(document::kFieldDaysToPay, documentId);
  }
  std::int32_t cardId = GetField<std::int32_t>(record, document::kCard);
  ReleaseRecord(kRecordTypeDocument, documentId);
  Card_AddPaymentDays(cardId, 1, days);
}

void Document_RecountDaysToPay(std::int32_t documentId) {
  const std::uint8_t* doc = UseRecord(kRecordTypeDocument, documentId);
  if (doc == nullptr) return;
  std::int16_t status = GetField<std::int16_t>(doc, document::kStatus);
  std::int32_t cardId = GetField<std::int32_t>(doc, document::kCard);
  std::int16_t days = GetField<std::int16_t>(doc, document::kDaysToPay);
  ReleaseRecord(kRecordTypeDocument, documentId);
  if (status == 3 || status == 4) Card_AddPaymentDays(cardId, -1, -days);
  Document_UpdateDaysToPay(documentId);
}

void Card_UpdateHighestBalance(std::uint8_t* cardRecord) {
  std::int32_t id = RecordImageId(cardRecord);
  std::int16_t kind = RecordImageKind(cardRecord);
  double balance = GetField<double>(cardRecord, card::kBalanceBase + 8);
  double extreme = GetField<double>(cardRecord, card::kHighestBalance);
  bool higher = (kind == kKindCustomerCard && balance > extreme) || (kind == kKindVendorCard && balance < extreme);
  if (higher) {
    PutField<double>(cardRecord, card::kHighestBalance, balance);
    MarkRecordChanged(card::kFieldHighest, id);
  }
  SendFunction(4, {{1254, id}});
}
