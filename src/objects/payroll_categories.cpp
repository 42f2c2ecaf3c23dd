// Readers of payroll categories (payroll_categories.h).
#include "objects/payroll_categories.h"

#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kDefaultWageNames = 552;
constexpr std::int16_t kCategoriesByCode = 2;  // type code, selectable word, name
constexpr std::int32_t kMarkerA = 2147483646;
constexpr std::int32_t kMarkerB = 2147483645;

// The category a pay line names, or 0 for none and the markers.
std::int32_t CategoryId(std::int32_t category) {
  if (category == kMarkerA || category == kMarkerB || category == INT32_MIN) return 0;
  return category < 0 ? -category : category;
}

}  // namespace

sys::CString PayrollCategory_GetName(std::int32_t category) {
  return RecordText(kRecordTypePayrollCategory, category, payroll_category::kName, payroll_category::kNameLength)
      .c_str();
}

std::int16_t PayrollCategory_GetTypeCode(std::int32_t category) {
  const std::int32_t id = CategoryId(category);
  if (id == 0) return 0;
  const std::uint8_t* r = UseRecord(kRecordTypePayrollCategory, id);
  if (r == nullptr) return 0;
  const auto code = GetField<std::int16_t>(r, payroll_category::kTypeCode);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return code;
}

std::uint32_t PayrollCategory_GetFlags(std::int32_t category) {
  const std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFlags + 4) : nullptr;
  if (r == nullptr) return 0;
  const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  return flags;
}

std::int32_t PayrollCategory_GetModeBits(std::int32_t category) {
  const std::int32_t id = CategoryId(category);
  if (id == 0) return -1;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFlags + 4);
  if (r == nullptr) return -1;
  const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  return static_cast<std::int32_t>((flags >> payroll_category::kModeShift) & payroll_category::kModeMask);
}

bool PayrollModeIsCounted(std::int32_t mode) { return mode == 1 || mode == 2 || mode == 3 || mode == 6; }

bool IsHoursPayrollCategory(std::int32_t category) {
  const std::int32_t id = CategoryId(category);
  if (id == 0) return false;
  const std::uint8_t* r = UseRecord(kRecordTypePayrollCategory, id);
  if (r == nullptr) return false;
  const auto code = GetField<std::int16_t>(r, payroll_category::kTypeCode);
  const auto flags = GetField<std::uint32_t>(r, payroll_category::kFlags);
  ReleaseRecord(kRecordTypePayrollCategory, id);
  if (code == payroll_category::kAccruals) return true;
  return code == payroll_category::kWages && (flags & payroll_category::kSalaryBit) == 0 &&
         (flags & payroll_category::kHourlyBit) != 0;
}

std::int32_t FindDefaultWageCategory(std::int32_t n) {
  const sys::CString wanted = GetIndString(kDefaultWageNames, static_cast<std::int16_t>(5 * n + 1));
  if (n < 0 || wanted.IsEmpty()) return 0;
  std::uint8_t prefix[4];
  PutField<std::int16_t>(prefix, 0, payroll_category::kWages);
  PutField<std::int16_t>(prefix, 2, 0);
  for (std::int32_t id = FindRecordId(kRecordTypePayrollCategory, kCategoriesByCode, prefix, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypePayrollCategory, kCategoriesByCode, prefix, 4, kRelationEqual)) {
    if (PayrollCategory_GetName(id) == wanted) return id;
  }
  return 0;
}
