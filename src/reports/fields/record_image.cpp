// Bounded record copies and value writers of the computed fields (record_image.h).
#include "reports/fields/record_image.h"

#include "core/small_utils.h"
#include "data/record_access.h"

// Copies a record's bytes so that later reads need no record in use, and stores field values in
// the form the report expects. The record is released after each successful use, even when its
// size is 0 and nothing is copied.
RecordImage::RecordImage(std::int16_t recordType, std::int32_t id) {
  if (id <= 0) return;
  const std::uint8_t* record = UseRecord(recordType, id);
  if (record == nullptr) return;
  const std::int32_t size = GetRecordSize(record);
  if (size > 0) bytes_.assign(record, record + size);
  ReleaseRecord(recordType, id);
}

std::string RecordImage::Text(int offset, int maxLength) const {
  std::string text;
  if (offset < 0) return text;
  // Checks the image's end before reading a byte, so a text without a closing zero stops there.
  for (std::size_t i = static_cast<std::size_t>(offset); i < bytes_.size() && static_cast<int>(text.size()) < maxLength;
       ++i) {
    if (bytes_[i] == 0) break;
    text.push_back(static_cast<char>(bytes_[i]));
  }
  return text;
}

// Keeps the low 16 bits; the copy by bytes needs no alignment of the buffer.
void WriteShortValue(std::int32_t value, char* out) {
  const auto v = static_cast<std::int16_t>(value);
  std::memcpy(out, &v, sizeof v);
}

void WriteLongValue(std::int32_t value, char* out) { std::memcpy(out, &value, sizeof value); }

void WriteFlagValue(bool flag, char* out) { out[0] = flag ? 1 : 0; }

void WriteMoneyValue(double value, char* out) { std::memcpy(out, &value, sizeof value); }

void WriteTextValue(const sys::CString& text, char* out) { CopyToBuffer256(text.c_str(), out); }

void WriteTextValue(const std::string& text, char* out) { CopyToBuffer256(text.c_str(), out); }
