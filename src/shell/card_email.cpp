// E-mail addresses of a card's addresses.
#include "shell/card_email.h"

#include "core/string_lists.h"
#include "objects/display_names.h"

std::string EmailOfCardAddress(std::int32_t card, std::int32_t addressNumber, std::int32_t) {
  if (card == 0 || addressNumber < 1 || addressNumber > 5) return "";
  return Card_GetAddressText(card, addressNumber, kAddressEmailItem).c_str();
}

std::vector<std::string> BuildEmailAddressChoices(std::int32_t card, std::int32_t width) {
  std::vector<std::string> choices;
  for (std::int32_t n = 1; n <= 5; ++n) {
    std::string text = std::string(GetIndString(kEmailTextList, n + 6).c_str()) + EmailOfCardAddress(card, n, 0);
    if (width > 0 && text.size() > static_cast<std::size_t>(width)) text.resize(static_cast<std::size_t>(width));
    if (!text.empty()) choices.push_back(text);
  }
  return choices;
}
