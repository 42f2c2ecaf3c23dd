// The cards list's state, search and filters, and the builders of record
// lists 22 and 178.
#include "cards/cards_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/preferences.h"
#include "objects/card_updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

// Holds the shared state of the cards list and turns it into the record lists that windows read.
// Callers change CardsList and then build a list again; its registered case runs BuildCardList,
// which walks a sorted index and keeps the cards that pass the filters and, for the rows, the
// search. An unfiltered build of the rows also stores the names and IDs it reads, so that typing
// can narrow or widen the rows without reading cards. RegisterCardsListCases has to run before
// these builders can be reached.
CardsListState CardsList;

namespace {

// What the search by name or card ID compares, upper-cased, for the cards
// of one tab in list order.
struct SearchEntry {
  std::int32_t id;
  bool individual;
  std::string firstName;
  std::string sortName;
  std::string cardId;
};

struct SearchCache {
  bool valid = false;
  // No tab has the number -1, so a fresh cache fits none of them.
  std::int32_t tab = -1;
  std::vector<SearchEntry> entries;
};

SearchCache searchCache;
// True only while CardsList_SearchAsTyped builds the rows; BuildFromCache refuses to answer
// without it.
bool typing = false;

constexpr std::int16_t kPrefCardsById = 861;
constexpr std::int16_t kIndexSortName = 2;
constexpr std::int16_t kIndexTypeSortName = 4;
constexpr std::int16_t kIndexTypeCardId = 5;
// Indexed by search field: field 4 reads address item 12, field 8 reads item 4. Fields 0 to 2 are
// not address fields and field 3 is handled apart with three items, so the first four entries are
// not read.
constexpr std::int16_t kAddressItemBySearchField[10] = {0, 0, 0, 7, 12, 1, 2, 3, 4, 5};

std::string Upper(std::string text) {
  // The unsigned char parameter matters: toupper is undefined for negative values, which accented
  // letters have where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string FixedText(const std::uint8_t* card, int offset, int length) {
  const char* p = reinterpret_cast<const char*>(card + offset);
  // A value that fills its field has no closing zero, so the field length has to bound the read.
  return std::string(p, strnlen(p, static_cast<size_t>(length)));
}

bool TextMatches(const std::string& cardText, const std::string& wanted) {
  // Only the card's text is upper-cased here; wanted must arrive upper-cased. For "Smith" and
  // "MIT", contains finds a match at position 1, while begins with compares "SMI" and fails.
  const std::string text = Upper(cardText);
  return CardsList.matchMode == 0 ? text.compare(0, wanted.size(), wanted) == 0
                                  : text.find(wanted) != std::string::npos;
}

bool AnyAddressMatches(const std::uint8_t* card, std::int32_t field, const std::string& wanted) {
  for (int n = 0; n < 5; ++n) {
    const std::int32_t address = GetField<std::int32_t>(card, card::kAddressBase + 4 * n);
    // A zero slot holds no address; the slots after it are still tried.
    if (address == 0) continue;
    if (field == 3) {
      for (std::int16_t item : {7, 8, 9}) {
        if (TextMatches(GetType18Text(item, address).c_str(), wanted)) return true;
      }
    } else if (TextMatches(GetType18Text(kAddressItemBySearchField[field], address).c_str(), wanted)) {
      return true;
    }
  }
  return false;
}

bool HasCustomListFilter() {
  return CardsList.customLists[0] != 0 || CardsList.customLists[1] != 0 || CardsList.customLists[2] != 0;
}

bool AnyFilter() {
  // Keep this in step with CardsList_PassesFilters. When it is false and no search is active,
  // BuildCardList keeps cards without calling the filters, and the cache may answer although it
  // holds no filter values.
  return CardsList.identifierSet != 0 || !CardsList.postcodeFrom.empty() || !CardsList.postcodeTo.empty() ||
         HasCustomListFilter() || CardsList.lastContactBefore != 0 || CardsList.recontactBy != 0;
}

bool PassesPostcode(const std::uint8_t* card) {
  if (CardsList.postcodeFrom.empty() && CardsList.postcodeTo.empty()) return true;
  const std::string postcode =
      Upper(GetType18Text(4, GetField<std::int32_t>(card, card::kAddressBase)).c_str());
  // Both bounds are inclusive and compared as text, so "10115" lies between "10000" and "19999".
  // An empty code sorts before any other text and fails a lower bound.
  if (!CardsList.postcodeFrom.empty() && postcode < Upper(CardsList.postcodeFrom)) return false;
  return CardsList.postcodeTo.empty() || postcode <= Upper(CardsList.postcodeTo);
}

bool PassesContacts(const std::uint8_t* card) {
  if (CardsList.lastContactBefore == 0 && CardsList.recontactBy == 0) return true;
  std::int32_t latest = 0;
  bool due = false;
  CardContactFacts(RecordImageId(card), CardsList.recontactBy, &latest, &due);
  // A latest contact of 0 fails a set date, and so does a contact on the date itself, since the
  // limit is strict.
  if (CardsList.lastContactBefore != 0 && (latest == 0 || latest >= CardsList.lastContactBefore)) return false;
  return CardsList.recontactBy == 0 || due;
}

bool EntryMatches(const SearchEntry& e, const std::string& wanted) {
  const auto matches = [&wanted](const std::string& text) {
    return CardsList.matchMode == 0 ? text.compare(0, wanted.size(), wanted) == 0
                                    : text.find(wanted) != std::string::npos;
  };
  // Has to agree with CardsList_MatchesSearch for fields 0 to 2, or the rows would differ between
  // typing and a full build.
  switch (CardsList.searchField) {
    case 0: return e.individual && matches(e.firstName);
    case 1: return matches(e.sortName);
    default: return matches(e.cardId);
  }
}

// The typed search over the names and IDs the last full build read.
bool BuildFromCache(std::int16_t n) {
  // A filter or an address field (3 to 9) rules the cache out, as its entries hold neither; the
  // caller then walks the index.
  if (!typing || !searchCache.valid || searchCache.tab != CardsList.tab || AnyFilter() ||
      CardsList.searchField < 0 || CardsList.searchField > 2) {
    return false;
  }
  const std::string wanted = Upper(CardsList.searchText);
  for (const SearchEntry& e : searchCache.entries) {
    // Clearing the text brings back each cached card, just as a full build does with no search
    // active.
    if (wanted.empty() || EntryMatches(e, wanted)) AppendToRecordList(n, e.id);
  }
  return true;
}

SearchEntry EntryOf(const std::uint8_t* card) {
  return {RecordImageId(card), (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagIndividual) != 0,
          Upper(FixedText(card, card::kFirstName, card::kFirstNameLength)),
          Upper(FixedText(card, card::kSortName, card::kSortNameLength)),
          Upper(FixedText(card, card::kCardId, card::kCardIdLength))};
}

void BuildCardList(std::int16_t n, bool search) {
  if (search && BuildFromCache(n)) return;
  const bool caching = search && !AnyFilter();
  if (caching) {
    searchCache.entries.clear();
    searchCache.tab = CardsList.tab;
  }
  const bool byId = n == kCardsTypeAhead && GetPreferenceValue(kPrefCardsById) != 0;
  const bool all = CardsList.tab == 0;
  const std::int16_t index =
      all ? (byId ? card::kIndexCardId : kIndexSortName) : (byId ? kIndexTypeCardId : kIndexTypeSortName);
  // The type indexes are searched by a two-byte type code: tab 1 gives 15. The variable must
  // outlive the loop, which passes the pointer to it again at each step.
  const auto kind = static_cast<std::int16_t>(CardsList.tab + 14);
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  const bool filtering = AnyFilter() || (search && CardsList_IsSearchActive());
  std::int32_t previous = 0;
  StartIndexBatch(kRecordTypeCard, index);
  for (std::uint8_t* card = all ? FirstRecordBatch(kRecordTypeCard, index)
                                : FindRecordBatch(kRecordTypeCard, index, prefix, 2, kRelationEqual);
       card != nullptr;
       card = all ? NextRecordBatch(kRecordTypeCard, index)
                  : NextMatchingRecordBatch(kRecordTypeCard, index, prefix, 2, kRelationEqual)) {
    const std::int32_t id = RecordImageId(card);
    // The card is cached before the search judges it, so the cache covers the whole tab and a
    // shorter text can later bring back cards that the present one drops.
    if (caching && id != previous) searchCache.entries.push_back(EntryOf(card));
    const bool keep = !filtering || (CardsList_PassesFilters(card) && (!search || CardsList_MatchesSearch(card)));
    ReleaseRecord(kRecordTypeCard, id);
    // The same card twice in a row ends the walk, so it is neither listed twice nor fetched
    // forever. The record is already released here; only the copied id may be used.
    if (id == previous) break;
    previous = id;
    if (keep) AppendToRecordList(n, id);
  }
  EndIndexBatch(kRecordTypeCard, index);
  if (caching) searchCache.valid = true;
}

}  // namespace

void CardsList_ResetState() {
  // The search field returns to -1, so the next opening of the window picks its defaults again.
  CardsList = CardsListState{};
  searchCache = SearchCache{};
}

void CardsList_SearchAsTyped(const char* text) {
  CardsList.searchText = text;
  // The flag is up for this one build. Left on, a later rebuild could show cached names instead of
  // reading the cards.
  typing = true;
  FreeRecordList(kCardsListRows);
  BuildRecordList(kCardsListRows);
  typing = false;
}

bool CardsList_IsSearchActive() { return !CardsList.searchText.empty() && CardsList.searchField != -1; }

std::int32_t CardsList_ActiveSearchField() { return CardsList_IsSearchActive() ? CardsList.searchField : -1; }

bool CardsList_MatchesSearch(const std::uint8_t* card) {
  // This test comes first so that a null card fails even while no search is active.
  if (card == nullptr) return false;
  if (!CardsList_IsSearchActive()) return true;
  const std::string wanted = Upper(CardsList.searchText);
  switch (CardsList.searchField) {
    case 0:
      return (GetField<std::uint32_t>(card, card::kFlags) & card::kFlagIndividual) != 0 &&
             TextMatches(FixedText(card, card::kFirstName, card::kFirstNameLength), wanted);
    case 1:
      return TextMatches(FixedText(card, card::kSortName, card::kSortNameLength), wanted);
    case 2:
      return TextMatches(FixedText(card, card::kCardId, card::kCardIdLength), wanted);
    default:
      // Fields 3 to 9 look through the addresses; a number above 9 narrows nothing.
      return CardsList.searchField > 9 || AnyAddressMatches(card, CardsList.searchField, wanted);
  }
}

bool CardsList_PassesFilters(const std::uint8_t* card) {
  const auto set = GetField<std::uint32_t>(card, card::kIdentifiers);
  // Each chosen identifier bit must be set on the card: chosen 101 against a card's 100 leaves
  // 100, which differs, so the card fails.
  if ((set & CardsList.identifierSet) != CardsList.identifierSet) return false;
  for (int k = 0; k < 3; ++k) {
    if (CardsList.customLists[k] != 0 && GetField<std::int32_t>(card, card::kCustomListBase + 4 * k) !=
                                             CardsList.customLists[k]) {
      return false;
    }
  }
  // The contact check comes last because it makes a separate lookup, which is spared for cards
  // that have already failed.
  return PassesPostcode(card) && PassesContacts(card);
}

void RegisterCardsListCases() {
  SetRecordListCase(kCardsListRows, [](std::int16_t n) { BuildCardList(n, true); });
  SetRecordListCase(kCardsTypeAhead, [](std::int16_t n) { BuildCardList(n, false); });
}
