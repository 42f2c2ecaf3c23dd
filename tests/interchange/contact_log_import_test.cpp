/*
 * Imports contact log rows and reads the stored entries back to check how cards are identified,
 * how dates and elapsed times are parsed, and how rows that match an entry are handled. SetUp
 * creates the cards and fixes the global current day, which TearDown restores. Entries gives the
 * tests a stable order to index into. ImportSettings decides what a match means, so the last test
 * changes it between runs.
 */
#include "interchange/contact_log_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "cards/contact_log.h"
#include "core/dates.h"
#include "data/record_navigation.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/card_updates.h"

namespace {

// The file's columns: card name, first name, card ID, card record id,
// contact, date, notes, elapsed time, recontact date, recontact done,
// entry record id. Today is 14 May 2026.
class ContactLogImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    MatchInOrder(kContactLogImportKind);
    // The day is a global, so the old value is kept for TearDown; otherwise later tests in the
    // same process would run with the fixed date.
    savedDay_ = TodayDayNumber;
    TodayDayNumber = Day(2026, 5, 14);
    ASSERT_TRUE(BeginUpdate());
    CreateCard(&acme_, 1, "Acme", "C-1", false, false, false);
    CreateCard(&lee_, 3, "Lee", "E-1", true, false, false);
    // The first name is written into the record between UseCard and ReleaseCard, and the sort name
    // is stored only after that.
    std::uint8_t* card = UseCard(lee_);
    CardRecord_StoreFirstName(card, "Ann");
    ReleaseCard(lee_);
    Card_StoreSortName(lee_);
    // Two cards with the same name and no ID, so that the name alone can't settle which one a row
    // means.
    CreateCard(&twinA_, 2, "Twin", "", false, false, false);
    CreateCard(&twinB_, 2, "Twin", "", false, false, false);
    EndUpdate();
  }
  void TearDown() override {
    TodayDayNumber = savedDay_;
    ImporterTest::TearDown();
  }

  static std::int32_t Day(std::int16_t year, std::int16_t month, std::int16_t day) {
    DayNumber number = 0;
    DateRecToDayNumber(DateRec{year, month, day, 0, 0, 0, 0}, &number);
    return number;
  }
  // Every entry, oldest first.
  static std::vector<ContactLogEntry> Entries() {
    std::vector<ContactLogEntry> entries;
    std::int32_t previous = 0;
    // The walk follows an index that isn't in order of creation, hence the sort by id below. It
    // ends at id 0, or when the same id comes back twice in a row, which would otherwise loop
    // forever.
    for (std::int32_t id = FirstRecordId(kRecordTypeContactLog, contact_log::kIndexCardDate); id != 0 && id != previous;
         id = NextRecordId(kRecordTypeContactLog, contact_log::kIndexCardDate)) {
      ContactLogEntry entry;
      if (ContactLog_Load(id, &entry)) entries.push_back(entry);
      previous = id;
    }
    std::sort(entries.begin(), entries.end(), [](const ContactLogEntry& a, const ContactLogEntry& b) { return a.id < b.id; });
    return entries;
  }

  std::int32_t acme_ = 0, lee_ = 0, twinA_ = 0, twinB_ = 0;

 private:
  DayNumber savedDay_ = 0;
};

TEST_F(ContactLogImportTest, AGoodFileAddsEntriesThatReadBackFieldByField) {
  // The three rows find their card by name alone, by name with first name and ID, and by record id
  // alone.
  RunRows({
      {"Acme", "", "", "", "Jo, at \"front\" desk", "3/2/2026", "Called about the order", "1:30", "6/1/2026", "", ""},
      {"Lee", "Ann", "E-1", "", "", "4/1/2026", "Review", "45", "6/1/2026", "Y", ""},
      {"", "", "", std::to_string(acme_), "", "", "No date", "", "", "", ""},
  });
  const std::vector<ContactLogEntry> entries = Entries();
  ASSERT_EQ(entries.size(), 3u) << Log();
  EXPECT_EQ(entries[0].card, acme_);
  EXPECT_EQ(entries[0].contact, "Jo, at \"front\" desk");
  EXPECT_EQ(entries[0].date, Day(2026, 3, 2));
  EXPECT_EQ(entries[0].notes, "Called about the order");
  // Elapsed time is read as hours and minutes when it has a colon, so 1:30 gives 90, and as plain
  // minutes otherwise, so 45 stays 45.
  EXPECT_EQ(entries[0].minutes, 90);
  EXPECT_EQ(entries[0].recontact, Day(2026, 6, 1));
  EXPECT_EQ(entries[1].card, lee_);
  EXPECT_EQ(entries[1].minutes, 45);
  EXPECT_EQ(entries[1].recontact, 0) << "recontact done clears the recontact date";
  EXPECT_EQ(entries[2].card, acme_);
  EXPECT_EQ(entries[2].date, Day(2026, 5, 14));
  // After the number and its comma comes the row itself, which starts with three empty columns;
  // that makes four commas.
  EXPECT_NE(Log().find("828,,,,"), std::string::npos) << "the date of today is remarked on\n" << Log();
}

TEST_F(ContactLogImportTest, EachRefusalIsLoggedAndTheRestImport) {
  Run("Acme,,,,,3/2/2026,First\n");
  // Negative numbers here go with rows that add nothing. The last two rows are logged with 848 and
  // 849 but still add an entry, leaving out just the value that couldn't be used.
  struct Case {
    std::string record;
    std::int32_t code;
  } const cases[] = {
      {",,*None,,,3/3/2026,Only the default ID", -291},
      {"Nobody,,,,,3/3/2026,No such card", -292},
      {"Acme,,E-1,,,3/3/2026,Name and ID disagree", -292},
      {"Twin,,,,,3/3/2026,Which twin", -293},
      {"Acme,,,,,3/2/2026,Same day", -295},
      {"Acme,,,,,3/4/2026,Too long,100:00", 848},
      {"Acme,,,,,3/5/2026,Bad recontact,,13/45/2026", 849},
  };
  std::string file;
  for (const Case& c : cases) file += c.record + "\n";
  Run(file);
  const std::string log = Log();
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.record + "\n"), std::string::npos) << c.record << "\n" << log;
  }
  const std::vector<ContactLogEntry> entries = Entries();
  // First from the opening run, then Too long and Bad recontact.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].notes, "Too long");
  EXPECT_EQ(entries[1].minutes, 0);
  EXPECT_EQ(entries[2].recontact, 0);
}

TEST_F(ContactLogImportTest, MatchedByRecordIdEntriesAreUpdatedDeletedOrAdded) {
  Run("Acme,,,,Jo,3/2/2026,First,10\nAcme,,,,,3/3/2026,Second\n");
  ASSERT_EQ(Entries().size(), 2u);
  // Record ids are known only once the entries exist, so they are read back here to build the rows
  // below.
  const std::int32_t first = Entries()[0].id;
  const std::int32_t second = Entries()[1].id;
  ImportSettings.identificationOption = 1;

  // The first row names an existing entry while duplicates are still refused; the second has no id
  // to match by.
  Run("Acme,,,,,3/9/2026,Refused,,,," + std::to_string(first) + "\nAcme,,,,,3/9/2026,No id\n");
  EXPECT_NE(Log().find("-295,Acme"), std::string::npos) << Log();
  EXPECT_NE(Log().find("-294,Acme"), std::string::npos) << Log();

  ImportSettings.duplicateOption = 2;
  // The row names another card, so the entry moves from Acme to Lee. Its empty date keeps
  // 3/2/2026, whereas a new entry without a date would get today's.
  Run("Lee,Ann,,,,,Moved,20,,," + std::to_string(first) + "\n");
  ContactLogEntry updated;
  ASSERT_TRUE(ContactLog_Load(first, &updated));
  EXPECT_EQ(updated.card, lee_);
  EXPECT_EQ(updated.date, Day(2026, 3, 2)) << "an update without a date keeps the entry's";
  EXPECT_EQ(updated.notes, "Moved");
  EXPECT_EQ(updated.contact, "Jo") << "an empty contact leaves it";
  EXPECT_EQ(updated.minutes, 20);
  EXPECT_NE(Log().find("846,Lee"), std::string::npos) << Log();

  ImportSettings.duplicateOption = 3;
  // With option 3 a matching row deletes its entry, so Second goes. Id 999999 matches nothing and
  // its row is added, which leaves the moved entry and Added.
  Run("Acme,,,,,3/3/2026,,,,," + std::to_string(second) + "\nAcme,,,,,3/7/2026,Added,,,,999999\n");
  ContactLogEntry gone;
  EXPECT_FALSE(ContactLog_Load(second, &gone));
  const std::vector<ContactLogEntry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].notes, "Added") << "an id that names no entry adds one";
}

}  // namespace
