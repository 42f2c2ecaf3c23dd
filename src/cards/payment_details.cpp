// Payment methods and payment card details of cards.
#include "cards/payment_details.h"

#include <string>

#include "cards/card_fields.h"
#include "cards/card_codes.h"
#include "cards/card_notifications.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

// Keeps a card's payment method, its payment card texts and the card details flag in step.
// Functions given a record image expect a card already in use, while the storing functions given a
// card id go through ChangeCardInUpdate, which opens the update, takes the card and releases it. A
// change of method goes on to Card_ApplyPaymentMethodKind, which compares the old and new kinds to
// empty or fill the details. Checks that refuse a text or value show a message and raise
// ProgramFailureFlag.
constexpr std::int32_t kNoEntryKind = 0xFFFF;
constexpr std::int16_t kCardWindowKind = 40;
constexpr std::int16_t kCardParameter = 1254;
constexpr std::int16_t kItemSplitOver100 = 316;
constexpr std::int16_t kItemMaskedNumber = 321;
constexpr std::int16_t kNameTexts = 20071;
constexpr std::int16_t kMaskItem = 173;
constexpr int kNameOnCardLimit = 50;
constexpr int kFirstNameCut = 19;
constexpr int kBillingLineLimit = 28;
constexpr int kBillingPostcodeLimit = 10;
constexpr std::int16_t kCodeTexts = 1760;
constexpr std::int16_t kItemNoSuchMethod = 37;
constexpr std::int16_t kPaymentDetailsTexts = 197;
constexpr std::int16_t kItemRoutingLength = 14;
constexpr int kRoutingLength = 9;

struct DetailItem {
  std::int16_t item;
  std::int32_t n;
};

constexpr DetailItem kCardDetails[] = {
    {card::kItemCardNumber, 97}, {card::kItemNameOnCard, 98}, {card::kItemCardExpiry, 243},
    {card::kItemBillingLine, 371}, {card::kItemBillingPostcode, 372}};

// Leaves the method and the payment notes to the caller. The flag is cleared with the texts
// because it marks a stored card number.
void EmptyCardDetails(std::uint8_t* card) {
  for (const DetailItem& d : kCardDetails) Card_SetTextItem(card, d.item, card::FieldId(d.n), "");
  PutField<std::uint32_t>(card, card::kFlags, GetField<std::uint32_t>(card, card::kFlags) & ~card::kFlagCardDetails);
}

// Cuts at the first carriage return or line feed, so a two-line address text gives just its upper
// line; a text without either comes back whole.
std::string FirstLine(const char* text) {
  std::string s = text;
  const size_t end = s.find_first_of("\r\n");
  return end == std::string::npos ? s : s.substr(0, end);
}

}  // namespace

std::int32_t PaymentMethodKind(std::int32_t method) {
  if (method <= 0) return -1;
  const std::int32_t kind = ListEntry_GetEntryKind(method);
  return kind == kNoEntryKind ? -1 : kind;
}

bool IsPaymentCardKind(std::int32_t kind) { return kind == 2 || kind == 3; }

sys::CString Card_DefaultNameOnCard(std::int32_t card) {
  const std::string first = Card_GetFirstName(card).c_str();
  if (first.empty()) return Card_GetName(card);
  const std::string last = Card_GetLastName(card).c_str();
  std::string whole = first + " " + last;
  // A first name of 30 letters and a last name of 25 make 56 with the space, so the first name is
  // cut to 19 and the whole becomes 45. The cut to 50 below is still needed for a long last name.
  if (whole.size() > static_cast<size_t>(kNameOnCardLimit)) whole = first.substr(0, kFirstNameCut) + " " + last;
  return whole.substr(0, kNameOnCardLimit).c_str();
}

sys::CString Card_DefaultBillingLine(std::int32_t card) {
  return FirstLine(Card_GetAddressText(card, 1, 1).c_str()).substr(0, kBillingLineLimit).c_str();
}

sys::CString Card_DefaultBillingPostcode(std::int32_t card) {
  return std::string(Card_GetAddressText(card, 1, 4).c_str()).substr(0, kBillingPostcodeLimit).c_str();
}

void Card_ApplyPaymentMethodKind(std::uint8_t* card, std::int32_t oldKind, std::int32_t newKind, bool fill) {
  const std::int32_t cardId = RecordImageId(card);
  // A move between kinds 2 and 3 meets neither this test nor the next, so details already entered
  // survive a change from one payment card method to another.
  if (IsPaymentCardKind(oldKind) && !IsPaymentCardKind(newKind)) EmptyCardDetails(card);
  if (fill && IsPaymentCardKind(newKind) && !IsPaymentCardKind(oldKind)) {
    Card_SetTextItem(card, card::kItemNameOnCard, card::FieldId(98), Card_DefaultNameOnCard(cardId).c_str());
    Card_SetTextItem(card, card::kItemBillingLine, card::FieldId(371), Card_DefaultBillingLine(cardId).c_str());
    Card_SetTextItem(card, card::kItemBillingPostcode, card::FieldId(372),
                     Card_DefaultBillingPostcode(cardId).c_str());
  }
  if (newKind == -1) Card_SetTextItem(card, card::kItemPaymentNotes, card::FieldId(101), "");
  if (IsPaymentCardKind(oldKind) || IsPaymentCardKind(newKind)) {
    CheckCardWindows(kCardWindowKind, kCardParameter, cardId);
  }
}

void Card_ChangePaymentMethod(std::uint8_t* card, std::int32_t method) {
  const std::int32_t cardId = RecordImageId(card);
  const std::int32_t old = GetField<std::int32_t>(card, card::kPaymentMethod);
  if (old == method) return;
  PutField<std::int32_t>(card, card::kPaymentMethod, method);
  MarkRecordChanged(card::FieldId(27), cardId);
  Card_ApplyPaymentMethodKind(card, PaymentMethodKind(old), PaymentMethodKind(method), true);
}

bool Card_AcceptPaymentMethodName(const char* text) {
  if (text[0] == '\0' || FindPaymentMethodByName(text) != 0) return true;
  AlertFromStringList(kCodeTexts, kItemNoSuchMethod);
  ProgramFailureFlag = 1;
  return false;
}

namespace {

// Runs the change on the card in use inside one update.
template <typename Change>
bool ChangeCardInUpdate(std::int32_t cardId, Change change) {
  if (cardId <= 0 || BeginUpdate() == 0) return false;
  std::uint8_t* card = UseCard(cardId);
  bool done = card != nullptr;
  if (done) {
    // A refusal by the change becomes the result, but the card is still released and the update
    // still ended, in that order.
    done = change(card);
    ReleaseCard(cardId);
  }
  EndUpdate();
  return done;
}

}  // namespace

bool Card_StorePaymentMethod(std::int32_t cardId, std::int32_t method) {
  return ChangeCardInUpdate(cardId, [method](std::uint8_t* card) {
    Card_ChangePaymentMethod(card, method);
    return true;
  });
}

bool Card_StorePaymentText(std::int32_t cardId, std::int16_t item, std::int32_t n, const char* text) {
  return ChangeCardInUpdate(cardId, [item, n, text](std::uint8_t* card) {
    Card_SetTextItem(card, item, card::FieldId(n), text);
    return true;
  });
}

bool Card_StoreCardNumberById(std::int32_t cardId, const char* text) {
  return ChangeCardInUpdate(cardId, [text](std::uint8_t* card) { return Card_StoreCardNumber(card, text); });
}

bool CheckRoutingNumber(const char* text) {
  // An empty text is refused too, so a caller that allows no number must test for that first.
  if (std::string(text).size() == static_cast<size_t>(kRoutingLength)) return true;
  AlertFromStringList(kPaymentDetailsTexts, kItemRoutingLength);
  ProgramFailureFlag = 1;
  return false;
}

// Each changed card is announced on its own: a block of parameters holds
// only a few dozen of them.
void ClearPaymentMethodFromCards(std::int32_t method) {
  // A card without a method holds 0, so 0 must not be treated as a method to clear.
  if (method <= 0) return;
  for (std::int32_t cardId : CardsWithIdKey(card::kIndexPaymentMethod, method)) {
    std::uint8_t* card = UseCard(cardId);
    if (card == nullptr) continue;
    PutField<std::int32_t>(card, card::kPaymentMethod, 0);
    MarkRecordChanged(card::FieldId(27), cardId);
    // The details go without asking for the method's kind, so the result does not depend on its
    // list entry still being readable.
    EmptyCardDetails(card);
    Card_SetTextItem(card, card::kItemPaymentNotes, card::FieldId(101), "");
    ReleaseCard(cardId);
    CheckCardWindows(kCardWindowKind, kCardParameter, cardId);
  }
}

sys::CString Card_CardNumberForDisplay(std::int32_t card) {
  const sys::CString number = GetStoredScrambledText(2, Card_GetLong(card, card::kMainText), card::kItemCardNumber);
  const std::int32_t method = Card_GetLong(card, card::kPaymentMethod);
  return MaskNumberText(number.c_str(), method > 0 ? ListEntry_GetName(method).c_str() : "");
}

sys::CString Card_CardNumberEditText() { return sys::CString(); }

bool Card_StoreCardNumber(std::uint8_t* card, const char* text) {
  const sys::CString mask = GetIndString(kNameTexts, kMaskItem);
  // An empty mask would be found in any text and so refuse each number; hence the test before the
  // search.
  if (!mask.IsEmpty() && std::string(text).find(mask.c_str()) != std::string::npos) {
    AlertFromStringList(kCardMessages, kItemMaskedNumber);
    ProgramFailureFlag = 1;
    return false;
  }
  Card_SetScrambledTextItem(card, card::kItemCardNumber, card::FieldId(97), text);
  std::uint32_t flags = GetField<std::uint32_t>(card, card::kFlags);
  // The flag follows the number alone: emptying the number clears it even when the name or billing
  // texts remain.
  flags = text[0] != '\0' ? (flags | card::kFlagCardDetails) : (flags & ~card::kFlagCardDetails);
  PutField<std::uint32_t>(card, card::kFlags, flags);
  return true;
}

bool CheckPaymentSplit(std::int32_t card, std::int32_t i, double value) {
  if (Card_GetPaymentSplitKind(card, i) != 0) return true;
  double total = value;
  for (std::int32_t other = 0; other < 3; ++other) {
    // Only shares of kind 0 count as percentages. With the others at 30 and 20, a value of 50
    // totals 100 and passes, while 60 totals 110 and is refused.
    if (other == i || Card_GetPaymentSplitKind(card, other) != 0) continue;
    // Rounding at each step keeps tiny binary fractions from pushing a sum such as 33.33, 33.33
    // and 33.34 over 100.
    total = RoundToDecimals(2, total + Card_GetPaymentSplit(card, other));
  }
  // The value is also tested by itself because a negative share could hide it: 120 with -30 totals
  // only 90.
  if (value <= 100.0 && total <= 100.0) return true;
  AlertFromStringList(kCardMessages, kItemSplitOver100);
  ProgramFailureFlag = 1;
  return false;
}
