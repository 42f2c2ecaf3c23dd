// The once-per-file corrections' runner; see post_open_checks.h.
#include "shell/post_open_checks.h"

#include "core/dates.h"
#include "data/company_record.h"
#include "data/updates.h"

bool IsFixUpDone(std::uint32_t bit) {
  return (static_cast<std::uint32_t>(GetCompanyLong(kCompanyFixUpFlagsOffset)) & bit) != 0;
}

bool RunOnceFixUp(std::uint32_t bit, std::int32_t fieldId, FixUpWork work) {
  if (!BeginUpdate()) return false;
  bool ran = false;
  if (!IsFixUpDone(bit)) {
    if (work()) {
      auto flags = static_cast<std::uint32_t>(GetCompanyLong(kCompanyFixUpFlagsOffset));
      SetCompanyLong(kCompanyFixUpFlagsOffset, fieldId, static_cast<std::int32_t>(flags | bit));
      ran = true;
    } else {
      MarkUpdateForAbort();
    }
  }
  EndUpdate();
  return ran && IsFixUpDone(bit);
}

bool TaxTablesFrom2008() { return GetPayrollTaxTablesDate() >= static_cast<std::int32_t>(DayNumberOf(2008, 2, 1)); }

bool TaxTablesFrom2009() { return GetPayrollTaxTablesDate() >= static_cast<std::int32_t>(DayNumberOf(2009, 1, 1)); }
