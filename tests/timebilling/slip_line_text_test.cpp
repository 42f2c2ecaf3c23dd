// The description of a time-billing sale line for each pair of options,
// and in summarised lines the notes joined only while the whole stays
// within 255 bytes, never cut inside a character.
#include "timebilling/slip_line_text.h"

#include <gtest/gtest.h>

#include <string>

#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_records.h"

namespace {

class SlipLineText : public timebillingtest::TimeBillingTest {
 protected:
  static std::int32_t Notes(const std::string& text) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = SetType2Text(1, kRecordTypeActivitySlip, 1, 0, text.c_str());
    EndUpdate();
    return id;
  }
  // An activity named "Design" whose description is "Design work".
  static std::int32_t Activity(bool useDescription) {
    const std::int32_t id = timebillingtest::MakeActivity();
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
    PutFieldText(a, activity::kName, "Design", activity::kNameLength);
    PutField<std::uint32_t>(a, activity::kFlags, useDescription ? activity::kUseDescription : 0);
    PutField<std::int32_t>(a, activity::kDescription, SetType2Text(5, kRecordTypeItem, id, 0, "Design work"));
    ReleaseRecord(kRecordTypeItem, id);
    EndUpdate();
    return id;
  }
};

TEST_F(SlipLineText, EachPairOfOptionsGivesItsText) {
  const std::int32_t byName = Activity(false);
  const std::int32_t byDescription = Activity(true);
  const std::int32_t notes = Notes("Met the client");
  struct Case {
    const char* what;
    std::int32_t activity, notes;
    bool summarise, byNotes;
    std::string before, after;
  } const cases[] = {
      {"the activity's name", byName, notes, false, false, "old", "Design"},
      {"the activity's description", byDescription, notes, false, false, "old", "Design work"},
      {"summarised, by the activity", byName, notes, true, false, "old", "Design"},
      {"the notes replace the text", byName, notes, false, true, "old", "Met the client"},
      {"no notes replace it with nothing", byName, 0, false, true, "old", ""},
      {"the first notes of a group", byName, notes, true, true, "", "Met the client"},
      {"more notes after a line break", byName, notes, true, true, "Drew plans", "Drew plans\r\nMet the client"},
      {"a slip without notes adds nothing", byName, 0, true, true, "Drew plans", "Drew plans"},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    GetSlipLineText(c.activity, c.notes, SlipLineTextOptions{c.summarise, c.byNotes}, &text);
    EXPECT_EQ(text, c.after) << c.what;
  }
}

// A text of 250 bytes takes a line break and three bytes more (255 in all)
// but not four; a note of 300 bytes alone is left out of a group and cut,
// between characters, where it replaces the text.
TEST_F(SlipLineText, NotesJoinOnlyWhileTheWholeStaysWithin255Bytes) {
  const std::string text250(250, 't');
  const std::string longNote = std::string(254, 'n') + "\xC3\xA9" + std::string(44, 'n');
  struct Case {
    const char* what;
    bool summarise;
    std::string before, note, after;
  } const cases[] = {
      {"fills to 255", true, text250, "abc", text250 + "\r\nabc"},
      {"one byte over", true, text250, "abcd", text250},
      {"a character over", true, text250, "ab\xC3\xA9", text250},
      {"a character that fits", true, text250, "\xC3\xA9", text250 + "\r\n\xC3\xA9"},
      {"a long note opening a group", true, "", longNote, ""},
      {"a long note replacing the text", false, "old", longNote, std::string(254, 'n')},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    GetSlipLineText(0, Notes(c.note), SlipLineTextOptions{c.summarise, true}, &text);
    EXPECT_EQ(text, c.after) << c.what;
    EXPECT_LE(text.size(), 255u) << c.what;
  }
}

}  // namespace
