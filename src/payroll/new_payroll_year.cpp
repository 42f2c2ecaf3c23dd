// Starting a new payroll year; see new_payroll_year.h.
#include "payroll/new_payroll_year.h"

#include <algorithm>
#include <vector>

#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/period_rollover.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_year_records.h"
#include "windows/progress_window.h"

namespace {

constexpr int kLastYearCarry = payroll_history::kAmount;
constexpr int kThisYearCarry = payroll_history::kOpening;
constexpr int kLastYearMonths = 64;
constexpr int kThisYearMonths = payroll_history::kMonthly;
constexpr std::uint32_t kCarriesOverBit = 1u << 22;
constexpr std::int16_t kAuditCarryOverChanged = 50;
constexpr int kMostShifts = 3;
constexpr std::int16_t kIndexById = 1;

// Employees and their W-2 records.
constexpr std::int16_t kCardsOfKindByName = 4;
constexpr int kCardW2Link = 304;
constexpr std::int32_t kFieldCardW2Link = 5775;
constexpr std::int16_t kW2Kind = 44;
constexpr std::int16_t kCardRecordsByKindAndCard = 2;
constexpr int kW2Text = 220;

// Vendors' 1099 records.
constexpr std::int32_t kFieldReportingSlot = 5822;
constexpr int k1099Amounts = 24;
constexpr int k1099AmountCount = 17;
constexpr int k1099Flags = 268;
constexpr std::uint32_t kYearFlagBits = 0xF;
constexpr std::int16_t kJournalByCardAndDate = 6;
constexpr std::int16_t kPaymentClass = 3;
constexpr std::int32_t kSpendMoneyKind = 22;

// Progress texts.
constexpr std::int16_t kHistoryStep = 26, kEmployeesStep = 29, kCategoriesStep = 30, kVendorsStep = 31;

void ShowStep(std::int16_t item) { SetProgressHeading(GetIndString(kPayrollYearTexts, item).c_str()); }

double Round3(double x) { return RoundToDecimals(3, x); }

sys::CString CarryText(double x) { return FormatGroupedNumber(x, 3, 1); }

bool CategoryExists(std::int32_t category) {
  if (category <= 0 || UseRecord(kRecordTypePayrollCategory, category) == nullptr) return false;
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return true;
}

struct Shifted {
  double oldCarry = 0;
  double newCarry = 0;
  bool keep = false;
};

// Moves one record's amounts in place and tells whether it keeps anything.
Shifted ShiftAmounts(std::uint8_t* r, bool forward, bool carries) {
  Shifted s;
  s.oldCarry = GetField<double>(r, kThisYearCarry);
  bool looked = false;
  if (forward) {
    double months = 0;
    for (int m = 0; m < 12; ++m) {
      const double value = GetField<double>(r, kThisYearMonths + 8 * m);
      months += value;
      looked = looked || Round3(value) != 0;
      PutField<double>(r, kLastYearMonths + 8 * m, value);
      PutField<double>(r, kThisYearMonths + 8 * m, 0.0);
    }
    PutField<double>(r, kLastYearCarry, s.oldCarry);
    if (carries) {
      looked = looked || Round3(s.oldCarry) != 0;
      s.newCarry = s.oldCarry + months;
    }
  } else {
    const double lastCarry = GetField<double>(r, kLastYearCarry);
    double months = 0;
    for (int m = 0; m < 12; ++m) {
      months += GetField<double>(r, kLastYearMonths + 8 * m);
      PutField<double>(r, kLastYearMonths + 8 * m, 0.0);
      PutField<double>(r, kThisYearMonths + 8 * m, 0.0);
    }
    PutField<double>(r, kLastYearCarry, 0.0);
    if (carries) {
      looked = Round3(lastCarry) != 0;
      s.newCarry = lastCarry + months;
    }
  }
  s.newCarry = Round3(s.newCarry);
  s.keep = s.newCarry != 0 || looked;
  PutField<double>(r, kThisYearCarry, s.newCarry);
  return s;
}

void ShiftHistoryRecord(std::int32_t id, bool forward) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
  if (r == nullptr) return;
  if (RecordImageKind(r) != payroll_history::kKind) {
    ReleaseRecord(kRecordTypePayrollHistory, id);
    return;
  }
  const auto category = GetField<std::int32_t>(r, payroll_history::kCategory);
  const auto employee = GetField<std::int32_t>(r, payroll_history::kEmployee);
  const auto text = GetField<std::int32_t>(r, payroll_history::kText);
  if (!CategoryExists(category)) {
    ReleaseRecord(kRecordTypePayrollHistory, id);
    DeletePayrollHistoryRecord(id);
    return;
  }
  const bool carries = (PayrollCategory_GetFlags(category) & kCarriesOverBit) != 0;
  const Shifted s = ShiftAmounts(r, forward, carries);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  if (s.keep) {
    MarkRecordChanged(payroll_history::kFieldWhole, id);
  } else {
    DeletePayrollHistoryRecord(id);
  }
  if (s.oldCarry > s.newCarry) {
    LogAuditMessage3(kAuditCarryOverChanged, Card_GetDisplayName(employee).c_str(),
                     PayrollHistory_Label(text, category).c_str(), CarryText(s.oldCarry).c_str(),
                     CarryText(s.newCarry).c_str());
  }
}

std::vector<std::int32_t> CardsOfKind(std::int16_t kind) {
  std::vector<std::int32_t> ids;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kCardsOfKindByName, prefix, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, kCardsOfKindByName, prefix, 2, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

void DeleteW2Record(std::int32_t id) {
  const std::uint8_t* r = UseRecord(card_year_record::kRecordType, id);
  if (r == nullptr) return;
  const std::int32_t text = GetRecordSize(r) >= kW2Text + 4 ? GetField<std::int32_t>(r, kW2Text) : 0;
  ReleaseRecord(card_year_record::kRecordType, id);
  if (text > 0) DeleteRecord(kRecordTypeText2, text);
  DeleteRecord(card_year_record::kRecordType, id);
}

void RemoveEmployeeW2Records(std::int32_t employee) {
  std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, employee, card::kSize);
  if (card == nullptr) return;
  const bool linked = GetField<std::int32_t>(card, kCardW2Link) != 0;
  if (linked) PutField<std::int32_t>(card, kCardW2Link, 0);
  ReleaseRecord(kRecordTypeCard, employee);
  if (linked) MarkRecordChanged(kFieldCardW2Link, employee);
  std::uint8_t key[6];
  PutField<std::int16_t>(key, 0, kW2Kind);
  PutField<std::int32_t>(key, 2, employee);
  std::vector<std::int32_t> records;
  for (std::int32_t id = FindRecordId(card_year_record::kRecordType, kCardRecordsByKindAndCard, key, 6, kRelationEqual);
       id != 0; id = NextMatchingRecordId(card_year_record::kRecordType, kCardRecordsByKindAndCard, key, 6, kRelationEqual)) {
    records.push_back(id);
  }
  for (std::int32_t id : records) DeleteW2Record(id);
}

void DeleteUnusedTaxCategories() {
  std::vector<std::int32_t> ids = RecordIdsOnIndex(kRecordTypePayrollCategory, kIndexById);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    if (PayrollCategory_GetTypeCode(*it) == payroll_category::kTaxes) DeleteUnusedTaxCategory(*it);
  }
}

// What a vendor paid in the year: its payment lines (class 3) of the year,
// spend money and credit lines counted the other way round.
double PaymentsInYear(std::int32_t vendor, std::int16_t year) {
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&vendor);
  double total = 0;
  for (std::uint8_t* line = FindRecord(kRecordTypeJournal, kJournalByCardAndDate, prefix, 4, kRelationEqual);
       line != nullptr; line = NextMatchingRecord(kRecordTypeJournal, kJournalByCardAndDate, prefix, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(line);
    DateRec date;
    DayNumberToDateRec(GetField<DayNumber>(line, journal::kDate), &date);
    if (date.year == year && GetField<std::int16_t>(line, journal::kJournalClass) == kPaymentClass) {
      const bool turned = (GetField<std::int16_t>(line, journal::kSourceKind) == kSpendMoneyKind) != journal::IsCredit(line);
      const double amount = GetField<double>(line, journal::kAmount);
      total += turned ? -amount : amount;
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  return RoundToDecimals(2, total);
}

// Empties a vendor's 1099 record for the new year, keeping its text and
// all but its yearly flags; false when the link names no such record.
bool EmptyVendorYearRecord(std::int32_t vendor, std::int32_t link) {
  std::uint8_t* r = UseRecordAtLeast(card_year_record::kRecordType, link, k1099Amounts + 8 * k1099AmountCount);
  if (r == nullptr) return false;
  if (RecordImageKind(r) != card_year_record::kKind || GetField<std::int32_t>(r, card_year_record::kCard) != vendor) {
    ReleaseRecord(card_year_record::kRecordType, link);
    return false;
  }
  for (int i = 0; i < k1099AmountCount; ++i) PutField<double>(r, k1099Amounts + 8 * i, 0.0);
  if (GetRecordSize(r) >= k1099Flags + 4) {
    PutField<std::uint32_t>(r, k1099Flags, GetField<std::uint32_t>(r, k1099Flags) & ~kYearFlagBits);
  }
  ReleaseRecord(card_year_record::kRecordType, link);
  MarkRecordChanged(card_year_record::kFieldWhole, link);
  return true;
}

struct VendorFacts {
  std::int16_t slot = 0;
  std::int32_t link = 0;
  double total = 0;
};

VendorFacts ReadVendor(std::int32_t vendor) {
  VendorFacts v;
  const std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, vendor, card::kSize);
  if (card == nullptr) return v;
  v.slot = GetField<std::int16_t>(card, card::kReporting);
  v.link = GetField<std::int32_t>(card, card_year_record::kCardLink);
  v.total = GetField<double>(card, card::kReportedTotal);
  ReleaseRecord(kRecordTypeCard, vendor);
  return v;
}

void PutCardLong(std::int32_t cardId, int offset, std::int32_t fieldId, std::int32_t value) {
  std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize);
  if (card == nullptr) return;
  PutField<std::int32_t>(card, offset, value);
  ReleaseRecord(kRecordTypeCard, cardId);
  MarkRecordChanged(fieldId, cardId);
}

void ResetVendorForYear(std::int32_t vendor, std::int16_t year) {
  VendorFacts v = ReadVendor(vendor);
  if (v.slot == 0) {
    if (v.link != 0) RemoveVendorYearRecord(vendor);
  } else if (v.link != 0 && !EmptyVendorYearRecord(vendor, v.link)) {
    PutCardLong(vendor, card_year_record::kCardLink, card_year_record::kFieldCardLink, 0);
    std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, vendor, card::kSize);
    if (card != nullptr) {
      PutField<std::int16_t>(card, card::kReporting, 0);
      ReleaseRecord(kRecordTypeCard, vendor);
      MarkRecordChanged(kFieldReportingSlot, vendor);
    }
    v.slot = 0;
  }
  const double total = v.slot != 0 ? PaymentsInYear(vendor, year) : 0.0;
  if (total == v.total) return;
  std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, vendor, card::kSize);
  if (card == nullptr) return;
  PutField<double>(card, card::kReportedTotal, total);
  ReleaseRecord(kRecordTypeCard, vendor);
  MarkRecordChanged(card::kFieldReported, vendor);
}

template <typename Step>
void ForEachCounted(const std::vector<std::int32_t>& ids, Step step) {
  const auto count = static_cast<std::int32_t>(ids.size());
  for (std::int32_t i = 0; i < count && ProgramFailureFlag == 0; ++i) {
    step(ids[static_cast<std::size_t>(i)]);
    SetProgressPosition(i + 1, count);
  }
}

}  // namespace

void ShiftPayrollHistoryYear(bool forward) {
  std::vector<std::int32_t> ids = RecordIdsOnIndex(kRecordTypePayrollHistory, kIndexById);
  std::reverse(ids.begin(), ids.end());
  ForEachCounted(ids, [forward](std::int32_t id) { ShiftHistoryRecord(id, forward); });
}

void ShiftPayrollHistoryYears(bool forward, std::int32_t count) {
  for (std::int32_t i = 0; i < std::min(count, kMostShifts); ++i) ShiftPayrollHistoryYear(forward);
}

bool ChangePayrollYear(std::int16_t current, std::int16_t next) {
  if (current == next) return true;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return false;
  }
  FreeAllRecordLists();
  ShowStep(kHistoryStep);
  const std::int32_t difference = next - current;
  ShiftPayrollHistoryYears(difference > 0, difference > 0 ? difference : -difference);
  ShowStep(kEmployeesStep);
  ForEachCounted(CardsOfKind(kKindEmployeeCard), RemoveEmployeeW2Records);
  ShowStep(kCategoriesStep);
  DeleteUnusedTaxCategories();
  ShowStep(kVendorsStep);
  ForEachCounted(CardsOfKind(kKindVendorCard), [next](std::int32_t vendor) { ResetVendorForYear(vendor, next); });
  SetCurrentPayrollYear(next);
  const bool done = ProgramFailureFlag == 0;
  if (!done) MarkUpdateForAbort();
  EndUpdateWhile(MoveProgressWhileWaiting);
  FreeAllRecordLists();
  if (!done) ReloadCompanySettings();
  return done && ProgramFailureFlag == 0;
}

bool IsInYearEndingApril5(DayNumber day) {
  const std::int16_t year = GetCurrentPayrollYear();
  return day > DayNumberOf(year - 1, 4, 5) && day <= DayNumberOf(year, 4, 5);
}
