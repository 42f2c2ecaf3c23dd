/*
 * Drives the audit functions and compares what they store: the tests log messages, then read the
 * audit records back as plain structs. An entry's text sits in a separate text record that the
 * audit record names by id, so reading one entry takes two lookups. Every test starts with a
 * company and a user, and those that log more than message 1 successfully turn the trail
 * preference on first. The last test covers the search for transactions by item instead.
 */
#include "objects/audit_log.h"

#include <cstring>
#include <string>

#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/objects_fixture.h"

namespace datatest {
namespace {

// Holds copies of the record's fields, so an entry stays usable after its record is released.
struct Entry {
  std::int16_t kind;
  std::uint32_t written, date, user, flags;
  std::string text, reference;
};

class AuditLogTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
  }

  // Changes the preference in an update of its own, so call it with no update open. A failed
  // assertion returns only from this helper, not from the calling test.
  void Trail(bool on) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefAuditTrail, on);
    EndUpdate();
  }

  // Walks the audit records in stored order, which is why the tests can match entries by index.
  std::vector<Entry> Entries() {
    std::vector<Entry> entries;
    for (std::uint8_t* r = FirstRecord(kRecordTypeAudit, 1); r != nullptr; r = NextRecord(kRecordTypeAudit, 1)) {
      Entry e;
      e.kind = RecordImageKind(r);
      std::memcpy(&e.written, r + kAuditWrittenDayOffset, 4);
      std::memcpy(&e.date, r + kAuditDateOffset, 4);
      std::memcpy(&e.user, r + kAuditUserOffset, 4);
      std::memcpy(&e.flags, r + kAuditFlagsOffset, 4);
      std::int32_t textId;
      std::memcpy(&textId, r + kAuditTextRecordOffset, 4);
      e.reference = reinterpret_cast<char*>(r + kAuditReferenceOffset);
      // The id and the reference are taken from the image before the release, because r must not
      // be read after it.
      const std::int32_t id = RecordImageId(r);
      ReleaseRecord(kRecordTypeAudit, id);
      e.text = GetType39Text(1, textId);
      entries.push_back(e);
    }
    return entries;
  }
};

TEST_F(AuditLogTest, OnlyMessageOneIsWrittenWhileTheTrailIsOff) {
  LogAuditSwitch(1, false);
  // Message 11 leaves no entry while the trail is off; the single entry found is message 1.
  LogAuditMessage1(11, "Cash", "name");
  std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "Audit trail switched off");
  EXPECT_EQ(entries[0].kind, 215);
  EXPECT_EQ(entries[0].user, static_cast<std::uint32_t>(CompanyFile.userId));
  EXPECT_EQ(entries[0].written, TodayDayNumber);
  EXPECT_EQ(entries[0].date, 0u);
}

TEST_F(AuditLogTest, EntriesCarryTheirTextsCategoriesDatesAndReferences) {
  Trail(true);
  LogAuditSwitch(5, true);
  LogAuditMessage2(12, "1-1100", "", "Bank");
  // An empty argument stays blank here, whereas the empty old value of message 12 above reads
  // "(none)". The null old value of message 63 below also gives a blank.
  LogAuditMessage(14, "");
  LogAuditMessage3(63, "Ada", "terms", nullptr, "net 30");
  const DateValue date(DayNumberOf(2005, 6, 30));
  EXPECT_EQ(AddAuditEntry(27, "Reversed", &date, true, "INV-7", false), 1);
  // Number 95 lies past the last message, so the call returns 0 and adds nothing, leaving five
  // entries.
  EXPECT_EQ(AddAuditEntry(95, "no such message", nullptr, false, nullptr, false), 0);
  std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].text, "Lock periods switched on");
  EXPECT_EQ(entries[1].text, "Account 1-1100: opening balance changed from (none) to Bank");
  EXPECT_EQ(entries[1].kind, 214);
  EXPECT_EQ(entries[2].text, "Account deleted: ");
  EXPECT_EQ(entries[3].text, "Card Ada: terms changed from  to net 30");
  EXPECT_EQ(entries[3].kind, 219);
  EXPECT_EQ(entries[4].kind, 212);
  EXPECT_EQ(entries[4].date, DayNumberOf(2005, 6, 30));
  EXPECT_EQ(entries[4].flags, 1u);
  EXPECT_EQ(entries[4].reference, "INV-7");
  for (std::int16_t n : {1, 10, 11, 16, 17, 26, 27, 41, 42, 94}) EXPECT_FALSE(AuditLogText(n).IsEmpty()) << n;
  // Both ends of each range are probed: 1 to 10 give 215, 11 to 16 give 214, 17 to 26 give 213, 27
  // to 41 give 212 and 42 to 94 give 219.
  const std::int16_t categories[][2] = {{0, 0}, {1, 215}, {10, 215}, {11, 214}, {16, 214}, {17, 213},
                                        {26, 213}, {27, 212}, {41, 212}, {42, 219}, {94, 219}, {95, 0}};
  for (const auto& c : categories) EXPECT_EQ(AuditCategory(c[0]), c[1]) << c[0];
}

TEST_F(AuditLogTest, LongTextsAreShortenedAndMarked) {
  Trail(true);
  // 255 characters still fit whole. A text of 300 is cut to 250 plus three dots, while a reference
  // of 400 is cut to 255 with no mark.
  const std::string exact(255, 'e');
  const std::string longer(300, 'l');
  const std::string reference(400, 'r');
  AddAuditEntry(8, exact.c_str(), nullptr, false, nullptr, true);
  AddAuditEntry(8, longer.c_str(), nullptr, false, reference.c_str(), false);
  std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, exact);
  EXPECT_EQ(entries[0].flags, 2u);
  EXPECT_EQ(entries[1].text, std::string(250, 'l') + "...");
  EXPECT_EQ(entries[1].reference, std::string(255, 'r'));
}

TEST_F(AuditLogTest, EntriesRollBackWithTheirUpdate) {
  Trail(true);
  ASSERT_TRUE(BeginUpdate());
  LogAuditSwitch(3, true);
  // The count already includes the new entry while the update is still open.
  EXPECT_EQ(GetRecordCount(kRecordTypeAudit), 1);
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeAudit), 0);
  // The text record has to vanish with its audit record, or an aborted update would leave an
  // orphan behind.
  EXPECT_EQ(GetRecordCount(39), 0);
  ASSERT_TRUE(BeginUpdate());
  LogAuditSwitch(3, true);
  EndUpdate();
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(AuditLogTest, TransactionsAreFoundByTypeAndKey) {
  EXPECT_FALSE(HasTransactions());
  EXPECT_FALSE(IsUsedInTransactions(5));
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(16, 1, &id);
  std::uint8_t* line = UseRecord(16, id);
  const std::int32_t item = 5;
  // The item id goes in at byte 72 of the line's image, where the search by key finds 5 and not 6.
  std::memcpy(line + 72, &item, 4);
  ReleaseRecord(16, id);
  EndUpdate();
  EXPECT_TRUE(HasTransactions());
  EXPECT_TRUE(IsUsedInTransactions(5));
  EXPECT_FALSE(IsUsedInTransactions(6));
}

}  // namespace
}  // namespace datatest
