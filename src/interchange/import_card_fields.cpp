// The card fields of the importers (import_card_fields.h).
#include "interchange/import_card_fields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "interchange/import_field_rules.h"
#include "objects/record_fields.h"

// Turns the card references of an import into record ids and types. A record id is checked
// character by character before it is converted. A card ID goes through the card ID index, and
// each match has its type read from its record until one fits.
bool TakeImportRecordId(sys::CString text, std::int32_t* id) {
  AllowDigitImportChars(10, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk) return false;
  const long long value = std::atoll(text.c_str());
  // Ten digits can exceed 32 bits: 4000000000 is read whole as 64 bits and refused here, before
  // the cast could change it.
  if (value <= 0 || value > 0x7FFFFFFF) return false;
  *id = static_cast<std::int32_t>(value);
  return true;
}

std::int16_t ImportCardType(std::int32_t card) {
  const std::uint8_t* c = card > 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) return 0;
  const std::int16_t type = GetField<std::int16_t>(c, card::kType);
  ReleaseRecord(kRecordTypeCard, card);
  return type;
}

std::int32_t ImportCardOfId(const std::string& cardId, std::int16_t type) {
  if (cardId.empty()) return 0;
  std::uint8_t key[2 * card::kCardIdLength] = {};
  const std::size_t n = std::min(cardId.size(), static_cast<std::size_t>(card::kCardIdLength - 1));
  std::memcpy(key, cardId.data(), n);
  // The same text fills both halves of the key, each ending in at least one zero byte.
  std::memcpy(key + card::kCardIdLength, cardId.data(), n);
  for (std::int32_t id = FindRecordId(kRecordTypeCard, card::kIndexCardId, key, sizeof key, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, card::kIndexCardId, key, sizeof key, kRelationEqual)) {
    if (type == 0 || ImportCardType(id) == type) return id;
  }
  return 0;
}
