/*
 * Tests the stored forms of text and lists: numbered strings packed into one record, list entries
 * chained in name order, blocks and name lists spread over chunks, the records of a moving window
 * of fiscal years, and text cut to a fixed field. Most tests write inside an update, end it and
 * read the data back. Some look at the abort mark before the update ends, and two check that an
 * aborted update leaves no record behind.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "data/company_record.h"
#include "data/fiscal_year_records.h"
#include "data/list_entries.h"
#include "data/notifications.h"
#include "data/record_navigation.h"
#include "data/system_chunks.h"
#include "data/text_fields.h"
#include "data/text_records.h"
#include "data_fixture.h"
#include "sys/codepage.h"

namespace datatest {
namespace {

class TextRecordsTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    CreateCompanyAndUser();
  }

  std::int32_t RecordLength(std::int16_t type, std::int32_t id) {
    std::uint8_t* record = UseRecord(type, id);
    std::int32_t length = GetRecordSize(record);
    ReleaseRecord(type, id);
    return length;
  }

  // Needs an update opened by the caller. The entry is not in any chain until
  // ListEntry_InsertSorted is called, and the name must fit its field because strcpy does not
  // check.
  std::int32_t NewEntry(const char* name) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeListEntry, 29, &id);
    std::uint8_t* entry = UseRecord(kRecordTypeListEntry, id);
    std::strcpy(reinterpret_cast<char*>(entry + kListEntryNameOffset), name);
    ReleaseRecord(kRecordTypeListEntry, id);
    return id;
  }

  std::int32_t LinkOf(std::int32_t id, int offset) {
    std::uint8_t* entry = UseRecord(kRecordTypeListEntry, id);
    std::int32_t link;
    std::memcpy(&link, entry + offset, 4);
    ReleaseRecord(kRecordTypeListEntry, id);
    return link;
  }

  // The names of the first chain, walked from its first entry.
  std::string ChainNames() {
    std::string names;
    // Each entry adds at least its space, so the size limit ends the walk after 100 steps at most,
    // even if the chain runs in a circle.
    for (std::int32_t id = GetCompanyLong(kCompanyList1FirstOffset); id != 0 && names.size() < 100;
         id = LinkOf(id, kListEntrySecondLinkOffset)) {
      std::uint8_t* entry = UseRecord(kRecordTypeListEntry, id);
      names += reinterpret_cast<char*>(entry + kListEntryNameOffset);
      names += ' ';
      ReleaseRecord(kRecordTypeListEntry, id);
    }
    return names;
  }
};

TEST_F(TextRecordsTest, SetReadAndRemoveNumberedStrings) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = SetType2Text(3, 7, 55, 0, "third");
  EndUpdate();
  ASSERT_NE(id, 0);
  // The 5 letters of "third" plus 26 bytes, which fits one terminator for each of 26 strings,
  // empty ones included.
  EXPECT_EQ(RecordLength(2, id), kTextStringsOffset + 26 + 5);
  EXPECT_EQ(std::string(GetType2Text(3, id)), "third");
  EXPECT_EQ(std::string(GetType2Text(1, id)), "");
  EXPECT_EQ(std::string(GetType2Text(27, id)), "");
  EXPECT_EQ(std::string(GetType2Text(3, 0)), "");

  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(SetType2Text(3, 7, 55, id, "THIRD"), id);  // same length: in place
  // String 1 lies before string 3, so growing it moves the later text; both are read again below.
  EXPECT_EQ(SetType2Text(1, 7, 55, id, "a longer first"), id);
  EndUpdate();
  EXPECT_EQ(std::string(GetType2Text(3, id)), "THIRD");
  EXPECT_EQ(std::string(GetType2Text(1, id)), "a longer first");
  // All strings at once, past the record's last and for no record.
  const std::vector<sys::CString> all = GetPackedTexts(2, 30, id);
  ASSERT_EQ(all.size(), 30u);
  for (std::int16_t n = 1; n <= 30; ++n) EXPECT_EQ(all[n - 1], GetType2Text(n, id)) << n;
  // Without a record the result still has the requested number of strings, all empty.
  EXPECT_EQ(GetPackedTexts(2, 3, 0), std::vector<sys::CString>(3));
  EXPECT_TRUE(GetPackedTexts(2, 0, id).empty());

  ASSERT_TRUE(BeginUpdate());
  // The return value is the id to keep: unchanged while another string remains, 0 once the record
  // is gone.
  EXPECT_EQ(RemovePackedText(2, 1, id), id);
  EXPECT_EQ(RemovePackedText(2, 3, id), 0);  // the last non-empty string: deleted
  EndUpdate();
  EXPECT_EQ(GetKey(2, id), 0);
}

TEST_F(TextRecordsTest, WritingTheSameTextMarksNothing) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = SetType39Text(1, 40, 9, 0, "message");
  EndUpdate();
  // Drops the events of the first write, so the count below covers only the second one.
  ClearAppEventQueues();
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(SetType39Text(1, 40, 9, id, "message"), id);
  EndUpdate();
  EXPECT_EQ(CountAppEvents(9), 0);
  // Seven letters and one terminator.
  EXPECT_EQ(RecordLength(39, id), kTextStringsOffset + 8);
}

TEST_F(TextRecordsTest, AbortedTextWriteStoresNothing) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = SetType3Text(2, 7, 1, 0, "gone");
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_EQ(GetKey(3, id), 0);
  ASSERT_TRUE(BeginUpdate());
  // The id comes back unchanged although nothing was written, so only the abort mark shows the
  // failure. It is read before EndUpdate.
  EXPECT_EQ(SetType3Text(2, 7, 1, 999, "x"), 999);  // no such record: the update aborts
  EXPECT_TRUE(UpdateAbortMark);
  EndUpdate();
}

// The four inserts hit an empty chain, its end, its middle and its front. Followed by the second
// link, names run from last to first.
TEST_F(TextRecordsTest, EntriesInsertInNameOrderAndRemove) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t cedar = NewEntry("Cedar");
  std::int32_t ash = NewEntry("Ash");
  std::int32_t birch = NewEntry("birch");
  std::int32_t dune = NewEntry("Dune");
  ListEntry_InsertSorted(cedar);
  ListEntry_InsertSorted(ash);
  EXPECT_EQ(ChainNames(), "Cedar Ash ");
  // Lower case on purpose: compared by byte value, "birch" would sort beyond "Cedar" and land in
  // front of it.
  ListEntry_InsertSorted(birch);
  EXPECT_EQ(ChainNames(), "Cedar birch Ash ");
  ListEntry_InsertSorted(dune);
  EXPECT_EQ(ChainNames(), "Dune Cedar birch Ash ");
  EXPECT_EQ(GetCompanyLong(kCompanyList1LastOffset), ash);
  // Removes one entry at each end, so the stored last entry has to move back from Ash to birch.
  ListEntry_Remove(dune);
  ListEntry_Remove(ash);
  EXPECT_EQ(ChainNames(), "Cedar birch ");
  EXPECT_EQ(GetCompanyLong(kCompanyList1LastOffset), birch);
  EndUpdate();
  EXPECT_EQ(ChainNames(), "Cedar birch ");
}

TEST_F(TextRecordsTest, CyclicChainStopsAndReportsDamage) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t b = NewEntry("B");
  std::int32_t c = NewEntry("C");
  ListEntry_InsertSorted(c);
  ListEntry_InsertSorted(b);
  EndUpdate();
  // Damage: the last entry points back at the first.
  ASSERT_TRUE(BeginUpdate());
  // The chain runs C, B, so B is the last entry and its second link should end the walk.
  std::uint8_t* entry = UseRecord(kRecordTypeListEntry, b);
  std::memcpy(entry + kListEntrySecondLinkOffset, &c, 4);
  ReleaseRecord(kRecordTypeListEntry, b);
  EndUpdate();
  ASSERT_TRUE(BeginUpdate());
  // "A" belongs behind both others, so the insert has to look for an end that the circle never
  // reaches. The entry is made in the same update and vanishes when that aborts.
  std::int32_t a = NewEntry("A");
  ListEntry_InsertSorted(a);
  EXPECT_TRUE(UpdateAbortMark);
  EndUpdate();
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{326});
  EXPECT_EQ(GetKey(kRecordTypeListEntry, a), 0);
}

TEST_F(TextRecordsTest, UserBlobEntriesCrossChunkEnds) {
  UserBlob block(kUserBlobEntrySize * 10);
  // Every byte holds the number of its entry counted from 1, so a read from a wrong position shows
  // up as a wrong value.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i / kUserBlobEntrySize + 1);
  ASSERT_TRUE(BeginUpdate());
  SaveCurrentUserBlob(block);
  EndUpdate();
  EXPECT_EQ(LoadCurrentUserBlob(), block);
  std::uint8_t entry[kUserBlobEntrySize];
  // Entries are 134 bytes long, so this one starts at 536 and the first chunk ends at 598.
  ReadUserBlobEntry(4, entry);  // 62 bytes in chunk 0, 72 in chunk 1
  EXPECT_EQ(std::count(entry, entry + kUserBlobEntrySize, 5), kUserBlobEntrySize);
  ReadUserBlobEntry(9, entry);
  EXPECT_EQ(std::count(entry, entry + kUserBlobEntrySize, 10), kUserBlobEntrySize);
  // One entry in place of ten: the load must not return anything left over from the longer block.
  UserBlob smaller(block.begin(), block.begin() + kUserBlobEntrySize);
  ASSERT_TRUE(BeginUpdate());
  SaveCurrentUserBlob(smaller);
  EndUpdate();
  EXPECT_EQ(LoadCurrentUserBlob(), smaller);
  EXPECT_TRUE(LoadUserBlob(CompanyFile.userId + 100).empty());
}

TEST_F(TextRecordsTest, CompanyFontListNamesRunAcrossChunks) {
  CompanyStringList names;
  // The names add up to 1130 characters.
  for (int i = 0; i < 60; ++i) names.push_back("Font name number " + std::to_string(i));
  ASSERT_TRUE(BeginUpdate());
  SaveCompanyStringList(names);
  EndUpdate();
  CompanyStringList read;
  LoadCompanyStringList(&read);
  EXPECT_EQ(read, names);
  ASSERT_TRUE(BeginUpdate());
  SaveCompanyStringList({"Sans", "Serif", "Mono"});
  EndUpdate();
  // Loads into the vector that still holds the 60 names, so the load has to replace the contents
  // and not append.
  LoadCompanyStringList(&read);
  EXPECT_EQ(read, (CompanyStringList{"Sans", "Serif", "Mono"}));
}

TEST_F(TextRecordsTest, FiscalYearWindowMovesOneYearAtATime) {
  ASSERT_TRUE(BeginUpdate());
  for (std::int16_t year : {2004, 2005, 2006}) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeFiscalYear, 1, &id);
    std::uint8_t* record = UseRecord(kRecordTypeFiscalYear, id);
    std::memcpy(record + kFiscalYearYearOffset, &year, 2);
    std::int32_t text = SetType2Text(1, kRecordTypeFiscalYear, id, 0, "year");
    std::memcpy(record + kFiscalYearTextOffset, &text, 4);
    ReleaseRecord(kRecordTypeFiscalYear, id);
  }
  EndUpdate();
  ASSERT_TRUE(BeginUpdate());
  // Two steps forward: the first drops 2004 and adds 2007, the second drops 2005 and adds 2008.
  ShiftFiscalYearRecords(2005, 2007);
  EndUpdate();
  for (std::int16_t year = 2003; year <= 2009; ++year) {
    EXPECT_EQ(FindFiscalYearRecord(year) != 0, year >= 2006 && year <= 2008) << year;
  }
  EXPECT_EQ(GetRecordCount(2), 1);  // the text records of 2004 and 2005 went with them
  ASSERT_TRUE(BeginUpdate());
  // One step back drops 2008 and brings 2005 back as a new record.
  ShiftFiscalYearRecords(2007, 2006);
  EndUpdate();
  for (std::int16_t year = 2004; year <= 2008; ++year) {
    EXPECT_EQ(FindFiscalYearRecord(year) != 0, year >= 2005 && year <= 2007) << year;
  }
}

TEST(TextFields, CutToWidthLessOneOnACharacterBoundary) {
  std::uint8_t field[6];
  CopyTextToField(field, 6, "abcdefgh");
  EXPECT_STREQ(reinterpret_cast<char*>(field), "abcde");
  CopyTextToField(field, 6, "ab");
  // The field still held "abcde", so this also shows that the rest is filled with zeros.
  EXPECT_EQ(std::memcmp(field, "ab\0\0\0\0", 6), 0);
  // The code page applies to the whole program, so it is set back to 1252 at the end. The checks
  // between are non-fatal, so that line is always reached.
  sys::SetACP(936);
  CopyTextToField(field, 6, "abc\xB0\xA1xyz");  // a double-byte character at 3-4
  EXPECT_STREQ(reinterpret_cast<char*>(field), "abc\xB0\xA1");
  // Five bytes of text fit. A cut there would keep the first half of the character without the
  // second, so the text stops after four.
  CopyTextToField(field, 6, "abcd\xB0\xA1xyz");  // it would be split at 4-5
  EXPECT_STREQ(reinterpret_cast<char*>(field), "abcd");
  sys::SetACP(1252);
}

}  // namespace
}  // namespace datatest
