// A bounded copy of one record for the computed fields: the record is used,
// copied and released at once, so a field routine never keeps a record in
// use, and every read past the record's end gives zero or an empty text (a
// short or damaged record reads as zeros beyond what it holds).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sys/cstring.h"

class RecordImage {
 public:
  RecordImage() = default;
  // Ids of 0 or below, and records that cannot be used, give an empty image.
  RecordImage(std::int16_t recordType, std::int32_t id);

  bool Exists() const { return !bytes_.empty(); }
  std::int32_t Size() const { return static_cast<std::int32_t>(bytes_.size()); }
  std::int32_t Id() const { return Get<std::int32_t>(8); }
  std::int16_t Kind() const { return Get<std::int16_t>(12); }

  template <typename T>
  T Get(int offset) const {
    T value{};
    if (offset >= 0 && static_cast<std::size_t>(offset) + sizeof(T) <= bytes_.size()) {
      std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    }
    return value;
  }
  // The record id at the offset; 0 for none and for a negative id (a
  // damaged file), so that it can be handed to any reader.
  std::int32_t IdAt(int offset) const {
    const auto id = Get<std::int32_t>(offset);
    return id > 0 ? id : 0;
  }
  // The text at the offset: at most maxLength characters, ending at the
  // first zero byte or the record's end.
  std::string Text(int offset, int maxLength) const;
  // The whole image, for routines that take a record pointer.
  const std::uint8_t* Bytes() const { return bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Stored values of the computed fields' formats, written into the caller's
// 256-byte buffer.
void WriteShortValue(std::int32_t value, char* out);
void WriteLongValue(std::int32_t value, char* out);
void WriteFlagValue(bool flag, char* out);
void WriteMoneyValue(double value, char* out);
void WriteTextValue(const sys::CString& text, char* out);
void WriteTextValue(const std::string& text, char* out);
