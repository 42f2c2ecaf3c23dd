/*
 * Walks and searches the indexes of the company file by key, giving back the key found, the record
 * ID inside it, or just whether one exists. Single-key engine calls go through CallKey, which
 * turns "not found" into 0 and passes other engine errors to EngineFailure. A prefix search builds
 * its search key with MakeSearchKey, then RunSearch steps through the index until a decision
 * function accepts a key or gives up, and HandOut copies the result to the caller. The record ID,
 * existence and range functions are thin layers over these searches. With the shared CompanyFile
 * closed, a search answers as if nothing was found.
 */
#include "data/key_walks.h"

#include <cstring>

#include "core/fatal.h"
#include "data/company_file_state.h"
#include "data/engine_errors.h"

namespace {

using EngineKeyCall = int (*)(DMHandle, std::int16_t, std::int16_t, std::int16_t, std::uint8_t*, std::int32_t,
                              std::int32_t*);

// One engine key call with the numbers to report for it: engineError goes with operation to
// EngineFailure, bufferError to ReportInternalError when the caller's buffer is missing or too
// short. In each row below, the buffer number is 30 above the engine number.
struct KeyCall {
  EngineKeyCall call;
  std::int16_t operation;
  std::int32_t engineError;
  std::int32_t bufferError;
};

constexpr KeyCall kFirst = {DMFirstKey, kOpFirstKey, 1288, 1318};
constexpr KeyCall kLast = {DMLastKey, kOpLastKey, 1289, 1319};
constexpr KeyCall kNext = {DMNextKey, kOpNextKey, 1290, 1320};
constexpr KeyCall kPrev = {DMPrevKey, kOpPrevKey, 1291, 1321};
constexpr KeyCall kGTE = {DMGTEKey, kOpGTEKey, 1284, 1314};
constexpr KeyCall kGT = {DMGTKey, kOpGTKey, 1285, 1315};
constexpr KeyCall kLTE = {DMLTEKey, kOpLTEKey, 1286, 1316};
constexpr KeyCall kLT = {DMLTGetKey, kOpLTKey, 1287, 1317};

// On entry *length is the capacity of key, on return the engine's key length. A result of 0 means
// a closed file or no such key; with a closed file, length and position are left untouched.
std::int32_t CallKey(const KeyCall& c, std::int16_t recordType, std::int16_t index, std::int16_t flags,
                     std::uint8_t* key, std::int16_t* length, std::int32_t* position) {
  if (!IsCompanyFileOpen()) return 0;
  std::int16_t engineLength = EngineKeyLength(recordType, index);
  // The engine is told only its own key length, not the caller's capacity, so a short buffer has
  // to be caught before the call. The length includes the duplicate suffix: GetKeyLength alone is
  // not enough.
  if (key == nullptr || length == nullptr || *length < engineLength) {
    ReportInternalError(c.bufferError, "");
  }
  *length = engineLength;
  std::int32_t where = 0;
  std::int32_t result = c.call(CompanyFile.db, recordType, index, flags, key, engineLength, &where);
  if (position != nullptr) *position = where;
  if (result != 0) return result;
  // A zero result is ambiguous, so the engine's error code decides: not found is an ordinary
  // answer, anything else is a failure.
  if (DMGetError(CompanyFile.db) == kErrNotFound) return 0;
  EngineFailure(c.engineError, c.operation);
}

std::int32_t IdAfter(const KeyCall& c, std::int16_t recordType, std::int16_t index, std::int32_t noIdError) {
  // The ID is read out of the key bytes, so this works only for an index whose keys carry the
  // record ID; a negative offset marks one that does not.
  if (KeyIdOffset(recordType, index) < 0) {
    ReportInternalError(noIdError, "");
  }
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  // The key is asked for in native form because the ID is read straight from its bytes. No key
  // found gives record ID 0.
  if (!CallKey(c, recordType, index, kKeyResultNative, key, &length, nullptr)) return 0;
  std::int32_t id = 0;
  KeyBufferRecordId(recordType, index, key, &id);
  return id;
}

// The search key of a search: the filled buffer with the prefix over it, in
// transformed form; gives the number of bytes compared.
int MakeSearchKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, const std::uint8_t* prefix,
                  int prefixLength, int fill, std::uint8_t* search, std::int16_t engineLength) {
  // The bytes behind the prefix decide on which side of the matching keys an engine search lands,
  // so they are set for the whole buffer before the prefix is laid over them.
  if (fill < 0) {
    std::memset(search, 0, kKeyBufferSize);
  } else {
    FillKeyBound(recordType, index, search, kKeyBufferSize, static_cast<std::int16_t>(fill));
  }
  // A native prefix goes in before the transform so that it is converted along with the rest. A
  // prefix already in transformed form goes in afterwards, since converting it a second time would
  // spoil it.
  if (flags & kKeyPrefixNative) {
    if (prefixLength > 0) std::memcpy(search, prefix, static_cast<size_t>(prefixLength));
    TransformKey(recordType, index, search, engineLength);
  } else {
    TransformKey(recordType, index, search, engineLength);
    if (prefixLength > 0) std::memcpy(search, prefix, static_cast<size_t>(prefixLength));
  }
  // Only bytes that both the prefix and the key have are compared: with an engine length of 10, a
  // prefix of 4 bytes compares 4, and one of 12 compares 10.
  return prefixLength < engineLength ? prefixLength : engineLength;
}

// Called only with a key that was found, so after a failed search the caller's key, length and
// position keep their old values.
std::int32_t HandOut(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* found,
                     std::int16_t engineLength, std::int32_t result, std::int32_t where, std::uint8_t* key,
                     std::int16_t* keyLength, std::int32_t* position) {
  // Done in place and before the copy, so that the caller receives the converted bytes. Either
  // flag bit asks for it.
  if (flags & (kKeyResultNative | 4)) UntransformKey(recordType, index, flags, found, engineLength);
  if (position != nullptr) *position = where;
  // *keyLength is the caller's capacity going in and the number of bytes copied coming out. For a
  // 12-byte key, a capacity of 40 becomes 12, while a capacity of 8 stays 8 and the key is cut
  // off. Without keyLength no key is copied, even if key is given.
  if (keyLength != nullptr) {
    if (*keyLength > engineLength) *keyLength = engineLength;
    if (key != nullptr) std::memcpy(key, found, static_cast<size_t>(*keyLength));
  }
  return result;
}

enum class Start { kFirst, kLast, kNext, kPrev, kGTE, kGT, kLTE, kLT };

const KeyCall& StartCall(Start start) {
  switch (start) {
    case Start::kFirst: return kFirst;
    case Start::kLast: return kLast;
    case Start::kNext: return kNext;
    case Start::kPrev: return kPrev;
    case Start::kGTE: return kGTE;
    case Start::kGT: return kGT;
    case Start::kLTE: return kLTE;
    default: return kLT;
  }
}

// How a search begins and moves. The direction picks both the step call and the decision function,
// so start must lie on the side from which that direction reaches the wanted keys.
struct SearchPlan {
  bool forward;
  int fill;  // -1 zeros, 0 lowest, 1 highest
  Start start;
};

std::int32_t RunSearch(const SearchPlan& plan, std::int16_t recordType, std::int16_t index, std::int16_t flags,
                       const std::uint8_t* prefix, std::int16_t prefixLength, std::int16_t mode, std::uint8_t* key,
                       std::int16_t* keyLength, std::int32_t* position) {
  // Must come before EngineKeyLength, which queries the open database.
  if (!IsCompanyFileOpen()) return 0;
  std::int16_t engineLength = EngineKeyLength(recordType, index);
  std::uint8_t buffer[kKeyBufferSize];
  std::int16_t length = kKeyBufferSize;
  std::int32_t where = 0;
  // Keeps the copy of the prefix inside the search buffer.
  int n = prefixLength > kKeyBufferSize ? kKeyBufferSize : prefixLength;
  // Holds the search key unchanged for the whole walk, because buffer serves as both input and
  // output and each engine call may overwrite it with the key found.
  std::uint8_t compare[kKeyBufferSize];
  n = MakeSearchKey(recordType, index, flags, prefix, n, plan.fill, compare, engineLength);
  std::memcpy(buffer, compare, sizeof buffer);
  // Flags 0 rather than the caller's flags: the keys must stay in transformed form to be compared
  // byte by byte with the transformed search key. HandOut applies the caller's flags once a key is
  // accepted.
  std::int32_t result = CallKey(StartCall(plan.start), recordType, index, 0, buffer, &length, &where);
  const KeyCall& step = plan.forward ? kNext : kPrev;
  while (result != 0) {
    // With an empty prefix n is 0 and each key compares as equal. The "equal" modes then accept
    // the first key reached, while kRelationLess and kRelationGreater never accept one and end
    // with 0.
    int order = CompareKeyBytes(buffer, compare, n);
    WalkStep decision = plan.forward ? ForwardDecision(mode, order) : BackwardDecision(mode, order);
    if (decision == WalkStep::kFound) {
      return HandOut(recordType, index, flags, buffer, engineLength, result, where, key, keyLength, position);
    }
    if (decision == WalkStep::kNone) return 0;
    // CallKey has replaced the capacity with the engine's key length, so the capacity is set again
    // for the next step.
    length = kKeyBufferSize;
    result = CallKey(step, recordType, index, 0, buffer, &length, &where);
  }
  return 0;
}

// The search without a prefix: there is nothing to compare, so the key that the call returns is
// accepted as it is.
std::int32_t Unchecked(const KeyCall& c, std::int16_t recordType, std::int16_t index, std::int16_t flags,
                       std::uint8_t* key, std::int16_t* keyLength, std::int32_t* position) {
  if (!IsCompanyFileOpen()) return 0;
  std::uint8_t buffer[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t where = 0;
  std::int32_t result = CallKey(c, recordType, index, 0, buffer, &length, &where);
  if (result == 0) return 0;
  // By now length holds the engine's key length, set by CallKey, and no longer the buffer size.
  return HandOut(recordType, index, flags, buffer, length, result, where, key, keyLength, position);
}

bool NoPrefix(const std::uint8_t* prefix, std::int16_t prefixLength) { return prefix == nullptr || prefixLength <= 0; }

// Runs one of the four Find functions, which share a signature, and reads the record ID from the
// key it gives. The prefix is taken in native form; 0 means that no key matched.
std::int32_t IdOfSearch(decltype(&FindByKey) search, std::int32_t noIdError, std::int16_t recordType,
                        std::int16_t index, const std::uint8_t* prefix, std::int16_t prefixLength, std::int16_t mode) {
  // Checked before searching, since a key without a record ID could be found but not turned into
  // an answer.
  if (KeyIdOffset(recordType, index) < 0) {
    ReportInternalError(noIdError, "");
  }
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  if (!search(recordType, index, kKeyPrefixNative | kKeyResultNative, prefix, prefixLength, mode, key, &length,
              nullptr)) {
    return 0;
  }
  std::int32_t id = 0;
  KeyBufferRecordId(recordType, index, key, &id);
  return id;
}

}  // namespace

// A length of zero or less counts as equal, which lets a search without a prefix run through the
// same loop.
int CompareKeyBytes(const std::uint8_t* key, const std::uint8_t* prefix, int n) {
  return n <= 0 ? 0 : std::memcmp(key, prefix, static_cast<size_t>(n));
}

// Judges one key of a rising walk, where order is the sign of key against prefix. kNone means that
// no later key can fit either. For kRelationEqual and prefix 20, key 10 goes on, 20 is found, and
// 30 ends the walk because later keys are only larger. The default case serves kRelationGreater.
WalkStep ForwardDecision(std::int16_t mode, int order) {
  switch (mode) {
    case kRelationLess: return order < 0 ? WalkStep::kFound : WalkStep::kNone;
    case kRelationLessOrEqual: return order <= 0 ? WalkStep::kFound : WalkStep::kNone;
    case kRelationEqual: return order == 0 ? WalkStep::kFound : (order > 0 ? WalkStep::kNone : WalkStep::kGoOn);
    case kRelationGreaterOrEqual: return order >= 0 ? WalkStep::kFound : WalkStep::kGoOn;
    default: return order > 0 ? WalkStep::kFound : WalkStep::kGoOn;
  }
}

// The mirror of ForwardDecision for a falling walk: keys get smaller, so kRelationEqual now stops
// at a key below the prefix, and the "greater" modes stop as soon as a key fails, while the "less"
// modes go on past keys that are too large.
WalkStep BackwardDecision(std::int16_t mode, int order) {
  switch (mode) {
    case kRelationLess: return order < 0 ? WalkStep::kFound : WalkStep::kGoOn;
    case kRelationLessOrEqual: return order <= 0 ? WalkStep::kFound : WalkStep::kGoOn;
    case kRelationEqual: return order == 0 ? WalkStep::kFound : (order < 0 ? WalkStep::kNone : WalkStep::kGoOn);
    case kRelationGreaterOrEqual: return order >= 0 ? WalkStep::kFound : WalkStep::kNone;
    default: return order > 0 ? WalkStep::kFound : WalkStep::kNone;
  }
}

// Defines the public single-key calls, which differ only in their KeyCall row. They pass the
// caller's flags on to the engine, unlike the searches, which pass 0.
#define ZORV_KEY_WRAPPER(Name, Call)                                                                           \
  std::int32_t Name(std::int16_t recordType, std::int16_t index, std::int16_t flags, std::uint8_t* key,        \
                    std::int16_t* length, std::int32_t* position) {                                            \
    return CallKey(Call, recordType, index, flags, key, length, position);                                     \
  }
ZORV_KEY_WRAPPER(FirstKey, kFirst)
ZORV_KEY_WRAPPER(LastKey, kLast)
ZORV_KEY_WRAPPER(NextKey, kNext)
ZORV_KEY_WRAPPER(PrevKey, kPrev)
ZORV_KEY_WRAPPER(GTEKey, kGTE)
ZORV_KEY_WRAPPER(GTKey, kGT)
ZORV_KEY_WRAPPER(LTEKey, kLTE)
ZORV_KEY_WRAPPER(LTGetKey, kLT)
#undef ZORV_KEY_WRAPPER

std::int32_t FirstKeyRecordId(std::int16_t recordType, std::int16_t index) {
  return IdAfter(kFirst, recordType, index, 1322);
}
std::int32_t LastKeyRecordId(std::int16_t recordType, std::int16_t index) {
  return IdAfter(kLast, recordType, index, 1323);
}
std::int32_t FollowingKeyRecordId(std::int16_t recordType, std::int16_t index) {
  return IdAfter(kNext, recordType, index, 1324);
}
std::int32_t PrecedingKeyRecordId(std::int16_t recordType, std::int16_t index) {
  return IdAfter(kPrev, recordType, index, 1325);
}

std::int32_t FindByKey(std::int16_t recordType, std::int16_t index, std::int16_t flags, const std::uint8_t* prefix,
                       std::int16_t prefixLength, std::int16_t mode, std::uint8_t* key, std::int16_t* keyLength,
                       std::int32_t* position) {
  // Without a prefix the mode is ignored: even kRelationLess gives the first key of the index.
  if (NoPrefix(prefix, prefixLength)) return Unchecked(kFirst, recordType, index, flags, key, keyLength, position);
  // For the "less" modes the first key of the index settles the matter: if it does not fit, no
  // later one does. The other modes jump straight to the prefix. The <= test relies on the numeric
  // order of the relation constants.
  Start start = mode <= kRelationLessOrEqual ? Start::kFirst : (mode == kRelationGreater ? Start::kGT : Start::kGTE);
  // For kRelationGreater the highest fill puts the search key behind the keys that begin with the
  // prefix, so kGT skips them all at once. The lowest fill puts it ahead of them, so kGTE lands on
  // the first match.
  SearchPlan plan = {true, mode == kRelationGreater ? 1 : 0, start};
  return RunSearch(plan, recordType, index, flags, prefix, prefixLength, mode, key, keyLength, position);
}

std::int32_t FindLastKeyMatch(std::int16_t recordType, std::int16_t index, std::int16_t flags,
                              const std::uint8_t* prefix, std::int16_t prefixLength, std::int16_t mode,
                              std::uint8_t* key, std::int16_t* keyLength, std::int32_t* position) {
  // As in FindByKey, the mode plays no part without a prefix; here the last key of the index is
  // given.
  if (NoPrefix(prefix, prefixLength)) return Unchecked(kLast, recordType, index, flags, key, keyLength, position);
  Start start = mode == kRelationLess ? Start::kLT : (mode <= kRelationEqual ? Start::kLTE : Start::kLast);
  // The fills are swapped against FindByKey: the lowest lets kLT step below all keys with the
  // prefix, the highest lets kLTE land on the last of them. For the "greater" modes the walk
  // starts at the last key, which fits if any does.
  SearchPlan plan = {false, mode == kRelationLess ? 0 : 1, start};
  return RunSearch(plan, recordType, index, flags, prefix, prefixLength, mode, key, keyLength, position);
}

std::int32_t FindNextKeyMatch(std::int16_t recordType, std::int16_t index, std::int16_t flags,
                              const std::uint8_t* prefix, std::int16_t prefixLength, std::int16_t mode,
                              std::uint8_t* key, std::int16_t* keyLength, std::int32_t* position) {
  // The fill is plain zeros, as the comparison covers only the prefix bytes.
  SearchPlan plan = {true, -1, Start::kNext};
  // Unlike FindByKey, a missing prefix does not bypass the mode: it becomes length 0, so the mode
  // still decides whether the next key is accepted.
  return RunSearch(plan, recordType, index, flags, prefix, NoPrefix(prefix, prefixLength) ? 0 : prefixLength, mode,
                   key, keyLength, position);
}

std::int32_t FindPrevKeyMatch(std::int16_t recordType, std::int16_t index, std::int16_t flags,
                              const std::uint8_t* prefix, std::int16_t prefixLength, std::int16_t mode,
                              std::uint8_t* key, std::int16_t* keyLength, std::int32_t* position) {
  SearchPlan plan = {false, -1, Start::kPrev};
  return RunSearch(plan, recordType, index, flags, prefix, NoPrefix(prefix, prefixLength) ? 0 : prefixLength, mode,
                   key, keyLength, position);
}

std::int32_t GetRecordRefByKey(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                               std::int16_t prefixLength, std::int16_t mode) {
  return IdOfSearch(FindByKey, 1326, recordType, index, prefix, prefixLength, mode);
}
// Gets the IDs in one engine call instead of a walk. An empty list can also mean that the file is
// closed. A failure is reported under the same number and operation as kGTE.
std::vector<std::int32_t> KeyPrefixRecordIds(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                             std::int16_t prefixLength) {
  std::vector<std::int32_t> ids;
  if (!IsCompanyFileOpen()) return ids;
  if (!DMKeyIdsWithPrefix(CompanyFile.db, recordType, index, prefix, NoPrefix(prefix, prefixLength) ? 0 : prefixLength,
                          &ids)) {
    EngineFailure(1284, kOpGTEKey);
  }
  return ids;
}
std::int32_t FindLastKeyRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                                 std::int16_t prefixLength, std::int16_t mode) {
  return IdOfSearch(FindLastKeyMatch, 1327, recordType, index, prefix, prefixLength, mode);
}
std::int32_t NextKeyRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                             std::int16_t prefixLength, std::int16_t mode) {
  return IdOfSearch(FindNextKeyMatch, 1328, recordType, index, prefix, prefixLength, mode);
}
std::int32_t PrevKeyRecordId(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix,
                             std::int16_t prefixLength, std::int16_t mode) {
  return IdOfSearch(FindPrevKeyMatch, 1329, recordType, index, prefix, prefixLength, mode);
}

namespace {

// Only the leading length bytes have to match, so whatever follows the prefix in the key is free.
// The key and position are thrown away, which is why no native result is asked for.
bool KeyPrefixExists(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix, std::int16_t length) {
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t keyLength = kKeyBufferSize;
  std::int32_t position = 0;
  return FindByKey(recordType, index, kKeyPrefixNative, prefix, length, kRelationEqual, key, &keyLength, &position) != 0;
}

// The first key at or after the prefix, untransformed; false when none.
bool KeyAtOrAfter(std::int16_t recordType, std::int16_t index, const std::uint8_t* prefix, std::int16_t length,
                  std::uint8_t* key) {
  std::int16_t keyLength = kKeyBufferSize;
  std::int32_t position = 0;
  return FindByKey(recordType, index, kKeyPrefixNative | kKeyResultNative, prefix, length, kRelationGreaterOrEqual,
                   key, &keyLength, &position) != 0;
}

}  // namespace

// Expects an index whose keys begin with a 4-byte integer and sort by it. One lookup is enough:
// the first key at or after low has the smallest candidate value, so if that exceeds high, none is
// in range. For 10 to 20 with keys 5 and 25, it finds 25 and gives false; with 5 and 12, it finds
// 12 and gives true.
bool KeyWithValueInRange(std::int16_t recordType, std::int16_t index, std::int32_t low, std::int32_t high) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &low, 4);
  std::uint8_t key[kKeyBufferSize] = {};
  if (!KeyAtOrAfter(recordType, index, prefix, 4, key)) return false;
  std::int32_t value = 0;
  std::memcpy(&value, key, 4);
  return value >= low && value <= high;
}

bool KeyWithKindAndValueInRange(std::int16_t recordType, std::int16_t index, std::int16_t kind, std::int32_t low,
                                std::int32_t high) {
  // Kind in bytes 0 to 1, value in bytes 2 to 5 with no gap. A struct would usually pad the value
  // to offset 4, so the parts are copied one by one.
  std::uint8_t prefix[6];
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &low, 4);
  std::uint8_t key[kKeyBufferSize] = {};
  if (!KeyAtOrAfter(recordType, index, prefix, 6, key)) return false;
  std::int16_t foundKind = 0;
  std::int32_t value = 0;
  std::memcpy(&foundKind, key, 2);
  std::memcpy(&value, key + 2, 4);
  // The kind must be checked too, because the search may run on into the next kind. For kind 3 and
  // range 10 to 20, the first key found may be kind 4 with value 12: in range, but no match.
  return foundKind == kind && value >= low && value <= high;
}

// Matches on the first 4 key bytes alone, so the index must begin with this integer; several keys
// may share the value.
bool KeyWithValueExists(std::int16_t recordType, std::int16_t index, std::int32_t value) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &value, 4);
  return KeyPrefixExists(recordType, index, prefix, 4);
}

bool KeyWithKindAndValueExists(std::int16_t recordType, std::int16_t index, std::int16_t kind, std::int32_t value) {
  // The same 6-byte layout as in KeyWithKindAndValueInRange; both parts must match exactly.
  std::uint8_t prefix[6];
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &value, 4);
  return KeyPrefixExists(recordType, index, prefix, 6);
}
