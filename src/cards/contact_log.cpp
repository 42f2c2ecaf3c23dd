// Recording and deleting contact-log entries.
#include "cards/contact_log.h"

#include "cards/card_notifications.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "objects/record_fields.h"
#include "windows/param_alerts.h"

namespace {

constexpr std::int16_t kContactLogTexts = 1730;
constexpr std::int16_t kItemNoDate = 15;
constexpr std::int16_t kItemChangedMeanwhile = 19;
constexpr int kStamp = 14;
constexpr std::int16_t kEntryWindowKind = 42;
constexpr std::int16_t kEntryParameter = 1262;
constexpr std::int32_t kFieldCard = 7352;
constexpr std::int32_t kFieldText = 7353;
constexpr std::int32_t kFieldDate = 7354;
constexpr std::int32_t kFieldMinutes = 7355;
constexpr std::int32_t kFieldRecontact = 7356;
constexpr std::int32_t kFieldTexts = 7357;

bool CardExists(std::int32_t card) {
  const std::uint8_t* record = card > 0 ? UseRecord(kRecordTypeCard, card) : nullptr;
  if (record == nullptr) return false;
  ReleaseRecord(kRecordTypeCard, card);
  return true;
}

// Writes text item n when it changed; the text record id follows.
void WriteText(std::uint8_t* record, std::int16_t n, const std::string& text) {
  const std::int32_t id = RecordImageId(record);
  const std::int32_t textId = GetField<std::int32_t>(record, contact_log::kText);
  if (GetType2Text(n, textId) == sys::CString(text.c_str())) return;
  const std::int32_t newId = SetType2Text(n, kRecordTypeContactLog, id, textId, text.c_str());
  if (newId != textId) {
    PutField<std::int32_t>(record, contact_log::kText, newId);
    MarkRecordChanged(kFieldText, id);
  }
  MarkRecordChanged(kFieldTexts, id);
}

template <typename T>
void WriteValue(std::uint8_t* record, int offset, T value, std::int32_t field) {
  if (GetField<T>(record, offset) == value) return;
  PutField<T>(record, offset, value);
  MarkRecordChanged(field, RecordImageId(record));
}

void WriteEntry(std::uint8_t* record, const ContactLogEntry& e) {
  const std::int32_t id = RecordImageId(record);
  const std::int32_t oldCard = GetField<std::int32_t>(record, contact_log::kCard);
  const bool moved = oldCard != e.card || GetField<std::int32_t>(record, contact_log::kDate) != e.date;
  if (moved) NotifyContactLogChange(oldCard);
  if (oldCard != e.card) CheckCardWindows(kEntryWindowKind, kEntryParameter, id);
  WriteValue<std::int32_t>(record, contact_log::kCard, e.card, kFieldCard);
  WriteValue<std::int32_t>(record, contact_log::kDate, e.date, kFieldDate);
  WriteText(record, 1, e.notes);
  WriteText(record, 2, e.contact);
  WriteValue<std::int32_t>(record, contact_log::kMinutes, e.minutes, kFieldMinutes);
  if (GetField<std::int32_t>(record, contact_log::kRecontactDate) != e.recontact) {
    WriteValue<std::int32_t>(record, contact_log::kRecontactDate, e.recontact, kFieldRecontact);
    PostCardList(42, 639, 8);
    PostCardList(22, 1352, 0);
    PostCardList(178, 1352, 0);
    PostCardList(44, 624, 3, 303, 0);
  }
  NotifyContactLogChange(e.card);
}

// 1 written, 0 refused (gone), -1 changed by another user since loaded.
std::int32_t TryRecord(ContactLogEntry* e, const ContactLogEntry& loaded, bool checkRevision) {
  if (!CardExists(e->card)) return 0;
  if (e->id == 0) {
    NewRecord(kRecordTypeContactLog, kKindContactLog, &e->id);
    MarkRecordChanged(contact_log::kFieldWhole, e->id);
  }
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeContactLog, e->id, contact_log::kSize);
  if (record == nullptr) return 0;
  const std::int32_t card = GetField<std::int32_t>(record, contact_log::kCard);
  if (card != 0 && card != e->card && card != loaded.card) {
    ReleaseRecord(kRecordTypeContactLog, e->id);
    return 0;
  }
  if (checkRevision && loaded.id != 0 && GetField<std::int16_t>(record, kStamp) != loaded.stamp) {
    ReleaseRecord(kRecordTypeContactLog, e->id);
    return -1;
  }
  WriteEntry(record, *e);
  ReleaseRecord(kRecordTypeContactLog, e->id);
  return 1;
}

bool Unchanged(const ContactLogEntry& e, const ContactLogEntry& loaded) {
  const bool stored = loaded.id != 0;
  const bool changed = e.minutes != loaded.minutes || e.recontact != loaded.recontact || e.notes != loaded.notes ||
                       e.contact != loaded.contact || (stored && (e.card != loaded.card || e.date != loaded.date));
  return !changed;
}

}  // namespace

bool ContactLog_Load(std::int32_t id, ContactLogEntry* entry) {
  *entry = {};
  const std::uint8_t* record = id > 0 ? UseRecord(kRecordTypeContactLog, id) : nullptr;
  if (record == nullptr) return false;
  entry->id = id;
  entry->card = GetField<std::int32_t>(record, contact_log::kCard);
  entry->date = GetField<std::int32_t>(record, contact_log::kDate);
  entry->minutes = GetField<std::int32_t>(record, contact_log::kMinutes);
  entry->recontact = GetRecordSize(record) >= contact_log::kSize ? GetField<std::int32_t>(record, contact_log::kRecontactDate) : 0;
  entry->stamp = GetField<std::int16_t>(record, kStamp);
  const std::int32_t text = GetField<std::int32_t>(record, contact_log::kText);
  ReleaseRecord(kRecordTypeContactLog, id);
  entry->notes = std::string(GetType2Text(1, text).c_str()).substr(0, 255);
  entry->contact = std::string(GetType2Text(2, text).c_str()).substr(0, 255);
  return true;
}

bool ContactLog_Record(ContactLogEntry* edited, const ContactLogEntry& loaded) {
  if (Unchanged(*edited, loaded)) return true;
  if (edited->date == 0) {
    AlertFromStringList(kContactLogTexts, kItemNoDate);
    ProgramFailureFlag = 1;
    return false;
  }
  bool checkRevision = true;
  for (;;) {
    if (!BeginUpdate()) return false;
    const std::int32_t written = TryRecord(edited, loaded, checkRevision);
    if (written == 0) MarkUpdateForAbort();
    EndUpdate();
    if (written >= 0) return written == 1;
    // Asked with the lock let go.
    if (!ConfirmFromStringList(kContactLogTexts, kItemChangedMeanwhile, "", "", "", "")) {
      ProgramFailureFlag = 1;
      return false;
    }
    checkRevision = false;
  }
}

bool ContactLog_Store(ContactLogEntry* edited, const ContactLogEntry& loaded) {
  return TryRecord(edited, loaded, false) == 1;
}

void DeleteContactLogEntry(std::int32_t id) {
  if (id <= 0) return;
  const std::uint8_t* record = UseRecord(kRecordTypeContactLog, id);
  if (record == nullptr) return;
  const std::int32_t card = GetField<std::int32_t>(record, contact_log::kCard);
  const std::int32_t text = GetField<std::int32_t>(record, contact_log::kText);
  ReleaseRecord(kRecordTypeContactLog, id);
  if (text != 0) DeleteRecord(kRecordTypeText2, text);
  DeleteRecord(kRecordTypeContactLog, id);
  NotifyContactLogChange(card);
  CheckCardWindows(kEntryWindowKind, kEntryParameter, id);
}
