// A card's addresses as reports and forms show them (parts one by one, or
// the lines of a formatted address block), its custom list entries, its
// masked stored number and a few status words. The routines receive a card
// id (record type 11); the field's link decides whose card that is.
#pragma once

#include <cstdint>
#include <string>

// Address k (1 to 5) of the card as one block of CR LF lines: part 1 (the
// street, at most four lines) followed by the region line made of parts 2
// to 5 (city, state, ZIP code, country).
std::string FormatCardAddress(std::int32_t cardId, std::int32_t k);
// Line n of a text of CR LF lines; empty beyond the last.
std::string TextLine(const std::string& text, std::int32_t n);

// Field routines.
template <std::int32_t Address, std::int32_t Line>
void FormattedAddressLineField(std::int32_t id, char* out);
void StreetField(std::int32_t id, char* out);
void StreetLine1Field(std::int32_t id, char* out);
void StreetLine2Field(std::int32_t id, char* out);
void CityField(std::int32_t id, char* out);
void StateUpperField(std::int32_t id, char* out);
void DomesticZipField(std::int32_t id, char* out);
void EmptyTextField(std::int32_t id, char* out);
void SecondStreetOrCityField(std::int32_t id, char* out);
void CityOrRegionField(std::int32_t id, char* out);
void RegionAfterSecondStreetField(std::int32_t id, char* out);
template <std::int32_t List>
void CustomListEntryField(std::int32_t id, char* out);
void ShipToNameField(std::int32_t id, char* out);
void MaskedNumberField(std::int32_t id, char* out);
void SecondTaxCodeLabelField(std::int32_t id, char* out);
void CardStatusWordField(std::int32_t id, char* out);
void CardChoiceTextField(std::int32_t id, char* out);
void ContactNameField(std::int32_t id, char* out);
