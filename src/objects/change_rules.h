// Transaction change rules and number checks: whether a recorded
// transaction may still be changed or only reversed, cheque numbering from
// the bank account's last number, and the duplicate checks of reference,
// document and card-reference numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

// 1 when the transaction may be changed: record type 7 with any of its
// journal line ids, or record type 15 with a document id.
std::int32_t IsTransactionChangeable(std::int16_t recordType, std::int32_t id);
bool IsDateChangeable(DayNumber date, bool yearEnd);
std::int32_t GetNextChequeNumber(std::int32_t accountId);
// The next cheque number as text, skipping used numbers when asked to.
void NextFreeNumberText(std::int32_t accountId, char* text, int size);
void Account_SetNextChequeNumber(std::int32_t accountId, const char* text);
bool IsReferenceNumberUsed(std::int32_t accountId, const char* text, std::int32_t excludedLine);
// The journal records of the account whose reference is the text.
std::vector<std::int32_t> JournalRecordsWithReference(std::int32_t accountId, const char* text);
std::int32_t WarnIfNumberUsed(std::int32_t accountId, const char* text, std::int32_t excludedLine);
// Asks whether to go on with a number the account has used already on
// another transaction (when used numbers are to be pointed out); false when
// the user cancels, true when it was not asked or the user goes on.
bool ConfirmNumberIfUsed(std::int32_t accountId, const char* text, std::int32_t excludedLine);
bool IsJournalTextRecorded(const char* text);
// The journal records of any account whose reference is the text.
std::vector<std::int32_t> JournalRecordsWithText(const char* text);
bool IsDuplicateCheckOn(std::int32_t side, bool cardReference);
std::int32_t CheckDocumentNumberUnique(std::int32_t side, const char* number, std::int32_t document,
                                       std::int32_t layout, std::int32_t status);
std::int32_t CheckCardReferenceUnique(std::int32_t side, const char* reference, std::int32_t document,
                                      std::int32_t card, std::int32_t layout, std::int32_t status);
// The sale or purchase a posted journal transaction belongs to: the first
// nonzero document id among its lines.
std::int32_t GetTransactionSourceDocument(std::int32_t lineId);
