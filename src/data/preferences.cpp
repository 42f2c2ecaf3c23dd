// Numbered preferences: the table of every number's record, word, bit and
// width, the readers and writers, and the two caches.
#include "data/preferences.h"

#include <cstring>

#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/record_layout.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "windows/event_queues.h"

// At 12, DisplayOptionPlace uses the first set of display option bits whatever the caller asked
// for; at other values the caller's firstSet decides.
std::int16_t FormsMode = 0;

namespace {

// Names the system record that holds a run's word: the company information record or the user
// settings record. RecordOfStore turns it into a record id.
enum class Store : std::uint8_t { kCompany, kUser };
// Decides which accessor pair serves a number. Reading through the other pair gives 0, and writing
// through it does nothing, except for 944.
enum class Group : std::uint8_t { kFlag, kValue };

// A run of numbers first..last on consecutive bits of one word.
struct PreferenceRun {
  // A number's bit is bit + (number - first). For 731 in the run {729, 736, 1, 4} that is 4 + 2,
  // so bit 6 of word 1.
  std::int16_t first;
  std::int16_t last;
  std::uint8_t word;
  std::uint8_t bit;
  Store store;
  Group group;
};

constexpr Store C = Store::kCompany;
constexpr Store U = Store::kUser;
constexpr Group F = Group::kFlag;
constexpr Group V = Group::kValue;

// The number ranges do not overlap, so the first match in FindRun is the only one. No two runs
// share a bit of the same word either, even when one is a company run and the other a user run.
// The merged getters rely on this when they OR the two records' words, so a new run needs a bit
// that is free in both.
constexpr PreferenceRun kRuns[] = {
    {699, 699, 5, 9, U, F},     {725, 728, 1, 0, U, F},     {729, 736, 1, 4, C, F},
    {737, 745, 1, 12, U, F},    {746, 746, 1, 21, C, F},    {747, 747, 1, 22, U, F},
    {748, 748, 1, 23, C, F},    {749, 749, 1, 24, U, F},    {750, 752, 1, 25, C, F},
    {753, 753, 1, 28, U, F},    {754, 754, 1, 29, C, F},    {755, 756, 1, 30, U, F},
    {757, 757, 2, 9, U, V},     {759, 764, 2, 1, U, V},     {765, 766, 2, 7, C, V},
    {767, 767, 2, 10, C, V},    {768, 774, 2, 11, U, V},    {775, 779, 2, 18, C, V},
    {780, 781, 2, 26, C, V},    {782, 783, 2, 29, C, V},    {860, 860, 2, 28, C, V},
    {861, 861, 2, 25, U, V},    {862, 862, 2, 31, U, V},    {875, 878, 3, 0, U, F},
    {880, 883, 3, 4, U, F},     {895, 895, 3, 8, C, F},     {897, 898, 3, 9, U, F},
    {899, 900, 3, 11, U, F},    {901, 901, 3, 13, U, F},    {902, 902, 2, 24, C, V},
    {903, 903, 3, 14, U, V},    {910, 910, 3, 15, U, V},    {913, 913, 3, 17, C, F},
    {915, 915, 3, 16, C, F},    {916, 918, 3, 19, U, F},    {919, 919, 3, 18, C, F},
    {937, 938, 3, 22, C, F},    {939, 939, 3, 28, U, V},    {944, 944, 3, 29, C, F},
    {947, 948, 3, 30, U, F},    {949, 949, 4, 1, U, F},     {950, 950, 4, 0, U, F},
    {951, 952, 4, 2, U, F},     {953, 953, 4, 4, C, F},     {955, 958, 4, 6, C, F},
    {959, 959, 4, 10, U, F},    {968, 969, 4, 11, U, F},    {974, 979, 4, 14, C, F},
    {1000, 1000, 4, 20, U, F},  {1001, 1003, 4, 21, C, F},  {1005, 1005, 4, 24, U, F},
    {1008, 1008, 4, 25, C, F},  {1009, 1009, 4, 26, U, F},  {1011, 1011, 4, 27, C, F},
    {1012, 1012, 4, 31, C, F},  {1014, 1014, 4, 30, U, F},  {1015, 1015, 5, 0, U, F},
    {1016, 1017, 4, 28, U, F},  {1018, 1018, 5, 1, U, F},   {1019, 1020, 5, 2, C, F},
    {1022, 1024, 5, 4, U, F},   {1030, 1030, 5, 11, C, F},  {1032, 1032, 5, 16, U, F},
    {1034, 1035, 5, 17, C, F},  {1039, 1040, 5, 19, C, F},
};

// The company-wide set, as ranges; 954 is in it though no bit holds it.
constexpr std::int16_t kCompanySet[][2] = {
    {729, 736}, {746, 746}, {748, 748}, {750, 752}, {754, 754}, {765, 767}, {775, 783}, {860, 860},
    {895, 895}, {902, 902}, {913, 913}, {915, 915}, {919, 919}, {927, 928}, {937, 938}, {944, 944},
    {953, 958}, {974, 979}, {1001, 1003}, {1008, 1008}, {1011, 1012}, {1019, 1020}, {1030, 1030},
    {1034, 1035}, {1039, 1040},
};

// 927 and 928 are not bits but 16-bit values in the company record, at offsets 560 and 562.
// IsShortPreference catches them before the run table is searched.
constexpr std::int16_t kShortPreferenceFirst = 927;
constexpr int kShortPreferenceOffset = 560;
// Its bit is stored like that of other flags, but ReadPreference answers 0 for it.
constexpr std::int16_t kWriteOnlyPreference = 1008;
// Numbers 784 to 793 take bits 0 to 9 of company word 0. They have no run, so the ordinary getters
// give 0 for them; SetCompanyFlagBit and PutPreferenceBit write them, and GetCompanyFlagWord3
// returns the word they are in.
constexpr std::int16_t kSetupBitFirst = 784;
constexpr std::int16_t kSetupBitLast = 793;
constexpr std::int16_t kPreferencesWindowKind = 10;
constexpr std::int16_t kGeneralSetupWindowKind = 141;
// Window kinds WriteBits notifies when the stored kPrefTransactionsChangeable bit really changes.
constexpr std::int16_t kChangeableWindowKinds[] = {8,  9,  19, 22, 23, 185, 26,  27,  30,
                                                   31, 32, 33, 35, 36, 113, 149, 206, 232};
constexpr std::int16_t kPayrollYearWindowKinds[] = {102, 145, 40};

// A display option: width and first bit in each of the two sets.
struct DisplayOption {
  std::int16_t number;
  std::uint8_t word;
  std::uint8_t widthFirst;
  std::uint8_t bitFirst;
  std::uint8_t widthOther;
  std::uint8_t bitOther;
};

// 794 is 4 bits at bit 0 in the first set but 2 bits at bit 20 in the other. Options with the same
// place in both columns, such as 797, have one value shared by both sets.
constexpr DisplayOption kDisplayOptions[] = {
    {794, 6, 4, 0, 2, 20}, {795, 6, 2, 4, 2, 22},  {796, 6, 1, 6, 1, 24},  {806, 6, 2, 27, 2, 29},
    {797, 6, 2, 16, 2, 16}, {798, 6, 1, 7, 1, 7},  {799, 6, 1, 15, 1, 15}, {800, 6, 1, 8, 1, 8},
    {801, 6, 1, 9, 1, 9},  {802, 6, 1, 10, 1, 10}, {803, 6, 1, 11, 1, 11}, {804, 6, 3, 12, 3, 12},
    {805, 6, 2, 18, 2, 18}, {1037, 6, 1, 31, 1, 31}, {1029, 7, 1, 0, 1, 0}, {1041, 7, 1, 1, 1, 1},
};

// A copy of the user settings words, from which user preferences are read. Writers change the
// record and not this copy, which follows when FillUserPreferenceCache runs again.
std::uint32_t userWords[kPreferenceWordCount];  // W1 to W7 used; W0 unused
// Copy of company word 1, used for kPrefMultiCurrency alone; other company bits are read from the
// record each time.
std::uint32_t companyWord1;

const PreferenceRun* FindRun(std::int16_t number) {
  for (const PreferenceRun& run : kRuns) {
    if (number >= run.first && number <= run.last) return &run;
  }
  return nullptr;
}

const DisplayOption* FindDisplayOption(std::int16_t number) {
  for (const DisplayOption& option : kDisplayOptions) {
    if (option.number == number) return &option;
  }
  return nullptr;
}

std::uint32_t ReadWord(const std::uint8_t* record, int word) {
  std::uint32_t value;
  std::memcpy(&value, record + kPreferenceWordsOffset + 4 * word, 4);
  return value;
}

void WriteWord(std::uint8_t* record, int word, std::uint32_t value) {
  std::memcpy(record + kPreferenceWordsOffset + 4 * word, &value, 4);
}

// Shifting a 32-bit value by 32 is undefined, so width 32 starts from 0, and 0 - 1 gives all ones.
// Width 3 at bit 12 gives 7 << 12, or 0x7000.
std::uint32_t FieldMask(int bit, int width) { return ((width >= 32 ? 0 : 1u << width) - 1) << bit; }

std::uint32_t ReadField(std::uint32_t word, int bit, int width) { return (word & FieldMask(bit, width)) >> bit; }

// Bits of value beyond the width are masked off so they cannot spill into neighbouring fields:
// value 5 in a 2-bit field is stored as 1.
std::uint32_t WithField(std::uint32_t word, int bit, int width, std::uint32_t value) {
  return (word & ~FieldMask(bit, width)) | ((value << bit) & FieldMask(bit, width));
}

std::int16_t ShortPreferenceOffset(std::int16_t number) {
  return static_cast<std::int16_t>(kShortPreferenceOffset + 2 * (number - kShortPreferenceFirst));
}

bool IsShortPreference(std::int16_t number) { return number == 927 || number == 928; }

// The id of the record a store names; 0 when there is none.
std::int32_t RecordOfStore(Store store) {
  return store == Store::kCompany ? GetCompanyInfoRecord() : GetUserSettingsRecord();
}

std::int32_t ReadCompanyBit(const PreferenceRun& run, std::int16_t number) {
  if (number == kPrefMultiCurrency) {
    if (GetCompanyInfoRecord() == 0) return 0;
    // run.word is not consulted here, so this number's run has to stay in word 1.
    return static_cast<std::int32_t>(ReadField(companyWord1, run.bit + (number - run.first), 1));
  }
  std::int32_t id = GetCompanyInfoRecord();
  if (id == 0) return 0;
  std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) return 0;
  // The word is copied out before the release, after which record is no longer used.
  std::uint32_t word = ReadWord(record, run.word);
  ReleaseRecord(kRecordTypeSystem, id);
  return static_cast<std::int32_t>(ReadField(word, run.bit + (number - run.first), 1));
}

// A result of 0 can mean a clear bit, but also a closed file, an unknown number, the wrong group
// or a missing record. Company bits come from the record and user bits from the cache.
std::int32_t ReadPreference(std::int16_t number, Group group) {
  if (!IsCompanyFileOpen()) return 0;
  if (IsShortPreference(number)) {
    if (group != Group::kFlag) return 0;
    return GetCompanyShort(ShortPreferenceOffset(number));
  }
  const PreferenceRun* run = FindRun(number);
  if (run == nullptr || run->group != group || number == kWriteOnlyPreference) return 0;
  if (run->store == Store::kCompany) return ReadCompanyBit(*run, number);
  // The cached words are not cleared here, so the record check keeps them from answering when
  // there is no settings record.
  if (GetUserSettingsRecord() == 0) return 0;
  return static_cast<std::int32_t>(ReadField(userWords[run->word], run->bit + (number - run->first), 1));
}

// Both branches reach the same two window kinds: company changes through NotifyCheckWindow, user
// changes as events posted to the check-window queue.
void TellWindows(std::int16_t number, bool company) {
  if (company) {
    NotifyCheckWindow(kPreferencesWindowKind, nullptr);
    NotifyCheckWindow(kGeneralSetupWindowKind, nullptr);
  } else {
    PostAppEvent(kQueueCheckWindow, kPreferencesWindowKind);
    PostAppEvent(kQueueCheckWindow, kGeneralSetupWindowKind);
  }
}

// The write steps every writer shares: use the record, compare, write,
// mark, tell and release. Gives whether the stored value changed.
bool WriteBits(Store store, std::int16_t number, int word, int bit, int width, std::uint32_t value,
               std::int32_t groupField, bool tell) {
  std::int32_t id = RecordOfStore(store);
  if (id == 0) return false;
  std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
  // A missing record (id 0) is a quiet no-op, but one that exists and cannot be used marks the
  // update for abort.
  if (record == nullptr) {
    MarkUpdateForAbort();
    return false;
  }
  std::uint32_t stored = ReadWord(record, word);
  std::uint32_t wanted = WithField(stored, bit, width, value);
  // Writing the value already stored ends here, without change marks, window notices or a cache
  // refresh.
  if (stored == wanted) {
    ReleaseRecord(kRecordTypeSystem, id);
    return false;
  }
  WriteWord(record, word, wanted);
  if (number == kPrefTransactionsChangeable) {
    for (std::int16_t kind : kChangeableWindowKinds) NotifyCheckWindow(kind, nullptr);
  }
  if (number == kPrefPayrollYearSetUp) {
    for (std::int16_t kind : kPayrollYearWindowKinds) NotifyCheckWindow(kind, nullptr);
  }
  // The change is marked twice: under the preference's own number and under the group field the
  // caller passed, such as kFieldFlagChanged.
  MarkRecordChanged(number, id);
  MarkRecordChanged(groupField, id);
  if (tell) TellWindows(number, store == Store::kCompany);
  ReleaseRecord(kRecordTypeSystem, id);
  // The record now differs from the cached words, so a refresh is asked for once the record is
  // released.
  ScheduleSettingsCacheRefresh();
  return true;
}

void WriteShortPreference(std::int16_t number, std::int32_t value) {
  std::int32_t id = GetCompanyInfoRecord();
  if (id == 0) return;
  std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) {
    MarkUpdateForAbort();
    return;
  }
  const int offset = ShortPreferenceOffset(number);
  std::int16_t stored;
  std::memcpy(&stored, record + offset, 2);
  // Only the low 16 bits are kept: 70000 is stored as 4464. The comparison uses the narrowed
  // value, so it matches what the record can hold.
  const auto wanted = static_cast<std::int16_t>(value);
  if (stored != wanted) {
    std::memcpy(record + offset, &wanted, 2);
    MarkRecordChanged(number, id);
    MarkRecordChanged(kFieldFlagChanged, id);
    TellWindows(number, true);
  }
  // Reached for changed and unchanged values alike, so each successful UseRecord has its release.
  // No cache refresh is needed, as these values are not in the cached words.
  ReleaseRecord(kRecordTypeSystem, id);
}

void WritePreference(std::int16_t number, std::int32_t value, Group group, std::int32_t groupField) {
  if (!IsCompanyFileOpen()) return;
  if (IsShortPreference(number)) {
    if (group == Group::kFlag) WriteShortPreference(number, value);
    return;
  }
  const PreferenceRun* run = FindRun(number);
  if (run == nullptr) return;
  // 944 is a flag in the table, yet SetPreferenceValue may write it too; GetPreferenceValue still
  // gives 0 for it.
  if (run->group != group && number != 944) return;
  // Any nonzero value is stored as 1, since every run number is a single bit.
  WriteBits(run->store, number, run->word, run->bit + (number - run->first), 1, value != 0, groupField, true);
  // Asks for the refresh even when the bit was already as wanted, a case in which WriteBits asks
  // for none.
  if (number == kPrefMultiCurrency) ScheduleSettingsCacheRefresh();
  // Follows the value passed in, whether or not WriteBits changed the record.
  if (number == kPrefRefreshForOthers) SetNotificationsRequested(value != 0);
}

// The bit position of a display option in the set the switch chooses.
void DisplayOptionPlace(const DisplayOption& option, bool firstSet, int* bit, int* width) {
  const bool first = firstSet || FormsMode == 12;
  *bit = first ? option.bitFirst : option.bitOther;
  *width = first ? option.widthFirst : option.widthOther;
}

// Takes and releases the record on each call and gives 0 when there is none, so callers can OR the
// result without checking.
std::uint32_t CompanyWord(int word) {
  std::int32_t id = GetCompanyInfoRecord();
  if (id == 0) return 0;
  std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
  if (record == nullptr) return 0;
  std::uint32_t value = ReadWord(record, word);
  ReleaseRecord(kRecordTypeSystem, id);
  return value;
}

// Valid for words 1 to 7; the cache never receives word 0.
std::uint32_t UserWord(int word) { return GetUserSettingsRecord() == 0 ? 0 : userWords[word]; }

}  // namespace

// Goes by kCompanySet and not by the runs, so 927, 928 and 954 count as company-wide although no
// run holds them.
bool IsCompanyPreference(std::int16_t number) {
  for (const auto& range : kCompanySet) {
    if (number >= range[0] && number <= range[1]) return true;
  }
  return false;
}

std::int32_t GetPreferenceFlag(std::int16_t number) { return ReadPreference(number, Group::kFlag); }

std::int32_t GetPreferenceValue(std::int16_t number) { return ReadPreference(number, Group::kValue); }

void SetPreferenceFlag(std::int16_t number, std::int32_t value) {
  WritePreference(number, value, Group::kFlag, kFieldFlagChanged);
}

void SetPreferenceValue(std::int16_t number, std::int32_t value) {
  WritePreference(number, value, Group::kValue, kFieldValueChanged);
}

std::int32_t GetUserDisplayOption(std::int16_t number, bool firstSet) {
  const DisplayOption* option = FindDisplayOption(number);
  if (option == nullptr || !IsCompanyFileOpen() || GetUserSettingsRecord() == 0) return 0;
  int bit = 0;
  int width = 0;
  DisplayOptionPlace(*option, firstSet, &bit, &width);
  return static_cast<std::int32_t>(ReadField(userWords[option->word], bit, width));
}

void SetUserDisplayOption(std::int16_t number, std::int32_t value, bool firstSet) {
  const DisplayOption* option = FindDisplayOption(number);
  if (option == nullptr || !IsCompanyFileOpen()) return;
  int bit = 0;
  int width = 0;
  DisplayOptionPlace(*option, firstSet, &bit, &width);
  // The value is passed whole and cut to the field's width: 9 for option 794 is kept in the 4-bit
  // first set but becomes 1 in the 2-bit other set.
  WriteBits(Store::kUser, number, option->word, bit, width, static_cast<std::uint32_t>(value),
            kFieldDisplayOptionChanged, true);
}

void SetCompanyFlagBit(std::int16_t number, std::int32_t value) {
  if (number < kSetupBitFirst || number > kSetupBitLast || !IsCompanyFileOpen()) return;
  // tell is false, so the two setup window kinds are not notified for these bits; the change marks
  // and the cache refresh still happen.
  WriteBits(Store::kCompany, number, 0, number - kSetupBitFirst, 1, value != 0, kFieldSetupBitChanged, false);
}

void GetCompanyFlagWord(std::uint32_t* word) { *word = CompanyWord(1) | UserWord(1); }

void GetCompanyFlagWord2(std::uint32_t* word) { *word = CompanyWord(2) | UserWord(2); }

// Gives word 0 of both records merged. The user's half is read from the record because the cache
// starts at word 1.
void GetCompanyFlagWord3(std::uint32_t* word) {
  std::uint32_t user = 0;
  std::int32_t id = IsCompanyFileOpen() ? GetUserSettingsRecord() : 0;
  if (id != 0) {
    std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
    if (record != nullptr) {
      user = ReadWord(record, 0);
      ReleaseRecord(kRecordTypeSystem, id);
    }
  }
  *word = CompanyWord(0) | user;
}

void GetMergedPreferenceWords(std::uint32_t out[7]) {
  // Words 1 to 6 land in out[0] to out[5], so word 6 is out[5]. The last element is always 0; word
  // 7 comes from GetMergedDisplayOptionWords.
  for (int w = 1; w <= 6; ++w) out[w - 1] = CompanyWord(w) | UserWord(w);
  out[6] = 0;
}

void GetMergedFlagWords(std::uint32_t* w1, std::uint32_t* w2, std::uint32_t* w6) {
  std::uint32_t words[7];
  GetMergedPreferenceWords(words);
  *w1 = words[0];
  *w2 = words[1];
  *w6 = words[5];
}

void GetMergedDisplayOptionWords(std::uint32_t out[2]) {
  out[0] = CompanyWord(6) | UserWord(6);
  out[1] = CompanyWord(7) | UserWord(7);
}

bool IsLockPeriodYearEnd() {
  std::uint32_t word = 0;
  GetCompanyFlagWord(&word);
  // Bit 9 of word 1 belongs to number 734 in kRuns: 4 + (734 - 729).
  return (word >> 9) & 1;
}

std::int32_t GetCompanyShortPreference(std::int16_t index) {
  if (index < 0 || index > 1) return 0;
  // The two values belong to the flag group, so the flag getter serves them, yet the result is the
  // whole stored number and not just 0 or 1.
  return GetPreferenceFlag(static_cast<std::int16_t>(kShortPreferenceFirst + index));
}

void SetCompanyShortPreference(std::int16_t index, std::int32_t value) {
  if (index < 0 || index > 1) return;
  SetPreferenceFlag(static_cast<std::int16_t>(kShortPreferenceFirst + index), value);
}

void SetLockPeriodDate(std::int32_t day, bool yearEnd) {
  SetCompanyLong(kCompanyLockPeriodDateOffset, kFieldLockPeriodDate, day);
  SetPreferenceFlag(kPrefLockPeriodYearEnd, yearEnd ? 1 : 0);
}

// Copies the words, so the record need not stay in use afterwards. Word 0 is skipped.
void FillUserPreferenceCache(const std::uint8_t* settingsRecord) {
  for (int w = 1; w < kPreferenceWordCount; ++w) userWords[w] = ReadWord(settingsRecord, w);
}

void FillCompanyWordCache(const std::uint8_t* companyRecord) { companyWord1 = ReadWord(companyRecord, 1); }

// Neither the index nor the presence of a settings record is checked, so word must lie within the
// array.
std::uint32_t CachedUserWord(int word) { return userWords[word]; }

// Edits a record the caller already has in hand: no change marks, notices or cache refresh follow.
// Nothing checks that the record is the one the number belongs to, so the caller has to pass the
// right one.
void PutPreferenceBit(std::uint8_t* record, std::int16_t number, std::int32_t value) {
  if (number >= kSetupBitFirst && number <= kSetupBitLast) {
    WriteWord(record, 0, WithField(ReadWord(record, 0), number - kSetupBitFirst, 1, value != 0));
    return;
  }
  if (const DisplayOption* option = FindDisplayOption(number)) {
    WriteWord(record, option->word,
              WithField(ReadWord(record, option->word), option->bitOther, option->widthOther,
                        static_cast<std::uint32_t>(value)));
    return;
  }
  const PreferenceRun* run = FindRun(number);
  // Numbers without a run, 927 and 928 among them, leave the record as it is.
  if (run == nullptr) return;
  WriteWord(record, run->word, WithField(ReadWord(record, run->word), run->bit + (number - run->first), 1, value != 0));
}
