// The company's address lines, a card's address lines one by one, its
// balances, terms, currency and yes/no settings, and the text of a
// contact-log entry or a card's notes cut into printable lines. The row is
// a card (record type 11) unless said otherwise.
#pragma once

#include <cstdint>
#include <string>

// Line n of the company's address block.
std::string CompanyAddressLine(std::int32_t n);
// Cuts the next line of at most width characters from the text at a blank
// (the rest stays in the text, its leading blanks skipped); a word longer
// than the width gives an empty line and leaves the text as it is.
std::string TakeTextLine(std::int32_t width, std::string* text);
// Line n of a text cut at blanks into lines of at most width characters
// (cut hard where a line has no blank), trimmed.
std::string NotesLine(const std::string& text, std::int32_t width, std::int32_t n);
// The card's balance, negated for a vendor.
double CardBalance(std::int32_t cardId);
// What the card's open sales or purchases due by today come to.
double OverdueAmount(std::int32_t cardId);

// Field routines.
template <std::int32_t Line>
void CompanyAddressLineField(std::int32_t id, char* out);
void CompanySecondTextField(std::int32_t id, char* out);
void RowLetterField(std::int32_t id, char* out);
void LinkedIdTextField(std::int32_t id, char* out);
template <std::int32_t Address, std::int32_t Line>
void CardAddressLineField(std::int32_t id, char* out);
template <std::int32_t Address, std::int32_t Line>
void CardStreetLineField(std::int32_t id, char* out);
template <std::int32_t Line>
void PlainAddressLineField(std::int32_t id, char* out);
template <std::int32_t Width, std::int32_t Line>
void ContactLogLineField(std::int32_t id, char* out);
void CardBalanceField(std::int32_t id, char* out);
void OverdueAmountField(std::int32_t id, char* out);
void CardBalanceInReportCurrencyField(std::int32_t id, char* out);
void CardSecondAmountField(std::int32_t id, char* out);
void CardCurrencyCodeField(std::int32_t id, char* out);
template <std::int32_t Bit>
void BankAccountKindField(std::int32_t id, char* out);
template <bool Second>
void CardTermsDaysField(std::int32_t id, char* out);
void CardTermsKindField(std::int32_t id, char* out);
void SecondTextNotesField(std::int32_t id, char* out);
template <std::int32_t Line>
void NotesLineField(std::int32_t id, char* out);
void CardTypeTextField(std::int32_t id, char* out);
