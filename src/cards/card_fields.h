// The card setters and getters: every stored card field is changed through
// one of these, so that each change is marked and announced the same way.
// None begins an update; writers run inside the caller's. A card that cannot
// be used makes a setter do nothing and a getter give 0.
#pragma once

#include <cstdint>
#include <vector>

#include "sys/cstring.h"

// Uses a card at its full length (older, shorter cards are grown); null when
// it cannot be used. Paired with ReleaseCard. Inside an update.
std::uint8_t* UseCard(std::int32_t cardId);
void ReleaseCard(std::int32_t cardId);
// The card type code (15 to 18) of a card record; its type index (0 to 3).
std::int16_t CardRecord_GetType(const std::uint8_t* card);
std::int16_t Card_GetType(std::int32_t cardId);

// Name storage: each clears only its own bytes before copying the text.
void CardRecord_StoreCompanyName(std::uint8_t* card, const char* text);
void CardRecord_StoreLastName(std::uint8_t* card, const char* text);
void CardRecord_StoreFirstName(std::uint8_t* card, const char* text);

void Card_SetTaxCode(std::int32_t card, std::int32_t code);
void Card_SetFreightTaxCode(std::int32_t card, std::int32_t code);
void Card_SetAccount(std::int32_t card, std::int32_t account);
void Card_SetLinkedCard(std::int32_t card, std::int32_t linked);
void Card_SetCustomListEntry(std::int32_t card, std::int32_t entry, std::int32_t listNumber);
void Card_SetListEntry204(std::int32_t card, std::int32_t entry);
void Card_SetListEntry208(std::int32_t card, std::int32_t entry);
void Card_SetRate216(std::int32_t card, double rate);
void Card_SetRate224(std::int32_t card, double rate);
void Card_SetPaymentMethod(std::int32_t card, std::int32_t method);
void Card_SetListEntry232(std::int32_t card, std::int32_t entry);
void Card_SetCreditLimit(std::int32_t card, double limit);
void Card_SetPercent272(std::int32_t card, double percent);
void Card_SetLink396(std::int32_t card, std::int32_t link);
void Card_SetPaymentSplit(std::int32_t card, std::int32_t i, double value);

// Text items of the card's text records, written only through these; true
// when the text changed.
bool Card_SetTextItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text);
bool Card_SetSecondTextItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text);
bool Card_SetFourthTextItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text);
void Card_SetBankDetailItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text);
bool Card_SetTextItemById(std::int32_t card, std::int16_t item, std::int32_t fieldId, const char* text);
// Stores the payment card number scrambled.
bool Card_SetScrambledTextItem(std::uint8_t* card, std::int16_t item, std::int32_t fieldId, const char* text);
void Card_SetFormName(std::int32_t card, const char* text);
sys::CString Card_GetTextItem(std::int32_t card, std::int16_t item);
// Clears the termination reason and texts when the termination date goes.
void Employee_ResetTermination(std::uint8_t* card);

std::int16_t Card_GetVendorFlag332(std::int32_t card);
std::int32_t Employee_GetTerminationDate(std::int32_t card);
std::int16_t Employee_GetPayFrequency(std::int32_t card);
std::int16_t Employee_GetFilingStatus(std::int32_t card);
std::int16_t Card_GetBankAccountCount(std::int32_t card);
std::int32_t Card_GetFlagBit(std::int32_t card, std::int32_t mode);
std::int32_t Card_GetFlagBit1(std::int32_t card);
std::int32_t Card_GetPaymentKind(std::int32_t card);
sys::CString Card_GetPaymentKindText(std::int32_t card);
double Card_GetPaymentSplit(std::int32_t card, std::int32_t i);
std::int16_t Card_GetPaymentSplitKind(std::int32_t card, std::int32_t i);
// The 32-bit and double fields of a stored card; 0 when it cannot be used.
std::int32_t Card_GetLong(std::int32_t card, int offset);
double Card_GetDouble(std::int32_t card, int offset);
std::int16_t Card_GetShort(std::int32_t card, int offset);

// The cards whose 4-byte key of the index is the id, in key order.
std::vector<std::int32_t> CardsWithIdKey(std::int16_t index, std::int32_t id);

// The string lists of the card file.
constexpr std::int16_t kCardMessages = 1710;
constexpr std::int16_t kCardWindowTexts = 1711;
constexpr std::int16_t kPaymentKindTexts = 1727;
