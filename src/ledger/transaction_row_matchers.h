// The tests that decide whether one journal line, allocation or document
// belongs in a list of transactions (memo text, amount range, card), and the
// sort order of the find-transactions result list.
//
// Every matcher reads the records it needs and releases them before it
// returns; none reports anything. A journal line that cannot be used passes
// the card test, fails a non-empty text test and counts as amount 0; an
// allocation that cannot be used passes both allocation tests; a document
// that cannot be used fails the document text test.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The report field of the rows' ID sort text: the ID padded on the left
// with '0' to 8 characters when it holds digits only.
constexpr std::int32_t kFieldFindIdSortText = 26087;
constexpr std::int16_t kRecordTypeRecurring = 21;

bool MatchJournalText(std::int32_t line, const char* text);
bool MatchDocumentText(std::int16_t recordType, std::int32_t recordId, const char* text);
// Bounds are inclusive; 0 means no bound; the line's side plays no part.
bool MatchAmountRange(std::int32_t line, double amountFrom, double amountTo);
bool MatchJournalCard(std::int32_t line, std::int32_t card);
bool MatchAllocationText(std::int32_t allocation, const char* text);
bool MatchAllocationAmount(std::int32_t allocation, double amountFrom, double amountTo);

// The ID sort text of an ID text.
sys::CString FindIdSortText(const char* id);
// Sets the result list's sort keys from the criteria's sort order and search
// type; any sort order but 0 and 1 leaves the keys as they are.
void SetFindResultsSortOrder();
// The rows' reference as the sort text of field 26087: empty for ids of 0
// or below.
void FindResults_ReferenceText(std::int32_t recordId, char* out);
