// Option words of a report's heading (report_option_word_fields.h).
#include "reports/fields/report_option_word_fields.h"

#include "core/number_format.h"
#include "core/string_lists.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kOptionWords = 991;
constexpr std::int16_t kSelectionDescriptions = 9128;
constexpr std::int16_t kConstantCaptions = 15204;
constexpr std::int16_t kLabelWords = 993;
constexpr std::int16_t kAccountLabelItem = 133;
constexpr std::int16_t kItemNamingWords = 9135;

// Item of list 991 for the value: the table's entry at the value, or the
// last entry for a value outside the table.
template <std::size_t N>
void WriteOptionWord(const std::int16_t (&items)[N], std::int32_t value, char* out) {
  const bool inTable = value >= 0 && static_cast<std::size_t>(value) < N - 1;
  WriteTextValue(GetIndString(kOptionWords, items[inTable ? value : N - 1]), out);
}

// Item value + offset of the list; empty past the largest item number.
sys::CString ItemAfter(std::int16_t list, std::int32_t value, std::int32_t offset) {
  const std::int64_t item = static_cast<std::int64_t>(value) + offset;
  return item >= 1 && item <= 0x7FFF ? GetIndString(list, static_cast<std::int32_t>(item)) : sys::CString();
}

}  // namespace

void SelectionKindWordField(std::int32_t /*id*/, char* out) {
  const std::int16_t items[] = {154, 11, 145, 12, 13, 60, 154};
  WriteOptionWord(items, CurrentReportRequest.reportMode, out);
}

void SelectionLevelWordField(std::int32_t /*id*/, char* out) {
  const std::int16_t items[] = {14, 15, 16, 17, 18, 19, 20, 21};
  WriteOptionWord(items, CurrentReportRequest.reportMode, out);
}

void RowSourceWordField(std::int32_t /*id*/, char* out) {
  const std::int16_t items[] = {5, 6, 137, 7, 8, 139, 9, 65, 0};
  WriteOptionWord(items, CurrentReportRequest.rowSource, out);
}

void SelectionStatusWordField(std::int32_t /*id*/, char* out) {
  const std::int16_t items[] = {153, 61, 62, 153};
  WriteOptionWord(items, CurrentReportRequest.reportMode, out);
}

template <std::int16_t First>
void LedgerSideOptionWordField(std::int32_t /*id*/, char* out) {
  WriteTextValue(ItemAfter(kOptionWords, CurrentReportRequest.ledgerSide, First), out);
}
template void LedgerSideOptionWordField<63>(std::int32_t, char*);
template void LedgerSideOptionWordField<149>(std::int32_t, char*);
template void LedgerSideOptionWordField<151>(std::int32_t, char*);

void FirstReportAmountField(std::int32_t /*id*/, char* out) {
  const ReportRequest& r = CurrentReportRequest;
  WriteTextValue(r.amount1 != 0 || r.amount2 != 0 ? FormatAmount(r.amount1, 0) : sys::CString(), out);
}

void SecondReportAmountField(std::int32_t /*id*/, char* out) {
  const ReportRequest& r = CurrentReportRequest;
  WriteTextValue(r.amount2 != 0 ? FormatAmount(r.amount2, 0) : sys::CString(), out);
}

void SelectionDescriptionField(std::int32_t /*id*/, char* out) {
  WriteTextValue(ItemAfter(kSelectionDescriptions, CurrentReportRequest.reportMode, 1), out);
}

void ConstantCaptionField(std::int32_t /*id*/, char* out) {
  WriteTextValue(GetIndString(kConstantCaptions, 1), out);
}

void AccountNamingCaptionField(std::int32_t /*id*/, char* out) {
  sys::CString text = GetIndString(kLabelWords, kAccountLabelItem);
  text += " [";
  text += ItemAfter(kItemNamingWords, CurrentReportRequest.yearChoice, 1);
  text += "]";
  WriteTextValue(text, out);
}
