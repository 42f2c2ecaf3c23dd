// Payroll history records and their posting; see payroll_history.h.
#include "objects/payroll_history.h"

#include <algorithm>
#include <vector>

#include "core/dates.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/audit_log.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_wage_bases.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kSourcePayLiabilitiesKind = 232;
constexpr std::int16_t kAuditOpeningChanged = 50;
constexpr std::int16_t kRecordTypeHistoryText = 2;

void TellHistoryLists(std::int32_t employeeId) {
  for (std::int16_t list : {63, 69, 88}) {
    void* block = nullptr;
    AppendPackedParameter(&block, 1214, kRelationEqual, &employeeId);
    NotifyListUpdate(list, block, false);
  }
}

std::int32_t CreatePayrollHistoryRecord(std::int32_t employeeId, std::int32_t categoryId, std::int16_t selector) {
  std::int32_t id = 0;
  NewRecord(kRecordTypePayrollHistory, payroll_history::kKind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
  if (r == nullptr) r = UseRecordOrFail(kRecordTypePayrollHistory, id);
  PutField<std::int32_t>(r, payroll_history::kCategory, categoryId);
  PutField<std::int32_t>(r, payroll_history::kEmployee, employeeId);
  PutField<std::int16_t>(r, payroll_history::kSelector, selector);
  MarkRecordChanged(payroll_history::kFieldWhole, id);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  TellHistoryLists(employeeId);
  return id;
}

bool IsPayrollHistoryRecordEmpty(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
  if (r == nullptr) return false;
  bool empty = true;
  for (int offset = payroll_history::kAmount; empty && offset < payroll_history::kSize; offset += 8) {
    empty = GetField<double>(r, offset) == 0;
  }
  ReleaseRecord(kRecordTypePayrollHistory, id);
  return empty;
}

// The companion selector kept beside selector 0 and 2 of taxes and of
// employer expenses in modes 0 to 3; -1 for none.
std::int16_t CompanionSelector(std::int32_t categoryId, std::int16_t selector) {
  std::int16_t type = PayrollCategory_GetTypeCode(categoryId);
  bool kept = type == payroll_category::kTaxes ||
              (type == payroll_category::kExpenses && PayrollCategory_GetModeBits(categoryId) <= 3);
  if (!kept) return -1;
  return selector == 0 ? 2 : selector == 2 ? 0 : -1;
}

std::int32_t FindOrCreate(std::int32_t employeeId, std::int32_t categoryId, std::int16_t selector) {
  std::int32_t id = FindPayrollHistoryRecord(employeeId, categoryId, selector);
  return id != 0 ? id : CreatePayrollHistoryRecord(employeeId, categoryId, selector);
}

int DecimalsOf(std::int16_t selector) { return selector == 1 ? 3 : 2; }

void AddToMonth(std::int32_t id, std::int16_t selector, double amount, std::int32_t month) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
  if (r == nullptr) return;
  const int decimals = DecimalsOf(selector);
  const int offset = payroll_history::kMonthly + 8 * month;
  PutField<double>(r, offset, RoundToDecimals(decimals, GetField<double>(r, offset) + RoundToDecimals(decimals, amount)));
  MarkRecordChanged(payroll_history::kFieldMonthlyBase + month, id);
  ReleaseRecord(kRecordTypePayrollHistory, id);
}

sys::CString OpeningText(double amount) { return FormatGroupedNumber(amount, 3, 1); }

// The opening amount, with an audit entry of the old and the new amount.
void AddToOpening(std::int32_t id, std::int16_t selector, double amount) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
  if (r == nullptr) return;
  const double old = GetField<double>(r, payroll_history::kOpening);
  const double now = RoundToDecimals(DecimalsOf(selector), old + amount);
  const auto employeeId = GetField<std::int32_t>(r, payroll_history::kEmployee);
  const auto categoryId = GetField<std::int32_t>(r, payroll_history::kCategory);
  const auto text = GetField<std::int32_t>(r, payroll_history::kText);
  PutField<double>(r, payroll_history::kOpening, now);
  MarkRecordChanged(payroll_history::kFieldWhole, id);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  LogAuditMessage3(kAuditOpeningChanged, Card_GetName(employeeId).c_str(), PayrollHistory_Label(text, categoryId).c_str(),
                   OpeningText(old).c_str(), OpeningText(now).c_str());
}

}  // namespace

sys::CString PayrollHistory_Label(std::int32_t text, std::int32_t categoryId) {
  sys::CString label = text > 0 ? GetType2Text(1, text) : sys::CString();
  return label.IsEmpty() ? PayrollCategory_GetName(categoryId) : label;
}

void DeletePayrollHistoryRecord(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
  if (r == nullptr) return;
  const auto employeeId = GetField<std::int32_t>(r, payroll_history::kEmployee);
  const auto text = GetField<std::int32_t>(r, payroll_history::kText);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  if (text > 0) DeleteRecord(kRecordTypeHistoryText, text);
  DeleteRecord(kRecordTypePayrollHistory, id);
  TellHistoryLists(employeeId);
}

std::int32_t FindPayrollHistoryRecord(std::int32_t employeeId, std::int32_t categoryId, std::int16_t selector) {
  if (PayrollCategory_GetTypeCode(categoryId) == payroll_category::kAccruals) selector = 1;
  std::uint8_t prefix[10];
  PutField<std::int32_t>(prefix, 0, categoryId);
  PutField<std::int32_t>(prefix, 4, employeeId);
  PutField<std::int16_t>(prefix, 8, selector);
  // Told from the index's keys alone: the record is not read.
  return GetRecordRefByKey(kRecordTypePayrollHistory, payroll_history::kIndexCategoryEmployee, prefix, 10,
                           kRelationEqual);
}

void AddToPayrollHistory(std::int32_t employeeId, std::int32_t categoryId, std::int16_t selector, double amount,
                         std::int32_t month) {
  if (month < -1 || month > 11) return;
  if (PayrollCategory_GetTypeCode(categoryId) == payroll_category::kAccruals) selector = 1;
  const std::int32_t id = FindOrCreate(employeeId, categoryId, selector);
  const std::int16_t companionSelector = CompanionSelector(categoryId, selector);
  const std::int32_t companion = companionSelector >= 0 ? FindOrCreate(employeeId, categoryId, companionSelector) : 0;
  if (month == -1) {
    AddToOpening(id, selector, amount);
  } else {
    AddToMonth(id, selector, amount, month);
  }
  const bool empty = IsPayrollHistoryRecordEmpty(id) && (companion == 0 || IsPayrollHistoryRecordEmpty(companion));
  if (!empty) return;
  DeletePayrollHistoryRecord(id);
  if (companion != 0) DeletePayrollHistoryRecord(companion);
}

void PostPayrollHistoryAmount(std::int32_t employeeId, std::int32_t categoryId, double amount, double hours,
                              std::int32_t month) {
  std::int16_t type = PayrollCategory_GetTypeCode(categoryId);
  amount = RoundToDecimals(type == payroll_category::kAccruals ? 3 : 2, amount);
  hours = RoundToDecimals(3, hours);
  if (type == 0 || (amount == 0 && hours == 0)) return;
  if (UseRecord(kRecordTypeCard, employeeId) == nullptr) return;
  ReleaseRecord(kRecordTypeCard, employeeId);
  AddToPayrollHistory(employeeId, categoryId, type == payroll_category::kAccruals ? 1 : 0, amount, month);
  if (hours != 0) AddToPayrollHistory(employeeId, categoryId, 1, hours, month);
  PostLinkedWageBases(employeeId, categoryId, type, amount, month);
}

void PostWageHistoryOffsets(std::int32_t wageId, std::int32_t employeeId, DayNumber day, double amount) {
  if (!IsDateInCurrentPayrollYear(day)) return;
  const std::vector<std::int32_t> accruals =
      LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, wageId);
  if (accruals.empty()) return;
  const std::vector<std::int32_t> own = LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employeeId);
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  for (std::int32_t accrual : accruals) {
    if (std::find(own.begin(), own.end(), accrual) == own.end()) continue;
    PostPayrollHistoryAmount(employeeId, accrual, -amount, 0, rec.month - 1);
  }
}

void JournalLine_NotifyPayroll(std::int32_t categoryId, std::int64_t yearIndex, std::int64_t period) {
  void* block = nullptr;
  std::int64_t kind = 7;
  std::int64_t id = categoryId;
  AppendPackedParameter(&block, 625, kRelationEqual, &kind);
  AppendPackedParameter(&block, 1271, kRelationEqual, &id);
  AppendPackedParameter(&block, 2405, kRelationEqual, &yearIndex);
  AppendPackedParameter(&block, 2406, kRelationEqual, &period);
  NotifyListUpdate(41, block, false);
}

bool PayrollLine_WithheldPostsHistory(std::int32_t category) {
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  if (type == payroll_category::kContributions) return !PayrollModeIsCounted(PayrollCategory_GetModeBits(category));
  return type == payroll_category::kDeductions || type == payroll_category::kTaxes;
}

namespace {

// Posts a line's signed amount (a credit negative, so that a negative wage
// takes off and a withheld deduction or tax, negated, adds) and its hours
// with a sign, as the history repair counts them; list update 41 follows.
void PayrollLine(std::int32_t lineId, double sign, bool apply) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return;
  const std::int32_t category = GetField<std::int32_t>(r, journal::kPayrollCategory);
  const std::int32_t employee = GetField<std::int32_t>(r, journal::kCard);
  const std::int32_t secondKind = GetField<std::int16_t>(r, journal::kSecondKind);
  const double amount = journal::SignedAmount(r);
  const double quantity = GetField<double>(r, journal::kQuantity);
  const bool flagI = (journal::Flags(r) & journal::kFlagI) != 0;
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  std::int64_t yearIndex = GetField<std::int16_t>(r, journal::kYearIndex);
  std::int64_t period = GetField<std::int16_t>(r, journal::kPeriod);
  ReleaseRecord(kRecordTypeJournal, lineId);
  if (category == 0 || secondKind == kSourcePayLiabilitiesKind) return;
  if (apply && IsDateInCurrentPayrollYear(date)) {
    DateRec rec;
    DayNumberToDateRec(date, &rec);
    const std::int32_t month = rec.month - 1;
    const std::int16_t type = PayrollCategory_GetTypeCode(category);
    if (!flagI) {
      PostPayrollHistoryAmount(employee, category, sign * amount, sign * quantity, month);
      if (type == payroll_category::kWages) PostWageHistoryOffsets(category, employee, date, sign * quantity);
    } else if (PayrollLine_WithheldPostsHistory(category)) {
      PostPayrollHistoryAmount(employee, category, -sign * amount, 0, month);
    }
  }
  JournalLine_NotifyPayroll(category, yearIndex, period);
}

}  // namespace

void JournalLine_PostPayrollHistory(std::int32_t lineId) { PayrollLine(lineId, 1, true); }

void JournalLine_ReversePayrollHistory(bool apply, std::int32_t lineId) { PayrollLine(lineId, -1, apply); }
