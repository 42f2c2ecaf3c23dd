// The record lists 309 to 332 of items, locations, local-currency accounts,
// cards and payroll categories that lookups and window selections use.
// InstallSelectionListCases registers the cases with the build frame; the
// lists whose builds need the report request or the inventory windows are
// not registered here and build empty.
#pragma once

#include <cstdint>

constexpr std::int16_t kFlaggedItemsList = 316;
constexpr std::int16_t kActiveFlaggedItemsList = 322;

void InstallSelectionListCases();

// Items under (8, 1) of the index whose flag at 118 is set; with activeOnly
// only those whose value at 544 is 0.
void AppendFlaggedItems(std::int16_t n, std::int16_t index, bool activeOnly);
// Lists 317 and 318: active detail accounts in the local currency; lists
// 319 and 320: active cards that are not employees; other lists untouched.
void AppendLocalCurrencyAccountsOrCards(std::int16_t n);
