// The amounts of one job (or category) on one account: record type 28, one
// record per job and account that has any amount, holding the activity by
// fiscal period, its total and the job's budget for the account. Posting
// finds or makes the record of an allocation's job and account, adds the
// allocated amount and removes the record again once every amount is 0.
#pragma once

#include <cstdint>

constexpr std::int16_t kRecordTypeJobAccount = 28;
constexpr std::int16_t kKindJobAccount = 51;
constexpr std::int16_t kKindCategoryAccount = 131;
constexpr std::int16_t kKindCategory = 128;

namespace job_account {
constexpr int kActivity = 16;    // 30 doubles: opening, earlier years, 13 + 13 periods, later years, total
constexpr int kEarlierYears = 24;
constexpr int kTotal = 248;
constexpr int kBudget = 256;
constexpr int kAccount = 264;
constexpr int kJob = 268;
constexpr int kSize = 272;
constexpr int kSlotCount = 30;
constexpr std::int32_t kFieldActivityBase = 14701;  // slot s is 14701 + s
constexpr std::int32_t kFieldEarlierYears = 14702;
constexpr std::int32_t kFieldTotal = 14730;
constexpr std::int32_t kFieldBudget = 14731;
constexpr std::int32_t kFieldAccount = 14732;
constexpr std::int32_t kFieldJob = 14733;
constexpr std::int16_t kIndexKindAccountJob = 2;
constexpr std::int16_t kIndexJobAccount = 3;  // job, account, id
}  // namespace job_account

// The record of a job or category and an account; made when missing and
// make is set (0 when not found and not made). Inside an update.
std::int32_t JobAccount_Find(std::int32_t jobOrCategory, std::int32_t accountId, bool make);
// Deletes the record when its activity, total and budget are all 0; gives 0
// after a deletion and the id otherwise.
std::int32_t JobAccount_RemoveIfEmpty(std::int32_t id);
// Adds a signed amount to one period of the job-and-account record (position
// 0 earlier years, 13 x year index + period for the previous and current
// fiscal year, 27 later years) and to its total; an emptied record goes.
void JobAccount_AddAmount(std::int32_t jobOrCategory, std::int32_t accountId, std::int32_t position, double amount);
