// Statement row amounts (statement_row_amounts.h).
#include "forms/statement_row_amounts.h"

#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "forms/form_run_state.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kJournalByDocument = 7;
constexpr int kSourceKind = 106;
constexpr int kSecondSource = 108;
constexpr int kSubKind = 100;
constexpr std::uint32_t kRoleShift = 4;
constexpr std::uint32_t kRoleMask = 0xF;
constexpr std::int16_t kPeriodStatementOption = 1041;

struct RowLine {
  explicit RowLine(const RecordImage& r)
      : source(r.Get<std::int16_t>(kSourceKind)),
        secondSource(r.Get<std::int16_t>(kSecondSource)),
        subKind(r.Get<std::int16_t>(kSubKind)),
        flags(r.Get<std::uint32_t>(journal::kFlags)),
        date(r.Get<DayNumber>(journal::kDate)),
        amount(r.Get<double>(journal::kAmount)) {}
  bool IsOfKind(std::int16_t kind) const { return source == kind || secondSource == kind; }
  std::int32_t Role() const { return static_cast<std::int32_t>((flags >> kRoleShift) & kRoleMask); }
  // The amount, turned when it is a debit.
  double Shown() const { return (flags & journal::kCredit) != 0 ? amount : 0.0 - amount; }
  bool InRunPeriod() const {
    const FormRunState& run = CurrentFormRun();
    const std::int32_t yearEnd = (flags & journal::kYearEnd) != 0 ? 1 : 0;
    return FiscalDateInRange(date, yearEnd, run.rangeStart, run.rangeStartYearEnd, run.rangeEnd, run.rangeEndYearEnd) != 0;
  }
  std::int16_t source, secondSource, subKind;
  std::uint32_t flags;
  DayNumber date;
  double amount;
};

using LineTest = bool (*)(const RowLine&);

bool AnyLine(const RowLine&) { return true; }
bool IsChargeOrPayment(const RowLine& l) { return !l.IsOfKind(26) && !l.IsOfKind(8); }
bool IsCreditSettled(const RowLine& l) { return l.IsOfKind(32) && l.Role() == 4 && l.subKind != 3; }
bool IsDiscount(const RowLine& l) { return (l.IsOfKind(32) || l.IsOfKind(30)) && l.Role() == 6; }
bool IsPaymentReceived(const RowLine& l) {
  return (l.IsOfKind(30) && l.Role() != 6) || (l.IsOfKind(32) && l.Role() == 4 && l.subKind == 3);
}

std::vector<RowLine> LinesAppliedTo(std::int32_t saleId) {
  std::vector<std::int32_t> ids;
  std::uint8_t key[4];
  std::memcpy(key, &saleId, 4);
  for (const std::uint8_t* r = FindRecord(kRecordTypeJournal, kJournalByDocument, key, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, kJournalByDocument, key, 4, kRelationEqual)) {
    ids.push_back(RecordImageId(r));
    ReleaseRecord(kRecordTypeJournal, ids.back());
  }
  std::vector<RowLine> lines;
  for (const std::int32_t id : ids) lines.emplace_back(RecordImage(kRecordTypeJournal, id));
  return lines;
}

double PeriodSum(std::int32_t saleId, LineTest counts) {
  double sum = 0;
  for (const RowLine& line : LinesAppliedTo(saleId)) {
    if (!line.IsOfKind(26) && counts(line) && line.InRunPeriod()) sum += line.Shown();
  }
  return sum;
}

struct RowRule {
  LineTest line;    // a journal line's row
  LineTest period;  // a sale's lines in the period
  std::initializer_list<int> kept;  // a sale's kept amounts
  bool noneWithRowBalances;
};

// A row's amount: a journal line's when the rule takes it; a sale's over its
// lines in the period, or the negated sum of its kept amounts.
double RowAmount(std::int32_t id, const RowRule& rule) {
  if (id < 0) {
    const RecordImage record(kRecordTypeJournal, id > std::numeric_limits<std::int32_t>::min() ? -id : 0);
    const RowLine line(record);
    return record.Exists() && rule.line(line) ? line.Shown() : 0;
  }
  const RecordImage sale(kRecordTypeDocument, id);
  if (!sale.Exists() || (rule.noneWithRowBalances && GetUserDisplayOption(CurrentFormRun().rowBalancesOption, false) != 0))
    return 0;
  if (GetUserDisplayOption(kPeriodStatementOption, false) != 0) return PeriodSum(id, rule.period);
  double sum = 0;
  for (const int offset : rule.kept) sum += sale.Get<double>(offset);
  return 0.0 - sum;
}

}  // namespace

void RowChargesAndPaymentsField(std::int32_t id, char* out) {
  WriteMoneyValue(RowAmount(id, {AnyLine, IsChargeOrPayment, {64, 48, 32, 24}, true}), out);
}

void RowCreditsSettledField(std::int32_t id, char* out) {
  WriteMoneyValue(RowAmount(id, {IsCreditSettled, IsCreditSettled, {48}, true}), out);
}

void RowDiscountsField(std::int32_t id, char* out) { WriteMoneyValue(RowAmount(id, {IsDiscount, IsDiscount, {64}, false}), out); }

void RowPaymentsReceivedField(std::int32_t id, char* out) {
  WriteMoneyValue(RowAmount(id, {IsPaymentReceived, IsPaymentReceived, {32, 24}, false}), out);
}
