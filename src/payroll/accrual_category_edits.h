// The edits only an accrual makes: its linked wages (the hourly wages whose
// hours feed it, its list 224 with each wage's list 76 naming it back and
// counting it) and its two option flags. A change of linked wages is
// refused while the open pay run uses the accrual or one of the wages, and
// asks first when a wage it loses is named by journal lines; it is written
// in one update, and nothing is written when that update is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "payroll/payroll_category_frame.h"

constexpr std::int16_t kAccrualTexts = 7070;
constexpr std::int16_t kAccrualSourceQuestion = 638;
constexpr std::int16_t kAccrualSourceQuestionText = 23;
constexpr std::int16_t kAccrualSourceQuestionNote = 24;
constexpr std::uint32_t kAccrualFirstOptionBit = 1u << 22;
constexpr std::uint32_t kAccrualSecondOptionBit = 1u << 15;

// A new accrual's basis: the first wage in name order that is an ordinary
// hourly wage or a basis record with bit 9; 0 when there is none.
std::int32_t FindDefaultAccrualBasis();

std::vector<std::int32_t> AccrualCategory_Sources(std::int32_t accrual);
// The hourly wages (type code 38, hourly, not basis records), in name order.
std::vector<std::int32_t> HourlyWageCategories();

// Moves the accrual's back links from the wages of its stored list 224 to
// the new ones, each wage's count of accruals following. Inside an update.
void SetAccrualSourceBackLinks(std::int32_t accrual, const std::vector<std::int32_t>& ids);

// Whether the accrual may be fed by the new wages instead of its stored
// ones; see the top of the file.
bool AccrualCategory_MayChangeSources(const PayrollCategoryMember& member, std::int32_t accrual,
                                      const std::vector<std::int32_t>& ids);
// Links the accrual to exactly the wages; the same set writes nothing.
bool AccrualCategory_SetSources(const PayrollCategoryMember& member, std::int32_t accrual,
                                const std::vector<std::int32_t>& ids);

// Toggles flag bit 22 or 15; allowed in the open pay run.
bool AccrualCategory_ToggleOption(std::int32_t accrual, std::uint32_t bit);
