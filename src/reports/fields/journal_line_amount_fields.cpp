// Journal-line amounts (journal_line_amount_fields.h).
#include "reports/fields/journal_line_amount_fields.h"

#include <cstring>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/record_fields.h"

void JournalLineCreditPositiveField(std::int32_t lineId, char* out) {
  double value = 0;
  if (lineId > 0) {
    const std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
    if (line != nullptr) {
      value = -journal::SignedAmount(line);
      ReleaseRecord(kRecordTypeJournal, lineId);
    }
  }
  std::memcpy(out, &value, sizeof value);
}
