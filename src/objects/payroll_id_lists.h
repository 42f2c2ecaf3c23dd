// The id lists that link payroll categories, employees and taxes: a list
// belongs to one owner record and has a list kind, and is stored in as many
// id-list records (type 25) of 20 ids each as it needs, in sequence order.
// Only loading is here: the lists are read by the payroll history posting.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int16_t kRecordTypePayrollIdList = 25;

// Payroll id-list record (type 25).
namespace payroll_id_list {
constexpr int kOwner = 16;
constexpr int kSequence = 20;
constexpr int kOwnerType = 24;
constexpr int kIds = 28;
constexpr int kSlots = 20;
constexpr int kSize = kIds + 4 * kSlots;
constexpr std::int16_t kIndexOwner = 2;  // owner type, owner id, list kind, sequence
// List kinds.
constexpr std::int16_t kCategoryLinks = 72;     // owner: a category (a wage's or deduction's bases)
constexpr std::int16_t kEmployeeTaxes = 75;     // owner: an employee card
constexpr std::int16_t kWageAccruals = 76;      // owner: an hourly wage category
constexpr std::int16_t kEmployeeCategories = 77;  // owner: an employee card
}  // namespace payroll_id_list

// Every non-zero id of the list, in sequence order; empty when there is none.
std::vector<std::int32_t> LoadIdList(std::int16_t kind, std::int16_t ownerType, std::int32_t ownerId);
