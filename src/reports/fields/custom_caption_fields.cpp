// Custom caption and report heading fields (custom_caption_fields.h).
#include "reports/fields/custom_caption_fields.h"

#include <cstdint>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kSystemType = 1;
constexpr std::int16_t kCardType = 11;
constexpr int kCaptionText = 60;
constexpr int kCustomFieldText = 428;
constexpr int kCustomListText = 432;
constexpr std::int16_t kDefaultCaptions = 2241;
constexpr std::int16_t kMoreCaptions = 20510;
constexpr std::int16_t kHeadings = 991;
constexpr std::int16_t kDateHeadings = 572;
constexpr std::int16_t kVariantHeadings = 992;
constexpr std::int16_t kCashFlowTexts = 1430;
constexpr std::int16_t kFieldTexts = 20056;

const ReportRequest& Request() { return CurrentReportRequest; }

// The type-2 text record the company record names at the offset; 0 when
// there is none, -1 when the company record cannot be read.
std::int32_t CompanyText(int offset) {
  const RecordImage company(kSystemType, GetCompanyInfoRecord());
  return company.Exists() ? company.IdAt(offset) : -1;
}

bool IsStringNumber(std::int32_t n) { return n >= 1 && n <= INT16_MAX; }

void WriteString(int offset, std::int32_t n, char* out) {
  const std::int32_t text = CompanyText(offset);
  if (text > 0 && IsStringNumber(n)) WriteTextValue(GetType2Text(static_cast<std::int16_t>(n), text), out);
}

// The base of the card kind's three captions; -1 for the default caption.
std::int32_t CaptionBase(std::int32_t rowId, bool customFields) {
  const ReportRequest& request = Request();
  if (request.reportId == 66 && rowId > 0 && request.reportMode == 0) {
    const std::int16_t kind = RecordImage(kCardType, rowId).Kind();
    if (kind != 0) return 3 * kind - 42;
  }
  if (request.cardKind != 0) return 3 * request.cardKind - 3;
  const std::int32_t report = request.reportId;
  const bool generic = report == 42 || report == 51 || report == 86;
  if (request.reportMode != 0 && !generic && !(customFields && request.customFieldsOff != 0)) {
    return 3 * request.reportMode;
  }
  return -1;
}

sys::CString DefaultCaption(bool customFields, std::int32_t k) {
  if (customFields) return GetIndString(kDefaultCaptions, k);
  return k == 3 ? GetIndString(kMoreCaptions, 43) : GetIndString(kDefaultCaptions, k + 3);
}

void WriteCaption(std::int32_t rowId, std::int32_t k, bool customFields, char* out) {
  const std::int32_t text = CompanyText(customFields ? kCustomFieldText : kCustomListText);
  if (text < 0) return;
  const std::int32_t base = CaptionBase(rowId, customFields);
  sys::CString caption;
  if (base < 0 || !IsStringNumber(base + k)) {
    caption = DefaultCaption(customFields, k);
  } else if (text > 0) {
    caption = GetType2Text(static_cast<std::int16_t>(base + k), text);
  }
  if (Request().reportId == 66 || Request().reportId == 76) caption += ":";
  WriteTextValue(caption, out);
}

sys::CString Heading(std::int32_t item) { return GetIndString(kHeadings, item); }

// Item 0 or 1 by ledger side, else the item the row id names.
std::int32_t SideItem(std::int32_t forDebit, std::int32_t forCredit, std::int32_t rowId) {
  const std::int32_t side = Request().ledgerSide;
  return side == 0 ? forDebit : side == 1 ? forCredit : rowId;
}

void WriteWithSuffix(std::int32_t item, std::int32_t alternateReport, char* out) {
  sys::CString text = Heading(item);
  text += GetIndString(kFieldTexts, Request().reportId == alternateReport ? 86 : 85);
  WriteTextValue(text, out);
}

std::int32_t ReportHeadingBase(std::int32_t report) {
  switch (report) {
    case 56: return 41;
    case 86: return 66;
    case 151:
    case 218: return 126;
    case 152: return 128;
    case 153:
    case 219: return 130;
    case 154: return 132;
    case 155: return 134;
    case 217: return 156;
    default: return 29;
  }
}

}  // namespace

void CustomListCaption(std::int32_t rowId, std::int32_t k, char* out) { WriteCaption(rowId, k, false, out); }

void CustomFieldCaption(std::int32_t rowId, std::int32_t k, char* out) { WriteCaption(rowId, k, true, out); }

void CustomFieldTextString(std::int32_t n, char* out) { WriteString(kCustomFieldText, n, out); }

void CustomListTextString(std::int32_t n, char* out) { WriteString(kCustomListText, n, out); }

void CaptionTextString(std::int32_t n, char* out) { WriteString(kCaptionText, n, out); }

void SelectionCaptionField(std::int32_t /*rowId*/, char* out) {
  const std::int32_t selection = Request().reportMode;
  CaptionTextString(selection == 0 ? 8 : selection + 7, out);
}

void SideHeadingField(std::int32_t /*rowId*/, char* out) { WriteTextValue(Heading(Request().ledgerSide + 24), out); }

void CatalogueSideHeadingField(std::int32_t /*rowId*/, char* out) {
  WriteTextValue(Heading(Request().ledgerSide + ReportHeadingBase(Request().reportId)), out);
}

void SideOrRowHeadingField(std::int32_t rowId, char* out) { WriteTextValue(Heading(SideItem(57, 58, rowId)), out); }

void SideHeadingWithSuffixField(std::int32_t rowId, char* out) { WriteWithSuffix(SideItem(2, 1, rowId), 21, out); }

void SideHeadingWithNoteField(std::int32_t rowId, char* out) { WriteWithSuffix(SideItem(55, 56, rowId), 32, out); }

void VariantHeadingField(std::int32_t /*rowId*/, char* out) {
  const std::int32_t variant = Request().variant;
  const std::int32_t v = variant == 5 || variant == 6 ? 6 : variant == 7 || variant == 8 ? 3 : 0;
  const std::int32_t report = Request().reportId;
  const std::int32_t w = report == 26 ? 1 : report == 64 ? 2 : 0;
  WriteTextValue(GetIndString(kVariantHeadings, 324 + v + w), out);
}

void DateOptionHeadingField(std::int32_t /*rowId*/, char* out) {
  WriteTextValue(GetIndString(kDateHeadings, Request().dateOption + 1), out);
}

void FirstCashFlowHeadingField(std::int32_t /*rowId*/, char* out) { WriteTextValue(GetIndString(kCashFlowTexts, 1), out); }
