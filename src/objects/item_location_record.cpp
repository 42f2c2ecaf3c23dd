// Item location record lookup; see item_location_record.h.
#include "objects/item_location_record.h"

#include "data/record_navigation.h"
#include "objects/record_fields.h"

std::int32_t FindItemLocationRecord(std::int32_t itemId, std::int32_t locationId) {
  std::uint8_t prefix[8];
  PutField<std::int32_t>(prefix, 0, itemId);
  PutField<std::int32_t>(prefix, 4, locationId);
  return FindRecordId(kRecordTypeItemLocation, item_location::kIndexItemLocation, prefix, 8, kRelationEqual);
}
