// Row captions and row tests (row_caption_fields.h).
#include "reports/fields/row_caption_fields.h"

#include <climits>

#include "core/string_lists.h"
#include "data/record_layout.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/preview/preview_header.h"

namespace {

constexpr std::int16_t kInventoryLabels = 992;
constexpr std::int16_t kAccountItem = 277;
constexpr std::int16_t kJobItem = 133;
constexpr std::int16_t kCategoryItem = 95;
constexpr std::int16_t kTextFormats = 20510;
constexpr std::int16_t kCaptionLeadItem = 59;
constexpr std::int16_t kAssetWordItem = 32;
constexpr std::int16_t kLiabilityWordItem = 31;
constexpr std::int16_t kClassificationNames = 527;
constexpr std::int16_t kCashFlowNames = 1105;
constexpr std::int16_t kTaxMarks = 589;
constexpr int kTaxCodeFlags = 52;
constexpr std::uint32_t kTaxMarkBit = 1u << 2;

const ReportRequest& Request() { return CurrentReportRequest; }

// The two job-analysis reports whose captions follow the alternative labels.
bool AlternativeCaptions(bool kindZeroToo) {
  const ReportRequest& r = Request();
  const bool kind = r.reportChoice2 == 2 || (kindZeroToo && r.reportChoice2 == 0);
  return r.altLabels != 0 && kind && (r.reportId == 188 || r.reportId == 189);
}

}  // namespace

void FirstCaptionField(std::int32_t /*id*/, char* out) {
  WriteTextValue(GetIndString(kInventoryLabels, AlternativeCaptions(false) ? kJobItem : kAccountItem), out);
}

void SecondCaptionField(std::int32_t /*id*/, char* out) {
  WriteTextValue(GetIndString(kInventoryLabels, AlternativeCaptions(true) ? kCategoryItem : kJobItem), out);
}

void ClassificationCaptionField(std::int32_t id, char* out) {
  sys::CString text = GetIndString(kTextFormats, kCaptionLeadItem);
  const RecordImage account(kRecordTypeAccount, id);
  if (account.Exists()) {
    const std::int16_t c = account.Get<std::int16_t>(account::kClassification);
    if (c == 0) {
      text += GetIndString(kTextFormats, kAssetWordItem);
    } else if (c == 1) {
      text += GetIndString(kTextFormats, kLiabilityWordItem);
    } else if (c > 0 && c < INT16_MAX) {
      text += GetIndString(kClassificationNames, static_cast<std::int16_t>(c + 1));
    }
  }
  text += ":";
  WriteTextValue(text, out);
}

void CashFlowClassField(std::int32_t id, char* out) {
  const RecordImage account(kRecordTypeAccount, id);
  const std::int16_t c = account.Get<std::int16_t>(account::kClassification);
  const bool shown = account.Exists() && account.Get<std::int16_t>(account::kHeader) == 0 && c >= 0 && c <= 2 &&
                     account.Get<std::int16_t>(account::kType) != 1 && id != GetLinkedAccount(0, 0);
  if (!shown) {
    WriteTextValue(sys::CString(), out);
    return;
  }
  const std::uint32_t flags = account.Get<std::uint32_t>(account::kFlags);
  const auto item = static_cast<std::int16_t>(((flags & account::kCashFlowMask) >> account::kCashFlowShift) + 1);
  WriteTextValue(GetIndString(kCashFlowNames, item), out);
}

void CompoundBaseMarkField(std::int32_t id, char* out) {
  const RecordImage code(kRecordTypeTaxCode, id);
  if (!code.Exists() || code.Get<std::int16_t>(tax_code::kType) != tax_code::kCompoundBase) {
    WriteTextValue(sys::CString(), out);
    return;
  }
  const bool marked = (code.Get<std::uint32_t>(kTaxCodeFlags) & kTaxMarkBit) != 0;
  WriteTextValue(GetIndString(kTaxMarks, marked ? 2 : 1), out);
}

void JournalLineRowExistsField(std::int32_t id, char* out) {
  WriteFlagValue(RecordImage(kRecordTypeJournal, id).Exists(), out);
}

void ReportRowAccessField(std::int32_t /*id*/, char* out) {
  WriteFlagValue(!IsReportRestrictedForUser(CurrentReportRequest), out);
}
