// Fuzz target: a data field of any format, offset, width and bit number read
// from a record of arbitrary bytes and length. The record and the value
// buffer are blocks of exactly their size, so that reading past the record
// or writing past the 256-byte buffer is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "objects/field_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kEntryBytes = 6;
  if (size < kEntryBytes) return 0;
  ReportFieldEntry entry{};
  entry.format = data[0] % kFormatCount;
  std::int16_t offset = 0;
  std::memcpy(&offset, data + 1, 2);
  entry.offset = offset & 0xFFFF;
  entry.width = data[3];
  entry.decimals = data[4];
  entry.extra = static_cast<std::int16_t>(data[5]);
  const std::vector<std::uint8_t> record(data + kEntryBytes, data + size);
  auto* out = new std::uint8_t[kReportValueSize];
  std::memset(out, 0, kReportValueSize);
  ReadFieldFromRecord(entry, record.data(), static_cast<std::int32_t>(record.size()), out);
  if (entry.format >= kFormatText && entry.format <= kFormatLastTextRecord && out[kReportValueSize - 1] != 0) {
    __builtin_trap();  // a text must end inside the buffer
  }
  delete[] out;
  return 0;
}
