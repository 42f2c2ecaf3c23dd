// The small derived texts that windows, reports and forms share: names and
// kinds of list entries, location codes and names, descriptions and payment
// details of recorded transactions, the wording of payment terms, a few card
// fields, and the records of type 46 an owner takes with it when deleted.
// A missing record gives an empty text, 0 or 0xFFFF; nothing is reported.
//
// List entry (type 20): 32 entry kind, 34 name. Location (type 41): 16 code,
// 27 name. Payment terms (type 29): 24 discount rate, 32 terms kind, 34
// discount days or day of month, 36 balance days or day of month (days of
// the month counted from 0). Card (type 11): 160 text record, 164 payment
// terms, 176 flag word (bits 8 and 9 a two-way choice), 316 a 16-bit value.
// Record type 46 belongs to a record of another type: 16 owner id, 24 owner
// record type; index 3 orders by them.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int16_t kRecordTypeLocation = 41;
constexpr std::int16_t kRecordTypePaymentTerms = 29;
constexpr std::int16_t kRecordTypeOwned = 46;
constexpr std::int16_t kPrefDescriptionFromSecondText = 746;

namespace list_entry {
constexpr int kEntryKind = 32;
constexpr int kName = 34;
constexpr int kNameLength = 256;
}  // namespace list_entry

namespace location {
constexpr int kCode = 16;
constexpr int kCodeLength = 11;
constexpr int kName = 27;
constexpr int kNameLength = 32;
}  // namespace location

namespace payment_terms {
constexpr int kDiscountRate = 24;
constexpr int kKind = 32;
constexpr int kDiscountDays = 34;
constexpr int kBalanceDays = 36;
constexpr int kSize = 40;
}  // namespace payment_terms

namespace card_terms {
constexpr int kTextRecord = 160;
constexpr int kPaymentTerms = 164;
constexpr int kFlagWord = 176;
constexpr int kValue316 = 316;
constexpr std::uint32_t kChoice1 = 1u << 8;
constexpr std::uint32_t kChoice2 = 1u << 9;
constexpr std::int32_t kFieldChoice = 6122;
constexpr std::int32_t kFieldValue316 = 6182;
}  // namespace card_terms

sys::CString ListEntry_GetName(std::int32_t entry);
// 0xFFFF for an id of 0 or less or a missing entry.
std::int32_t ListEntry_GetEntryKind(std::int32_t entry);
sys::CString ListEntry_GetEntryKindName(std::int32_t entry);
sys::CString Location_GetCode(std::int32_t location);
sys::CString Location_GetName(std::int32_t location);
bool HasSeveralLocations();
sys::CString GetListText565(std::int16_t n);
// The list entry's name, or the text of an unnamed entry.
sys::CString ListEntry_GetReportName(std::int32_t entry);

// The description: text 2 of the first text record when preference 746 is
// on, else text 1, falling back to the other; cut before a CR LF.
sys::CString JournalRecord_GetDescription(std::int32_t line);
// Store text n of the second (first) text record when it differs, marking
// the record's text id when it changes and notifying fieldId; 1 when stored.
std::int32_t JournalLine_SetText(std::int32_t line, std::int16_t n, std::int32_t fieldId, const char* text);
std::int32_t JournalLine_SetFirstText(std::int32_t line, std::int16_t n, std::int32_t fieldId, const char* text);
// The description of the journal record, or of the first line of its
// transaction that has one; the record's card goes to card.
sys::CString GetJournalRecordText(std::int32_t line, std::int32_t* card);
// The text of the record the journal record links to, else its own unless
// its line status is 3.
sys::CString JournalRecord_GetLinkedText(std::int32_t line);
// The 16-bit value at 108 of the first line of the line's transaction.
std::int16_t GetTransactionFirstLineValue108(std::int32_t line);
std::int16_t JournalRecord_GetPaymentKind(std::int32_t line);
std::int32_t JournalRecord_GetGroupingValue(std::int32_t line);
double JournalRecord_GetAmount(std::int32_t line);

// The document's one payment journal line (line kind 4); 0 for none or
// several.
std::int32_t FindDocumentPaymentRecord(std::int32_t document);
sys::CString Document_GetPaymentMethodName(std::int32_t document);
sys::CString Document_GetPaymentDetails(std::int32_t document);
// Texts 4 and 7 of a card payment; empty for other payment methods.
sys::CString Document_GetCardPaymentText(std::int32_t document, std::int16_t n);
sys::CString Document_GetPaymentNote(std::int32_t document);
sys::CString JournalRecord_GetPaymentDetails(std::int32_t line);

sys::CString FormatPaymentTerms(std::int16_t kind, std::int16_t discountDays, double discountRate,
                                std::int16_t balanceDays);
sys::CString PaymentTerms_GetText(std::int32_t terms);
// The terms of a customer or supplier card; empty for other cards.
sys::CString Card_GetPaymentTermsText(std::int32_t card);

std::int32_t Card_GetTwoWayChoice(std::int32_t card);
void Card_SetTwoWayChoice(std::int32_t card, std::int32_t choice);
void Card_SetValue316(std::int32_t card, std::int16_t value);
sys::CString Card_GetText2(std::int32_t card);
sys::CString Card_GetKindName(std::int32_t card);

// Deletes the records of type 46 owned by a record of type 8, 14, 15 or 21.
// Inside an update.
void DeleteOwnedRecords(std::int16_t ownerType, std::int32_t ownerId);
