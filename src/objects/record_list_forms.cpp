// List 44 of the forms batch (record_list_forms.h).
#include "objects/record_list_forms.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/collation.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kDocumentsBySide = 2;
constexpr std::int16_t kDocumentsBySideAndStatus = 3;
constexpr std::int16_t kSales = 22;
constexpr std::int16_t kPurchases = 23;
constexpr std::int16_t kSaleWindowKind = 26;
constexpr std::int16_t kPurchaseWindowKind = 27;
constexpr int kLayoutOffset = 128;
constexpr int kSourceKindOffset = 130;
constexpr int kDateFlagsOffset = 124;
constexpr int kNumberOffset = 140;
constexpr int kNumberLength = 10;
constexpr int kDeliveryOffset = 192;
constexpr int kDocumentBytes = kDeliveryOffset + 2;
constexpr std::int16_t kEveryStatusOfSide = 6;
constexpr std::int16_t kOpenStatuses = 5;  // statuses 2 to 4
constexpr std::int32_t kFormKindSales = 1;
constexpr std::int32_t kFormKindPurchases = 2;

std::uint32_t Bits(std::uint32_t word, int first, int count) { return (word >> first) & ((1u << count) - 1u); }

// The layout the filter's option word chooses for the side.
std::int16_t WantedLayout(const FormsFilter& filter, bool purchases) {
  const bool mail = filter.outputMode == kFormsOutputMail;
  if (purchases) return static_cast<std::int16_t>(mail ? Bits(filter.options, 22, 2) : Bits(filter.options, 4, 2));
  if (mail) return static_cast<std::int16_t>(Bits(filter.options, 20, 2));
  const auto v = static_cast<std::int16_t>(Bits(filter.options, 0, 4));
  if (v <= 3) return v;
  return static_cast<std::int16_t>(v > 6 ? v - 7 : v - 4);
}

bool PassesDelivery(const FormsFilter& filter, std::int16_t status) {
  if (!filter.deliveryFilterOn) return true;
  if (filter.outputMode == kFormsOutputMail) return status == 1 || status == 2;
  return status == 0 || status == 2;
}

bool IsDigitsOnly(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// Two digit texts by value, at any length: without their leading zeros the
// longer is the greater, and texts of one length compare digit by digit.
int CompareDigitValues(const std::string& a, const std::string& b) {
  const std::size_t aStart = std::min(a.find_first_not_of('0'), a.size());
  const std::size_t bStart = std::min(b.find_first_not_of('0'), b.size());
  const std::size_t aLength = a.size() - aStart, bLength = b.size() - bStart;
  if (aLength != bLength) return aLength < bLength ? -1 : 1;
  return a.compare(aStart, aLength, b, bStart, bLength);
}

std::string TextAt(const std::uint8_t* record, int offset, int length) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
}

bool DocumentQualifies(const std::uint8_t* r, const FormsFilter& filter, bool purchases, std::int16_t layout) {
  if (GetRecordSize(r) < kDocumentBytes) return false;
  if (GetField<std::int16_t>(r, kSourceKindOffset) != (purchases ? kPurchaseWindowKind : kSaleWindowKind)) return false;
  if (GetField<std::int16_t>(r, kLayoutOffset) != layout) return false;
  if (!PassesDelivery(filter, GetField<std::int16_t>(r, kDeliveryOffset))) return false;
  if (filter.dateRangeOn) {
    const DayNumber date = GetField<DayNumber>(r, document::kDate);
    const std::int32_t yearEnd = GetField<std::int16_t>(r, kDateFlagsOffset) & 1;
    if (FiscalDateBefore(date, yearEnd, filter.dateFrom, filter.dateFromYearEnd) != 0 ||
        FiscalDateBefore(filter.dateTo, filter.dateToYearEnd, date, yearEnd) != 0) {
      return false;
    }
  }
  if (filter.numberRangeOn &&
      !PassesFormNumberRange(TextAt(r, kNumberOffset, kNumberLength), filter.numberFrom, filter.numberTo)) {
    return false;
  }
  return !filter.oneCardOn || GetField<std::int32_t>(r, document::kCard) == filter.card;
}

void AppendDocumentsUnder(const std::uint8_t* prefix, std::int16_t index, std::int16_t length,
                          const FormsFilter& filter, bool purchases, std::int16_t layout) {
  std::uint8_t* record = FindRecord(kRecordTypeDocument, index, prefix, length, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool keep = DocumentQualifies(record, filter, purchases, layout);
    ReleaseRecord(kRecordTypeDocument, id);
    if (keep) AppendToRecordList(kFormsRecordsList, id);
    record = NextMatchingRecord(kRecordTypeDocument, index, prefix, length, kRelationEqual);
  }
}

void FormsBatchCase(std::int16_t) {
  const std::int32_t kind = CurrentFormsFilter().formKind;
  if (kind == kFormKindSales || kind == kFormKindPurchases) AppendFormsDocuments(kind == kFormKindPurchases);
}

}  // namespace

FormsFilter& CurrentFormsFilter() {
  static FormsFilter filter;
  return filter;
}

std::int16_t MapFormStatusRange(std::int32_t choice) {
  if (choice >= 0 && choice <= 3) return static_cast<std::int16_t>(choice + 2);
  if (choice == 4) return 1;
  if (choice == 5) return 0;
  return kEveryStatusOfSide;
}

bool PassesFormNumberRange(const std::string& text, const std::string& from, const std::string& to) {
  if (IsDigitsOnly(from) && IsDigitsOnly(to)) {
    return IsDigitsOnly(text) && CompareDigitValues(text, from) >= 0 && CompareDigitValues(text, to) <= 0;
  }
  return CompareNoCase(text.c_str(), from.c_str()) >= 0 && CompareNoCase(text.c_str(), to.c_str()) <= 0;
}

void AppendFormsDocuments(bool purchases) {
  const FormsFilter& filter = CurrentFormsFilter();
  const std::int16_t side = purchases ? kPurchases : kSales;
  const std::int16_t layout = WantedLayout(filter, purchases);
  const std::int16_t last = MapFormStatusRange(purchases ? filter.purchasesStatusChoice : filter.salesStatusChoice);
  std::uint8_t prefix[4];
  std::memcpy(prefix, &side, 2);
  if (last == kEveryStatusOfSide) {
    AppendDocumentsUnder(prefix, kDocumentsBySide, 2, filter, purchases, layout);
    return;
  }
  const std::int16_t first = last == kOpenStatuses ? 2 : last;
  const std::int16_t through = last == kOpenStatuses ? 4 : last;
  for (std::int16_t status = first; status <= through; ++status) {
    std::memcpy(prefix + 2, &status, 2);
    AppendDocumentsUnder(prefix, kDocumentsBySideAndStatus, 4, filter, purchases, layout);
  }
}

void InstallFormsListCases() { SetRecordListCase(kFormsRecordsList, FormsBatchCase); }
