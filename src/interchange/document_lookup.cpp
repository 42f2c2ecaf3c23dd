// Stored sales and purchases by number or reference (see document_lookup.h).
#include "interchange/document_lookup.h"

#include <algorithm>
#include <cstring>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

// Both lookups build an exact-match key for their index and walk its matches into a list of
// document ids. The card check then opens those documents one by one to compare their card.
constexpr std::int16_t kNumberIndex = 2;
constexpr std::int16_t kReferenceIndex = 10;

// A key of a side code and a text held twice in a field of the width, as
// the document indexes keep their texts.
std::vector<std::int32_t> DocumentsWithText(std::int16_t index, std::int32_t side, const std::string& text,
                                            std::size_t width) {
  // The zero fill pads short texts. The width must be that of the indexed field, as it fixes both
  // the key length and where the second copy starts.
  std::vector<std::uint8_t> key(2 + 2 * width, 0);
  PutField<std::int16_t>(key.data(), 0, static_cast<std::int16_t>(kKindSale + side));
  // A text longer than the field is cut, so it finds documents that agree in the first width
  // bytes.
  const std::size_t n = std::min(text.size(), width);
  std::memcpy(key.data() + 2, text.data(), n);
  std::memcpy(key.data() + 2 + width, text.data(), n);
  const auto length = static_cast<std::int32_t>(key.size());
  std::vector<std::int32_t> found;
  for (std::int32_t id = FindRecordId(kRecordTypeDocument, index, key.data(), length, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeDocument, index, key.data(), length, kRelationEqual)) {
    // Stops the walk if it returns to a document already listed, which would otherwise repeat
    // without end.
    if (std::find(found.begin(), found.end(), id) != found.end()) break;
    found.push_back(id);
  }
  return found;
}

}  // namespace

std::vector<std::int32_t> DocumentsWithNumber(std::int32_t side, const std::string& number) {
  return DocumentsWithText(kNumberIndex, side, number, sale::kNumberLength);
}

std::vector<std::int32_t> DocumentsWithReference(std::int32_t side, const std::string& reference) {
  return DocumentsWithText(kReferenceIndex, side, reference, sale::kCustomerReferenceLength);
}

bool IsReferenceUsedForCard(std::int32_t side, std::int32_t card, const std::string& reference) {
  // An empty reference would search with a key of zeros after the side code, so it never counts as
  // used.
  if (reference.empty() || card == 0) return false;
  for (const std::int32_t id : DocumentsWithReference(side, reference)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    if (r == nullptr) continue;
    // The card is compared before the release, and the release comes before either way out of the
    // loop body, so no record stays in use.
    const bool same = GetField<std::int32_t>(r, sale::kCard) == card;
    ReleaseRecord(kRecordTypeDocument, id);
    if (same) return true;
  }
  return false;
}
