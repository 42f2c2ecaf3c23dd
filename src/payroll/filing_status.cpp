// Filing statuses of the payroll taxes; see filing_status.h.
#include "payroll/filing_status.h"

#include "core/string_lists.h"
#include "data/record_access.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"

namespace {

constexpr std::uint32_t kStatusListShift = 2;
constexpr std::uint32_t kStatusListMask = 15;
constexpr std::int32_t kLastList = 4;

std::int16_t AdjustedIndex(std::int32_t list, std::int16_t stored) {
  if (stored < 2) return stored;
  if (list == 1) return 1;
  if ((list == 2 || list == 3) && stored == 3) return 2;
  return stored;
}

}  // namespace

std::int32_t PayrollTax_GetStatusList(std::int32_t tax) {
  const std::uint8_t* r = tax > 0 ? UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kFlags + 4) : nullptr;
  if (r == nullptr) return 0;
  const auto flags = GetField<std::uint32_t>(r, payroll_tax::kFlags);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  return static_cast<std::int32_t>(flags >> kStatusListShift & kStatusListMask);
}

char FilingStatusLetter(std::int32_t list, std::int16_t stored) {
  if (list <= 0 || list > kLastList) return ' ';
  const std::int16_t index = AdjustedIndex(list, stored);
  if (index < 0) return '\0';
  const sys::CString item = GetIndString(static_cast<std::int16_t>(kFilingStatusListBase + list), index + 1);
  if (item.IsEmpty()) return '\0';
  return item[0] == 'O' ? 'X' : item[0];
}
