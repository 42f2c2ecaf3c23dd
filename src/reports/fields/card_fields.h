// Card fields that need a rule (record type 11): texts of the card's main
// text record, captions chosen by flag bits, the list entry the card is
// filed under, the 1099 box of a vendor, and an employee's pay dates and
// hourly rate.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// Strings of the card's main text record; empty when the card or the text
// record is missing.
sys::CString Card_GetText20(std::int32_t cardId);
void Card_GetText21(std::int32_t cardId, char* out);
sys::CString Card_GetTextN(std::int32_t cardId, std::int16_t n);
// The 1099 box caption of a card reported on a 1099 form; empty otherwise.
sys::CString Card_1099BoxText(std::int32_t cardId);
// The rate at which the card is paid by the hour: its own rate, or its
// salary over a year of the weekly hours of its pay period.
double Card_HourlyRate(std::int32_t cardId);

// Field routines.
void VendorOrEmployeeFlagField(std::int32_t id, char* out);
void CardText20Field(std::int32_t id, char* out);
void CardText21Field(std::int32_t id, char* out);
template <std::int16_t N>
void CardTextNField(std::int32_t id, char* out);
void Card1099BoxField(std::int32_t id, char* out);
void CardFlagPairField(std::int32_t id, char* out);
void PaymentKindTextField(std::int32_t id, char* out);
void ElectronicEmployeeFlagField(std::int32_t id, char* out);
void PayFrequencyTextField(std::int32_t id, char* out);
void PeriodHoursField(std::int32_t id, char* out);
void LastPayDateField(std::int32_t id, char* out);
void NextPayDateField(std::int32_t id, char* out);
void HourlyRateTextField(std::int32_t id, char* out);
void FiledUnderField(std::int32_t id, char* out);
template <std::int16_t N>
void FiledUnderTextField(std::int32_t id, char* out);
void CardIdentifierField(std::int32_t id, char* out);
