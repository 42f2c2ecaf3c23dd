// The report fields that sort keys name: each field's value kind, width and
// place in its record. Areas define the fields of their record types.
#pragma once

#include <cstdint>

constexpr std::int32_t kFirstTextKind = 16;
constexpr std::int32_t kReportValueSize = 256;

struct ReportFieldInfo {
  std::int32_t kind;
  std::int32_t width;
};

void DefineReportField(std::int32_t id, std::int16_t offset, std::int32_t kind, std::int32_t width);
bool LookupReportField(std::int32_t id, ReportFieldInfo* info);
// Copies the field's value from the record into the zeroed 256-byte buffer:
// width bytes for numbers, the text up to its terminator for texts.
void GetReportFieldValue(std::int32_t id, const std::uint8_t* record, std::uint8_t* buffer);

// A computed field: its callback writes the value's text for a record id
// into a 256-byte buffer; the report engine reaches the record through the
// link field when there is one (0 for none).
using ComputedFieldCallback = void (*)(std::int32_t recordId, char* buffer);
struct ComputedField {
  std::int32_t id;
  ComputedFieldCallback callback;
  std::int32_t linkFieldId;
  std::int32_t format;
  std::int32_t width;
  std::int32_t precision;
};
// Enters the field unless the failure flag is set; a field entered again
// replaces the one before.
void RegisterComputedField(std::int32_t id, ComputedFieldCallback callback, std::int32_t linkFieldId,
                           std::int32_t format, std::int32_t width, std::int32_t precision);
const ComputedField* FindComputedField(std::int32_t id);
