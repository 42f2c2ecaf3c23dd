// E-mail addresses of a card's addresses.
#include "shell/card_email.h"

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"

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

bool StoreEmailOnCard(const std::string& text, std::int32_t card, std::int32_t addressNumber, std::int32_t formType) {
  if (card == 0 || text.empty() || addressNumber < 1 || addressNumber > 5) return false;
  if (text == EmailOfCardAddress(card, addressNumber, formType)) return false;
  ParamText(GetIndString(kEmailTextList, kStoreEmailQuestionItem).c_str(), "", "", "");
  if (ShowAlert(kQuestionAlert, 0) != 1) return false;
  if (!BeginUpdate()) return false;
  const std::int32_t old = Card_GetAddressId(card, addressNumber);
  const std::int32_t address = SetType18Text(kAddressEmailItem, kRecordTypeCard, card, old, text.c_str());
  const int offset = card_text::kAddressIds + 4 * (addressNumber - 1);
  if (address != old) {
    std::uint8_t* record = UseRecord(kRecordTypeCard, card);
    if (record != nullptr) {
      PutField<std::int32_t>(record, offset, address);
      ReleaseRecord(kRecordTypeCard, card);
      NotifyFieldChanged(kAddressChangedField + addressNumber - 1, card);
    }
  }
  EndUpdate();
  return EmailOfCardAddress(card, addressNumber, formType) == text;
}
