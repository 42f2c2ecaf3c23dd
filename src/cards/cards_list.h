// The state of the cards list and the contents of the record lists it
// shows: list 22 (the rows, filtered and searched) and list 178 (the
// type-ahead order, filtered only). Both walk the cards in key order, all
// cards or one card type, and keep those that pass the filters.
#pragma once

#include <cstdint>
#include <string>

struct CardsListState {
  std::int32_t tab = 0;  // 0 all cards, 1 to 4 the card type code - 14
  std::int32_t selectedCard = 0;
  std::string searchText;
  std::int32_t searchField = -1;  // 0 to 9; -1 not chosen yet
  std::int32_t matchMode = 1;     // 0 begins with, 1 contains
  std::uint32_t identifierSet = 0;
  std::string postcodeFrom;
  std::string postcodeTo;
  std::int32_t customLists[3] = {0, 0, 0};
  std::int32_t lastContactBefore = 0;
  std::int32_t recontactBy = 0;
};

extern CardsListState CardsList;

constexpr std::int16_t kCardsListRows = 22;
constexpr std::int16_t kCardsTypeAhead = 178;

void CardsList_ResetState();
bool CardsList_IsSearchActive();
std::int32_t CardsList_ActiveSearchField();
// Whether the card (a used record) matches the search; true while no
// search is active.
bool CardsList_MatchesSearch(const std::uint8_t* card);
// Whether the card passes the filters of the state.
bool CardsList_PassesFilters(const std::uint8_t* card);
// Takes the search text as it is typed and builds the rows again. While
// the user types, the rows come from the cards' names and IDs as the last
// full build read them; every other build reads the cards afresh.
void CardsList_SearchAsTyped(const char* text);
// Registers the builders of lists 22 and 178.
void RegisterCardsListCases();
