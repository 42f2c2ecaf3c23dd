// The year record of a card; see payroll_year_records.h.
#include "payroll/payroll_year_records.h"

#include "data/record_access.h"
#include "objects/record_fields.h"

namespace {

std::int32_t CardLink(std::int32_t cardId) {
  const std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize);
  if (card == nullptr) return -1;
  const auto link = GetField<std::int32_t>(card, card_year_record::kCardLink);
  ReleaseRecord(kRecordTypeCard, cardId);
  return link;
}

void StoreCardLink(std::int32_t cardId, std::int32_t link) {
  std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, cardId, card::kSize);
  if (card == nullptr) return;
  PutField<std::int32_t>(card, card_year_record::kCardLink, link);
  ReleaseRecord(kRecordTypeCard, cardId);
  MarkRecordChanged(card_year_record::kFieldCardLink, cardId);
}

// A link names another record of the same type (card histories too) only in
// a damaged file: such a record is left alone.
bool YearRecordNamesCard(std::int32_t id, std::int32_t cardId) {
  const std::uint8_t* record = UseRecordAtLeast(card_year_record::kRecordType, id, card_year_record::kSize);
  if (record == nullptr) return false;
  const bool names = RecordImageKind(record) == card_year_record::kKind &&
                     GetField<std::int32_t>(record, card_year_record::kCard) == cardId;
  ReleaseRecord(card_year_record::kRecordType, id);
  return names;
}

void DeleteYearRecordText(std::int32_t id) {
  const std::uint8_t* record = UseRecord(card_year_record::kRecordType, id);
  if (record == nullptr) return;
  const std::int32_t text = GetRecordSize(record) >= card_year_record::kText + 4
                                ? GetField<std::int32_t>(record, card_year_record::kText)
                                : 0;
  ReleaseRecord(card_year_record::kRecordType, id);
  if (text > 0) DeleteRecord(kRecordTypeText2, text);
}

}  // namespace

std::int32_t Employee_GetPayrollRecord(std::int32_t cardId) {
  const std::int32_t link = CardLink(cardId);
  if (link != 0) return link < 0 ? 0 : link;
  std::int32_t id = 0;
  NewRecord(card_year_record::kRecordType, card_year_record::kKind, &id);
  std::uint8_t* record = UseRecordAtLeast(card_year_record::kRecordType, id, card_year_record::kSize);
  if (record == nullptr) return 0;
  PutField<std::int32_t>(record, card_year_record::kCard, cardId);
  ReleaseRecord(card_year_record::kRecordType, id);
  MarkRecordChanged(card_year_record::kFieldWhole, id);
  StoreCardLink(cardId, id);
  return id;
}

void RemoveVendorYearRecord(std::int32_t cardId) {
  const std::int32_t link = CardLink(cardId);
  if (link <= 0) return;
  if (YearRecordNamesCard(link, cardId)) {
    DeleteYearRecordText(link);
    DeleteRecord(card_year_record::kRecordType, link);
  }
  StoreCardLink(cardId, 0);
}
