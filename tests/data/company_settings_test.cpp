/*
 * Checks company and user settings in the company data file: preference bits, display options,
 * dates, texts, window placements and account lookups. Preferences live as bits in eight words of
 * the company's or the user's system record, and Words reads all sixteen so that a test sees stray
 * changes as well as the wanted one. Most writes go between BeginUpdate and EndUpdate; values read
 * back may come from a cache, which some tests clear or reload first. One test starts a second
 * process that runs PreferenceWriter on the same data and then takes in its changes.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <set>
#include <string>

#include "core/company_links.h"
#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/font_names.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/system_chunks.h"
#include "data_fixture.h"

namespace datatest {
namespace {

enum Store { kC, kU };
// Names the pair of functions that knows a number: kF the preference flag calls, kV the preference
// value calls.
enum Reader { kF, kV };

// Every numbered preference: its record, word, bit and reader.
struct PreferenceBit {
  std::int16_t number;
  Store store;
  // Counted in 32-bit words from offset 24 of the record, as Words reads them.
  int word;
  int bit;
  Reader reader;
};

// A row reads as number, record, word, bit and reader: 699 is bit 9 of word 5 in the user's
// record, read as a flag. A new preference needs a row here to be covered by the tests that run
// over the table.
constexpr PreferenceBit kPreferenceBits[] = {
    {699, kU, 5, 9, kF}, {725, kU, 1, 0, kF}, {726, kU, 1, 1, kF}, {727, kU, 1, 2, kF}, {728, kU, 1, 3, kF},
    {729, kC, 1, 4, kF}, {730, kC, 1, 5, kF}, {731, kC, 1, 6, kF}, {732, kC, 1, 7, kF}, {733, kC, 1, 8, kF},
    {734, kC, 1, 9, kF}, {735, kC, 1, 10, kF}, {736, kC, 1, 11, kF}, {737, kU, 1, 12, kF}, {738, kU, 1, 13, kF},
    {739, kU, 1, 14, kF}, {740, kU, 1, 15, kF}, {741, kU, 1, 16, kF}, {742, kU, 1, 17, kF}, {743, kU, 1, 18, kF},
    {744, kU, 1, 19, kF}, {745, kU, 1, 20, kF}, {746, kC, 1, 21, kF}, {747, kU, 1, 22, kF}, {748, kC, 1, 23, kF},
    {749, kU, 1, 24, kF}, {750, kC, 1, 25, kF}, {751, kC, 1, 26, kF}, {752, kC, 1, 27, kF}, {753, kU, 1, 28, kF},
    {754, kC, 1, 29, kF}, {755, kU, 1, 30, kF}, {756, kU, 1, 31, kF}, {757, kU, 2, 9, kV}, {759, kU, 2, 1, kV},
    {760, kU, 2, 2, kV}, {761, kU, 2, 3, kV}, {762, kU, 2, 4, kV}, {763, kU, 2, 5, kV}, {764, kU, 2, 6, kV},
    {765, kC, 2, 7, kV}, {766, kC, 2, 8, kV}, {767, kC, 2, 10, kV}, {768, kU, 2, 11, kV}, {769, kU, 2, 12, kV},
    {770, kU, 2, 13, kV}, {771, kU, 2, 14, kV}, {772, kU, 2, 15, kV}, {773, kU, 2, 16, kV}, {774, kU, 2, 17, kV},
    {775, kC, 2, 18, kV}, {776, kC, 2, 19, kV}, {777, kC, 2, 20, kV}, {778, kC, 2, 21, kV}, {779, kC, 2, 22, kV},
    {780, kC, 2, 26, kV}, {781, kC, 2, 27, kV}, {782, kC, 2, 29, kV}, {783, kC, 2, 30, kV}, {860, kC, 2, 28, kV},
    {861, kU, 2, 25, kV}, {862, kU, 2, 31, kV}, {875, kU, 3, 0, kF}, {876, kU, 3, 1, kF}, {877, kU, 3, 2, kF},
    {878, kU, 3, 3, kF}, {880, kU, 3, 4, kF}, {881, kU, 3, 5, kF}, {882, kU, 3, 6, kF}, {883, kU, 3, 7, kF},
    {895, kC, 3, 8, kF}, {897, kU, 3, 9, kF}, {898, kU, 3, 10, kF}, {899, kU, 3, 11, kF}, {900, kU, 3, 12, kF},
    {901, kU, 3, 13, kF}, {902, kC, 2, 24, kV}, {903, kU, 3, 14, kV}, {910, kU, 3, 15, kV}, {913, kC, 3, 17, kF},
    {915, kC, 3, 16, kF}, {916, kU, 3, 19, kF}, {917, kU, 3, 20, kF}, {918, kU, 3, 21, kF}, {919, kC, 3, 18, kF},
    {937, kC, 3, 22, kF}, {938, kC, 3, 23, kF}, {939, kU, 3, 28, kV}, {944, kC, 3, 29, kF}, {947, kU, 3, 30, kF},
    {948, kU, 3, 31, kF}, {949, kU, 4, 1, kF}, {950, kU, 4, 0, kF}, {951, kU, 4, 2, kF}, {952, kU, 4, 3, kF},
    {953, kC, 4, 4, kF}, {955, kC, 4, 6, kF}, {956, kC, 4, 7, kF}, {957, kC, 4, 8, kF}, {958, kC, 4, 9, kF},
    {959, kU, 4, 10, kF}, {968, kU, 4, 11, kF}, {969, kU, 4, 12, kF}, {974, kC, 4, 14, kF}, {975, kC, 4, 15, kF},
    {976, kC, 4, 16, kF}, {977, kC, 4, 17, kF}, {978, kC, 4, 18, kF}, {979, kC, 4, 19, kF}, {1000, kU, 4, 20, kF},
    {1001, kC, 4, 21, kF}, {1002, kC, 4, 22, kF}, {1003, kC, 4, 23, kF}, {1005, kU, 4, 24, kF}, {1008, kC, 4, 25, kF},
    {1009, kU, 4, 26, kF}, {1011, kC, 4, 27, kF}, {1012, kC, 4, 31, kF}, {1014, kU, 4, 30, kF}, {1015, kU, 5, 0, kF},
    {1016, kU, 4, 28, kF}, {1017, kU, 4, 29, kF}, {1018, kU, 5, 1, kF}, {1019, kC, 5, 2, kF}, {1020, kC, 5, 3, kF},
    {1022, kU, 5, 4, kF}, {1023, kU, 5, 5, kF}, {1024, kU, 5, 6, kF}, {1030, kC, 5, 11, kF}, {1032, kU, 5, 16, kF},
    {1034, kC, 5, 17, kF}, {1035, kC, 5, 18, kF}, {1039, kC, 5, 19, kF}, {1040, kC, 5, 20, kF},
};

// This preference is stored like the others but reads back as 0, so the loops check its bit and
// skip its value.
constexpr std::int16_t kWriteOnly = 1008;

std::int32_t Read(const PreferenceBit& p) {
  return p.reader == kF ? GetPreferenceFlag(p.number) : GetPreferenceValue(p.number);
}

void Write(const PreferenceBit& p, std::int32_t value) {
  if (p.reader == kF) {
    SetPreferenceFlag(p.number, value);
  } else {
    SetPreferenceValue(p.number, value);
  }
}

// The eight preference words of both records, company first.
std::vector<std::uint32_t> Words(std::int32_t company, std::int32_t user) {
  // Sixteen words come back: 0 to 7 from the company's record, 8 to 15 from the user's.
  std::vector<std::uint32_t> words;
  for (std::int32_t id : {company, user}) {
    std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
    for (int w = 0; w < 8; ++w) {
      std::uint32_t word;
      std::memcpy(&word, record + 24 + 4 * w, 4);
      words.push_back(word);
    }
    ReleaseRecord(kRecordTypeSystem, id);
  }
  return words;
}

// User words start at 8: preference 699 is found in words[13], bit 9.
std::int32_t StoredBit(const std::vector<std::uint32_t>& words, const PreferenceBit& p) {
  return (words[(p.store == kC ? 0 : 8) + p.word] >> p.bit) & 1;
}

class CompanySettingsTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    CreateCompanyAndUser();
  }

  // Turns every preference in the table to its opposite in one update. The old bits are read once
  // before the first write, so each target value comes from the state at the start.
  void FlipAll() {
    ASSERT_TRUE(BeginUpdate());
    std::vector<std::uint32_t> before = Words(company_, CompanyFile.userId);
    for (const PreferenceBit& p : kPreferenceBits) Write(p, !StoredBit(before, p));
    EndUpdate();
  }

  // Creates a system record and fills in the owner at offset 16, the item at 20 and the marker at
  // 22. The callers run it inside an update of their own.
  std::int32_t NewSystemRecord(std::int16_t kind, std::int32_t owner, std::int16_t marker, std::int16_t item) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeSystem, kind, &id);
    std::uint8_t* record = UseRecord(kRecordTypeSystem, id);
    std::memcpy(record + 16, &owner, 4);
    std::memcpy(record + 20, &item, 2);
    std::memcpy(record + 22, &marker, 2);
    ReleaseRecord(kRecordTypeSystem, id);
    return id;
  }
};

// Flips one preference at a time and compares all sixteen words, so a write that hits a
// neighbouring bit or the other record fails too.
TEST_F(CompanySettingsTest, EveryPreferenceHasItsOwnBitInItsOwnRecord) {
  for (const PreferenceBit& p : kPreferenceBits) {
    SCOPED_TRACE(p.number);
    EXPECT_EQ(IsCompanyPreference(p.number), p.store == kC);
    const std::vector<std::uint32_t> before = Words(company_, CompanyFile.userId);
    const std::int32_t wanted = !StoredBit(before, p);
    ASSERT_TRUE(BeginUpdate());
    Write(p, wanted);
    EndUpdate();
    std::vector<std::uint32_t> after = Words(company_, CompanyFile.userId);
    std::vector<std::uint32_t> expected = before;
    // For 741 this flips bit 16 of expected[9]: 8 for the user's record plus word 1.
    expected[(p.store == kC ? 0 : 8) + p.word] ^= 1u << p.bit;
    EXPECT_EQ(after, expected);
    EXPECT_EQ(Read(p), p.number == kWriteOnly ? 0 : wanted);
    // The other reader does not know the number.
    EXPECT_EQ(p.reader == kF ? GetPreferenceValue(p.number) : GetPreferenceFlag(p.number), 0);
  }
}

TEST_F(CompanySettingsTest, ReloadingRenewsTheBackgroundBrushAndTakesTheCompanysFontNames) {
  // The names go in as data, label and button font; the default list below orders them label,
  // button, data.
  SetUpDefaultFonts("Data Face", 8, "Label Face", 8, "Button Face", 8, false);
  DisposeAllPortRecords();  // forgets the background brush too
  struct Case {
    const char* what;
    CompanyStringList stored;
    CompanyStringList list;
  };
  // In the second case Label Face is stored already, so it keeps its place and just the two
  // missing standard fonts are added behind it.
  const Case cases[] = {
      {"a file without names: the settings file's fonts", {}, {"Label Face", "Button Face", "Data Face"}},
      {"the company's names, then the standard fonts", {"Courier", "Label Face"},
       {"Courier", "Label Face", "Data Face", "Button Face"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SaveCompanyStringList(c.stored);
    EndUpdate();
    ReloadCompanySettings();
    EXPECT_EQ(CompanyFontList, c.list) << c.what;
    EXPECT_STREQ(FontNameByIndex(DataFont.fontNumber).c_str(), "Data Face") << c.what;
  }
  EXPECT_NE(BackgroundBrush(), nullptr);
  DisposeAllPortRecords();
  DisposeStandardFonts();
  ClearFontNames();
}

TEST_F(CompanySettingsTest, PreferencesPersistAcrossReopening) {
  const std::vector<std::uint32_t> before = Words(company_, CompanyFile.userId);
  FlipAll();
  // Kept aside so that the same user can be set after the reopening; the reload then reads that
  // user's record.
  const std::int32_t user = CompanyFile.userId;
  CloseCompanyFile();
  ASSERT_EQ(OpenCompanyFile(), kOpenDone);
  CompanyFile.userId = user;
  ReloadCompanySettings();
  for (const PreferenceBit& p : kPreferenceBits) {
    if (p.number != kWriteOnly) {
      EXPECT_EQ(Read(p), !StoredBit(before, p)) << p.number;
    }
  }
}

// The other program: signed on as the same user, it flips every preference
// in one committed update.
TEST(PreferenceWriter, FlipsEveryPreference) {
  // In an ordinary run there is no helper folder and the test skips; it does its work when
  // SpawnHelper starts it from AnotherProgramsChangesArriveAtCommit.
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the preference tests";
  OpenAsOtherProgram(HelperFolder());
  ASSERT_TRUE(IsCompanyFileOpen());
  // The parent test passes the user id through the environment, so both programs change the same
  // user's record.
  CompanyFile.userId = std::atoi(std::getenv("ZORV_TEST_USER"));
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::uint32_t> before = Words(GetCompanyInfoRecord(), CompanyFile.userId);
  for (const PreferenceBit& p : kPreferenceBits) Write(p, !StoredBit(before, p));
  EndUpdate();
  CloseCompanyFile();
  ExitDataEngine();
}

TEST_F(CompanySettingsTest, AnotherProgramsChangesArriveAtCommit) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefRefreshForOthers, 1);
  EndUpdate();
  // Read after the update above, so these are the bits the writer finds and turns over.
  const std::vector<std::uint32_t> before = Words(company_, CompanyFile.userId);
  // Empties the queues of what this program's own update left, so later entries come from the
  // writer.
  ClearAppEventQueues();
  setenv("ZORV_TEST_USER", std::to_string(CompanyFile.userId).c_str(), 1);
  pid_t writer = SpawnHelper("PreferenceWriter.FlipsEveryPreference", dir_);
  ASSERT_NE(writer, 0);
  int status = 0;
  waitpid(writer, &status, 0);
  // A failed expectation in the writer shows up here only as an exit status other than 0.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ProcessMultiUserEvents();
  std::set<std::int32_t> changed;
  for (int i = 0; i < CountAppEvents(kQueueFieldChangedRemote); ++i) {
    changed.insert(GetAppEvent(kQueueFieldChangedRemote, i).first);
  }
  ReloadCompanySettings();
  for (const PreferenceBit& p : kPreferenceBits) {
    SCOPED_TRACE(p.number);
    EXPECT_TRUE(changed.count(p.number));
    if (p.number != kWriteOnly) {
      EXPECT_EQ(Read(p), !StoredBit(before, p));
    }
  }
}

TEST_F(CompanySettingsTest, AbortedChangeLeavesFileAndCachesAsTheyWere) {
  // 741 is kept in the user's record and 735 in the company's, so both records are covered. After
  // the abort the same change is made again and committed, to show that the abort leaves nothing
  // behind that blocks it.
  for (std::int16_t number : {741, 735}) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(number, 1);
    MarkUpdateForAbort();
    EndUpdate();
    EXPECT_EQ(GetPreferenceFlag(number), 0);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(number, 1);
    EndUpdate();
    EXPECT_EQ(GetPreferenceFlag(number), 1);
  }
  ASSERT_TRUE(BeginUpdate());
  SetEarliestEntryDate(2453000);
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_EQ(GetEarliestEntryDate(), static_cast<std::int32_t>(DayNumberOf(2004, 7, 1)));
}

TEST_F(CompanySettingsTest, LayoutsAndCompanyTextsAreStoredAndCached) {
  SetUserLayout(1, 2);
  EXPECT_EQ(GetUserLayout(1), 2);
  // Without clearing, the second read could be answered from the cache and would not prove that
  // the layout was stored.
  ClearCompanySettingsCache();
  ReloadCompanySettings();
  EXPECT_EQ(GetUserLayout(1), 2);
  ASSERT_TRUE(BeginUpdate());
  // Besides comparing, the call stores a text that differs: it returns 1 the first time and 0 once
  // the same text is there.
  EXPECT_EQ(CompareCompanyText(1, 700, "Clearwater Ltd"), 1);
  EXPECT_EQ(CompareCompanyText(1, 700, "Clearwater Ltd"), 0);
  EndUpdate();
  EXPECT_EQ(std::string(GetCompanyText1()), "Clearwater Ltd");
  EXPECT_NE(GetCompanyLong(kCompanyFirstTextChainOffset), 0);
}

// A setter called with the value already stored must queue no event. 736 starts as 1, 741 as 0 and
// display option 805 as 2, so the first three calls change nothing.
TEST_F(CompanySettingsTest, UnchangedValueMarksAndTellsNothing) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(736, 1);   // already on
  SetPreferenceFlag(741, 0);   // already off
  SetUserDisplayOption(805, 2, false);
  EndUpdate();
  EXPECT_EQ(CountAppEvents(kQueueCheckWindow), 0);
  EXPECT_EQ(CountAppEvents(9), 0);
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(741, 1);
  EndUpdate();
  EXPECT_EQ(CountAppEvents(kQueueCheckWindow), 2);
}

TEST_F(CompanySettingsTest, DisplayOptionsKeepTheirWidthsInBothSets) {
  // Options 794, 795, 796 and 806 exist in two sets with separate bits, and 794 even differs in
  // width: bits 0 to 3 in the first set, 20 and 21 in the second. max is the mask of the width.
  struct Case {
    std::int16_t number;
    bool firstSet;
    std::int32_t max;
    int word;
    int bit;
  } cases[] = {
      {794, true, 15, 6, 0}, {794, false, 3, 6, 20}, {795, true, 3, 6, 4}, {795, false, 3, 6, 22},
      {796, true, 1, 6, 6},  {796, false, 1, 6, 24}, {806, true, 3, 6, 27}, {806, false, 3, 6, 29},
      {797, false, 3, 6, 16}, {798, false, 1, 6, 7}, {799, false, 1, 6, 15}, {800, false, 1, 6, 8},
      {801, false, 1, 6, 9}, {802, false, 1, 6, 10}, {803, false, 1, 6, 11}, {804, false, 7, 6, 12},
      {805, false, 3, 6, 18}, {1037, false, 1, 6, 31}, {1029, false, 1, 7, 0}, {1041, false, 1, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number * 10 + c.firstSet);
    const std::vector<std::uint32_t> before = Words(company_, CompanyFile.userId);
    const std::uint32_t old = (before[8 + c.word] >> c.bit) & c.max;
    ASSERT_TRUE(BeginUpdate());
    // For a two-bit option this passes 4, one more than fits; a bit spilling into the neighbour
    // would still be there when all words are compared.
    SetUserDisplayOption(c.number, c.max + 1, c.firstSet);  // cut to the width
    SetUserDisplayOption(c.number, c.max, c.firstSet);
    EndUpdate();
    std::vector<std::uint32_t> expected = before;
    // max sets every bit of the field, so an OR gives the expected word whatever the old value
    // was.
    expected[8 + c.word] |= static_cast<std::uint32_t>(c.max) << c.bit;
    EXPECT_EQ(Words(company_, CompanyFile.userId), expected);
    EXPECT_EQ(GetUserDisplayOption(c.number, c.firstSet), c.max);
    ASSERT_TRUE(BeginUpdate());
    SetUserDisplayOption(c.number, static_cast<std::int32_t>(old), c.firstSet);
    EndUpdate();
  }
  EXPECT_EQ(GetUserDisplayOption(736, false), 0);
}

TEST_F(CompanySettingsTest, SetupBitsShortValuesAndMergedWords) {
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  EXPECT_EQ(word, 0x7Fu);  // 784 to 790
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(793, 1);
  SetCompanyFlagBit(794, 1);  // not a set-up bit: ignored
  SetCompanyShortPreference(0, -1);
  // Numbers 927 and 928 reach the same two short values as indexes 0 and 1 of the short calls, and
  // they carry whole numbers, not just 0 or 1.
  SetPreferenceFlag(928, 300);
  EndUpdate();
  GetCompanyFlagWord3(&word);
  // Set-up bit 793 is bit 793 - 784 = 9, or 0x200, added to 0x7F.
  EXPECT_EQ(word, 0x27Fu);
  EXPECT_EQ(GetPreferenceFlag(927), -1);
  EXPECT_EQ(GetCompanyShortPreference(1), 300);
  EXPECT_EQ(GetCompanyShort(560), -1);

  // A user's set-up bit counts as done too.
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* record = UseRecord(kRecordTypeSystem, CompanyFile.userId);
  // Bit 7 of the first word, since 784 + 7 = 791. It is set in the user's record alone, and the
  // merged word has to show it: 0x27F with 0x80 is 0x2FF.
  record[24] |= 0x80;  // 791
  ReleaseRecord(kRecordTypeSystem, CompanyFile.userId);
  SetLockPeriodDate(2453500, true);
  EndUpdate();
  GetCompanyFlagWord3(&word);
  EXPECT_EQ(word, 0x2FFu);
  EXPECT_TRUE(IsLockPeriodYearEnd());
  EXPECT_EQ(GetLockPeriodDate(), 2453500);
  GetCompanyFlagWord(&word);
  EXPECT_EQ(word & (1u << 9), 1u << 9);
}

TEST_F(CompanySettingsTest, NewRecordsCarryTheirDefaults) {
  for (std::int16_t n : {736, 746, 748, 765, 766, 775, 860, 974, 975, 976, 977, 978, 979, 1002}) {
    // One of the two readers does not know the number and gives 0, so the OR yields the value
    // without naming the right reader.
    EXPECT_EQ(GetPreferenceFlag(n) | GetPreferenceValue(n), 1) << n;
  }
  for (std::int16_t n : {744, 745, 747, 774, 951, 952, 968, 969, 1009, 1023, 1024}) {
    EXPECT_EQ(GetPreferenceFlag(n) | GetPreferenceValue(n), 1) << n;
  }
  EXPECT_EQ(GetPreferenceFlag(1003), 0);
  EXPECT_EQ(GetUserDisplayOption(805, false), 2);
  EXPECT_EQ(GetAgingPeriod1(), 30);
  EXPECT_EQ(GetAgingPeriod2(), 60);
  EXPECT_EQ(GetAgingPeriod3(), 90);
  EXPECT_EQ(GetAgingOptionA(), 1);
  EXPECT_EQ(GetCurrentFiscalYear(), 2005);
  EXPECT_EQ(GetLastFiscalMonth(), 6);
  // Fiscal year 2005 ends in June, month 6, so it starts on 1 July 2004.
  EXPECT_EQ(GetCompanyLong(kCompanyFiscalYearStartOffset), static_cast<std::int32_t>(DayNumberOf(2004, 7, 1)));
  EXPECT_DOUBLE_EQ(GetDefaultHoursPerWeek(), 40.0);
  ASSERT_TRUE(BeginUpdate());
  SetDefaultHoursPerWeek(37.5);
  EndUpdate();
  // Hours are stored as hundredths in a short: 37.5 becomes 3750.
  EXPECT_EQ(GetCompanyShort(kCompanyHoursPerWeekOffset), 3750);
  EXPECT_DOUBLE_EQ(GetDefaultHoursPerWeek(), 37.5);

  ReloadCompanySettings();
  EXPECT_EQ(CompanyReloaded.commandCentre, 6);
  EXPECT_EQ(CompanyReloaded.backgroundPattern, 23);
  EXPECT_EQ(CompanyReloaded.fiscalYearStart, static_cast<std::int32_t>(DayNumberOf(2004, 7, 1)));
  EXPECT_EQ(CompanyFiscal.lastMonth, 6);
  EXPECT_EQ(CompanyFiscal.currentYear, 2005);
}

TEST_F(CompanySettingsTest, SystemRecordLookupsAndWindowPositions) {
  // This miss must not be remembered: the same call has to find the record created below.
  EXPECT_EQ(GetSystemRecord129(), 0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t extra = NewSystemRecord(kKindUserExtra, CompanyFile.userId, 1, 0);
  std::int32_t r129 = NewSystemRecord(kKindSystemRecord129, 0, 0, 0);
  std::int32_t item0 = NewSystemRecord(kKindWindowPositions, CompanyFile.userId, 1, 0);
  std::int32_t item1 = NewSystemRecord(kKindWindowPositions, CompanyFile.userId, 1, 1);
  std::int32_t item4 = NewSystemRecord(kKindWindowPositions, CompanyFile.userId, 1, 4);
  std::uint8_t* record = UseRecord(kRecordTypeSystem, item0);
  // Rectangles take 8 bytes each from offset 56, 71 to a record: 70 is the last in item 0 and 71
  // the first in item 1.
  record[56 + 8 * 70] = 0xA0;
  ReleaseRecord(kRecordTypeSystem, item0);
  record = UseRecord(kRecordTypeSystem, item1);
  record[56] = 0xA1;
  ReleaseRecord(kRecordTypeSystem, item1);
  EndUpdate();
  EXPECT_EQ(GetSystemRecord129(), r129);
  EXPECT_EQ(GetUserExtraRecord(), extra);
  EXPECT_EQ(CompanySettings.record129, r129);
  EXPECT_EQ(CompanySettings.userExtra, extra);
  EXPECT_EQ(GetUserSettingsItem(4), item4);
  std::uint8_t rect[8];
  ASSERT_TRUE(GetWindowPositionRect(70, rect));
  EXPECT_EQ(rect[0], 0xA0);
  ASSERT_TRUE(GetWindowPositionRect(71, rect));
  EXPECT_EQ(rect[0], 0xA1);
  EXPECT_EQ(CompanySettings.windowPositions[0], item0);
  EXPECT_EQ(CompanySettings.windowPositions[1], item1);
  EXPECT_EQ(GetAccountByClassKey(2), 0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t sub = 0;
  std::int32_t top = 0;
  for (std::int32_t* id : {&sub, &top}) {
    NewRecord(kRecordTypeAccount, 1, id);
    std::uint8_t* account = UseRecord(kRecordTypeAccount, *id);
    const std::int16_t accountClass = 2;
    // Both accounts are of class 2, but just the second has 1 here; the lookup has to return that
    // one, though the other was created first.
    const std::int16_t topLevel = id == &top ? 1 : 0;
    std::memcpy(account + 502, &accountClass, 2);
    std::memcpy(account + 500, &topLevel, 2);
    ReleaseRecord(kRecordTypeAccount, *id);
  }
  EndUpdate();
  EXPECT_EQ(GetAccountByClassKey(2), top);
  EXPECT_EQ(CompanySettings.accountsByClass[2], top);
  EXPECT_EQ(GetAccountByClassKey(9), 0);
  ClearCompanySettingsCache();
  EXPECT_EQ(CompanySettings.record129, 0);
  EXPECT_EQ(GetCompanyInfoRecord(), company_);
}

// The first accounts by key are the first at or after (classification,
// number 0, level) on account index 2, within that classification: a chart
// numbered from 10 at level 1 has no account at the key itself.
TEST_F(CompanySettingsTest, FirstAccountsAreFoundAtOrAfterTheirKeysWithinTheirClassification) {
  struct Chart {
    std::int16_t classification;
    std::int32_t number;
    std::int16_t level;
  };
  const Chart chart[] = {{0, 10, 1}, {0, 20, 2}, {3, 10, 1}, {3, 20, 2}, {5, 10, 1}};
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(BeginUpdate());
  for (const Chart& c : chart) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, 1, &id);
    std::uint8_t* account = UseRecord(kRecordTypeAccount, id);
    std::memcpy(account + 502, &c.classification, 2);
    std::memcpy(account + 484, &c.number, 4);
    std::memcpy(account + 500, &c.level, 2);
    ReleaseRecord(kRecordTypeAccount, id);
    ids.push_back(id);
  }
  EndUpdate();
  EXPECT_EQ(GetFirstAccountKey0(), ids[0]);
  EXPECT_EQ(GetFirstAccountKey3(), ids[2]);
  EXPECT_EQ(GetAccountByClassKey(3), ids[2]);
  EXPECT_EQ(GetAccountByClassKey(5), ids[4]);
  EXPECT_EQ(GetAccountByClassKey(4), 0);  // the next account is of classification 5
  EXPECT_EQ(GetAccountByClassKey(8), 0);  // none after the key
  EXPECT_EQ(CompanySettings.accountKey3, ids[2]);
}

// An account record cut short before the end of its classification (as in
// a damaged file) is found at the key of zeros but has no classification;
// one just long enough to hold it is the first account.
TEST_F(CompanySettingsTest, AnAccountTooShortForItsClassificationIsNotTheFirstAccount) {
  // The classification takes bytes 502 and 503, so a record of 503 bytes holds half of it and one
  // of 504 holds it all.
  for (const std::int32_t length : {503, 504}) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, 1, &id);
    std::uint8_t* account = UseRecord(kRecordTypeAccount, id);
    // The first 14 bytes come from the new record and the rest are zeros, which makes the
    // classification 0 where it fits.
    std::vector<std::uint8_t> body(account, account + 14);
    body.resize(static_cast<std::size_t>(length));
    SetRecordHandle(kRecordTypeAccount, id, body.data(), length);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
    // The cache may still hold the answer of the turn before.
    ClearCompanySettingsCache();
    EXPECT_EQ(GetFirstAccountKey0(), length == 504 ? id : 0) << length;
    ASSERT_TRUE(BeginUpdate());
    // Deleted so that the next turn finds no account but its own.
    DeleteRecord(kRecordTypeAccount, id);
    EndUpdate();
  }
}

TEST_F(CompanySettingsTest, AClosingWindowsPlacementIsKeptWhenPlacementsAreRemembered) {
  ASSERT_TRUE(BeginUpdate());
  // Window 75 belongs to item 1, at slot 75 - 71 = 4, so this is the record that holds its
  // placement.
  const std::int32_t item1 = NewSystemRecord(kKindWindowPositions, CompanyFile.userId, 1, 1);
  EndUpdate();
  ASSERT_NE(item1, 0);
  // The rectangles are compared number for number, so scaling stays off until the end.
  SetScaling(false);
  std::int16_t rect[4] = {};
  StoreWindowPlacement(75, win::RECT{12, 34, 412, 334});  // preference 727 off: nothing kept
  EXPECT_FALSE(ReadWindowPlacement(75, rect));

  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPreferenceRememberPlacements, 1);
  EndUpdate();
  // With the preference on, the read succeeds although nothing was stored; the zeros also show
  // that the earlier store wrote nothing.
  EXPECT_TRUE(ReadWindowPlacement(75, rect));
  EXPECT_EQ(std::vector<std::int16_t>(rect, rect + 4), (std::vector<std::int16_t>{0, 0, 0, 0}));
  StoreWindowPlacement(75, win::RECT{12, 34, 412, 334});
  ASSERT_TRUE(ReadWindowPlacement(75, rect));
  EXPECT_EQ(std::vector<std::int16_t>(rect, rect + 4), (std::vector<std::int16_t>{12, 34, 412, 334}));

  ProgramFailureFlag = 1;  // a failure pending: the placement stays
  StoreWindowPlacement(75, win::RECT{1, 2, 3, 4});
  ProgramFailureFlag = 0;
  ASSERT_TRUE(ReadWindowPlacement(75, rect));
  EXPECT_EQ(rect[0], 12);
  SetScaling(true);
}

}  // namespace
}  // namespace datatest
