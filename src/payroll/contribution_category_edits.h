// The edits particular to a contribution category (type code 205): its
// mode, which makes it paid by the employer (modes 1, 2, 3 and 6, with an
// expense account) or withheld from the employee (the others, on wage
// bases only, without an expense account), its link with the first tax
// category in mode 4, and its two further amounts. Each change runs in one
// update ended on every path; a refusal shows an item of the contribution
// texts, sets the failure flag and writes nothing.
#pragma once

#include <cstdint>

#include "payroll/payroll_category_frame.h"

constexpr std::int16_t kContributionTexts = 7100;
constexpr std::int16_t kContributionModeNames = 604;  // item n is mode n - 1
constexpr std::uint32_t kContributionOptionBit = 1u << 15;

// Items of the contribution texts.
constexpr std::int16_t kContributionChangeInPayRun = 26;
constexpr std::int16_t kContributionModeUsedAsBasis = 37;
constexpr std::int16_t kContributionModePayLines = 38;
constexpr std::int16_t kContributionModeJournalLines = 39;

// The further amount of the percent basis (offset 116) or the other one
// (offset 124).
enum class ContributionAmount { kPercentBasis, kFurther };

std::int32_t ContributionCategory_Mode(std::int32_t category);
bool ContributionModeIsEmployerPaid(std::int32_t mode);
// Whether another category names this one as its basis or limit category.
bool IsBasisOfOtherCategory(std::int32_t category);
// The first tax category (type code 40, not selectable) in key order; a
// contribution in mode 4 is linked with it.
std::int32_t FirstTaxCategory();

// Changes the mode; refused in the open pay run, while another category
// is based on this one, and while journal lines or pay lines name it.
bool ContributionCategory_ChooseMode(const PayrollCategoryMember& member, std::int32_t category, std::int32_t mode);

double ContributionCategory_Amount(std::int32_t category, ContributionAmount which);
// Refused in the open pay run.
bool ContributionCategory_StoreAmount(const PayrollCategoryMember& member, std::int32_t category,
                                      ContributionAmount which, double amount);
// The frame's basis or limit code; a basis other than a percent drops the
// further amount of the percent basis with it.
bool ContributionCategory_SetCode(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                  std::uint32_t code);
