// Combining two cards: every record that names the card to remove is moved
// to the card to keep, their totals and histories are added together, and
// the removed card is deleted.
#pragma once

#include <cstdint>

// Error codes of a refused combination.
enum CombineError : std::int32_t {
  kCombineOk = 0,
  kCombineMissing = -2,
  kCombineSameCard = 1,
  kCombineNotCandidate = 3,
  kCombineCurrencies = 4,
  kCombineKeptInactive = 5,
  kCombineTypes = 6,
  kCombineEmployee = 7,
};

// Why the pair may not be combined; kCombineOk when it may.
CombineError CheckCardsToCombine(std::int32_t keep, std::int32_t remove);
// What the two cards' set-ups differ in, for the question asked before
// combining: 12, plus 1 when their tax codes differ, 2 when their tax ID
// numbers differ and 4 when their accounts differ; 12 when either card
// cannot be read.
constexpr std::int32_t kCombineNoDifference = 12;
std::int32_t CombineCards_DifferenceCode(std::int32_t keep, std::int32_t remove);
// Combines in one update; the checks run again inside it.
CombineError CombineCards(std::int32_t keep, std::int32_t remove);
