// Reading and storing the identifiers' descriptions.
#include "cards/identifier_descriptions.h"

#include "cards/card_notifications.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "sys/cstring.h"

namespace {

// Reads and stores the company's identifier descriptions as numbered strings of one text record,
// whose id sits in the company information record. Reading needs no update, while storing opens
// its own and tells the card identifiers windows once that update has ended.
constexpr int kDescriptionsOffset = 268;
constexpr std::int32_t kDescriptionsField = 615;
constexpr std::int16_t kRecordTypeCompanyInfo = 1;
constexpr std::int16_t kCardIdentifiersWindowKind = 178;

std::int32_t DescriptionsRecord() { return GetCompanyInfoRecord() != 0 ? GetCompanyLong(kDescriptionsOffset) : 0; }

}  // namespace

std::string GetIdentifierDescription(std::int32_t n) {
  if (n < 1 || n > kIdentifierCount) return {};
  return GetType2Text(static_cast<std::int16_t>(n), DescriptionsRecord()).c_str();
}

bool SetIdentifierDescription(std::int32_t n, const char* text) {
  if (n < 1 || n > kIdentifierCount || GetCompanyInfoRecord() == 0) return false;
  sys::CString trimmed(text);
  trimmed.Trim();
  // Trimming comes before the cut, so the blanks it removes do not use up the 31 characters.
  const std::string cut = std::string(trimmed.c_str()).substr(0, kIdentifierDescriptionLength);
  if (BeginUpdate() == 0) return false;
  const std::int32_t old = DescriptionsRecord();
  const std::int32_t id = SetType2Text(static_cast<std::int16_t>(n), kRecordTypeCompanyInfo, GetCompanyInfoRecord(),
                                       old, cut.c_str());
  // The company record is written only when the text record's id differs from the one it holds.
  if (id != old) SetCompanyLong(kDescriptionsOffset, kDescriptionsField, id);
  EndUpdate();
  CheckCardWindows(kCardIdentifiersWindowKind, 0, 0);
  return true;
}
