// The notice of a deleted custom list entry; see custom_lists.h. Kept apart
// because the packed parameters' comparison names clash with the record
// lists' own.
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "setup/custom_lists.h"

namespace {

constexpr std::int16_t kEntryWindowKind = 152;
constexpr std::int16_t kDeletedEntryParameter = 1263;

}  // namespace

void NotifyCustomListEntryDeleted(std::int32_t entry) {
  void* block = nullptr;
  AppendPackedParameter(&block, kDeletedEntryParameter, kCompareEqual, &entry);
  NotifyCheckWindow(kEntryWindowKind, block);
}
