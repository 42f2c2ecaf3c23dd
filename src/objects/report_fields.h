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
