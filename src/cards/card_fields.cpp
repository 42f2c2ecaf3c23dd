// The card setters and getters over the stored card layout.
#include "cards/card_fields.h"

#include <cstring>

#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/keys.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "objects/text_scrambler.h"

namespace {

// Reads and writes single fields of stored cards by byte offset. The general getters go through
// ReadCardField, which uses the record, copies the value out and releases it; the value setters go
// through SetCardValue, which writes and marks only a real change. Texts lie in separate records
// whose ids the card holds, so their setters go through SetItemOfText, which may also have to
// store a new id in the card. Functions that take a card id use and release the card themselves,
// while those that take a pointer rely on a card the caller holds in use.
constexpr std::int32_t kListRefresh261 = 261;

// A field of a used card that may be shorter than the full layout: 0 past
// its end.
template <typename T>
T ReadField(const std::uint8_t* card, int offset) {
  // The whole field must fit: a 4-byte field at offset 396 needs a record of at least 400 bytes,
  // and one of 398 bytes gives 0.
  if (card == nullptr || GetRecordSize(card) < offset + static_cast<int>(sizeof(T))) return T{};
  return GetField<T>(card, offset);
}

template <typename T>
T ReadCardField(std::int32_t cardId, int offset) {
  // Uses the record at whatever length it has, so reading does not grow an older card; ReadField
  // covers the missing end.
  const std::uint8_t* card = cardId > 0 ? UseRecord(kRecordTypeCard, cardId) : nullptr;
  if (card == nullptr) return T{};
  // Copied before the release, because the pointer may only be relied on while the record is in
  // use.
  T value = ReadField<T>(card, offset);
  ReleaseRecord(kRecordTypeCard, cardId);
  return value;
}

// Stores the value and marks n when it differs from the stored one.
template <typename T>
void SetCardValue(std::int32_t cardId, int offset, std::int32_t n, T value) {
  // UseCard gives the full layout, so the field can be read and written below without the length
  // check of ReadField.
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  // Storing an equal value marks nothing, so callers need not compare first. T follows from the
  // argument and sets how many bytes are written, so it must match the stored field.
  if (GetField<T>(card, offset) != value) {
    PutField<T>(card, offset, value);
    MarkRecordChanged(card::FieldId(n), cardId);
  }
  ReleaseCard(cardId);
}

// Writes item of the text record whose id the card holds at offset; the
// id field is marked n when the text record was made or moved.
bool SetItemOfText(std::uint8_t* card, int offset, std::int32_t n, std::int16_t item, std::int32_t fieldId,
                   const char* text) {
  // Two field numbers are in play: n is the card's id field and still goes through card::FieldId,
  // while fieldId stands for the text itself and is passed on as given.
  const std::int32_t cardId = RecordImageId(card);
  const std::int32_t textId = GetField<std::int32_t>(card, offset);
  // An unchanged text ends here, before a text record could be made or a notification sent.
  if (!TextDiffers(GetType2Text(item, textId), text)) return false;
  const std::int32_t newId = SetType2Text(item, kRecordTypeCard, cardId, textId, text);
  // Without this the card would keep pointing at the old record, or at none, after the text was
  // stored under a new id.
  if (newId != textId) {
    PutField<std::int32_t>(card, offset, newId);
    MarkRecordChanged(card::FieldId(n), cardId);
  }
  NotifyFieldChanged(fieldId, cardId);
  return true;
}

void StoreText(std::uint8_t* card, int offset, int length, const char* text) {
  PutFieldText(card, offset, text, length);
}

}  // namespace

// A non-null result has all kRecordLength bytes, which the setters depend on, and needs one
// ReleaseCard.
std::uint8_t* UseCard(std::int32_t cardId) {
  if (cardId <= 0) return nullptr;
  return UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength);
}

void ReleaseCard(std::int32_t cardId) { ReleaseRecord(kRecordTypeCard, cardId); }

// Gives 0 for a null or too short record, which the deletion code takes as no card.
std::int16_t CardRecord_GetType(const std::uint8_t* card) { return ReadField<std::int16_t>(card, card::kType); }

std::int16_t Card_GetType(std::int32_t cardId) { return ReadCardField<std::int16_t>(cardId, card::kType); }

// Company name and last name start at the same offset and differ only in length, so storing one
// overwrites the other. These three write the bytes without marking or announcing a change, unlike
// the SetCardValue setters.
void CardRecord_StoreCompanyName(std::uint8_t* card, const char* text) {
  StoreText(card, card::kName, card::kCompanyNameLength, text);
}

void CardRecord_StoreLastName(std::uint8_t* card, const char* text) {
  StoreText(card, card::kName, card::kLastNameLength, text);
}

void CardRecord_StoreFirstName(std::uint8_t* card, const char* text) {
  StoreText(card, card::kFirstName, card::kFirstNameLength, text);
}

void Card_SetTaxCode(std::int32_t card, std::int32_t code) { SetCardValue(card, card::kTaxCode, 14, code); }
void Card_SetFreightTaxCode(std::int32_t card, std::int32_t code) {
  SetCardValue(card, card::kFreightTaxCode, 15, code);
}
void Card_SetAccount(std::int32_t card, std::int32_t account) { SetCardValue(card, card::kAccount, 17, account); }
void Card_SetLinkedCard(std::int32_t card, std::int32_t linked) {
  SetCardValue(card, card::kLinkedCard, 18, linked);
}

void Card_SetCustomListEntry(std::int32_t card, std::int32_t entry, std::int32_t listNumber) {
  // The remainder picks one of three neighbouring fields: list number 7 gives k = 1, so the entry
  // goes to kCustomListBase + 4 and is marked as 20. The number must not be negative, as the
  // remainder would then be negative too.
  const std::int32_t k = listNumber % 3;
  SetCardValue(card, card::kCustomListBase + 4 * k, 19 + k, entry);
}

void Card_SetListEntry204(std::int32_t card, std::int32_t entry) { SetCardValue(card, card::kListEntry204, 22, entry); }
void Card_SetListEntry208(std::int32_t card, std::int32_t entry) { SetCardValue(card, card::kListEntry208, 23, entry); }
// The double argument makes SetCardValue compare and store eight bytes here, against four for the
// list entries.
void Card_SetRate216(std::int32_t card, double rate) { SetCardValue(card, card::kRate216, 25, rate); }
void Card_SetRate224(std::int32_t card, double rate) { SetCardValue(card, card::kRate224, 26, rate); }
void Card_SetPaymentMethod(std::int32_t card, std::int32_t method) {
  SetCardValue(card, card::kPaymentMethod, 27, method);
}

void Card_SetListEntry232(std::int32_t card, std::int32_t entry) {
  // Writes the same field as Card_SetPaymentMethod but marks it as 362 instead of 27. The list
  // refresh goes out even when the entry was unchanged.
  SetCardValue(card, card::kPaymentMethod, 362, entry);
  NotifyListUpdate(kListRefresh261, nullptr, false);
}

void Card_SetCreditLimit(std::int32_t card, double limit) { SetCardValue(card, card::kCreditLimit, 33, limit); }
void Card_SetPercent272(std::int32_t card, double percent) { SetCardValue(card, card::kPercent272, 34, percent); }
void Card_SetLink396(std::int32_t card, std::int32_t link) { SetCardValue(card, card::kLink396, 403, link); }

void Card_SetPaymentSplit(std::int32_t card, std::int32_t i, double value) {
  // Only splits 0 and 1 can be set, though the getter also reads 2. Split 1 lies 8 bytes after the
  // first and is marked as 378.
  if (i < 0 || i > 1 || Card_GetPaymentSplit(card, i) == value) return;
  SetCardValue(card, card::kPaymentSplit + 8 * i, 377 + i, value);
}

// The card must be in use at full length, because SetItemOfText reads the text id without a length
// check.
bool Card_SetTextItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text) {
  return SetItemOfText(card, card::kMainText, 12, item, fieldId, text);
}

bool Card_SetSecondTextItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text) {
  return SetItemOfText(card, card::kSecondText, 374, item, fieldId, text);
}

bool Card_SetFourthTextItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text) {
  return SetItemOfText(card, card::kFourthText, 419, item, fieldId, text);
}

void Card_SetBankDetailItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text) {
  SetItemOfText(card, card::kBankDetails, 156, item, fieldId, text);
}

bool Card_SetTextItemById(std::int32_t cardId, std::int16_t item, std::int32_t fieldId, const char* text) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return false;
  const bool changed = Card_SetTextItem(card, item, fieldId, text);
  ReleaseCard(cardId);
  return changed;
}

bool Card_SetScrambledTextItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text) {
  // Scrambling comes first, so the comparison with the stored text is between two scrambled forms.
  // The temporary string lives until the call has returned, which keeps its pointer valid.
  return Card_SetTextItem(card, item, fieldId, ScrambleCString(text).c_str());
}

void Card_SetFormName(std::int32_t card, const char* text) { Card_SetTextItemById(card, 2, card::FieldId(242), text); }

sys::CString Card_GetTextItem(std::int32_t card, std::int16_t item) {
  return GetType2Text(item, Card_GetLong(card, card::kMainText));
}

void Employee_ResetTermination(std::uint8_t* card) {
  const std::int32_t cardId = RecordImageId(card);
  // The reset value of the reason is 3, not 0.
  PutField<std::int16_t>(card, card::kTerminationReason, 3);
  NotifyFieldChanged(card::FieldId(417), cardId);
  Card_SetFourthTextItem(card, 1, card::FieldId(418), "");
  Card_SetFourthTextItem(card, 2, card::FieldId(420), "");
}

// Vendors keep a 16-bit flag at the offset where employees keep the 32-bit termination date, so
// the type is tested before the field is read; other types give 0.
std::int16_t Card_GetVendorFlag332(std::int32_t cardId) {
  const std::uint8_t* card = cardId > 0 ? UseRecord(kRecordTypeCard, cardId) : nullptr;
  if (card == nullptr) return 0;
  const std::int16_t flag =
      CardRecord_GetType(card) == card::kVendor ? ReadField<std::int16_t>(card, card::kTermination) : 0;
  ReleaseRecord(kRecordTypeCard, cardId);
  return flag;
}

std::int32_t Employee_GetTerminationDate(std::int32_t cardId) {
  const std::uint8_t* card = cardId > 0 ? UseRecord(kRecordTypeCard, cardId) : nullptr;
  if (card == nullptr) return 0;
  const std::int32_t date =
      CardRecord_GetType(card) == card::kEmployee ? ReadField<std::int32_t>(card, card::kTermination) : 0;
  ReleaseRecord(kRecordTypeCard, cardId);
  return date;
}

std::int16_t Employee_GetPayFrequency(std::int32_t cardId) {
  const std::uint8_t* card = cardId > 0 ? UseRecord(kRecordTypeCard, cardId) : nullptr;
  // The fallback is 1 rather than the usual 0, both for a card that cannot be used and for one
  // that is not an employee.
  if (card == nullptr) return 1;
  const std::int16_t frequency =
      CardRecord_GetType(card) == card::kEmployee ? ReadField<std::int16_t>(card, card::kLayout) : 1;
  ReleaseRecord(kRecordTypeCard, cardId);
  return frequency;
}

std::int16_t Employee_GetFilingStatus(std::int32_t card) { return Card_GetShort(card, card::kFilingStatus); }
std::int16_t Card_GetBankAccountCount(std::int32_t card) { return Card_GetShort(card, card::kBankAccountCount); }

std::int32_t Card_GetFlagBit(std::int32_t card, std::int32_t mode) {
  if (mode < 0 || mode > 2) return 0;
  // Modes 0 to 2 read bits 16 to 18: flags of 0x00040000 give 1 for mode 2 and 0 for the others.
  // The unsigned cast keeps the sign bit from being shifted in.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(Card_GetLong(card, card::kFlags)) >> (16 + mode)) & 1u);
}

std::int32_t Card_GetFlagBit1(std::int32_t card) {
  return (static_cast<std::uint32_t>(Card_GetLong(card, card::kFlags)) & card::kFlagHourly) != 0 ? 1 : 0;
}

std::int32_t Card_GetPaymentKind(std::int32_t card) {
  // Two bits are kept after the shift, so the result is 0 to 3.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(Card_GetLong(card, card::kFlags)) >>
                                    card::kPaymentKindShift) & 3u);
}

sys::CString Card_GetPaymentKindText(std::int32_t card) {
  // String list items count from 1, so kinds 0 to 3 take items 1 to 4.
  return GetIndString(kPaymentKindTexts, Card_GetPaymentKind(card) + 1);
}

double Card_GetPaymentSplit(std::int32_t card, std::int32_t i) {
  // Three splits of 8 bytes each; index 2 reads at kPaymentSplit + 16, and an index outside 0 to 2
  // gives 0.
  return i < 0 || i > 2 ? 0.0 : Card_GetDouble(card, card::kPaymentSplit + 8 * i);
}

std::int16_t Card_GetPaymentSplitKind(std::int32_t card, std::int32_t i) {
  return i < 0 || i > 2 ? 0 : Card_GetShort(card, card::kPaymentSplitKind + 2 * i);
}

// A result of 0 may be a stored zero or a card that could not be read. The caller must pick the
// getter that matches the width of the field.
std::int32_t Card_GetLong(std::int32_t card, int offset) { return ReadCardField<std::int32_t>(card, offset); }
double Card_GetDouble(std::int32_t card, int offset) { return ReadCardField<double>(card, offset); }
std::int16_t Card_GetShort(std::int32_t card, int offset) { return ReadCardField<std::int16_t>(card, offset); }

std::vector<std::int32_t> CardsWithIdKey(std::int16_t index, std::int32_t id) {
  const auto* key = reinterpret_cast<const std::uint8_t*>(&id);
  std::vector<std::int32_t> cards;
  // The list is complete before it is returned, so callers may change the cards, even their keys,
  // while going through it. The empty test must come first, since back() on an empty vector is
  // undefined; after that a repeated id ends the walk.
  for (std::int32_t found = FindRecordId(kRecordTypeCard, index, key, 4, kRelationEqual);
       found != 0 && (cards.empty() || found != cards.back());
       found = NextMatchingRecordId(kRecordTypeCard, index, key, 4, kRelationEqual)) {
    cards.push_back(found);
  }
  return cards;
}
