// Report field values (report_values.h): the criteria test compares by the
// field's format code with the record lists' comparison.
#include "reports/engine/report_values.h"

#include <cstring>
#include <vector>

#include "core/failure.h"
#include "objects/field_dictionary.h"
#include "objects/record_list_build.h"
#include "reports/fields/report_run_values.h"

namespace {

// Reads report field values and tests records against criteria. EvalCriteria takes its values
// through FetchRowValue, which keeps them in gRowValues for the one record named by gRowRecordId;
// the text and id readers ask the dictionary directly and neither use nor fill that store. The two
// globals must change together, since a kept value does not say which record it belongs to.
constexpr std::int32_t kLastFormatCode = 30;

struct RowValue {
  std::int32_t fieldId;
  std::uint8_t value[kReportValueSize];
};
std::int32_t gRowRecordId = 0;
std::vector<RowValue> gRowValues;

// An or-equal operator is tested by ruling out the opposite result; an unknown operator rejects
// the record.
bool Accepts(std::int32_t op, std::int32_t result) {
  switch (op) {
    case kCriterionLess: return result == kCompareLess;
    case kCriterionLessOrEqual: return result != kCompareGreater;
    case kCriterionEqual: return result == kCompareEqual;
    case kCriterionGreaterOrEqual: return result != kCompareLess;
    case kCriterionGreater: return result == kCompareGreater;
    case kCriterionNotEqual: return result != kCompareEqual;
    default: return false;
  }
}

}  // namespace

sys::CString GetReportFieldText(std::int32_t recordId, std::int32_t fieldId) {
  const ReportFieldEntry* entry = LookupReportField(fieldId);
  if (entry == nullptr || !IsTextFormat(entry->format)) return sys::CString();
  std::uint8_t value[kReportValueSize] = {};
  GetReportFieldValue(recordId, fieldId, value);
  // Ends the text even when the value fills the whole buffer, giving up its last byte.
  value[kReportValueSize - 1] = 0;
  return sys::CString(reinterpret_cast<const char*>(value));
}

void GetFieldValueAsId(std::int32_t recordId, std::int32_t fieldId, std::uint32_t* out) {
  const ReportFieldEntry* entry = LookupReportField(fieldId);
  if (entry == nullptr) return;
  std::uint8_t value[kReportValueSize] = {};
  GetReportFieldValue(recordId, fieldId, value);
  switch (FormatSize(entry->format)) {
    case 1: *out = value[0]; break;
    case 2: {
      // Widened without sign, so a stored 0xFFFF comes out as 65535, not -1.
      std::uint16_t v = 0;
      std::memcpy(&v, value, 2);
      *out = v;
      break;
    }
    case 4: std::memcpy(out, value, 4); break;
    default: break;
  }
}

// The criteria are joined by "and", stopping at the first that fails; a count of 0 accepts the
// record.
bool EvalCriteria(std::int32_t recordId, std::int32_t count, const ReportCriterion* criteria) {
  for (std::int32_t i = 0; i < count; ++i) {
    const ReportCriterion& c = criteria[i];
    const ReportFieldEntry* entry = LookupReportField(static_cast<std::int16_t>(c.fieldId));
    if (entry == nullptr) return false;
    std::uint8_t value[kReportValueSize] = {};
    FetchRowValue(recordId, static_cast<std::int16_t>(c.fieldId), value);
    if (ProgramFailureFlag) return false;
    std::uint8_t operand[kReportValueSize] = {};
    std::memcpy(operand, c.value, sizeof c.value);
    // Formats past 30 are not compared but count as equal: with format 31 the equal and both
    // or-equal operators pass, the other three fail.
    const std::int32_t result =
        entry->format > kLastFormatCode ? kCompareEqual : CompareFieldValues(value, operand, entry->format);
    if (!Accepts(c.criterionOp, result)) return false;
  }
  return true;
}

void FetchRowValue(std::int32_t recordId, std::int32_t fieldId, std::uint8_t* out) {
  // ForgetRowValues zeroes gRowRecordId, so the new id is set after it.
  if (recordId != gRowRecordId) ForgetRowValues();
  gRowRecordId = recordId;
  for (const RowValue& kept : gRowValues) {
    if (kept.fieldId == fieldId) {
      std::memcpy(out, kept.value, kReportValueSize);
      return;
    }
  }
  std::memset(out, 0, kReportValueSize);
  GetReportFieldValue(recordId, fieldId, out);
  // A value read under a failure is not kept, so a later call reads it again.
  if (ProgramFailureFlag || ReadsColumnBeingFormatted(fieldId)) return;
  RowValue kept{fieldId, {}};
  std::memcpy(kept.value, out, kReportValueSize);
  gRowValues.push_back(kept);
}

void ForgetRowValues() {
  gRowValues.clear();
  gRowRecordId = 0;
}
