// The texts and marks of a card's 1099 record; see card_1099_marks.h.
#include "payroll/card_1099_marks.h"

#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "payroll/payroll_year_records.h"

namespace {

constexpr int kFlags = 268;
constexpr int kRecordEnd = kFlags + 4;
constexpr std::int32_t kFieldFirstText = 6435;  // slot 14; slot 15 is 6436
constexpr std::int32_t kFieldFlags = 6437;
constexpr std::int32_t kFirstTextSlot = 14, kLastTextSlot = 15;
constexpr std::int32_t kTextOfSlotShift = 12;  // slot 14 is string 2

bool IsTextSlot(std::int32_t slot) { return slot >= kFirstTextSlot && slot <= kLastTextSlot; }

template <typename T>
T YearField(std::int32_t record, int at) {
  const std::uint8_t* r = record != 0 ? UseRecordAtLeast(card_year_record::kRecordType, record, kRecordEnd) : nullptr;
  if (r == nullptr) return T{};
  const T value = GetField<T>(r, at);
  ReleaseRecord(card_year_record::kRecordType, record);
  return value;
}

}  // namespace

std::int32_t Card_1099RecordId(std::int32_t card) {
  const std::uint8_t* c = card > 0 ? UseRecordAtLeast(kRecordTypeCard, card, card_year_record::kCardLink + 4) : nullptr;
  if (c == nullptr) return 0;
  const std::int32_t id = GetField<std::int32_t>(c, card_year_record::kCardLink);
  ReleaseRecord(kRecordTypeCard, card);
  return id > 0 ? id : 0;
}

std::string Card_1099SlotText(std::int32_t card, std::int32_t slot) {
  const std::int32_t record = IsTextSlot(slot) ? Card_1099RecordId(card) : 0;
  const std::int32_t texts = YearField<std::int32_t>(record, card_year_record::kText);
  if (texts <= 0) return "";
  return GetType2Text(static_cast<std::int16_t>(slot - kTextOfSlotShift), texts).c_str();
}

bool Card_Store1099SlotText(std::int32_t card, std::int32_t slot, const std::string& text) {
  const std::int32_t record = IsTextSlot(slot) ? Card_1099RecordId(card) : 0;
  if (record == 0 || text == Card_1099SlotText(card, slot)) return false;
  const std::int32_t old = YearField<std::int32_t>(record, card_year_record::kText);
  const std::int32_t texts = SetType2Text(static_cast<std::int16_t>(slot - kTextOfSlotShift),
                                          card_year_record::kRecordType, record, old > 0 ? old : 0, text.c_str());
  if (std::uint8_t* r = UseRecordAtLeast(card_year_record::kRecordType, record, kRecordEnd)) {
    PutField<std::int32_t>(r, card_year_record::kText, texts);
    ReleaseRecord(card_year_record::kRecordType, record);
  }
  MarkRecordChanged(kFieldFirstText + slot - kFirstTextSlot, record);
  return true;
}

bool Card_1099Mark(std::int32_t card, std::int32_t mark) {
  if (mark < 1 || mark > kCard1099Marks) return false;
  return (YearField<std::uint32_t>(Card_1099RecordId(card), kFlags) & (1u << (mark - 1))) != 0;
}

void Card_Toggle1099Mark(std::int32_t card, std::int32_t mark) {
  const std::int32_t record = mark >= 1 && mark <= kCard1099Marks ? Card_1099RecordId(card) : 0;
  std::uint8_t* r = record != 0 ? UseRecordAtLeast(card_year_record::kRecordType, record, kRecordEnd) : nullptr;
  if (r == nullptr) return;
  PutField<std::uint32_t>(r, kFlags, GetField<std::uint32_t>(r, kFlags) ^ (1u << (mark - 1)));
  ReleaseRecord(card_year_record::kRecordType, record);
  MarkRecordChanged(kFieldFlags, record);
}
