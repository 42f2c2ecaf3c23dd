// Loading and storing an employee's termination.
#include "cards/employee_termination.h"

#include "cards/card_fields.h"
#include "cards/card_notifications.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/card_updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"

namespace {

// Employee fields of the card record.
constexpr int kTerminationDate = 332;
// A 16-bit value, so it ends exactly where the texts reference at 432 begins.
constexpr int kTerminationReason = 430;
// Holds a 32-bit reference, not the texts themselves: the short text is read through it as text 1
// and the notes as text 2.
constexpr int kTerminationTexts = 432;
constexpr std::int32_t kFieldDate = 5840;
constexpr std::int32_t kFieldReason = 6192;
constexpr std::int32_t kFieldText = 6193;
constexpr std::int32_t kFieldTextsRecord = 6194;
constexpr std::int32_t kFieldNotes = 6195;
constexpr std::int16_t kAuditDateSet = 85;
constexpr std::int16_t kAuditDateChanged = 86;
constexpr std::int16_t kAuditDateCleared = 87;
constexpr std::int16_t kAuditText = 88;
constexpr std::int16_t kAuditReason = 89;
constexpr std::int16_t kAuditNotes = 90;
constexpr std::int16_t kTerminatedList = 294;
constexpr std::int16_t kCardWindowKind = 40;
constexpr std::int16_t kCardParameter = 1254;

// Day 0 stands for no date and gives an empty text, so it never reaches FormatDate.
std::string DateText(std::int32_t day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }
// Reasons count from 0 and the list's items from 1: the reason of a cleared date, 3, reads item 4.
std::string ReasonText(std::int16_t reason) { return GetIndString(kTerminationReasons, reason + 1).c_str(); }

bool IsEmployee(const std::uint8_t* card) { return GetField<std::int16_t>(card, card::kType) == card::kEmployee; }

// Writes the date with its audit entry (set, changed or cleared); false
// when it was unchanged.
bool AuditTerminationDateChange(std::uint8_t* card, std::int32_t id, std::int32_t date, const std::string& name) {
  const std::int32_t old = GetField<std::int32_t>(card, kTerminationDate);
  if (old == date) return false;
  // The dates differ here, so at most one of them is 0, and the three branches cover setting,
  // clearing and replacing a date.
  if (old == 0) {
    LogAuditMessage1(kAuditDateSet, DateText(date).c_str(), name.c_str());
  } else if (date == 0) {
    LogAuditMessage1(kAuditDateCleared, DateText(old).c_str(), name.c_str());
  } else {
    LogAuditMessage2(kAuditDateChanged, DateText(old).c_str(), DateText(date).c_str(), name.c_str());
  }
  PutField<std::int32_t>(card, kTerminationDate, date);
  MarkRecordChanged(kFieldDate, id);
  PostCardList(kTerminatedList);
  return true;
}

// Both texts hang on one reference. What the first write returns is carried in newTexts through
// the notes, and the card takes the final value once at the end.
void StoreTexts(std::uint8_t* card, std::int32_t id, const EmployeeTermination& edited, const std::string& name) {
  const std::int32_t texts = GetField<std::int32_t>(card, kTerminationTexts);
  std::int32_t newTexts = texts;
  const std::string oldText = GetType2Text(1, texts).c_str();
  if (oldText != edited.text) {
    LogAuditMessage2(kAuditText, oldText.c_str(), edited.text.c_str(), name.c_str());
    newTexts = SetType2Text(1, kRecordTypeCard, id, newTexts, edited.text.c_str());
    NotifyFieldChanged(kFieldText, id);
  }
  // Read through newTexts rather than texts, because storing the short text may just have given
  // another reference.
  if (std::string(GetType2Text(2, newTexts).c_str()) != edited.notes) {
    LogAuditMessage1(kAuditNotes, edited.notes.c_str(), name.c_str());
    newTexts = SetType2Text(2, kRecordTypeCard, id, newTexts, edited.notes.c_str());
    NotifyFieldChanged(kFieldNotes, id);
  }
  // When the writes give back the same reference, the card record has nothing to store, and the
  // two field notifications above are the only sign of the change.
  if (newTexts != texts) {
    PutField<std::int32_t>(card, kTerminationTexts, newTexts);
    MarkRecordChanged(kFieldTextsRecord, id);
  }
}

}  // namespace

// The result is reset first, so a failed load leaves an empty termination with reason 0, not
// kTerminationReasonNone. The texts are copied into strings, so nothing in the result depends on
// the record after its release.
bool EmployeeTermination_Load(std::int32_t card, EmployeeTermination* loaded) {
  *loaded = EmployeeTermination{};
  const std::uint8_t* record = card > 0 ? UseRecord(kRecordTypeCard, card) : nullptr;
  if (record == nullptr) return false;
  const bool employee = IsEmployee(record);
  if (employee) {
    loaded->date = GetField<std::int32_t>(record, kTerminationDate);
    loaded->reason = GetField<std::int16_t>(record, kTerminationReason);
    const std::int32_t texts = GetField<std::int32_t>(record, kTerminationTexts);
    loaded->text = GetType2Text(1, texts).c_str();
    loaded->notes = GetType2Text(2, texts).c_str();
  }
  // Reached for a card that is no employee too, since the record was taken before its type could
  // be read.
  ReleaseRecord(kRecordTypeCard, card);
  return employee;
}

// Touches only the caller's copy; the card keeps its termination until EmployeeTermination_Store
// compares the two.
void EmployeeTermination_ClearDate(EmployeeTermination* edited) {
  edited->date = 0;
  edited->reason = kTerminationReasonNone;
  edited->text.clear();
  edited->notes.clear();
}

bool EmployeeTermination_Store(std::int32_t card, const EmployeeTermination& edited) {
  // The id is tested first, so a refused card opens no update. From here on every return has to
  // pass EndUpdate, and ReleaseCard too once the record is held.
  if (card <= 0 || BeginUpdate() == 0) return false;
  std::uint8_t* record = UseCard(card);
  if (record == nullptr || !IsEmployee(record)) {
    if (record != nullptr) ReleaseCard(card);
    EndUpdate();
    return false;
  }
  const std::string name = Card_GetDisplayName(card).c_str();
  // The result is not needed: the reason and the texts are compared on their own and may change
  // while the date stays.
  AuditTerminationDateChange(record, card, edited.date, name);
  const std::int16_t reason = GetField<std::int16_t>(record, kTerminationReason);
  // The old reason is read before it is overwritten, because the audit entry names both the old
  // and the new one.
  if (reason != edited.reason) {
    LogAuditMessage2(kAuditReason, ReasonText(reason).c_str(), ReasonText(edited.reason).c_str(), name.c_str());
    PutField<std::int16_t>(record, kTerminationReason, edited.reason);
    MarkRecordChanged(kFieldReason, card);
  }
  StoreTexts(record, card, edited, name);
  ReleaseCard(card);
  // Runs even when nothing differed; such a store also gives true.
  CheckCardWindows(kCardWindowKind, kCardParameter, card);
  EndUpdate();
  return true;
}
