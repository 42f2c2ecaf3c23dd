/*
 * Keeps a batch's statement kind and dates consistent while the user changes them, and turns them
 * into the range a print run takes. Print and e-mail modes have separate activity bits in one
 * option word, so the kind is read and switched for the current mode only. Both kinds share the to
 * date: switching to invoice sets it aside, and switching back restores it before the defaults
 * fill what is still 0.
 */
#include "forms/batch_statement_options.h"

#include "core/intl_settings.h"

namespace {

constexpr int kPrintKindBit = 6;
constexpr int kEmailKindBit = 24;

int KindBit(const BatchSelection& s) { return s.mode == kBatchModeEmail ? kEmailKindBit : kPrintKindBit; }

DayNumber FirstOfMonth(DayNumber day) {
  DateRec date{};
  DayNumberToDateRec(day, &date);
  return DayNumberOf(date.year, date.month, 1);
}

}  // namespace

std::string BatchDateText(DayNumber day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }

bool ReadBatchDate(const sys::CString& typed, DayNumber* day) {
  sys::CString text = typed;
  text.Trim();
  if (text.IsEmpty()) {
    *day = 0;
    return true;
  }
  if (ParseDate(text, 0) == 0) return false;
  *day = ParsedDayNumber;
  return true;
}

bool IsActivityStatementRun(const BatchSelection& s) { return OptionBits(s.options, KindBit(s), 1) != 0; }

void SetStatementDefaults(BatchSelection* s, DayNumber today) {
  if (IsActivityStatementRun(*s)) {
    if (s->toDate == 0) s->toDate = today;
    // This needs the to date filled in first: an end of 17 March gives a start of 1 March.
    if (s->fromDate == 0) s->fromDate = FirstOfMonth(s->toDate);
    s->useDateRange = true;
  } else {
    if (s->toDate == 0) s->toDate = today;
    s->useDateRange = false;
  }
}

void ChooseStatementKind(BatchSelection* s, std::int32_t choice, DayNumber today, bool asOfLimit,
                         DayNumber* keptAside) {
  const bool activity = choice == kActivityStatementChoice;
  // Choosing the current kind again must stop here: a second invoice choice would put the
  // statement's date over the activity end kept aside.
  if (activity == IsActivityStatementRun(*s)) return;
  const std::uint32_t bit = 1u << KindBit(*s);
  s->options = activity ? s->options | bit : s->options & ~bit;
  if (activity) {
    if (*keptAside != 0) s->toDate = *keptAside;
    SetStatementDefaults(s, today);
    return;
  }
  *keptAside = s->toDate;
  if (!asOfLimit) s->toDate = today;
  s->useDateRange = false;
}

std::int16_t StatementPeriodRefusal(const BatchSelection& s) {
  if (s.formGroup != kGroupStatements || !IsActivityStatementRun(s)) return 0;
  if (s.fromDate == 0) return kNoActivityStartItem;
  if (s.toDate != 0 && FiscalDateAfter(s.fromDate, s.fromYearEnd, s.toDate, s.toYearEnd) != 0)
    return kActivityDatesOutOfOrderItem;
  return 0;
}

FormRunState BatchRunRange(const BatchSelection& s) {
  FormRunState range;
  // The from date can still hold an earlier period's start while the range is off, so it is not
  // handed over then.
  if (s.useDateRange) {
    range.rangeStart = s.fromDate;
    range.rangeStartYearEnd = s.fromYearEnd;
  }
  range.rangeEnd = s.toDate;
  range.rangeEndYearEnd = s.toYearEnd;
  range.options = s.options;
  range.rowBalancesOption = s.mode == kBatchModeEmail ? kEmailRowBalancesOption : kPrintRowBalancesOption;
  return range;
}
