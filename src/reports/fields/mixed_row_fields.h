// Fields of the report that mixes posted journal lines with sale and
// purchase lines: a positive row is a journal line id, a row of 0 or less
// minus the id of a sale or purchase line. Each field answers for both.
#pragma once

#include <cstdint>

// The account a sale or purchase line posts to: for the item layouts (1
// and 3) the item's account of the document's side, else the line's own.
std::int32_t GetMixedRowAccount(std::int16_t layout, bool purchase, std::int32_t itemId, std::int32_t accountId);

void MixedRowDateField(std::int32_t rowId, char* out);         // 27137
void MixedRowNumberField(std::int32_t rowId, char* out);       // 27138
void MixedRowJournalCodeField(std::int32_t rowId, char* out);  // 27136
void MixedRowMemoField(std::int32_t rowId, char* out);         // 27143
void MixedRowSourceCodeField(std::int32_t rowId, char* out);   // 27144
void MixedRowDocumentField(std::int32_t rowId, char* out);     // 27145
void MixedRowShortField(std::int32_t rowId, char* out);        // 27146
void MixedRowFlagField(std::int32_t rowId, char* out);         // 27147
void MixedRowUserField(std::int32_t rowId, char* out);         // 27148
void MixedRowSortKeyField(std::int32_t rowId, char* out);      // 27150
// The row's account: a sale or purchase line's posting account, for a
// journal line of a sale or purchase the linked receivables or payables
// account of its currency, else the line's own account.
void MixedRowAccountNumberField(std::int32_t rowId, char* out);  // 27139, 27149
void MixedRowAccountNameField(std::int32_t rowId, char* out);    // 27140
