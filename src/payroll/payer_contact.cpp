// The payer's contact texts; see payer_contact.h.
#include "payroll/payer_contact.h"

#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"

namespace {

constexpr std::int16_t kFirstString = 8;
constexpr std::int32_t kFirstMarkedField = 921;
constexpr std::int32_t kLengths[kPayerContactTexts] = {25, 3, 16, 3, 16, 255};

bool IsContactText(std::int32_t n) { return n >= 1 && n <= kPayerContactTexts; }
std::int16_t StringOf(std::int32_t n) { return static_cast<std::int16_t>(kFirstString + n - 1); }

}  // namespace

std::int32_t PayerContactTextLength(std::int32_t n) { return IsContactText(n) ? kLengths[n - 1] : 0; }

std::string PayerContactText(std::int32_t n) {
  const std::int32_t chain = GetCompanyLong(kCompanySecondTextChainOffset);
  if (!IsContactText(n) || chain == 0) return std::string();
  return GetType2Text(StringOf(n), chain).c_str();
}

bool StorePayerContactText(std::int32_t n, const std::string& text) {
  if (!IsContactText(n) || text == PayerContactText(n) || !BeginUpdate()) return false;
  const std::int32_t field = kFirstMarkedField + n - 1;
  const std::int32_t chain = GetCompanyLong(kCompanySecondTextChainOffset);
  const std::int32_t stored = SetType2Text(StringOf(n), kRecordTypeSystem, GetCompanyInfoRecord(), chain, text.c_str());
  if (stored != chain) SetCompanyLong(kCompanySecondTextChainOffset, field, stored);
  NotifyFieldChanged(field, GetCompanyInfoRecord());
  EndUpdate();
  return true;
}
