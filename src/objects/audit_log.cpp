// The audit log and the checks whether transactions exist.
#include "objects/audit_log.h"

#include <cstring>

#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_fields.h"
#include "data/text_records.h"
#include "objects/record_object.h"

namespace {

// Turns numbered messages into stored audit entries and answers whether transactions exist. The
// logging functions take a message's text from the string list, fill in its parameters and pass it
// to AddAuditEntry, which decides whether to write and fills the record. The text goes into a
// separate text record, and the entry keeps that record's id. The transaction checks at the end
// use record counts and index searches and share no state with the log.
constexpr std::int32_t kItemEmptyParameter = 95;
constexpr std::int32_t kItemShortened = 96;
constexpr int kShortenedLength = 250;
constexpr std::uint32_t kDateFlagBit = 1u << 0;
constexpr std::uint32_t kCallerFlagBit = 1u << 1;
constexpr std::int16_t kAuditTrailOffMessage = 1;

// The first n bytes of a text, never ending inside a double-byte character.
sys::CString LeftOnBoundary(const sys::CString& text, int n) {
  // Testing n first keeps an n of 0 from reading at index -1.
  if (n > 0 && IsLeadByteAt(text, n - 1)) --n;
  return text.Left(n);
}

// Null is stored as an empty text. A text of 300 bytes is cut to 250, or 249 if byte 250 is a lead
// byte, before the marker is added; the second cut matters only when the marker pushes the result
// past 255.
sys::CString AuditText(const char* text) {
  sys::CString stored = text == nullptr ? "" : text;
  if (stored.GetLength() > kAuditMaxText) {
    stored = LeftOnBoundary(stored, kShortenedLength) + GetIndString(kAuditTextList, kItemShortened);
    if (stored.GetLength() > kAuditMaxText) stored = LeftOnBoundary(stored, kAuditMaxText);
  }
  return stored;
}

const char* Given(const char* p) { return p == nullptr ? "" : p; }

void Write(std::uint8_t* record, int offset, std::uint32_t value) { std::memcpy(record + offset, &value, 4); }

// Searches with the value's four bytes as the key prefix; the key, length and position handed back
// are dropped.
bool KeyExists(std::int16_t recordType, std::int16_t index, std::int32_t value) {
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t position = 0;
  return FindByKey(recordType, index, kKeyPrefixNative, reinterpret_cast<const std::uint8_t*>(&value), 4,
                   kRelationEqual, key, &length, &position) != 0;
}

}  // namespace

std::int16_t AuditCategory(std::int16_t message) {
  // The ranges join without gaps, so 16 gives 214 and 17 gives 213.
  if (message >= 1 && message <= 10) return 215;
  if (message >= 11 && message <= 16) return 214;
  if (message >= 17 && message <= 26) return 213;
  if (message >= 27 && message <= 41) return 212;
  if (message >= 42 && message <= 94) return 219;
  return 0;
}

bool IsAuditTrailOn() { return GetPreferenceFlag(kPrefAuditTrail) != 0; }

std::int32_t AddAuditEntry(std::int16_t message, const char* text, const DateValue* date, bool dateFlag,
                           const char* reference, bool flag) {
  // A skipped entry returns 1 like a written one, so callers cannot tell them apart.
  if (!IsAuditTrailOn() && message != kAuditTrailOffMessage) return 1;
  RecordObject entry(kRecordTypeAudit, 0, 0, 1);
  if (entry.CreateRecord(AuditCategory(message)) == 0 || !entry.BeginAndUse()) return 0;
  std::uint8_t* record = entry.GetRecord();
  Write(record, kAuditWrittenDayOffset, TodayDayNumber);
  Write(record, kAuditUserOffset, static_cast<std::uint32_t>(CompanyFile.userId));
  // The text record is tied to the entry's id, so the entry must be created first.
  const std::int32_t textId = SetType39Text(1, kRecordTypeAudit, entry.GetId(), 0, AuditText(text));
  Write(record, kAuditTextRecordOffset, static_cast<std::uint32_t>(textId));
  std::uint32_t flags = flag ? kCallerFlagBit : 0;
  // Without a date, dateFlag is ignored; with one, both flags together store 3.
  if (date != nullptr) {
    Write(record, kAuditDateOffset, date->ToDayNumber());
    if (dateFlag) flags |= kDateFlagBit;
  }
  Write(record, kAuditFlagsOffset, flags);
  if (reference != nullptr) CopyTextToField(record + kAuditReferenceOffset, kAuditReferenceSize, reference);
  entry.MarkReleaseEnd(true, -1);
  return 1;
}

sys::CString AuditLogText(std::int16_t message) { return GetIndString(kAuditTextList, message); }

sys::CString FormatAuditText(std::int16_t message, const char* p1, const char* p2, const char* p3,
                             const char* p4) {
  const sys::CString empty = GetIndString(kAuditTextList, kItemEmptyParameter);
  // Null leaves the parameter blank, while "" shows the placeholder item; the third and fourth
  // parameters are blank either way.
  sys::CString first = p1 != nullptr && p1[0] == 0 ? empty : sys::CString(Given(p1));
  sys::CString second = p2 != nullptr && p2[0] == 0 ? empty : sys::CString(Given(p2));
  sys::CString text = AuditLogText(message);
  SubstituteParams(text, first, second, Given(p3), Given(p4));
  return text;
}

void LogAuditMessage(std::int16_t message, const char* p1) {
  sys::CString text = AuditLogText(message);
  // Substituting here instead of through FormatAuditText leaves an empty p1 blank, without the
  // placeholder.
  SubstituteParams(text, Given(p1), "", "", "");
  AddAuditEntry(message, text, nullptr, false, nullptr, false);
}

void LogAuditMessage1(std::int16_t message, const char* p1, const char* p2) {
  AddAuditEntry(message, FormatAuditText(message, p1, p2, nullptr, nullptr), nullptr, false, nullptr, false);
}

void LogAuditMessage2(std::int16_t message, const char* p1, const char* p2, const char* p3) {
  AddAuditEntry(message, FormatAuditText(message, p1, p2, p3, nullptr), nullptr, false, nullptr, false);
}

void LogAuditMessage3(std::int16_t message, const char* p1, const char* p2, const char* p3, const char* p4) {
  AddAuditEntry(message, FormatAuditText(message, p1, p2, p3, p4), nullptr, false, nullptr, false);
}

void LogAuditSwitch(std::int16_t message, bool on) {
  // The chosen item is also the message number, so it decides the category: 10 with on logs item
  // 11 under 214. Item 1 passes with the trail off, but item 2 does not.
  const auto item = static_cast<std::int16_t>(on ? message + 1 : message);
  AddAuditEntry(item, AuditLogText(item), nullptr, false, nullptr, false);
}

bool HasTransactions() {
  for (std::int16_t type : {7, 8, 16, 22}) {
    if (GetRecordCount(type) > 0) return true;
  }
  return false;
}

bool IsUsedInTransactions(std::int32_t value) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &value, 4);
  // The search stops at the first record type that holds the value; 0 is looked up like any other
  // number.
  if (GetRecordRefByKey(7, 5, prefix, 4, kRelationEqual) != 0) return true;
  return KeyExists(8, 6, value) || KeyExists(16, 4, value) || KeyExists(22, 5, value);
}
