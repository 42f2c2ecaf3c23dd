// Contact-log entries: recorded from a copy with their typed elapsed time,
// changed field by field, refused without a date, and deleted with their
// texts.
#include <gtest/gtest.h>

#include "cards/card_services.h"
#include "cards/contact_log.h"
#include "cards_fixture.h"
#include "core/failure.h"
#include "objects/card_updates.h"

namespace datatest {
namespace {

// Takes contact-log entries through recording, loading, changing and deleting against real
// records. ContactLog_Record serves for both adding and changing: its second argument is the entry
// as it was before, empty for a new one. It needs no update opened by the caller, whereas
// DeleteContactLogEntry is called inside one.
class ContactLogTest : public CardsTest {};

TEST_F(ContactLogTest, AnEntryIsRecordedChangedAndDeleted) {
  const std::int32_t card = MakeCard(1, "Acme");
  ContactLogEntry entry;
  entry.card = card;
  entry.date = 2460000;
  entry.notes = "Asked for a catalogue";
  entry.contact = "Mr Stock";
  ASSERT_TRUE(ParseElapsedTime("1:30", &entry.minutes, false));
  ASSERT_TRUE(ContactLog_Record(&entry, ContactLogEntry{}));
  ASSERT_NE(entry.id, 0);
  ContactLogEntry loaded;
  ASSERT_TRUE(ContactLog_Load(entry.id, &loaded));
  EXPECT_EQ(loaded.minutes, 90);
  EXPECT_EQ(loaded.notes, "Asked for a catalogue");
  EXPECT_EQ(loaded.contact, "Mr Stock");
  // The loaded copy stays untouched as the earlier state, so only the follow-up date and notes
  // differ.
  ContactLogEntry edited = loaded;
  edited.recontact = 2460007;
  edited.notes = "";
  ASSERT_TRUE(ContactLog_Record(&edited, loaded));
  ASSERT_TRUE(ContactLog_Load(entry.id, &loaded));
  EXPECT_EQ(loaded.recontact, 2460007);
  EXPECT_EQ(loaded.notes, "");
  EXPECT_EQ(loaded.contact, "Mr Stock");
  // Emptying the notes removes their text record, leaving just the contact's.
  EXPECT_EQ(GetRecordCount(kRecordTypeText2), 1);
  ASSERT_TRUE(BeginUpdate());
  DeleteContactLogEntry(entry.id);
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 0);
  EXPECT_EQ(GetRecordCount(kRecordTypeText2), 0);
}

TEST_F(ContactLogTest, AnEntryWithoutADateOrCardIsNotRecorded) {
  const std::int32_t card = MakeCard(1, "Acme");
  ContactLogEntry entry;
  entry.card = card;
  entry.notes = "No date";
  EXPECT_FALSE(ContactLog_Record(&entry, ContactLogEntry{}));
  EXPECT_EQ(ProgramFailureFlag, 1);
  // The flag is global and stays raised until cleared, so it is reset before the next refusal.
  ProgramFailureFlag = 0;
  entry.card = 9999;
  entry.date = 2460000;
  EXPECT_FALSE(ContactLog_Record(&entry, ContactLogEntry{}));
  EXPECT_EQ(GetRecordCount(kRecordTypeContactLog), 0) << "the update for a missing card is abandoned";
  ProgramFailureFlag = 0;
}

}  // namespace
}  // namespace datatest
