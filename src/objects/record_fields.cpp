// Field offsets that need a rule rather than a constant, and the record use
// that grows a short record to its layout's length.
#include "objects/record_fields.h"

#include <algorithm>

#include "data/record_access.h"

namespace account {

int AmountOffset(std::int32_t fieldId) {
  if (fieldId == kFieldOpeningBalance) return 472;
  if (fieldId >= kFieldSecondBudget && fieldId <= kFieldLastSecondBudget) return 8 * (fieldId - 2173);
  return 8 * (fieldId - 2101);
}

}  // namespace account

std::uint8_t* UseRecordAtLeast(std::int16_t recordType, std::int32_t id, std::int32_t size) {
  std::uint8_t* record = UseRecord(recordType, id);
  if (record != nullptr && GetRecordSize(record) < size) ResizeRecordBody(recordType, id, &record, size);
  return record;
}

std::string RecordText(std::int16_t recordType, std::int32_t id, int offset, int limit) {
  if (id <= 0) return {};
  const std::uint8_t* record = UseRecord(recordType, id);
  if (record == nullptr) return {};
  std::string text;
  const std::int32_t size = GetRecordSize(record);
  if (size > offset) {
    const char* p = reinterpret_cast<const char*>(record + offset);
    text.assign(p, strnlen(p, static_cast<size_t>(std::min(limit, size - offset))));
  }
  ReleaseRecord(recordType, id);
  return text;
}
