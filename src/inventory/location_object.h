// The location record object: the checks, creation, changes and deletion
// of a stock location (record type 41, kind 49), with its code (at most 10
// characters, unique), name, details text (seven lines of its text record),
// notes and two exclusion flags. A failure leaves its error number in the object;
// the message is item n of string list 16600. Location 1 is the primary
// location, made with the company file, and is never deleted.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int16_t kKindLocation = 49;
constexpr std::int16_t kLocationTexts = 16600;

enum LocationError : std::int32_t {
  kLocationNoError = 0,
  kLocationCodeEmpty = 24,
  kLocationCodeTaken = 25,
  kLocationCodeTooLong = 26,
  kLocationPrimary = 29,
  kLocationInUse = 30,
  kLocationOnHand = 31,
  kLocationCommittedNegative = 32,
  kLocationOnOrder = 33,
  kLocationOnHandNegative = 34,
  kLocationCommitted = 35,
  kLocationOnOrderNegative = 36,
};

struct LocationObject {
  std::int32_t id = 0;  // 0: a location still to be created
  std::int32_t error = kLocationNoError;
};

void LocationObject_Construct(LocationObject& location, std::int32_t id);
std::string LocationObject_GetCode(const LocationObject& location);
std::string LocationObject_GetName(const LocationObject& location);
std::string LocationObject_GetDetailsLine(const LocationObject& location, std::int16_t line);
std::string LocationObject_GetNotes(const LocationObject& location);
bool LocationObject_SetNotes(LocationObject& location, const std::string& text);
// Exclusion flag 1 leaves the location out of the look-up lists of locations
// that transactions choose from.
bool LocationObject_GetExclusion1(const LocationObject& location);
bool LocationObject_SetExclusion1(LocationObject& location, bool on);
// Exclusion flag 2 marks a location stock may not be issued from: it
// leaves the location out of the look-up lists of locations stock is
// sold from, and no item keeps it as its default for stock issued (turned
// on, the user is asked before those defaults are cleared; stopping there
// sets the failure flag and changes nothing). True when the flag changed.
bool LocationObject_GetExclusion2(const LocationObject& location);
bool LocationObject_SetExclusion2(LocationObject& location, bool on);
// Items' default locations for stock issued (issue) and received
// (receive) that name the location become none.
void ClearItemLocationDefaults(std::int32_t location, bool issue, bool receive);
// The error of the code for this location: 0, 24, 25 or 26.
std::int32_t LocationObject_CheckCode(const LocationObject& location, const std::string& code);
// Creates the location with the code (and the default name); false with
// the error kept when the code is refused.
bool LocationObject_CreateWithCode(LocationObject& location, const std::string& code);
// A new code for a location that sales, purchases or recurring
// transactions use is asked first; a cancel keeps the code (error -1).
bool LocationObject_SetCode(LocationObject& location, const std::string& code);
bool LocationObject_SetName(LocationObject& location, const std::string& name);
// Line 1-7 of the details text.
bool LocationObject_SetDetailsLine(LocationObject& location, std::int16_t line, const std::string& text);
// The error that keeps the location from being deleted: 0 or 29 to 36.
std::int32_t LocationObject_CheckDelete(const LocationObject& location);
// When items use the location as a default, asks before their defaults
// would be cleared: 0, or -1 when the user stops (with the failure flag).
std::int32_t LocationObject_CheckItemDefaults(const LocationObject& location);
// Deletes the location with its quantity records, details text and the
// items' defaults naming it, after the checks (and, when asked for, the
// question about those defaults); false with the error kept.
bool LocationObject_DeleteLocation(LocationObject& location, bool askAboutItemDefaults = false);

// The location whose code is exactly the text (cut to 10 characters), 0
// when none.
std::int32_t Location_FindByCode(const std::string& code);
