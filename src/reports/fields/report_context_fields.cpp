// Report-context fields (report_context_fields.h).
#include "reports/fields/report_context_fields.h"

#include <cmath>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "objects/record_texts.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {
// Answers questions about the running report from three sources: the working values, the report
// request and the company's list chain. The working values must already be set for the row when
// these fields run, as nothing here computes them. Results are flags, amounts or texts put
// together from numbered text items.
constexpr std::int16_t kListEntryType = 20;
constexpr int kListEntryText = 24;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kNoAccountItem = 128;
constexpr std::int16_t kBalanceCaptionItem = 121;
constexpr std::int16_t kDifferenceCaptionItem = 122;
constexpr std::int16_t kBelowZeroItem = 123;
constexpr std::int16_t kZeroOrAboveItem = 124;
constexpr std::int16_t kLabelWords = 993;
constexpr std::int16_t kDebitItem = 238;

void WriteCaptionWithSide(std::int16_t caption, double value, char* out) {
  sys::CString text = GetIndString(kFieldTexts, caption);
  // Zero takes the same word as a positive value.
  text += GetIndString(kFieldTexts, value >= 0 ? kZeroOrAboveItem : kBelowZeroItem);
  WriteTextValue(text, out);
}
}  // namespace

void NegativeRowValue2SetField(std::int32_t id, char* out) {
  // Rounding to cents first lets a remainder such as 0.004 count as not set. Value2SetField tests
  // the unrounded value, so it would report that remainder as set.
  WriteFlagValue(id < 0 && RoundToDecimals(2, ReportWorkingValues[2]) != 0, out);
}

void Value2SetField(std::int32_t /*id*/, char* out) { WriteFlagValue(ReportWorkingValues[2] != 0, out); }

void NegatedValue0MagnitudeField(std::int32_t /*id*/, char* out) {
  WriteMoneyValue(std::fabs(0 - ReportWorkingValues[0]), out);
}

void NoDesignatedAccountField(std::int32_t /*id*/, char* out) {
  WriteTextValue(GetIndString(kFieldTexts, kNoAccountItem), out);
}

void DesignatedBalanceSideField(std::int32_t /*id*/, char* out) {
  // The sign is turned before the test: a working value of 50 becomes -50 and takes the below-zero
  // word.
  WriteCaptionWithSide(kBalanceCaptionItem, 0 - ReportWorkingValues[0], out);
}

void ValuesDifferenceSideField(std::int32_t /*id*/, char* out) {
  WriteCaptionWithSide(kDifferenceCaptionItem, ReportWorkingValues[0] - ReportWorkingValues[1], out);
}

void LedgerSideWordField(std::int32_t /*id*/, char* out) {
  const std::int32_t side = CurrentReportRequest.ledgerSide;
  // Side 0 reads item 238 and side 1 item 239; other values give an empty text.
  WriteTextValue(side == 0 || side == 1 ? GetIndString(kLabelWords, static_cast<std::int16_t>(kDebitItem + side))
                                        : sys::CString(),
                 out);
}

void ChainHeadNameField(std::int32_t /*id*/, char* out) {
  const std::int32_t head = GetCompanyListHeadC();
  // Without a head entry nothing is written, so the buffer keeps what the caller put there.
  if (head != 0) WriteTextValue(ListEntry_GetName(head), out);
}

template <std::int16_t N>
void ChainHeadTextField(std::int32_t /*id*/, char* out) {
  // A head of 0 gives an empty image, whose id reads as 0, so one test covers both a missing entry
  // and a missing text.
  const auto text = RecordImage(kListEntryType, GetCompanyListHeadC()).IdAt(kListEntryText);
  if (text != 0) WriteTextValue(GetType2Text(N, text), out);
}
template void ChainHeadTextField<3>(std::int32_t, char*);
template void ChainHeadTextField<4>(std::int32_t, char*);
template void ChainHeadTextField<5>(std::int32_t, char*);
