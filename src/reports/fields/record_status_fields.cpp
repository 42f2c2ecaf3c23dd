// The active or inactive word of a list row (record_status_fields.h).
#include "reports/fields/record_status_fields.h"

#include <string>

#include "core/string_lists.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "reports/engine/report_format.h"
#include "reports/fields/record_image.h"

namespace {

// Finds out whether a row's record is active and writes the matching word. The loaded report's
// list number decides which record type the row id belongs to and where its inactive mark is; a
// small status value then passes from the record readers to the field routine, which alone deals
// with texts. Rows without a status get an empty text.
constexpr std::int16_t kStatusWords = 590;
constexpr std::int16_t kActiveItem = 1;
constexpr std::int16_t kInactiveItem = 2;
constexpr int kLocationFlags = 62;
constexpr std::uint32_t kLocationInactiveBit = 1;

enum class RowStatus { kNone, kActive, kInactive };

// Existence is tested first because a missing record reads as zeros and would otherwise count as
// active.
RowStatus StatusOf(bool exists, bool inactive) {
  if (!exists) return RowStatus::kNone;
  return inactive ? RowStatus::kInactive : RowStatus::kActive;
}

RowStatus FlagStatus(std::int16_t recordType, std::int32_t id, int offset) {
  const RecordImage record(recordType, id);
  return StatusOf(record.Exists(), record.Get<std::int16_t>(offset) != 0);
}

RowStatus LocationStatus(std::int32_t id) {
  const RecordImage record(kRecordTypeLocation, id);
  // Only the lowest bit counts: flags 6 means active, flags 7 inactive.
  return StatusOf(record.Exists(), (record.Get<std::uint32_t>(kLocationFlags) & kLocationInactiveBit) != 0);
}

// A job list of detail jobs only: header jobs give no word.
RowStatus DetailJobStatus(std::int32_t id) {
  const RecordImage record(kRecordTypeJob, id);
  // A missing job reads 0 here, passes this test and gets no status from StatusOf.
  if (record.Get<std::int16_t>(job::kHeader) != 0) return RowStatus::kNone;
  return StatusOf(record.Exists(), record.Get<std::int16_t>(job::kInactive) != 0);
}

// By the record list the loaded report's rows come from.
RowStatus RowStatusForList(std::int32_t list, std::int32_t id) {
  switch (list) {
    case 315:
      return LocationStatus(id);
    case 337:
      return FlagStatus(kRecordTypeAccount, id, account::kInactive);
    case 342:
    case 373:
    case 382:
      return FlagStatus(kRecordTypeCard, id, card::kInactive);
    case 352:
    case 391:
    case 469:
      return FlagStatus(kRecordTypeItem, id, item::kInactive);
    case 353:
      return DetailJobStatus(id);
    case 423:
      // Unlike list 353, this list gives header jobs a word too.
      return FlagStatus(kRecordTypeJob, id, job::kInactive);
    default:
      return RowStatus::kNone;
  }
}

}  // namespace

void RecordStatusWordField(std::int32_t rowId, char* out) {
  // A row id does not carry its record type, so the report format must be loaded before this field
  // runs.
  const RowStatus status = RowStatusForList(LoadedReportFormat.listNumber, rowId);
  if (status == RowStatus::kNone) {
    WriteTextValue(std::string(), out);
    return;
  }
  WriteTextValue(GetIndString(kStatusWords, status == RowStatus::kInactive ? kInactiveItem : kActiveItem), out);
}
