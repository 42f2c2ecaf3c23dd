// Due dates, aging and status texts of sales and purchases
// (due_date_aging_fields.h).
#include "reports/fields/due_date_aging_fields.h"

#include <string>

#include "analysis/todo_list_entries.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/shared_operations.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

DayNumber StatementPrintDate = 0;

namespace {

constexpr std::int16_t kDocumentType = 15;
constexpr std::int16_t kTermsType = 29;
constexpr std::int16_t kSaleTemplateType = 21;
constexpr std::int16_t kJournalTemplateType = 8;
constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kPurchaseTemplateKind = 31;

// Sale or purchase offsets.
constexpr int kCard = 88;
constexpr int kTerms = 108;
constexpr int kPromisedDate = 116;
constexpr int kDate = 120;
constexpr int kFlags = 124;
constexpr int kStatus = 136;
constexpr int kNumber = 140;
constexpr int kNumberLength = 8;
constexpr int kReference = 150;
constexpr int kReferenceLength = 20;
// Terms offsets.
constexpr int kTermsKind = 32;
constexpr int kDiscountDays = 34;
constexpr int kBalanceDueDays = 36;
// Template offsets.
constexpr int kTemplateFlags = 76;
constexpr int kFrequency = 80;
constexpr int kSchedule = 86;
constexpr int kSaleTemplateOverdue = 146;
constexpr int kJournalTemplateOverdue = 160;
constexpr std::uint32_t kSaleTemplateInactive = 1u << 7;
constexpr std::uint32_t kJournalTemplateInactive = 1u << 17;

constexpr std::int32_t kDueByDiscountReport = 357;
constexpr std::int32_t kTemplateListReport = 364;
constexpr std::int32_t kDiscountDateOption = 5;
constexpr std::int32_t kToDoDiscountTab = 5;

constexpr std::int16_t kSaleStatusTexts = 534;
constexpr std::int16_t kPurchaseStatusTexts = 535;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kFormTexts = 20057;
constexpr std::int16_t kFrequencyTexts = 501;
constexpr std::int16_t kAgingTexts = 1250;
constexpr std::int16_t kPastDueMark = 35;
constexpr std::int16_t kAsOfItem = 51;
constexpr std::int16_t kNumberItem = 3;
constexpr std::int16_t kDaysItem = 87;
constexpr std::int16_t kDaysAndOverItem = 88;
constexpr std::int16_t kBeforeItem = 89;
constexpr std::int16_t kPriorToItem = 77;
constexpr std::int16_t kActiveItem = 132;
constexpr std::int16_t kOverdueItem = 133;
constexpr std::int16_t kInactiveItem = 134;

const ReportRequest& Request() { return CurrentReportRequest; }

struct Terms {
  std::int16_t kind = 0;
  std::int32_t days = 0;
};

Terms TermsOf(const RecordImage& document, bool discountDays) {
  const RecordImage terms(kTermsType, document.IdAt(kTerms));
  if (!terms.Exists()) return {};
  return {terms.Get<std::int16_t>(kTermsKind),
          terms.Get<std::int16_t>(discountDays ? kDiscountDays : kBalanceDueDays)};
}

// The number of days from the base date to the due date under the terms.
std::int32_t DaysToDue(DayNumber base, const Terms& terms) {
  std::int32_t days = terms.days;
  AdjustDateForSchedule(base, terms.kind, &days);
  return days;
}

bool IsPurchase(const RecordImage& document) { return document.Kind() == kPurchaseKind; }

// The month count of a day: 12 x year + month - 1.
std::int32_t MonthIndex(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return 12 * rec.year + rec.month - 1;
}

std::int32_t MonthOf(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return rec.month;
}

std::int16_t MonthAgingColumn(DayNumber docDate, std::int32_t days) {
  const std::int32_t due = MonthIndex(docDate + static_cast<DayNumber>(days));
  const std::int32_t from = MonthIndex(Request().fromDate);
  if (due >= from) return 0;
  const std::int32_t behind = from - due;
  return static_cast<std::int16_t>(behind >= 3 ? 3 : behind);
}

std::int16_t DayAgingColumn(DayNumber docDate, std::int32_t days) {
  const DayNumber from = Request().fromDate;
  const std::uint32_t d = docDate > from ? 0 : from - docDate;
  const auto p1 = static_cast<std::uint32_t>(GetAgingPeriod1());
  const auto p2 = static_cast<std::uint32_t>(GetAgingPeriod2());
  const auto p3 = static_cast<std::uint32_t>(GetAgingPeriod3());
  if (Request().reportMode != 0) {
    const auto n = static_cast<std::uint32_t>(days);
    if (d <= n) return 0;
    const std::uint32_t overdue = d - n;
    if (overdue <= p1) return 1;
    return overdue > p2 ? 3 : 2;
  }
  if (d == 0 || d <= p1) return 0;
  if (d <= p2) return 1;
  return d <= p3 ? 2 : 3;
}

std::string Number(std::int32_t value) { return std::to_string(value); }

sys::CString Item(std::int16_t list, std::int32_t item) { return GetIndString(list, item); }

sys::CString Joined(const sys::CString& first, const sys::CString& second) {
  sys::CString text = first;
  text += second.c_str();
  return text;
}

// Month m shifted so that the months before it wrap past December (1 is
// taken as 13, and 2 as 14 when twoBack).
std::int32_t WrappedMonth(std::int32_t month, bool twoBack) {
  if (month == 1) return 13;
  if (twoBack && month == 2) return 14;
  return month;
}

sys::CString StatementMonthHeading(std::int32_t column) {
  const bool fixed = GetAgingOptionB() != 0;
  const std::int32_t m = MonthOf(StatementPrintDate);
  switch (column) {
    case 1:
      return fixed ? Item(kFieldTexts, 61) : Item(kFieldTexts, WrappedMonth(m, false) + 63);
    case 2:
      return fixed ? Item(kFieldTexts, 62) : Item(kFieldTexts, WrappedMonth(m, true) + 62);
    default:
      return fixed ? Item(kFieldTexts, 63)
                   : Joined(Item(kFieldTexts, kPriorToItem), Item(kFieldTexts, WrappedMonth(m, true) + 62));
  }
}

sys::CString StatementDayHeading(std::int32_t column) {
  const std::int32_t period = column == 1 ? GetAgingPeriod1() : GetAgingPeriod2();
  const std::int16_t item = column == 3 ? kDaysAndOverItem : kDaysItem;
  return Joined(sys::CString(Number(period).c_str()), Item(kFieldTexts, item));
}

sys::CString ReportMonthHeading(std::int32_t column, std::int16_t list, bool s) {
  const bool fixed = GetAgingOptionB() != 0;
  const std::int32_t m = MonthOf(Request().fromDate);
  switch (column) {
    case 1:
      if (s) return Item(list, 13);
      return fixed ? Item(list, 14) : Item(list, m + 18);
    case 2:
      return fixed ? Item(list, s ? 14 : 15) : Item(list, WrappedMonth(m, false) + 17);
    case 3:
      return fixed ? Item(list, s ? 15 : 16) : Item(list, WrappedMonth(m, true) + 16);
    default:
      return fixed ? Item(list, s ? 17 : 18)
                   : Joined(Item(kFieldTexts, kBeforeItem), Item(list, WrappedMonth(m, true) + 16));
  }
}

std::string Range(std::int32_t low, std::int32_t high) { return Number(low) + " - " + Number(high); }

sys::CString ReportDayHeading(std::int32_t column, std::int16_t list, bool s) {
  const std::int32_t p1 = GetAgingPeriod1();
  const std::int32_t p2 = GetAgingPeriod2();
  const std::int32_t p3 = GetAgingPeriod3();
  std::string text;
  switch (column) {
    case 1:
      if (s) return Item(list, 13);
      text = "0 - " + Number(p1);
      break;
    case 2:
      text = s ? "1 - " + Number(p1) : Range(p1 + 1, p2);
      break;
    case 3:
      text = s ? Range(p1 + 1, p2) : Range(p2 + 1, p3);
      break;
    default:
      text = Number(s ? p2 : p3) + "+";
      break;
  }
  return sys::CString(text.c_str());
}

sys::CString DueDateText(std::int32_t documentId) {
  const DayNumber due = DueDate(documentId);
  if (due == 0) return {};
  const RecordImage document(kDocumentType, documentId);
  sys::CString text = FormatDate(due, static_cast<std::int32_t>(document.Get<std::uint32_t>(kFlags) & 1));
  if (Request().dateOption != 0 && Request().dateOption != 1) return text;
  sys::CString parsed = text;
  if (ParseDate(parsed, 0) != 0 && ParsedDayNumber < Request().fromDate) text += Item(kFieldTexts, kPastDueMark).c_str();
  return text;
}

}  // namespace

DayNumber DueDate(std::int32_t documentId) {
  const RecordImage document(kDocumentType, documentId);
  if (!document.Exists()) return 0;
  const bool dueByDiscount = Request().reportNumber == kDueByDiscountReport;
  if (!dueByDiscount) {
    const std::int16_t status = document.Get<std::int16_t>(kStatus);
    if (status == 1 || status == 3 || status == 4) return 0;
  }
  const auto base = document.Get<DayNumber>(kDate);
  const Terms terms = TermsOf(document, dueByDiscount && Request().dateOption == kDiscountDateOption);
  return base + static_cast<DayNumber>(DaysToDue(base, terms));
}

sys::CString SalePurchaseStatusText(std::int32_t documentId) {
  const RecordImage document(kDocumentType, documentId);
  if (!document.Exists()) return {};
  std::int16_t status = document.Get<std::int16_t>(kStatus);
  if (!IsPurchase(document)) return Item(kSaleStatusTexts, status + 1);
  if (status == 5) status = 4;
  return Item(kPurchaseStatusTexts, status + 1);
}

std::int16_t AgingColumn(std::int32_t documentId) {
  const RecordImage document(kDocumentType, documentId);
  const auto docDate = document.Get<DayNumber>(kDate);
  const Terms terms = Request().reportMode != 0 ? TermsOf(document, false) : Terms{};
  const std::int32_t days = DaysToDue(docDate, terms);
  return GetAgingOptionA() == 0 ? MonthAgingColumn(docDate, days) : DayAgingColumn(docDate, days);
}

sys::CString StatementAgingHeading(std::int32_t column) {
  return GetAgingOptionA() != 0 ? StatementDayHeading(column) : StatementMonthHeading(column);
}

sys::CString ReportAgingHeading(std::int32_t column) {
  const auto list = static_cast<std::int16_t>(kAgingTexts + 100 * Request().ledgerSide);
  const bool s = Request().reportMode != 0;
  return GetAgingOptionA() != 0 ? ReportDayHeading(column, list, s) : ReportMonthHeading(column, list, s);
}

void AgingColumnField(std::int32_t id, char* out) { WriteShortValue(AgingColumn(id), out); }
void StatusTextField(std::int32_t id, char* out) { WriteTextValue(SalePurchaseStatusText(id), out); }
void DueDateTextField(std::int32_t id, char* out) { WriteTextValue(DueDateText(id), out); }

void AsOfTextField(std::int32_t /*id*/, char* out) {
  sys::CString text;
  const sys::CString date = FormatDate(Request().asOfDate, 0);
  LoadListStringParams(text, kFieldTexts, kAsOfItem, date.c_str(), "", "", "");
  WriteTextValue(text, out);
}

void DueDateField(std::int32_t id, char* out) { WriteLongValue(static_cast<std::int32_t>(DueDate(id)), out); }

void NoPromisedDateField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  WriteFlagValue(document.Exists() && document.Get<DayNumber>(kPromisedDate) == 0, out);
}

void ToDoDueDateField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  DayNumber due = TodayDayNumber;
  if (document.Exists()) {
    const auto base = document.Get<DayNumber>(kDate);
    due = base + static_cast<DayNumber>(DaysToDue(base, TermsOf(document, ToDoListSettingsNow().tab == kToDoDiscountTab)));
  }
  WriteLongValue(static_cast<std::int32_t>(due), out);
}

void DocumentNumberTextField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  const std::string number = document.Text(kNumber, kNumberLength);
  if (number.empty()) return;
  sys::CString text;
  LoadListStringParams(text, kFormTexts, kNumberItem, number.c_str(), "", "", "");
  WriteTextValue(text, out);
}

void NegatedCardIdField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  WriteLongValue(-document.IdAt(kCard), out);
}

void DocumentReferenceField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  WriteTextValue(document.Text(kReference, kReferenceLength), out);
}

template <std::int32_t Column>
void StatementAgingHeadingField(std::int32_t /*id*/, char* out) {
  WriteTextValue(StatementAgingHeading(Column), out);
}
template void StatementAgingHeadingField<1>(std::int32_t, char*);
template void StatementAgingHeadingField<2>(std::int32_t, char*);
template void StatementAgingHeadingField<3>(std::int32_t, char*);

template <std::int32_t Column>
void ReportAgingHeadingField(std::int32_t /*id*/, char* out) {
  WriteTextValue(ReportAgingHeading(Column), out);
}
template void ReportAgingHeadingField<1>(std::int32_t, char*);
template void ReportAgingHeadingField<2>(std::int32_t, char*);
template void ReportAgingHeadingField<3>(std::int32_t, char*);
template void ReportAgingHeadingField<4>(std::int32_t, char*);

void RecurringScheduleTextField(std::int32_t id, char* out) {
  const RecordImage entry(kSaleTemplateType, id);
  if (!entry.Exists()) return;
  const bool purchaseSide = entry.Kind() == kPurchaseTemplateKind;
  std::int16_t list = purchaseSide ? 2804 : 2803;
  if (Request().reportNumber == kTemplateListReport && Request().reportMode == 0) list = purchaseSide ? 2806 : 2805;
  WriteTextValue(Item(list, entry.Get<std::int16_t>(kSchedule) + 1), out);
}

void RecurringFrequencyTextField(std::int32_t id, char* out) {
  const RecordImage entry(kSaleTemplateType, id);
  if (!entry.Exists()) return;
  WriteTextValue(Item(kFrequencyTexts, entry.Get<std::int16_t>(kFrequency) + 1), out);
}

namespace {
void WriteTemplateState(const RecordImage& entry, std::uint32_t inactiveBit, int overdueOffset, char* out) {
  if (!entry.Exists()) return;
  std::int16_t item = kActiveItem;
  if ((entry.Get<std::uint32_t>(kTemplateFlags) & inactiveBit) != 0) {
    item = kInactiveItem;
  } else if (entry.Get<std::int16_t>(overdueOffset) != 0) {
    item = kOverdueItem;
  }
  WriteTextValue(Item(kFieldTexts, item), out);
}
}  // namespace

void RecurringStateTextField(std::int32_t id, char* out) {
  WriteTemplateState(RecordImage(kSaleTemplateType, id), kSaleTemplateInactive, kSaleTemplateOverdue, out);
}

void JournalTemplateStateTextField(std::int32_t id, char* out) {
  WriteTemplateState(RecordImage(kJournalTemplateType, id < 0 ? -id : id), kJournalTemplateInactive,
                     kJournalTemplateOverdue, out);
}
