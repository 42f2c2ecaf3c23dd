// The users of a company file. Each user is a user record (record type 1,
// kind 52) holding the name, the inactive and administrator words, the day
// the user was made and the stored password; a user other than the
// administrator may have one restrictions record (kind 206) with the barred
// window kinds, reports and feature keys.
//
// Passwords are case-insensitive and at most kPasswordLength characters:
// every text is upper-cased and cut before it is hashed or checked. The
// record keeps a has-password mark beside the salted hash, so a user
// without a password is recognised without any hashing.
//
// The administrator's functions (saving users) check at each call that the
// signed-on user is an active administrator, whatever the windows show.
// Every change runs inside an update; the routines that start their own
// update nest inside a caller's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/user_restrictions.h"

constexpr std::int16_t kKindUserRestrictions = 206;
constexpr std::size_t kPasswordLength = 11;
constexpr std::size_t kUserNameLength = 25;
constexpr std::int16_t kUsersList = 89;

// Restrictions record (kind 206): the two 256-bit sets and the 64 keys.
constexpr int kRestrictionKindsOffset = 24;
constexpr int kRestrictionReportsOffset = 56;
constexpr int kRestrictionKeysOffset = 88;
constexpr std::int32_t kRestrictionRecordLength = kRestrictionKeysOffset + 2 * kFeatureKeySlots;

// One user as the user windows edit it.
struct UserEntry {
  std::int32_t passwordChanged;  // a new password was typed for the user
  std::int32_t userId;           // 0 until saved
  std::int16_t inactive;
  char name[kUserNameLength + 1];
  char password[16];             // the typed password, or the placeholder
  std::int32_t restrictionsId;   // 0 while the user has none
  std::uint8_t barredKinds[kRestrictionSetBytes];
  std::uint8_t barredReports[kRestrictionSetBytes];
  std::int16_t featureKeys[kFeatureKeySlots];
};

// The password text as it is hashed and checked: upper case, at most
// kPasswordLength characters.
std::string NormalizePassword(const std::string& password);
// Inside the caller's update: stores the password's salted hash and the
// has-password mark (an empty password clears both), unless the stored one
// already matches. False when the record cannot be used.
bool StorePasswordDigest(std::int32_t userId, const std::string& password);
// Whether the password is the user's (false for a missing record). An empty
// text matches exactly a user without a password, without hashing.
bool PasswordMatches(std::int32_t userId, const std::string& password);
bool UserHasPassword(std::int32_t userId);

// The user's inactive and administrator words; false when no such user.
bool ReadUserFlags(std::int32_t userId, std::int16_t* inactive, std::int16_t* administrator);
// Whether the signed-on user is an active administrator, read again from
// the record.
bool IsSignedOnAdministrator();

// A new user record (the name cut to 25 characters, today as its creation
// day, no password, the settings of a new user); 0 on failure.
std::int32_t CreateUserRecord(const std::string& name, std::int16_t administrator, std::int16_t inactive);
// A new, empty restrictions record of the user; 0 on failure.
std::int32_t CreateUserSubtype206Record(std::int32_t userId);

// The users other than the administrator in name order, with their bars; a
// user with a password shows the placeholder (list 2040 item 29).
std::vector<UserEntry> LoadUserEntries();
// The ids of the user settings records, by user name.
std::vector<std::int32_t> UserIdsByName();
// Writes the entries back and deletes the deleted ones, each in its own
// update. Refused (false, nothing written) unless the signed-on user is an
// active administrator.
bool SaveUserEntries(const std::vector<UserEntry>& entries, const std::vector<UserEntry>& deleted);
// The first user in name order who has the administrator word; 0 for none.
std::int32_t FindAdministrator();
// Hands the user's records of types 8 and 21 over to the administrator.
void ReassignUserRecords(std::int32_t userId);

// Fills UserRestrictions for the signed-on user, found by id: cleared for
// the administrator, the user's bars otherwise. False (and everything
// barred) when the signed-on user's record is not there.
bool LoadUserRestrictions();
