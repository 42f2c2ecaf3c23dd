// Document numbering and document texts.
//
// The company record keeps, per document kind, the last number issued (1 to
// 999,999); a window proposes the next one, recording stores the number it
// used, and deleting the last numbered document gives its number back.
// Numbers are not reserved while a window shows them, so two users can be
// proposed the same number: ClaimDocumentNumber, called inside the update
// that records the document, checks the number again there and takes the
// next free one (or refuses) when another user recorded it meanwhile.
#pragma once

#include <cstdint>
#include <string>

// Document kinds.
constexpr std::int32_t kDocumentJournal = 0;
constexpr std::int32_t kDocumentSale = 1;
constexpr std::int32_t kDocumentPurchase = 2;
constexpr std::int32_t kDocumentSpend = 3;
constexpr std::int32_t kDocumentReceive = 4;
constexpr std::int32_t kDocumentInventory = 5;
constexpr std::int32_t kDocumentKindCount = 6;
constexpr std::int32_t kNumberLimit = 1000000;

std::int32_t GetNextDocumentNumber(std::int32_t kind);
std::string FormatNextDocumentNumber(std::int32_t kind);
std::int32_t GetNextListNumber();
std::string FormatNextListNumber(std::int32_t variant);
std::string FormatNextNumberAS();
void SetNextDocumentNumber(std::int32_t kind, const char* text);
void SetNextListNumber(const char* text);
void SetNextNumberAS(const char* text);
void ReleaseDocumentNumber(std::int32_t kind, const char* text);
void ReleaseListNumber(const char* text);
// The value of a number text's digits: non-digits cut from both ends, the
// rest all digits and at most 999,999; -1 otherwise.
std::int32_t NumberTextValue(const char* text, bool requireDigits);

// Inside the recording update: whether the number is still free. A taken
// proposed number is replaced by the next free one (1 is given back); a
// taken typed number is refused with the duplicate message (0 is given
// back and the error flag set).
std::int32_t ClaimDocumentNumber(std::int32_t kind, std::string* number, bool proposed);
bool IsDocumentNumberTaken(std::int32_t kind, const std::string& number);

// Sale and purchase numbers (side 0 sales, 1 purchases): one counter per
// side, the last number issued, 1 to 99,999,999, shown as 8 digits. A text
// is numeric when every character from its first digit on is a digit (a
// prefix before it is ignored); other texts never touch the counter.
constexpr std::int32_t kSalePurchaseNumberLimit = 100000000;
std::int32_t GetSalePurchaseCounter(std::int32_t side);
// The number to suggest: the counter's next, skipping numbers already used
// while the side checks duplicates (the first candidate again when every
// number is used). The counter is not changed.
std::string SalePurchaseNumber_Next(std::int32_t side);
// The counter's next number not used by a stored document of the side,
// whatever the duplicate check (the first candidate again when every number
// is used): the number a proposal becomes when another user recorded it
// meanwhile.
std::string SalePurchaseNumber_NextFree(std::int32_t side);
// The counter becomes the numeric text's value, in an update of its own.
void SalePurchaseNumber_MarkUsed(std::int32_t side, const char* text);
// The counter steps back by one (99,999,999 after 1) when the numeric text
// is the last number issued; a refused lock leaves no failure behind.
void SalePurchaseNumber_Release(std::int32_t side, const char* text);

std::string Document_GetNumber(std::int32_t documentId);
std::string Document_GetReferenceText(std::int32_t documentId);
// Text n of a card's general text record, and of the company's.
std::string Card_GetText(std::int32_t cardId, std::int16_t n);
std::string Company_GetText(std::int16_t n);
std::string Recurring_GetName(std::int32_t id);
std::string Transaction_GetSourceText(std::int16_t recordType, const std::uint8_t* record);
std::int32_t DocumentAllowsChange(std::int32_t documentId);
std::int32_t GetReservedAccountId();
