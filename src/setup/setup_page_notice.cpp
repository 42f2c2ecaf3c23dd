// The set-up pages' check-window notice; see setup_page_notice.h.
#include "setup/setup_page_notice.h"

#include "data/notifications.h"
#include "data/packed_parameters.h"

void NotifySetupPage(std::int32_t kind, std::int16_t parameter, std::int64_t value) {
  void* block = nullptr;
  AppendPackedParameter(&block, parameter, kCompareEqual, &value);
  NotifyCheckWindow(static_cast<std::int16_t>(kind), block);
}
