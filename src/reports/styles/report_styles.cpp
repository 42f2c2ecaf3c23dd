// Report style slots of the signed-on user (report_styles.h).
#include "reports/styles/report_styles.h"

#include <cstring>
#include <vector>

#include "data/company_record.h"
#include "reports/engine/report_catalog.h"

std::int16_t UserReportStyleSlot(std::int32_t reportId) {
  if (reportId < 0 || reportId >= kReportStyleSlotCount) return 0;
  const std::int32_t id = GetUserExtraRecord();
  if (id == 0) return 0;
  const std::vector<std::uint8_t> body = SystemRecordBody(id);
  const std::size_t at = 2 * static_cast<std::size_t>(reportId);
  if (at + 2 > body.size()) return 0;
  std::int16_t slot = 0;
  std::memcpy(&slot, body.data() + at, 2);
  return slot;
}

std::int16_t GetUserReportStyleNumber(std::int32_t catalogIndex) {
  const std::int32_t reportId = IsValidCatalogIndex(catalogIndex) ? GetReportCatalogId(catalogIndex) : 0;
  return UserReportStyleSlot(reportId);
}
