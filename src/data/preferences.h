// Numbered preferences of the company file.
//
// A preference number is a record field id of record type 1 (699 to 1041).
// Each is a bit, or a field of 2 to 4 bits, of eight 32-bit little-endian
// preference words at offsets 24 to 52 (W0 to W7) that the company record
// and every user settings record carry at the same place; 927 and 928 are
// 16-bit signed values of the company record at 560 and 562. Which record
// holds a number is fixed by the number: the company-wide set lives in the
// company record, every other number in the signed-on user's settings
// record.
//
// Reads: company-wide numbers from the company record on each call (735
// from a cached copy of the company W1), per-user numbers from a cached
// copy of the user's W1 to W7. Writes run inside an update; they change the
// record, mark the number and its group field and tell the windows, and
// only when the stored value really changes. Both caches are refreshed
// from the records once the outermost update commits, so an aborted change
// leaves them as the file is. With no file open every reader gives 0 and
// every writer does nothing; an unknown number reads 0 and writes nothing.
#pragma once

#include <cstdint>

constexpr int kPreferenceWordsOffset = 24;
constexpr int kPreferenceWordCount = 8;

// Group fields marked with a changed preference.
constexpr std::int32_t kFieldSetupBitChanged = 528;
constexpr std::int32_t kFieldFlagChanged = 529;
constexpr std::int32_t kFieldValueChanged = 530;
constexpr std::int32_t kFieldDisplayOptionChanged = 531;

// Preferences named by this layer.
constexpr std::int16_t kPrefLockPeriodYearEnd = 734;
constexpr std::int16_t kPrefMultiCurrency = 735;
constexpr std::int16_t kPrefTransactionsChangeable = 736;
constexpr std::int16_t kPrefAmountsWithoutSymbol = 737;
constexpr std::int16_t kPrefNoDateAfterTodayCheck = 753;
constexpr std::int16_t kPrefLockPeriods = 754;
constexpr std::int16_t kPrefRefreshForOthers = 757;
constexpr std::int16_t kPrefPayrollYearSetUp = 792;
constexpr std::int16_t kPrefAuditTrail = 1001;

bool IsCompanyPreference(std::int16_t number);
std::int32_t GetPreferenceFlag(std::int16_t number);
std::int32_t GetPreferenceValue(std::int16_t number);
void SetPreferenceFlag(std::int16_t number, std::int32_t value);
void SetPreferenceValue(std::int16_t number, std::int32_t value);
// Display options 794 to 806, 1029, 1037, 1041; the first-set switch (or the
// forms mode 12) chooses the first set of positions of 794, 795, 796, 806.
std::int32_t GetUserDisplayOption(std::int16_t number, bool firstSet);
void SetUserDisplayOption(std::int16_t number, std::int32_t value, bool firstSet);
// The forms batch-printing mode (12 or 13) while such a window is open, else 0.
extern std::int16_t FormsMode;
// Set-up bits 784 to 793 of the company record's W0.
void SetCompanyFlagBit(std::int16_t number, std::int32_t value);

// The company's word ORed with the user's: W1, W2, W0.
void GetCompanyFlagWord(std::uint32_t* word);
void GetCompanyFlagWord2(std::uint32_t* word);
void GetCompanyFlagWord3(std::uint32_t* word);
// W1 to W6 merged in out[0] to out[5]; out[6] is 0.
void GetMergedPreferenceWords(std::uint32_t out[7]);
void GetMergedFlagWords(std::uint32_t* w1, std::uint32_t* w2, std::uint32_t* w6);
void GetMergedDisplayOptionWords(std::uint32_t out[2]);
bool IsLockPeriodYearEnd();
std::int32_t GetCompanyShortPreference(std::int16_t index);
void SetCompanyShortPreference(std::int16_t index, std::int32_t value);
void SetLockPeriodDate(std::int32_t day, bool yearEnd);

// The caches: filled from a used record of the user's settings (W1 to W7)
// or of the company (W1); refreshed from the records after a commit.
void FillUserPreferenceCache(const std::uint8_t* settingsRecord);
void FillCompanyWordCache(const std::uint8_t* companyRecord);
std::uint32_t CachedUserWord(int word);

// Writes the bit or value into a preference-word record image as the
// writers do, without marks: used when records are created.
void PutPreferenceBit(std::uint8_t* record, std::int16_t number, std::int32_t value);
