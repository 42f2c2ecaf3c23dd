// Fields of the report that mixes posted journal lines with sale and
// purchase lines: a positive row is a journal line id, a row of 0 or less
// minus the id of a sale or purchase line. Each field answers for both.
#pragma once

#include <cstdint>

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
