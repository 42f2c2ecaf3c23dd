// The report ids that catalogue reports gave up for reports added later, and
// the ids those reports moved to. Saved custom report files, batches and the
// recent reports written before the move name the old ids; their readers
// send each id through RenumberedReportId. Files and records written since
// carry a mark (the custom report file's minor version 1, the records'
// marker word), so a new report under a given-up id is never taken for the
// old one.
#pragma once

#include <cstdint>

// The marker word of the batch and recent-report records from which ids
// are the new ones.
constexpr std::int16_t kRenumberedIdsMark = 1;

// The id a report saved under oldId has now: the moved report's new id, or
// oldId itself for a report that kept its id.
std::int16_t RenumberedReportId(std::int16_t oldId);
