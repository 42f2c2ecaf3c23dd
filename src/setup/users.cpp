// Users, their passwords and their restrictions records; see users.h.
#include "setup/users.h"

#include <cctype>
#include <cstring>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_fields.h"
#include "data/updates.h"
#include "objects/restricted_kinds.h"
#include "objects/user_restrictions.h"
#include "setup/passwords.h"

namespace {

constexpr std::int16_t kSystemIndex = 2;
constexpr std::int16_t kUserNameIndex = 3;
constexpr std::int16_t kPlaceholderList = 2040;
constexpr std::int16_t kPlaceholderItem = 29;
constexpr std::int16_t kCreationFailedList = 2240;
constexpr std::int16_t kUpdateFailedItem = 86;
constexpr std::int16_t kSettingsMissingItem = 85;
constexpr std::int32_t kFieldWholeRecord = RecordFieldId(kRecordTypeSystem, 0);
// Per-user system records deleted with their user, in this order; kind 150
// records also hold 36 records of type 2 (their ids from offset 24).
constexpr std::int16_t kUserSystemKinds[] = {kKindUserRestrictions, 3, 53, 54, 207, 208, 150};
constexpr std::int16_t kFirstNumberedKind = 151;
constexpr std::int16_t kLastNumberedKind = 200;
constexpr std::int16_t kKindHoldingTexts = 150;
constexpr int kHeldTextsOffset = 24;
constexpr int kHeldTextCount = 36;
// Records handed to the administrator: type 8 (owner at 164, key 15) and
// type 21 (owner at 132, key 11); the user's notes (type 46, key 2 under
// kinds 225 and 226) are deleted.
struct OwnedRecords {
  std::int16_t type;
  std::int16_t index;
  int ownerOffset;
};
constexpr OwnedRecords kOwnedRecords[] = {{8, 15, 164}, {21, 11, 132}};
constexpr std::int16_t kNotesType = 46;
constexpr std::int16_t kNoteKinds[] = {225, 226};
// The new user's settings: 'Ints' 800 (28 bytes from its byte 2, twice) and
// 'IntU' 901 (a count, then triples of 16-bit values from offset 56).
constexpr std::int16_t kNewUserSettingsId = 800;
constexpr std::int16_t kNewUserPreferencesId = 901;
constexpr int kSecondWorkingSettingsOffset = 320;
constexpr int kUserTriplesOffset = 56;
constexpr int kUserTriplesEnd = 284;

template <typename T>
T Read(const std::uint8_t* record, int offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

template <typename T>
void Write(std::uint8_t* record, int offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// Uses a user record; null when missing or not a user. Only inside an
// update is it grown to the full user layout (for writing).
std::uint8_t* UseUserRecord(std::int32_t userId, bool grow = false) {
  std::uint8_t* record = userId == 0 ? nullptr : UseRecord(kRecordTypeSystem, userId);
  if (record == nullptr) return nullptr;
  if (Read<std::int16_t>(record, kRecordKindOffset) != kKindUserSettings) {
    ReleaseRecord(kRecordTypeSystem, userId);
    return nullptr;
  }
  if (grow && GetRecordSize(record) < kUserRecordLength) {
    ResizeRecordBody(kRecordTypeSystem, userId, &record, kUserRecordLength);
  }
  return record;
}

// A 16-bit field of a user record; 0 beyond a short (older) record.
std::int16_t UserShort(const std::uint8_t* record, int offset) {
  return offset + 2 <= GetRecordSize(record) ? Read<std::int16_t>(record, offset) : 0;
}

std::int32_t FindKind2Record(std::int16_t kind, std::int32_t owner) {
  std::uint8_t prefix[6];
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &owner, 4);
  return FindRecordId(kRecordTypeSystem, kSystemIndex, prefix, sizeof prefix, kRelationEqual);
}

void FailWithAlert(std::int16_t item) {
  AlertFromStringList(kCreationFailedList, item);
  ProgramFailureFlag = 1;
}

// The ids of the user records in name order.
void CopyRestrictionsIntoEntry(std::int32_t restrictionsId, UserEntry* entry) {
  std::uint8_t* record = UseRecord(kRecordTypeSystem, restrictionsId);
  if (record == nullptr) return;
  if (GetRecordSize(record) >= kRestrictionRecordLength) {
    entry->restrictionsId = restrictionsId;
    std::memcpy(entry->barredKinds, record + kRestrictionKindsOffset, kRestrictionSetBytes);
    std::memcpy(entry->barredReports, record + kRestrictionReportsOffset, kRestrictionSetBytes);
    std::memcpy(entry->featureKeys, record + kRestrictionKeysOffset, sizeof entry->featureKeys);
  }
  ReleaseRecord(kRecordTypeSystem, restrictionsId);
}

// Copies each differing byte of the entry's bars into the restrictions
// record; marks the record when any changed.
void StoreRestrictions(std::int32_t restrictionsId, const UserEntry& entry) {
  std::uint8_t* record = UseRecord(kRecordTypeSystem, restrictionsId);
  if (record == nullptr) {
    MarkUpdateForAbort();
    return;
  }
  if (GetRecordSize(record) < kRestrictionRecordLength) {
    ResizeRecordBody(kRecordTypeSystem, restrictionsId, &record, kRestrictionRecordLength);
  }
  std::uint8_t bars[kRestrictionRecordLength - kRestrictionKindsOffset];
  std::memcpy(bars, entry.barredKinds, kRestrictionSetBytes);
  std::memcpy(bars + kRestrictionSetBytes, entry.barredReports, kRestrictionSetBytes);
  std::memcpy(bars + 2 * kRestrictionSetBytes, entry.featureKeys, sizeof entry.featureKeys);
  if (std::memcmp(record + kRestrictionKindsOffset, bars, sizeof bars) != 0) {
    std::memcpy(record + kRestrictionKindsOffset, bars, sizeof bars);
    MarkRecordChanged(kFieldWholeRecord, restrictionsId);
  }
  ReleaseRecord(kRecordTypeSystem, restrictionsId);
}

void DeleteKindRecords(std::int16_t kind, std::int32_t userId) {
  for (std::int32_t id = FindKind2Record(kind, userId), last = 0; id != 0 && id != last;
       last = id, id = FindKind2Record(kind, userId)) {
    if (kind == kKindHoldingTexts) {
      std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
      if (record != nullptr) {
        const int held = (GetRecordSize(record) - kHeldTextsOffset) / 4;
        for (int i = 0; i < kHeldTextCount && i < held; ++i) {
          const auto text = Read<std::int32_t>(record, kHeldTextsOffset + 4 * i);
          if (text != 0) DeleteRecord(2, text);
        }
        ReleaseRecord(kRecordTypeSystem, id);
      }
    }
    DeleteRecord(kRecordTypeSystem, id);
  }
}

void DeleteUserSystemRecords(std::int32_t userId) {
  for (std::int16_t kind : kUserSystemKinds) DeleteKindRecords(kind, userId);
  for (std::int16_t kind = kFirstNumberedKind; kind <= kLastNumberedKind; ++kind) DeleteKindRecords(kind, userId);
}

void DeleteUserNotes(std::int32_t userId) {
  for (std::int16_t kind : kNoteKinds) {
    std::uint8_t prefix[6];
    std::memcpy(prefix, &kind, 2);
    std::memcpy(prefix + 2, &userId, 4);
    for (std::int32_t id = FindRecordId(kNotesType, kSystemIndex, prefix, 6, kRelationEqual), last = 0;
         id != 0 && id != last; last = id, id = FindRecordId(kNotesType, kSystemIndex, prefix, 6, kRelationEqual)) {
      DeleteRecord(kNotesType, id);
    }
  }
}

void DeleteUser(const UserEntry& entry) {
  if (entry.userId == 0 || !BeginUpdate()) return;
  std::int16_t inactive = 0, administrator = 0;
  // The administrator is never deleted, whatever the list holds.
  if (ReadUserFlags(entry.userId, &inactive, &administrator) && administrator == 0) {
    DeleteRecord(kRecordTypeSystem, entry.userId);
    DeleteUserSystemRecords(entry.userId);
    ReassignUserRecords(entry.userId);
    DeleteUserNotes(entry.userId);
  }
  EndUpdate();
}

void SaveUser(const UserEntry& entry) {
  if (!BeginUpdate()) return;
  std::int32_t userId = entry.userId;
  bool isNew = userId == 0;
  if (isNew) {
    userId = CreateUserRecord(entry.name, 0, entry.inactive);
    if (userId == 0 || !StorePasswordDigest(userId, entry.password)) MarkUpdateForAbort();
  } else if (std::uint8_t* record = UseUserRecord(userId, true); record != nullptr) {
    const bool administrator = Read<std::int16_t>(record, kUserAdministratorOffset) == 1;
    if (!administrator && Read<std::int16_t>(record, kUserInactiveOffset) != entry.inactive) {
      Write<std::int16_t>(record, kUserInactiveOffset, entry.inactive);
      MarkRecordChanged(kFieldWholeRecord, userId);
    }
    ReleaseRecord(kRecordTypeSystem, userId);
    if (administrator) {
      EndUpdate();
      return;
    }
    if (entry.passwordChanged != 0) StorePasswordDigest(userId, entry.password);
    if (entry.inactive != 0) ReassignUserRecords(userId);
  }
  if (userId != 0) {
    std::int32_t restrictions = isNew ? 0 : entry.restrictionsId;
    if (restrictions == 0) restrictions = FindKind2Record(kKindUserRestrictions, userId);
    if (restrictions == 0) restrictions = CreateUserSubtype206Record(userId);
    if (restrictions != 0) StoreRestrictions(restrictions, entry);
  }
  EndUpdate();
}

// The new user's per-user settings from 'Ints' 800 and 'IntU' 901.
void CopyNewUserSettings(std::uint8_t* record) {
  if (const auto* ints = static_cast<const std::uint8_t*>(GetResource(MakeResType("Ints"), kNewUserSettingsId))) {
    if (GetHandleSize(const_cast<std::uint8_t*>(ints)) >= 2 + kUserWorkingSettingsSize) {
      std::memcpy(record + kUserWorkingSettingsOffset, ints + 2, kUserWorkingSettingsSize);
      std::memcpy(record + kSecondWorkingSettingsOffset, ints + 2, kUserWorkingSettingsSize);
    }
    ReleaseResource(const_cast<std::uint8_t*>(ints));
  }
  const auto* intu = static_cast<const std::uint8_t*>(GetResource(MakeResType("IntU"), kNewUserPreferencesId));
  if (intu == nullptr) {
    FailWithAlert(kSettingsMissingItem);
    return;
  }
  const std::int32_t size = GetHandleSize(const_cast<std::uint8_t*>(intu));
  const std::int16_t count = size >= 2 ? Read<std::int16_t>(intu, 0) : 0;
  for (int t = 0; t < count / 3 && 2 + 6 * (t + 1) <= size && kUserTriplesOffset + 6 * (t + 1) <= kUserTriplesEnd;
       ++t) {
    std::memcpy(record + kUserTriplesOffset + 6 * t, intu + 2 + 6 * t, 6);
  }
  ReleaseResource(const_cast<std::uint8_t*>(intu));
}

}  // namespace

std::vector<std::int32_t> UserIdsByName() {
  std::vector<std::int32_t> ids;
  const std::uint8_t prefix[2] = {kKindUserSettings & 0xFF, kKindUserSettings >> 8};
  for (std::int32_t id = FindRecordId(kRecordTypeSystem, kUserNameIndex, prefix, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeSystem, kUserNameIndex, prefix, 2, kRelationEqual)) {
    if (!ids.empty() && id == ids.back()) break;
    ids.push_back(id);
  }
  return ids;
}

std::string NormalizePassword(const std::string& password) {
  std::string text = password.substr(0, std::min(password.find('\0'), kPasswordLength));
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool UserHasPassword(std::int32_t userId) {
  std::uint8_t* record = UseUserRecord(userId);
  if (record == nullptr) return false;
  const bool has = UserShort(record, kUserHasPasswordOffset) != 0;
  ReleaseRecord(kRecordTypeSystem, userId);
  return has;
}

bool PasswordMatches(std::int32_t userId, const std::string& password) {
  std::uint8_t* record = UseUserRecord(userId);
  if (record == nullptr) return false;
  const bool has = UserShort(record, kUserHasPasswordOffset) != 0;
  ReleaseRecord(kRecordTypeSystem, userId);
  const std::string text = NormalizePassword(password);
  if (!has) return text.empty();
  if (text.empty()) return false;
  return CheckUserPassword(text, GetUserPasswordForm(userId).c_str());
}

bool StorePasswordDigest(std::int32_t userId, const std::string& password) {
  const std::string text = NormalizePassword(password);
  if (UseUserRecord(userId) == nullptr) return false;
  ReleaseRecord(kRecordTypeSystem, userId);
  if (PasswordMatches(userId, text)) return true;
  if (!SetUserPasswordForm(userId, text.empty() ? "" : HashUserPassword(text).c_str())) return false;
  std::uint8_t* record = UseUserRecord(userId, true);
  Write<std::int16_t>(record, kUserHasPasswordOffset, text.empty() ? 0 : 1);
  MarkRecordChanged(kFieldPasswordDigest, userId);
  ReleaseRecord(kRecordTypeSystem, userId);
  return true;
}

bool ReadUserFlags(std::int32_t userId, std::int16_t* inactive, std::int16_t* administrator) {
  std::uint8_t* record = UseUserRecord(userId);
  if (record == nullptr) return false;
  *inactive = UserShort(record, kUserInactiveOffset);
  *administrator = UserShort(record, kUserAdministratorOffset);
  ReleaseRecord(kRecordTypeSystem, userId);
  return true;
}

bool IsSignedOnAdministrator() {
  std::int16_t inactive = 0, administrator = 0;
  return ReadUserFlags(CompanyFile.userId, &inactive, &administrator) && inactive == 0 && administrator == 1;
}

std::int32_t CreateUserRecord(const std::string& name, std::int16_t administrator, std::int16_t inactive) {
  if (!BeginUpdate()) {
    FailWithAlert(kUpdateFailedItem);
    return 0;
  }
  const std::int32_t id = CreateUserSettingsRecord(name.substr(0, kUserNameLength).c_str());
  std::uint8_t* record = UseUserRecord(id, true);
  if (record == nullptr) {
    MarkUpdateForAbort();
    EndUpdate();
    return 0;
  }
  Write<std::int16_t>(record, kUserInactiveOffset, inactive);
  Write<std::int16_t>(record, kUserAdministratorOffset, administrator);
  CopyNewUserSettings(record);
  MarkRecordChanged(kFieldWholeRecord, id);
  ReleaseRecord(kRecordTypeSystem, id);
  NotifyListUpdate(kUsersList, nullptr, false);
  EndUpdate();
  return id;
}

std::int32_t CreateUserSubtype206Record(std::int32_t userId) {
  if (!BeginUpdate()) {
    FailWithAlert(kUpdateFailedItem);
    return 0;
  }
  const std::int32_t id = NewUserKindRecord(kKindUserRestrictions, userId, 0,
                                            std::vector<std::uint8_t>(kRestrictionRecordLength - kSystemBodyOffset, 0));
  EndUpdate();
  return id;
}

std::vector<UserEntry> LoadUserEntries() {
  const sys::CString placeholder = GetIndString(kPlaceholderList, kPlaceholderItem);
  std::vector<UserEntry> entries;
  for (std::int32_t id : UserIdsByName()) {
    std::uint8_t* record = UseUserRecord(id);
    if (record == nullptr) continue;
    UserEntry entry{};
    const bool administrator = UserShort(record, kUserAdministratorOffset) == 1;
    entry.userId = id;
    entry.inactive = UserShort(record, kUserInactiveOffset);
    if (GetRecordSize(record) >= kUserNameOffset + static_cast<std::int32_t>(kUserNameLength)) {
      std::memcpy(entry.name, record + kUserNameOffset, kUserNameLength);
    }
    const bool hasPassword = UserShort(record, kUserHasPasswordOffset) != 0;
    ReleaseRecord(kRecordTypeSystem, id);
    if (administrator) continue;
    if (const std::int32_t restrictions = FindKind2Record(kKindUserRestrictions, id); restrictions != 0) {
      CopyRestrictionsIntoEntry(restrictions, &entry);
    }
    if (hasPassword) std::strncpy(entry.password, placeholder.c_str(), sizeof entry.password - 1);
    entries.push_back(entry);
  }
  return entries;
}

bool SaveUserEntries(const std::vector<UserEntry>& entries, const std::vector<UserEntry>& deleted) {
  if (!IsSignedOnAdministrator()) return false;
  for (const UserEntry& entry : deleted) DeleteUser(entry);
  for (const UserEntry& entry : entries) SaveUser(entry);
  NotifyListUpdate(kUsersList, nullptr, false);
  return true;
}

std::int32_t FindAdministrator() {
  for (std::int32_t id : UserIdsByName()) {
    std::int16_t inactive = 0, administrator = 0;
    if (ReadUserFlags(id, &inactive, &administrator) && administrator == 1) return id;
  }
  return 0;
}

void ReassignUserRecords(std::int32_t userId) {
  const std::int32_t administrator = FindAdministrator();
  if (administrator == userId) return;
  for (const OwnedRecords& owned : kOwnedRecords) {
    for (std::int32_t last = 0;;) {
      std::uint8_t* record = FindRecord(owned.type, owned.index, reinterpret_cast<const std::uint8_t*>(&userId), 4,
                                        kRelationEqual);
      if (record == nullptr) break;
      const auto id = Read<std::int32_t>(record, kRecordIdOffset);
      if (id == last) {
        ReleaseRecord(owned.type, id);
        break;
      }
      Write<std::int32_t>(record, owned.ownerOffset, administrator);
      MarkRecordChanged(RecordFieldId(owned.type, 0), id);
      ReleaseRecord(owned.type, id);
      last = id;
    }
  }
}

namespace {

// The transaction kinds the user may not see or record are the barred
// window kinds.
void FillRestrictedKinds() {
  ClearRestrictedKinds();
  for (std::int32_t kind = 0; kind < 8 * kRestrictionSetBytes; ++kind) {
    SetKindRestricted(kind, IsRestrictionBitSet(UserRestrictions.barredKinds, kind));
  }
}

bool ReadUserRestrictions() {
  UserRestrictions = {};
  std::int16_t inactive = 0, administrator = 0;
  if (!ReadUserFlags(CompanyFile.userId, &inactive, &administrator)) {
    std::memset(UserRestrictions.barredKinds, 0xFF, kRestrictionSetBytes);
    std::memset(UserRestrictions.barredReports, 0xFF, kRestrictionSetBytes);
    for (int k = 0; k < kFeatureKeySlots; ++k) UserRestrictions.featureKeys[k] = static_cast<std::int16_t>(k + 1);
    return false;
  }
  if (administrator == 1) return true;
  UserEntry entry{};
  if (const std::int32_t restrictions = FindKind2Record(kKindUserRestrictions, CompanyFile.userId);
      restrictions != 0) {
    CopyRestrictionsIntoEntry(restrictions, &entry);
  }
  std::memcpy(UserRestrictions.barredKinds, entry.barredKinds, kRestrictionSetBytes);
  std::memcpy(UserRestrictions.barredReports, entry.barredReports, kRestrictionSetBytes);
  std::memcpy(UserRestrictions.featureKeys, entry.featureKeys, sizeof entry.featureKeys);
  return true;
}

}  // namespace

bool LoadUserRestrictions() {
  const bool read = ReadUserRestrictions();
  FillRestrictedKinds();
  return read;
}
