// The texts by which accounts, items, cards and jobs are shown everywhere:
// account number texts and their normalising, names chosen by the user's
// preferences, card names of individuals, masked number texts, and a few
// helpers that live beside them (rounding to places, the widest date range).
// A missing record gives an empty text; no getter fails.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

constexpr std::int16_t kPrefAccountsByName = 903;
constexpr std::int16_t kPrefCardsById = 861;
constexpr std::int16_t kPrefItemsByName = 741;

// Card record (type 11) texts and flags.
namespace card_text {
constexpr int kName = 16;
constexpr int kFirstName = 47;
constexpr int kCardId = 122;
constexpr int kFlags = 176;
constexpr int kAddressIds = 140;  // addresses 1 to 5, 32-bit ids of type-18 text records
constexpr int kDefaultAccount = 184;
constexpr std::uint8_t kIndividual = 1;
}  // namespace card_text

namespace item_text {
constexpr int kNumber = 138;
constexpr int kName = 170;
}  // namespace item_text

namespace job_text {
constexpr int kText = 776;
constexpr int kNumber = 788;
constexpr int kNumberLength = 16;
}  // namespace job_text

// The classification digit (classification + 1) and the number part of at
// least four digits; with the separator format joined by the account-number
// text, otherwise directly. Number below 0: no number part; classification
// -1: the number part alone.
sys::CString FormatAccountNumber(std::int32_t number, std::int32_t classification, bool separatorFormat);
// A typed account number in its six-character form; pad fills with '0'.
sys::CString NormalizeAccountNumberText(const char* typed, bool pad);
void NormalizeAccountNumberInPlace(sys::CString* text);
// The 0-based classification the text starts with; -1 without a digit.
std::int32_t AccountNumberToClassification(const char* text);

sys::CString Account_GetNumberText(std::int32_t account, bool separatorFormat);
sys::CString Account_GetName(std::int32_t account);
sys::CString Account_GetNumberAndName(std::int32_t account, bool separatorFormat);
sys::CString Account_GetDisplayName(std::int32_t account);
sys::CString Account_GetNumberOrNumberAndName(std::int32_t account);
std::int16_t Account_GetClassification(std::int32_t account);
// The type text of an account: for a header its classification's name, for
// a detail account the name of its type.
sys::CString AccountTypeText(bool header, std::int16_t classification, std::int16_t type);
sys::CString Account_GetTypeText(std::int32_t account);
// The name (name only) or the number-or-name text, marked when the account's
// currency is not the local one.
sys::CString Account_GetNameWithCurrency(std::int32_t account, bool nameOnly);
// The number text (separator format) or the name into a 256-byte buffer.
void Account_CopyNumberText(std::int32_t account, char* buffer);
void Account_CopyName(std::int32_t account, char* buffer);

sys::CString Item_GetNumber(std::int32_t item);
sys::CString Item_GetName(std::int32_t item);
// The same texts into a caller's string (emptied for a missing item).
void Item_GetNumberInto(std::int32_t item, sys::CString* text);
void Item_GetNameInto(std::int32_t item, sys::CString* text);
sys::CString Item_GetDisplayName(std::int32_t item);

sys::CString Job_GetText(std::int32_t job);
// Text 1 of the job's text record.
sys::CString Job_GetDescription(std::int32_t job);

sys::CString Card_GetName(std::int32_t card);
sys::CString Card_GetCardId(std::int32_t card);
std::int32_t Card_GetDefaultAccount(std::int32_t card);
sys::CString Card_GetDisplayName(std::int32_t card);
sys::CString Card_GetFullName(std::int32_t card);
sys::CString Card_GetFirstName(std::int32_t card);
sys::CString Card_GetLastName(std::int32_t card);
sys::CString Card_GetDisplayNameOrId(std::int32_t card);
sys::CString Card_GetNameAndId(std::int32_t card);

// Addresses 1 to 5 of a card: their text record ids (0 for other n) and
// texts (1 street, 2 city, 3 state, 4 postcode, 5 country).
std::int32_t Card_GetAddressId(std::int32_t card, std::int32_t n);
sys::CString Card_GetAddressText(std::int32_t card, std::int32_t n, std::int16_t m);
sys::CString Card_GetAddressStreet(std::int32_t n, std::int32_t card);
// The street, then a line of city, state, postcode and country.
sys::CString Card_FormatAddress(std::int32_t n, bool withPostcode, std::int32_t card);
sys::CString Card_FormatAddressBlock(std::int32_t n, std::int32_t card);
// The full name, a line break and the address block.
sys::CString Card_FormatNameAndAddress(std::int32_t n, std::int32_t card);

// Address n (1 to 5) of a card record in use; 0 for other n.
std::int32_t Card_GetAddressIdFromRecord(const std::uint8_t* card, std::int32_t n);
sys::CString Card_FormatAddress1(std::int32_t card);
sys::CString Card_FormatAddress2(std::int32_t card);
sys::CString Card_FormatNameAndAddress1(std::int32_t card);

// The user name of a user record (type 1).
sys::CString User_GetName(std::int32_t user);

// The user entries the users window loaded, in name order: 268 bytes each,
// a 16-bit value at 10 and the name (25 characters) at 12. Null and 0 when
// none are loaded.
constexpr int kUserEntrySize = 268;
constexpr int kUserEntryName = 12;
constexpr int kUserEntryNameLength = 26;
extern std::uint8_t* LoadedUserEntries;
extern std::int32_t LoadedUserEntryCount;
// The name of user entry n (from 1); empty for 0 or when none are loaded.
sys::CString User_GetEntryName(std::int32_t n);

// Text m of a type-2 or type-3 text record, unscrambled; empty for other
// kinds.
sys::CString GetStoredScrambledText(std::int16_t kind, std::int32_t recordId, std::int16_t m);

// Item n (1 to 800) of the report field names, list 4011 or 4012, with or
// without its surrounding brackets.
sys::CString ReportFieldListName(std::int32_t n, bool firstList, bool stripBrackets);

// The number text with all but its last four (or five, for the payment
// methods that keep five) characters masked.
sys::CString MaskNumberText(const char* number, const char* methodName);
sys::CString MaskWholeText(const char* text);

// x rounded half up to n places, truncated toward zero after adding 0.5.
double RoundToPlaces(double x, std::int32_t places);
void GetWidestDateRange(DayNumber* first, DayNumber* last);
