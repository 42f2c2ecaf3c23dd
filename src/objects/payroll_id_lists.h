// The id lists that link payroll categories, employees and taxes: a list
// belongs to one owner record and has a list kind, and is stored in as many
// id-list records (type 25) of 20 ids each as it needs, in sequence order.
// Loading serves the payroll history posting; storing serves the employee
// card's links to its payroll categories.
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
constexpr std::int32_t kFieldAny = 13125;
// List kinds.
constexpr std::int16_t kCategoryLinks = 72;     // owner: a category (a wage's or deduction's bases)
constexpr std::int16_t kEmployeeTaxes = 75;     // owner: an employee card
constexpr std::int16_t kWageAccruals = 76;      // owner: an hourly wage category
constexpr std::int16_t kEmployeeCategories = 77;  // owner: an employee card
constexpr std::int16_t kCategoryEmployees = 74;   // owner: a category (the employees that have it)
constexpr std::int16_t kTaxCategoryEmployees = 73;  // owner: a tax category (the employees taxed by it)
}  // namespace payroll_id_list

// Every non-zero id of the list, in sequence order; empty when there is none.
std::vector<std::int32_t> LoadIdList(std::int16_t kind, std::int16_t ownerType, std::int32_t ownerId);
// Writes the ids as the whole list, in order, for an owner other than 0:
// its records are reused in sequence, a slot written and the record marked
// changed only where it differs, missing records created and surplus ones
// deleted, so an empty list leaves none. Inside an update.
void StoreIdList(std::int16_t kind, std::int16_t ownerType, std::int32_t ownerId, const std::vector<std::int32_t>& ids);
