// The account rows the account analyses list: a classification's accounts
// in chart order down to a level, and after the sub-accounts of a header
// marked for a total, a total row (the header's id negated).
#pragma once

#include <cstdint>
#include <vector>

// What an analysis row reads of an account; found is false for an id that
// names no readable account.
struct AnalysisAccountFacts {
  bool found = false;
  bool header = false;
  bool withTotal = false;
  bool creditNormal = false;
  std::int16_t level = 0;
  std::int16_t classification = 0;
};
AnalysisAccountFacts AnalysisAccount_Read(std::int32_t id);

// Appends the classification's rows down to the level; record list
// `scratch` is used on the way and left to the caller to fill again.
void AnalysisAccount_AppendClassRows(std::vector<std::int32_t>* rows, std::int16_t classification,
                                     std::int32_t level, std::int16_t scratch);
// Whether the classification holds an account below its top level.
bool AnalysisAccount_ClassHasSubAccounts(std::int16_t classification, std::int16_t scratch);
