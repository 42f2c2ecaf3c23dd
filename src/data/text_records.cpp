// Text records: reading, writing and removing numbered strings.
#include "data/text_records.h"

#include <cstring>
#include <string>
#include <vector>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"

namespace {

struct TextRecordType {
  std::int16_t recordType;
  std::int16_t kind;
  std::int16_t strings;
};

constexpr TextRecordType kTextTypes[] = {{2, 4, 26}, {3, 6, 16}, {18, 27, 16}, {27, 45, 6}, {39, 211, 1}};

const TextRecordType* FindTextType(std::int16_t recordType) {
  for (const TextRecordType& t : kTextTypes) {
    if (t.recordType == recordType) return &t;
  }
  return nullptr;
}

// The strings of a used text record, in order; a last string without its
// NUL (a record cut short) counts as ending at the record's end.
std::vector<std::string> SplitStrings(const std::uint8_t* record) {
  std::vector<std::string> strings;
  const std::int32_t end = GetRecordSize(record);
  std::int32_t at = kTextStringsOffset;
  while (at < end) {
    std::int32_t stop = at;
    while (stop < end && record[stop] != 0) ++stop;
    strings.emplace_back(reinterpret_cast<const char*>(record + at), stop - at);
    at = stop + 1;
  }
  return strings;
}

std::vector<std::uint8_t> JoinStrings(const std::uint8_t* record, const std::vector<std::string>& strings) {
  std::vector<std::uint8_t> body(record, record + kTextStringsOffset);
  for (const std::string& s : strings) {
    body.insert(body.end(), s.begin(), s.end());
    body.push_back(0);
  }
  return body;
}

// Stores a rebuilt body: in place when its length is unchanged.
void StoreBody(std::int16_t recordType, std::int32_t id, std::uint8_t* record, const std::vector<std::uint8_t>& body) {
  if (static_cast<std::int32_t>(body.size()) == GetRecordSize(record)) {
    std::memcpy(record, body.data(), body.size());
  } else {
    SetRecordHandle(recordType, id, body.data(), static_cast<std::int32_t>(body.size()));
  }
}

void MarkText(std::int16_t recordType, std::int32_t id) { MarkRecordChanged(RecordFieldId(recordType, 0), id); }

}  // namespace

std::int16_t TextRecordKind(std::int16_t recordType) {
  const TextRecordType* t = FindTextType(recordType);
  return t == nullptr ? 0 : t->kind;
}

std::int16_t TextRecordStringCount(std::int16_t recordType) {
  const TextRecordType* t = FindTextType(recordType);
  return t == nullptr ? 0 : t->strings;
}

// String n (from 1) of a text record's body, as SplitStrings gives it;
// empty when the record holds fewer strings.
sys::CString PackedTextOfBody(const std::uint8_t* body, std::int32_t length, std::int16_t number) {
  std::int32_t at = kTextStringsOffset;
  for (std::int16_t n = 1; at < length; ++n) {
    std::int32_t stop = at;
    while (stop < length && body[stop] != 0) ++stop;
    if (n == number) return sys::CString(reinterpret_cast<const char*>(body + at), stop - at);
    at = stop + 1;
  }
  return sys::CString();
}

sys::CString GetPackedText(std::int16_t recordType, std::int16_t number, std::int32_t recordId) {
  if (recordId <= 0 || number < 1) return sys::CString();
  std::uint8_t* record = UseRecord(recordType, recordId);
  if (record == nullptr) return sys::CString();
  const sys::CString text = PackedTextOfBody(record, GetRecordSize(record), number);
  ReleaseRecord(recordType, recordId);
  return text;
}

std::vector<sys::CString> GetPackedTexts(std::int16_t recordType, std::int16_t count, std::int32_t recordId) {
  std::vector<sys::CString> texts(count > 0 ? static_cast<std::size_t>(count) : 0);
  std::uint8_t* record = recordId <= 0 || texts.empty() ? nullptr : UseRecord(recordType, recordId);
  if (record == nullptr) return texts;
  for (std::int16_t n = 1; n <= count; ++n) texts[static_cast<std::size_t>(n - 1)] = PackedTextOfBody(record, GetRecordSize(record), n);
  ReleaseRecord(recordType, recordId);
  return texts;
}

sys::CString GetType2Text(std::int16_t number, std::int32_t id) { return GetPackedText(2, number, id); }
sys::CString GetType3Text(std::int16_t number, std::int32_t id) { return GetPackedText(3, number, id); }
sys::CString GetType18Text(std::int16_t number, std::int32_t id) { return GetPackedText(18, number, id); }
sys::CString GetType27Text(std::int16_t number, std::int32_t id) { return GetPackedText(27, number, id); }
sys::CString GetType39Text(std::int16_t number, std::int32_t id) { return GetPackedText(39, number, id); }

std::int32_t SetPackedText(std::int16_t recordType, std::int16_t number, std::int16_t ownerType,
                           std::int32_t ownerId, std::int32_t recordId, const char* text) {
  if (text == nullptr || text[0] == 0) return RemovePackedText(recordType, number, recordId);
  if (number < 1) return recordId;
  const bool isNew = recordId == 0;
  std::int32_t id = recordId;
  if (isNew) NewRecord(recordType, TextRecordKind(recordType), &id);
  std::uint8_t* record = id == 0 ? nullptr : UseRecord(recordType, id);
  if (record == nullptr) {
    MarkUpdateForAbort();
    return recordId;
  }
  std::int16_t storedType;
  std::memcpy(&storedType, record + kTextOwnerTypeOffset, 2);
  if (storedType != ownerType) {
    std::memcpy(record + kTextOwnerTypeOffset, &ownerType, 2);
    std::memcpy(record + kTextOwnerIdOffset, &ownerId, 4);
    MarkText(recordType, id);
  }
  std::vector<std::string> strings = SplitStrings(record);
  const std::size_t length = std::strlen(text);
  if (!isNew && number <= static_cast<std::int16_t>(strings.size()) && strings[number - 1].size() == length) {
    if (strings[number - 1] != text) {
      strings[number - 1] = text;
      StoreBody(recordType, id, record, JoinStrings(record, strings));
      MarkText(recordType, id);
    }
    ReleaseRecord(recordType, id);
    return id;
  }
  const std::size_t wanted = std::max<std::size_t>(number, TextRecordStringCount(recordType));
  if (strings.size() < wanted) strings.resize(wanted);
  strings[number - 1] = text;
  StoreBody(recordType, id, record, JoinStrings(record, strings));
  MarkText(recordType, id);
  ReleaseRecord(recordType, id);
  return id;
}

std::int32_t SetType2Text(std::int16_t n, std::int16_t ownerType, std::int32_t ownerId, std::int32_t id, const char* text) {
  return SetPackedText(2, n, ownerType, ownerId, id, text);
}
std::int32_t SetType3Text(std::int16_t n, std::int16_t ownerType, std::int32_t ownerId, std::int32_t id, const char* text) {
  return SetPackedText(3, n, ownerType, ownerId, id, text);
}
std::int32_t SetType18Text(std::int16_t n, std::int16_t ownerType, std::int32_t ownerId, std::int32_t id, const char* text) {
  return SetPackedText(18, n, ownerType, ownerId, id, text);
}
std::int32_t SetType27Text(std::int16_t n, std::int16_t ownerType, std::int32_t ownerId, std::int32_t id, const char* text) {
  return SetPackedText(27, n, ownerType, ownerId, id, text);
}
std::int32_t SetType39Text(std::int16_t n, std::int16_t ownerType, std::int32_t ownerId, std::int32_t id, const char* text) {
  return SetPackedText(39, n, ownerType, ownerId, id, text);
}

std::int32_t RemovePackedText(std::int16_t recordType, std::int16_t number, std::int32_t recordId) {
  if (recordId == 0) return 0;
  std::uint8_t* record = UseRecord(recordType, recordId);
  if (record == nullptr) {
    MarkUpdateForAbort();
    return recordId;
  }
  std::vector<std::string> strings = SplitStrings(record);
  const bool exists = number >= 1 && number <= static_cast<std::int16_t>(strings.size());
  if (exists && strings[number - 1].empty()) {
    ReleaseRecord(recordType, recordId);
    return recordId;
  }
  if (exists) strings[number - 1].clear();
  while (!strings.empty() && strings.back().empty()) strings.pop_back();
  if (strings.empty()) {
    ReleaseRecord(recordType, recordId);
    DeleteRecord(recordType, recordId);
    return 0;
  }
  std::vector<std::uint8_t> body = JoinStrings(record, strings);
  if (static_cast<std::int32_t>(body.size()) != GetRecordSize(record)) {
    SetRecordHandle(recordType, recordId, body.data(), static_cast<std::int32_t>(body.size()));
  }
  MarkText(recordType, recordId);
  ReleaseRecord(recordType, recordId);
  return recordId;
}

std::int32_t RemoveType2Text(std::int16_t number, std::int32_t recordId) { return RemovePackedText(2, number, recordId); }
