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
// The tax code a row should carry and where it comes from: a sale or
// purchase line of a foreign or own-code card takes the card's code, else
// its item's (item layouts) or its account's; a journal line of a sale or
// purchase the card's second code, any other its account's.
void MixedRowTaxCodeField(std::int32_t rowId, char* out);          // 27134
void MixedRowTaxCodeSourceField(std::int32_t rowId, char* out);    // 27188
// The code the row carries: a sale or purchase line's own, a journal
// line's document's (its own without a document).
void MixedRowOwnTaxCodeField(std::int32_t rowId, char* out);       // 27135
// A sale or purchase line: the code of its posting account; a journal line
// as 27134.
void MixedRowAccountTaxCodeField(std::int32_t rowId, char* out);   // 27187
// The row's amount without its sign in the report's currency, and whether
// it is 0 or more (for a journal line without a document: its credit mark).
void MixedRowAmountField(std::int32_t rowId, char* out);           // 27141
void MixedRowAmountSignField(std::int32_t rowId, char* out);       // 27142
// The report's tax code choice in its caption.
void MixedRowKindCaptionField(std::int32_t rowId, char* out);      // 27209
