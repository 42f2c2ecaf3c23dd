// Card change notifications: the fixed set of record-list updates by card
// type, active state and currency.
#include "cards/card_notifications.h"

#include "cards/card_fields.h"
#include "core/company_links.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "objects/record_fields.h"

namespace {

// Turns one card change into a fixed series of list updates. NotifyChanged reads the card into
// this small copy and releases the record before anything is posted. It then posts either the
// lists of all cards or those of the card's type, and each update goes out through PostCardList.
// The defaults stand in for a card that was not read: b 0, no currency, active.
struct CardFacts {
  std::int32_t b = 0;
  std::int32_t currency = 0;
  bool active = true;
};

CardFacts ReadFacts(std::int32_t cardId) {
  CardFacts facts;
  // With a card that cannot be used, b stays 0 and no type's own lists are reached, so a caller
  // that wants them must notify while the record can still be read.
  const std::uint8_t* card = cardId > 0 ? UseRecord(kRecordTypeCard, cardId) : nullptr;
  if (card == nullptr) return facts;
  facts.b = CardRecord_GetType(card) - 14;
  facts.currency = GetField<std::int32_t>(card, card::kCurrency);
  facts.active = GetField<std::int16_t>(card, card::kInactive) == 0;
  ReleaseRecord(kRecordTypeCard, cardId);
  return facts;
}

void PostByType(const CardFacts& f) {
  // The type number is an offset into blocks of lists: b 1 posts 17, 173 and, for an active card,
  // 153.
  PostCardList(static_cast<std::int16_t>(16 + f.b));
  if (f.b == 3) PostCardList(211);
  PostCardList(static_cast<std::int16_t>(172 + f.b));
  if (f.active) PostCardList(static_cast<std::int16_t>(152 + f.b));
  NotifyCardCurrencyLists(f.currency, f.b);
  if (f.b >= 1 && f.b <= 2) {
    const std::int16_t list = static_cast<std::int16_t>(23 + f.b);
    const std::int16_t currencyParameter = static_cast<std::int16_t>(1347 + f.b);
    // The currency is added as a second condition only in a multi-currency company; b 2 then posts
    // list 25 with 642 = 0 and 1349 = the currency.
    if (CompanyMultiCurrency() != 0) {
      PostCardList(list, static_cast<std::int16_t>(640 + f.b), 0, currencyParameter, f.currency);
    } else {
      PostCardList(list, static_cast<std::int16_t>(640 + f.b), 0);
    }
  }
  PostCardList(22, 645, f.b);
  PostCardList(178, 645, f.b);
}

void PostTypeLists(const CardFacts& f, bool creating) {
  switch (f.b) {
    case 1:
      PostCardList(44, 624, 3, 305, 0);
      PostCardList(15, 609, 1);
      break;
    case 2:
      PostCardList(78, 647, 3);
      break;
    case 3:
      PostCardList(15, 609, 2);
      PostCardList(294);
      if (creating) PostCardList(286, 640, 0);
      PostCardList(285, 640, 1);
      break;
    default:
      break;
  }
  // Posted for every type, so type 1 updates list 44 twice, with 305 and then with 304 as the
  // second parameter.
  PostCardList(44, 624, 3, 304, 0);
  if (f.b == 2 || f.b == 3) {
    PostCardList(132);
    PostCardList(184);
    PostCardList(166);
  }
}

void PostAllCards(const CardFacts& f) {
  for (std::int16_t list : {21, 177, 329, 157}) PostCardList(list);
  NotifyCardCurrencyLists(f.currency, 0);
  PostCardList(22, 645, 0);
  PostCardList(178, 645, 0);
}

void NotifyChanged(std::int32_t card, std::int32_t byType, bool creating) {
  // The card is read only when its facts are needed: for the type lists, or for the currency that
  // PostAllCards passes on.
  const CardFacts f = byType != 0 || CompanyMultiCurrency() != 0 ? ReadFacts(card) : CardFacts{};
  // The two sets are alternatives: a nonzero byType does not post the lists of PostAllCards.
  if (byType == 0) {
    PostAllCards(f);
    return;
  }
  PostByType(f);
  PostTypeLists(f, creating);
}

}  // namespace

void PostCardList(std::int16_t list, std::int16_t id1, std::int32_t v1, std::int16_t id2, std::int32_t v2) {
  void* block = nullptr;
  // A parameter number of 0 means no condition; with neither given, the block stays null.
  if (id1 != 0) AppendPackedParameter(&block, id1, kCompareEqual, &v1);
  if (id2 != 0) AppendPackedParameter(&block, id2, kCompareEqual, &v2);
  NotifyListUpdate(list, block, false);
}

void CheckCardWindows(std::int16_t kind, std::int16_t parameter, std::int32_t value) {
  void* block = nullptr;
  AppendPackedParameter(&block, parameter, kCompareEqual, &value);
  NotifyCheckWindow(kind, block);
}

void NotifyCardCurrencyLists(std::int32_t currency, std::int32_t b) {
  // All cards take the fifth slot, after the four types: b 2 gives lists 123, 180 and 162 with
  // parameter 1383, b 0 gives 126, 183 and 165 with 1386.
  const std::int32_t i = b == 0 ? 4 : b - 1;
  const bool foreign = currency != 0 && CompanyIsLocalCurrency(currency) == 0;
  for (std::int32_t base : {122, 179, 161}) {
    const auto list = static_cast<std::int16_t>(base + i);
    if (foreign) {
      PostCardList(list, static_cast<std::int16_t>(1382 + i), currency);
    } else {
      PostCardList(list);
    }
  }
}

void NotifyCardListsChanged(std::int32_t card, std::int32_t byType) { NotifyChanged(card, byType, false); }

void Card_AnnounceListChanges(std::int32_t card, std::int32_t byType) {
  NotifyChanged(card, byType, true);
  for (std::int16_t list : {306, 307, 319, 320}) PostCardList(list);
}
