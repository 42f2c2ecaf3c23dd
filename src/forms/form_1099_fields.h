// The computed fields of the printed 1099s and the 1096. A 1099 field takes
// the vendor's card id as its record: the slot amounts (25427 to 25436,
// 25683, 25685, 25686, 26226, 26227), slots 11 and 12 as grouped texts left
// empty at 0 (25583, 25584), the texts of slots 14 and 15 (25458, 25684) and
// the four marks (25459 to 25462) and the city line of the card's first
// address (25437). A 1096 field reads the vendors the print
// run selected (FormRunState's selection): the payer's contact texts (26820
// to 26825), the number of forms (26826), the federal income tax withheld
// (26827) and the total reported (26828).
#pragma once

#include <cstdint>
#include <string>

void Write1099Amount(std::int32_t card, std::int32_t slot, char* out);
void Write1099GroupedAmount(std::int32_t card, std::int32_t slot, char* out);
void Write1099SlotText(std::int32_t card, std::int32_t slot, char* out);
// The mark (list 20094 item 1) when the card's 1099 mark is set.
void Write1099Mark(std::int32_t card, std::int32_t mark, char* out);
void Write1096ContactText(std::int32_t n, char* out);
// The city, state and ZIP code of the card's first address on one line.
std::string Card_CityLine(std::int32_t card);
void CardCityLineField(std::int32_t card, char* out);

template <std::int32_t Slot>
void Form1099AmountField(std::int32_t card, char* out) {
  Write1099Amount(card, Slot, out);
}
template <std::int32_t Slot>
void Form1099GroupedField(std::int32_t card, char* out) {
  Write1099GroupedAmount(card, Slot, out);
}
template <std::int32_t Slot>
void Form1099TextField(std::int32_t card, char* out) {
  Write1099SlotText(card, Slot, out);
}
template <std::int32_t Mark>
void Form1099MarkField(std::int32_t card, char* out) {
  Write1099Mark(card, Mark, out);
}
template <std::int32_t N>
void Form1096ContactField(std::int32_t /*id*/, char* out) {
  Write1096ContactText(N, out);
}
void Form1096CountField(std::int32_t id, char* out);
void Form1096TaxWithheldField(std::int32_t id, char* out);
void Form1096TotalField(std::int32_t id, char* out);
