// Record references and record objects.
#include "objects/record_object.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"

// Ties a record's key to its in-memory image, its use count and the program's update brackets. A
// change normally runs through BeginUpdate, Use, writing into the image, MarkChanged, Release and
// EndUpdate, with BeginAndUse and MarkReleaseEnd wrapping the two ends. Release, MarkChanged and
// DeleteRecord work on the current type and id, so the key must still name the held record when
// they run. Failures are left in the code shared with the error reporter until a report or a
// change of key clears them.
bool IsValidRecordKind(std::int32_t kind) { return kind >= 1 && kind <= kMaxRecordKind; }

bool RecordRef::SetType(std::int16_t type) {
  type_ = type;
  return true;
}

bool RecordRef::SetId(std::int32_t id) {
  id_ = id;
  return true;
}

void RecordRef::SetTypeAndId(std::int16_t type, std::int32_t id) {
  type_ = type;
  id_ = id;
}

bool RecordRef::IsIdInvalid() const { return id_ < 1 || id_ > kMaxRecordId; }

bool RecordRef::IsTypeInvalid() const { return type_ == 0 || type_ >= kRecordFileCount; }

bool RecordRef::IsValid() const { return IsKeyValid() && GetKey(type_, id_) != 0; }

// Clearing the object's own code does not make this false while the program-wide flag is set.
bool ErrorReporter::HasFailed() const { return code_ != 0 || ProgramFailureFlag != 0; }

sys::CString RecordErrorReporter::GetRecordErrorText(std::int32_t n) const {
  if (n == 0) n = code_;
  if (n == 0 || n == -1) return sys::CString();
  sys::CString text;
  // With a first index of 10, failure 3 reads item 12.
  LoadListString(text, listId_, firstIndex_ + n - 1);
  return text;
}

// Passing 0 reports whatever is already stored. A code of -1 has no text, so it returns true
// without showing a message.
bool RecordErrorReporter::ReportRecordError(std::int32_t code) {
  if (code != 0) code_ = code;
  const bool failed = code_ != 0;
  if (failed) {
    sys::CString text = GetRecordErrorText(0);
    if (!text.IsEmpty()) ShowMessage(text);
  }
  code_ = 0;
  return failed;
}

RecordObject::RecordObject(std::int16_t type, std::int32_t id, std::int32_t listId, std::int32_t firstIndex)
    : RecordRef(0, 0), RecordErrorReporter(listId, firstIndex) {
  SetRecord(type, id);
}

RecordObject::~RecordObject() {
  Release(true);
  while (depth_ > 0) EndUpdate();
}

bool RecordObject::SetType(std::int16_t type) {
  SetRecord(type, id_);
  return true;
}

bool RecordObject::SetId(std::int32_t id) {
  SetRecord(type_, id);
  return true;
}

bool RecordObject::PointToSame(const RecordObject& other) {
  SetRecordOf(other);
  return true;
}

void RecordObject::CopyKey(const RecordObject* other) {
  if (other == nullptr) return;
  id_ = other->id_;
  type_ = other->type_;
  kind_ = other->kind_;
}

bool RecordObject::StoreFields() { return true; }

bool RecordObject::LoadFields() {
  if (record_ == nullptr) return false;
  kind_ = RecordImageKind(record_);
  return true;
}

bool RecordObject::HasValidType() const { return !IsTypeInvalid(); }

std::int32_t RecordObject::Create() {
  const std::int32_t id = CreateRecord(kind_);
  if (id != 0) OnRecordChanged();
  return id;
}

bool RecordObject::Delete() {
  if (IsKeyInvalid()) return false;
  if (!BeginUpdate()) {
    code_ = -1;
    return false;
  }
  Release(true);
  DeleteRecord(type_, id_);
  EndUpdate();
  SetRecord(type_, 0);
  OnRecordChanged();
  return true;
}

void RecordObject::SetRecord(std::int16_t type, std::int32_t id) {
  // Naming the same record again keeps the image, the use count and the stored code.
  if (type == type_ && id == id_) return;
  // Must precede the new key, because the release is made under the old type and id.
  Release(true);
  type_ = type;
  id_ = id;
  useCount_ = 0;
  code_ = 0;
}

void RecordObject::SetRecordOf(const RecordObject& other) { SetRecord(other.type_, other.id_); }

void RecordObject::SetKey(const RecordObject& other) {
  SetRecord(other.type_, other.id_);
  kind_ = other.kind_;
}

bool RecordObject::IsSameRecord(const RecordObject& other) const { return id_ == other.id_ && type_ == other.type_; }

bool RecordObject::UseWith(std::uint8_t* (*use)(std::int16_t, std::int32_t)) {
  // The engine is asked only for the first use; later ones share the image and just raise the
  // count.
  if (record_ == nullptr && IsKeyValid()) record_ = use(type_, id_);
  if (record_ == nullptr) {
    code_ = -1;
    return false;
  }
  ++useCount_;
  return true;
}

bool RecordObject::Use() { return UseWith(UseRecord); }

bool RecordObject::UseOrFail() { return UseWith(UseRecordOrFail); }

void RecordObject::Release(bool force) {
  // After three uses, two calls lower the count to 1 and the third gives the record back, matching
  // the single fetch in UseWith.
  if (!force && useCount_ > 1) {
    --useCount_;
    return;
  }
  if (record_ != nullptr) ReleaseRecord(type_, id_);
  record_ = nullptr;
  useCount_ = 0;
}

bool RecordObject::BeginUpdate() {
  // Read before the engine's update starts, since afterwards the nesting could not tell whether
  // this bracket is the outermost.
  const bool open = GetUpdateNesting() > 0;
  ++depth_;
  if (open) return true;
  // Drops the image fetched outside the update, so pointers from GetRecord must be fetched again
  // after an outermost bracket opens.
  Release(true);
  if (!::BeginUpdate()) {
    --depth_;
    code_ = -1;
    return false;
  }
  engineLevel_ = depth_;
  return true;
}

void RecordObject::EndUpdate() {
  // Without this guard an unmatched call at depth 0 would equal an engineLevel_ of 0 and end an
  // update this object never began.
  if (depth_ <= 0) return;
  // If the outermost bracket was opened here, depths 1 and 2 have engineLevel_ 1: the first call
  // only counts down, the second ends the engine's update.
  if (depth_ == engineLevel_) {
    ::EndUpdate();
    engineLevel_ = 0;
  }
  --depth_;
}

bool RecordObject::BeginAndUse() {
  if (!BeginUpdate()) return false;
  if (!Use()) {
    EndUpdate();
    return false;
  }
  return true;
}

bool RecordObject::ReleaseAndEnd() {
  Release();
  EndUpdate();
  return true;
}

bool RecordObject::MarkChanged(std::int32_t fieldId) {
  if (fieldId == 0) return false;
  if (fieldId == -1) fieldId = RecordFieldId(type_, 0);
  MarkRecordChanged(fieldId, id_);
  return true;
}

bool RecordObject::MarkReleaseEnd(bool mark, std::int32_t fieldId) {
  // Marking comes first, while the record is held and the update open; the release and end follow
  // even when nothing was marked.
  const bool marked = mark && MarkChanged(fieldId);
  Release();
  EndUpdate();
  return marked;
}

void RecordObject::SetKind(std::int32_t kind) {
  if (!IsValidRecordKind(kind)) return;
  // Without a record to write to, the kind is only remembered, ready for Create.
  if (IsKeyInvalid()) {
    kind_ = static_cast<std::int16_t>(kind);
    return;
  }
  if (!BeginAndUse()) return;
  kind_ = static_cast<std::int16_t>(kind);
  std::memcpy(record_ + kRecordKindOffset, &kind_, 2);
  MarkChanged(-1);
  ReleaseAndEnd();
}

std::int32_t RecordObject::CreateRecord(std::int32_t kind) {
  if (IsTypeInvalid()) return 0;
  SetRecord(type_, 0);
  kind_ = static_cast<std::int16_t>(kind);
  if (!HasValidType() || !IsValidRecordKind(kind)) return 0;
  if (!BeginUpdate()) return 0;
  std::int32_t id = 0;
  NewRecord(type_, kind_, &id);
  id_ = id;
  if (id != 0 && UseOrFail()) {
    // StoreFields overrides run with id 0 while the new image is held; the id returns before
    // marking and releasing, which need it.
    id_ = 0;
    StoreFields();
    id_ = id;
    MarkChanged(-1);
    Release();
    OnRecordChanged();
  }
  EndUpdate();
  return id;
}

RecordObject1::RecordObject1() : RecordObject(kRecordTypeSystem, GetCompanyInfoRecord(), 0, 1) {}

RecordObject1b::RecordObject1b() : RecordObject(kRecordTypeSystem, GetSystemRecord129(), 0, 1) {}
