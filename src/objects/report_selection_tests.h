// The shared tests that report lists apply to a record under the report's
// selections: text ranges (numeric ones padded to eight digits), wildcard
// patterns, custom-list values, card identifiers and posted-check reports.
// Each answers from its
// arguments; none reports an error, and a record that cannot be used passes
// where the test says so.
#pragma once

#include <cstdint>

// Whether text lies between from and to (an empty bound is open), case
// folded; numeric pads every all-digit text on the left with '0' to eight
// characters first.
bool IsTextBetween(const char* text, const char* from, const char* to);
bool IsTextInRange(const char* text, const char* from, const char* to, bool numeric);

// Loads the wildcards of string list 20045 (items 14 and 15); called at
// start-up.
void LoadPatternWildcards();
// A pattern with the one-character wildcard matches any character in its
// place; the first many-characters wildcard splits it into a head the text
// must start with and a tail it must end with. An empty text never matches.
bool MatchesWildcardPattern(const char* text, const char* pattern);

// Each of the three selections that is set (non-zero) must equal the
// record's value in the same place (items at 204, 208, 212; cards at 192,
// 196, 200). A missing record passes.
bool ItemMatchesCustomLists(std::int32_t item, const std::int32_t selections[3]);
bool CardMatchesCustomLists(std::int32_t card, const std::int32_t selections[3]);

// The identifier set is four bytes of card identifier bits.
bool ReportHasIdentifierFilter(const std::uint8_t set[4]);
// Whether the card's identifier bytes (offset 180) hold every bit of the
// set; a missing card passes.
bool CardHasIdentifiers(const std::uint8_t set[4], std::int32_t card);

bool IsPostedCheckReport(std::int32_t reportNumber);
// 0 <= index < size / 54.
bool IsValidEntry54Index(std::int32_t blockSize, std::int32_t index);
