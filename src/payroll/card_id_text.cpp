// A card's identification number; see card_id_text.h.
#include "payroll/card_id_text.h"

#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kIdText = 7;

}  // namespace

bool Card_StoreIdText(std::int32_t card, const std::string& text, std::int32_t changedField) {
  if (text == Card_GetText(card, kIdText) || !BeginUpdate()) return false;
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
  if (c != nullptr) {
    const std::int32_t old = GetField<std::int32_t>(c, card::kMainText);
    ReleaseRecord(kRecordTypeCard, card);
    const std::int32_t texts = SetType2Text(kIdText, kRecordTypeCard, card, old, text.c_str());
    if (texts != old && (c = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength)) != nullptr) {
      PutField<std::int32_t>(c, card::kMainText, texts);
      ReleaseRecord(kRecordTypeCard, card);
    }
    MarkRecordChanged(changedField, card);
  }
  EndUpdate();
  return c != nullptr;
}
