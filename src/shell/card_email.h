// The e-mail addresses kept on a card's addresses (item 12 of each
// address's text record), for the e-mail window and the batch e-mailing of
// forms: the address of one address number, the pop-up list of all five,
// each behind its label (string list 5300, items 7 to 11), and storing a
// typed address on the card once the user agrees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int16_t kEmailTextList = 5300;
constexpr std::int16_t kAddressEmailItem = 12;

constexpr std::int16_t kStoreEmailQuestionItem = 15;
constexpr std::int32_t kAddressChangedField = 5782;

// Empty when the card, the address (1 to 5) or the text is missing.
std::string EmailOfCardAddress(std::int32_t card, std::int32_t addressNumber, std::int32_t formType);
// Label and address for address numbers 1 to 5, each cut to width
// characters when width is above 0; empty texts are left out.
std::vector<std::string> BuildEmailAddressChoices(std::int32_t card, std::int32_t width);
// Asks (item 15 of list 5300) and, on the first button, stores text as the
// e-mail of the card's address inside an update; nothing when the card or
// the text is missing, the text is the stored one or the address number is
// not 1 to 5. True when stored.
bool StoreEmailOnCard(const std::string& text, std::int32_t card, std::int32_t addressNumber, std::int32_t formType);
