// The table of report fields the sort reads its keys from.
#include "objects/report_fields.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/failure.h"
#include "data/record_access.h"

namespace {

// Keeps two lists for the life of the program: fields read straight from a record's bytes, and
// computed fields with a callback. Both are searched by id, and defining an id again replaces its
// earlier entry, so an id appears once in each list. A field has to be defined before its lookup
// succeeds.
struct ReportField {
  std::int32_t id;
  std::int16_t offset;
  ReportFieldInfo info;
};

std::vector<ReportField> fields;
std::vector<ComputedField> computedFields;

const ReportField* FindField(std::int32_t id) {
  for (const ReportField& field : fields) {
    if (field.id == id) return &field;
  }
  return nullptr;
}

}  // namespace

void DefineReportField(std::int32_t id, std::int16_t offset, std::int32_t kind, std::int32_t width) {
  std::erase_if(fields, [id](const ReportField& field) { return field.id == id; });
  // The width is held to 1 to 255, so a value never fills the 256-byte buffer and a text keeps a
  // terminating zero. A width of 300 becomes 255.
  fields.push_back({id, offset, {kind, std::clamp(width, 1, kReportValueSize - 1)}});
}

bool LookupReportField(std::int32_t id, ReportFieldInfo* info) {
  const ReportField* field = FindField(id);
  if (field == nullptr) return false;
  *info = field->info;
  return true;
}

void GetReportFieldValue(std::int32_t id, const std::uint8_t* record, std::uint8_t* buffer) {
  std::memset(buffer, 0, kReportValueSize);
  const ReportField* field = FindField(id);
  if (field == nullptr || record == nullptr) return;
  const std::int32_t size = GetRecordSize(record);
  // A short record limits the copy: width 8 at offset 30 of a 34-byte record copies 4 bytes.
  // Nothing left to copy leaves the buffer zeroed.
  std::int32_t width = std::min(field->info.width, size - field->offset);
  if (field->offset < 0 || width <= 0) return;
  if (field->info.kind >= kFirstTextKind) {
    width = static_cast<std::int32_t>(strnlen(reinterpret_cast<const char*>(record + field->offset), width));
  }
  std::memcpy(buffer, record + field->offset, static_cast<std::size_t>(width));
}

void RegisterComputedField(std::int32_t id, ComputedFieldCallback callback, std::int32_t linkFieldId,
                           std::int32_t format, std::int32_t width, std::int32_t precision) {
  if (ProgramFailureFlag != 0) return;
  std::erase_if(computedFields, [id](const ComputedField& field) { return field.id == id; });
  computedFields.push_back({id, callback, linkFieldId, format, width, precision});
}

// The pointer leads into the vector, so it must not be kept across a later RegisterComputedField,
// which may move or remove entries.
const ComputedField* FindComputedField(std::int32_t id) {
  for (const ComputedField& field : computedFields) {
    if (field.id == id) return &field;
  }
  return nullptr;
}
