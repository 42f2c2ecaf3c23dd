// Stock locations through their record object: the refusals of a code,
// creation with the default name, the refusals of a deletion (the primary
// location, stock held there), a deletion that takes the location's
// quantity records and the items' defaults with it, and the questions
// before items' defaults are cleared, a used location's code changes or
// a file of the other edition gets its second location.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "data/version_block.h"
#include "engine/engine.h"
#include "inventory/item_locations.h"
#include "inventory/location_object.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_records.h"

namespace objectstest {
namespace {

// Locations are created through their object as the program does, while the quantity records
// beneath them are written directly to set up stock without posting anything.
class LocationObjectTest : public ObjectsTest {
 protected:
  // Constructing with id 0 means a location not yet stored, and creation fills in the id. A
  // refusal is reported with the code and error but does not stop the test, so callers get
  // whatever id the object holds.
  static std::int32_t Create(const std::string& code) {
    LocationObject location;
    LocationObject_Construct(location, 0);
    EXPECT_TRUE(LocationObject_CreateWithCode(location, code)) << code << " " << location.error;
    return location.id;
  }
  // Opens and closes its own update, so the callers here use it outside of one. The quantity is
  // stored as given, with no adjustment behind it.
  static std::int32_t QuantityRecord(std::int32_t item, std::int32_t location, double onHand) {
    std::int32_t id = 0;
    EXPECT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeItemLocation, kKindItemLocation, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemLocation, id, item_location::kSize);
    PutField<std::int32_t>(r, item_location::kItem, item);
    PutField<std::int32_t>(r, item_location::kLocation, location);
    PutField<double>(r, item_location::kOnHand, onHand);
    MarkRecordChanged(item_location::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItemLocation, id);
    EndUpdate();
    return id;
  }
};

// A code is judged for a particular location, so the same text can be taken for a new one and fine
// for the one that already has it.
TEST_F(LocationObjectTest, CodesAreCheckedBeforeTheyAreStored) {
  const std::int32_t primary = Create("Primary");
  EXPECT_EQ(Location_GetName(primary), "New Location");
  LocationObject fresh;
  LocationObject_Construct(fresh, 0);
  LocationObject own;
  // Stands for the stored primary location, so its own code must not count as taken.
  LocationObject_Construct(own, primary);
  struct Case {
    const LocationObject* location;
    const char* code;
    std::int32_t error;
  };
  // The limit is ten characters: ABCDEFGHIJ passes and one more letter is too long. Blanks alone
  // count as empty, and blanks around a code are accepted.
  const Case cases[] = {
      {&fresh, "", kLocationCodeEmpty},          {&fresh, "   ", kLocationCodeEmpty},
      {&fresh, "ABCDEFGHIJK", kLocationCodeTooLong}, {&fresh, "ABCDEFGHIJ", kLocationNoError},
      {&fresh, "Primary", kLocationCodeTaken},   {&own, "Primary", kLocationNoError},
      {&fresh, " Back ", kLocationNoError},
  };
  // Checking stores nothing, which is why the count below is still 1 and Back can be created
  // later.
  for (const Case& c : cases) EXPECT_EQ(LocationObject_CheckCode(*c.location, c.code), c.error) << c.code;

  LocationObject longer;
  LocationObject_Construct(longer, 0);
  // A refused creation leaves its reason in the object and no record behind.
  EXPECT_FALSE(LocationObject_CreateWithCode(longer, "ABCDEFGHIJK"));
  EXPECT_EQ(longer.error, kLocationCodeTooLong);
  EXPECT_EQ(GetRecordCount(kRecordTypeLocation), 1);
  EXPECT_TRUE(HasSeveralLocations() == false);
  EXPECT_NE(Create("Back"), 0);
  EXPECT_TRUE(HasSeveralLocations());
}

// The item issues from the back location and receives at the primary, so clearing the wrong
// default, or both, would show.
TEST_F(LocationObjectTest, DeletionRefusalsAndWhatADeletionTakes) {
  const std::int32_t primary = Create("Primary");
  const std::int32_t back = Create("Back");
  std::int32_t item = 0;
  ASSERT_TRUE(BeginUpdate());
  NewRecord(kRecordTypeItem, kKindItemRecord, &item);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  PutField<std::int32_t>(r, item::kSellLocation, back);
  PutField<std::int32_t>(r, item::kReceiveLocation, primary);
  ReleaseRecord(kRecordTypeItem, item);
  EndUpdate();
  const std::int32_t stock = QuantityRecord(item, back, 5);

  struct Case {
    std::int32_t location;
    std::int32_t error;
  };
  // Each location is refused for its own reason: the primary for being primary although a second
  // one exists, the back one for the 5 pieces held there.
  const Case cases[] = {{primary, kLocationPrimary}, {back, kLocationOnHand}};
  for (const Case& c : cases) {
    LocationObject location;
    LocationObject_Construct(location, c.location);
    EXPECT_FALSE(LocationObject_DeleteLocation(location));
    EXPECT_EQ(location.error, c.error);
  }
  EXPECT_EQ(GetRecordCount(kRecordTypeLocation), 2);

  ASSERT_TRUE(BeginUpdate());
  // With nothing on hand the quantity record still exists, but it no longer blocks the deletion.
  PutField<double>(UseRecordAtLeast(kRecordTypeItemLocation, stock, item_location::kSize), item_location::kOnHand, 0);
  ReleaseRecord(kRecordTypeItemLocation, stock);
  EndUpdate();
  LocationObject location;
  LocationObject_Construct(location, back);
  // Called without the second argument, the deletion clears the items' defaults without asking.
  // Passing true makes it ask first, as LocationQuestionsTest does.
  ASSERT_TRUE(LocationObject_DeleteLocation(location)) << location.error;
  EXPECT_EQ(GetRecordCount(kRecordTypeLocation), 1);
  EXPECT_EQ(UseRecord(kRecordTypeItemLocation, stock), nullptr) << "its quantity records go";
  EXPECT_EQ(Item_GetSellLocation(item), 0) << "the item's default naming it is cleared";
  EXPECT_EQ(Item_GetReceiveLocation(item), primary) << "others stay";

  // The one location left is refused as the primary one.
  LocationObject only;
  LocationObject_Construct(only, primary);
  EXPECT_FALSE(LocationObject_DeleteLocation(only));
  EXPECT_EQ(only.error, kLocationPrimary);
}

TEST_F(LocationObjectTest, DetailsLinesAreKeptInTheTextRecord) {
  LocationObject location;
  LocationObject_Construct(location, Create("Primary"));
  ASSERT_TRUE(LocationObject_SetDetailsLine(location, 1, "12 Dock Road"));
  ASSERT_TRUE(LocationObject_SetDetailsLine(location, 3, "Springfield"));
  EXPECT_EQ(LocationObject_GetDetailsLine(location, 1), "12 Dock Road");
  EXPECT_EQ(LocationObject_GetDetailsLine(location, 2), "");
  EXPECT_EQ(LocationObject_GetDetailsLine(location, 3), "Springfield");
  EXPECT_FALSE(LocationObject_SetDetailsLine(location, 8, "x"));
}

// The notes live in a text record of their own beside the details, and a
// deletion takes both.
TEST_F(LocationObjectTest, NotesAreKeptApartFromTheDetailsAndGoWithTheLocation) {
  // Made first because the first location becomes the primary one, which cannot be deleted; the
  // test needs Back to be deletable.
  Create("Primary");
  LocationObject location;
  LocationObject_Construct(location, Create("Back"));
  ASSERT_TRUE(LocationObject_SetDetailsLine(location, 1, "12 Dock Road"));
  ASSERT_TRUE(LocationObject_SetNotes(location, "Open weekdays\nKey at the front desk"));
  EXPECT_EQ(LocationObject_GetNotes(location), "Open weekdays\nKey at the front desk");
  EXPECT_EQ(LocationObject_GetDetailsLine(location, 1), "12 Dock Road");
  // One record for the details and one for the notes. The primary location has neither, so it adds
  // nothing to the count.
  EXPECT_EQ(GetRecordCount(2), 2);
  ASSERT_TRUE(LocationObject_DeleteLocation(location)) << location.error;
  EXPECT_EQ(GetRecordCount(2), 0) << "no text record is left behind";
}

}  // namespace
}  // namespace objectstest

namespace objectstest {
namespace {

// The answers still to be given, first one next. Answer takes from the front and WillAnswer
// replaces the whole queue.
std::vector<std::int16_t>& AnswersGiven() {
  static std::vector<std::int16_t> answers;
  return answers;
}
// Holds the alert ids in the order shown, so a test can check both which question came and that
// none did.
std::vector<std::int16_t>& AlertsShown() {
  static std::vector<std::int16_t> shown;
  return shown;
}
// Notes the alert before looking for an answer, so an unexpected question is seen even with the
// queue empty. It then gets 1, which refuses in most questions here but agrees to a code change.
std::int16_t Answer(std::int16_t alertId) {
  AlertsShown().push_back(alertId);
  if (AnswersGiven().empty()) return 1;
  const std::int16_t answer = AnswersGiven().front();
  AnswersGiven().erase(AnswersGiven().begin());
  return answer;
}

// Adds scripted answers to the location fixture. A test calls WillAnswer before each step and then
// compares AlertsShown() with what it expected.
class LocationQuestionsTest : public LocationObjectTest {
 protected:
  void SetUp() override {
    LocationObjectTest::SetUp();
    SetAlertResponder(Answer);
    AlertsShown().clear();
    AnswersGiven().clear();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    LocationObjectTest::TearDown();
  }
  // What the user answers next: each question shown takes one.
  static void WillAnswer(std::initializer_list<std::int16_t> answers) {
    // Replaces answers left unused by the step before, so they cannot slip into the next one. The
    // failure flag is cleared as well because a refusal sets it to 1 and it would stay set.
    AnswersGiven() = answers;
    AlertsShown().clear();
    ProgramFailureFlag = 0;
  }
};

// Marking a location stock is not issued from, or deleting one, while
// items keep it as a default asks first; the first button keeps
// everything. Changing the code of a location sales use asks too.
TEST_F(LocationQuestionsTest, ItemsDefaultsAndUsedCodesAreAskedAboutFirst) {
  const std::int32_t primary = Create("Primary");
  const std::int32_t back = Create("Back");
  const std::int32_t side = Create("Side");
  std::int32_t item = 0;
  ASSERT_TRUE(BeginUpdate());
  NewRecord(kRecordTypeItem, kKindItemRecord, &item);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  PutField<std::int32_t>(r, item::kSellLocation, back);
  PutField<std::int32_t>(r, item::kReceiveLocation, side);
  ReleaseRecord(kRecordTypeItem, item);
  EndUpdate();
  LocationObject backObject;
  LocationObject_Construct(backObject, back);
  LocationObject sideObject;
  LocationObject_Construct(sideObject, side);

  WillAnswer({1});
  EXPECT_FALSE(LocationObject_SetExclusion2(backObject, true));
  EXPECT_EQ(AlertsShown(), std::vector<std::int16_t>{16602});
  // The alert's wording is passed as a parameter text. It is compared with the string list, not a
  // literal, so rewording the text does not break the test.
  EXPECT_EQ(std::string(GetParamText(0).c_str()), std::string(GetIndString(kLocationTexts, 20).c_str()));
  EXPECT_EQ(ProgramFailureFlag, 1) << "stopping at the question is a failure";
  EXPECT_FALSE(LocationObject_GetExclusion2(backObject));
  EXPECT_EQ(Item_GetSellLocation(item), back);

  // The same call goes through with the second button: the exclusion is set and the default that
  // named the location is cleared with it.
  WillAnswer({2});
  EXPECT_TRUE(LocationObject_SetExclusion2(backObject, true));
  EXPECT_TRUE(LocationObject_GetExclusion2(backObject));
  EXPECT_EQ(Item_GetSellLocation(item), 0) << "the default for stock issued is cleared";
  EXPECT_EQ(Item_GetReceiveLocation(item), side) << "the default for stock received stays";
  EXPECT_FALSE(LocationObject_GetExclusion1(backObject));

  // No answers are queued, and the check at the end of this step proves that none was needed.
  WillAnswer({});
  EXPECT_TRUE(LocationObject_SetExclusion2(sideObject, true)) << "no item issues from it";
  // False here means nothing changed, not that the user refused.
  EXPECT_FALSE(LocationObject_SetExclusion2(sideObject, true)) << "already on";
  // Turning the exclusion off asks nothing, since no default has to be given up for it.
  EXPECT_TRUE(LocationObject_SetExclusion2(backObject, false));
  EXPECT_TRUE(AlertsShown().empty());

  WillAnswer({1});
  // Stopping at the question gives error -1, not one of the refusal codes, and both the location
  // and the item's default stay as they were.
  EXPECT_FALSE(LocationObject_DeleteLocation(sideObject, true));
  EXPECT_EQ(sideObject.error, -1);
  EXPECT_EQ(AlertsShown(), std::vector<std::int16_t>{16602});
  EXPECT_EQ(std::string(GetParamText(0).c_str()), std::string(GetIndString(kLocationTexts, 17).c_str()));
  EXPECT_EQ(Location_FindByCode("Side"), side);
  EXPECT_EQ(Item_GetReceiveLocation(item), side);
  WillAnswer({2});
  ASSERT_TRUE(LocationObject_DeleteLocation(sideObject, true)) << sideObject.error;
  EXPECT_EQ(Item_GetReceiveLocation(item), 0);

  // A sale line at the back location: Cancel keeps its code.
  std::int32_t line = 0;
  ASSERT_TRUE(BeginUpdate());
  NewRecord(kRecordTypeDocumentLine, 24, &line);
  // One sale line naming the location is enough to make its code count as used.
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeDocumentLine, line, sale_line::kSize), sale_line::kLocation, back);
  MarkRecordChanged(kRecordTypeDocumentLine * 525, line);
  ReleaseRecord(kRecordTypeDocumentLine, line);
  EndUpdate();
  // The buttons mean the reverse of the defaults question: here 2 cancels and 1 goes ahead.
  WillAnswer({2});
  EXPECT_FALSE(LocationObject_SetCode(backObject, "Rear"));
  EXPECT_EQ(AlertsShown(), std::vector<std::int16_t>{kVariantAlertBase});
  EXPECT_EQ(LocationObject_GetCode(backObject), "Back");
  WillAnswer({1});
  EXPECT_TRUE(LocationObject_SetCode(backObject, "Rear"));
  EXPECT_EQ(LocationObject_GetCode(backObject), "Rear");
  WillAnswer({});
  LocationObject primaryObject;
  LocationObject_Construct(primaryObject, primary);
  // The sale line names the back location, so this code changes without a question.
  EXPECT_TRUE(LocationObject_SetCode(primaryObject, "Main"));
  EXPECT_TRUE(AlertsShown().empty()) << "nothing uses the primary location";
}

// The creator tag of the open file's version block, as another edition
// would have written it.
void TagCompanyFile(const char* tag) {
  std::uint8_t block[kDMVersionBlockSize] = {};
  ASSERT_TRUE(DMGetVersionInfo(CompanyFile.db, block));
  std::memcpy(block + kVersionCreatorOffset, tag, 4);
  ASSERT_TRUE(DMSetVersionInfo(CompanyFile.db, block));
}

// A file of the other edition asks before its second location only; the
// first button makes none. The program's own files never ask.
TEST_F(LocationQuestionsTest, AFileOfTheOtherEditionAsksBeforeItsSecondLocation) {
  Create("Primary");
  // Tagged after the first location exists, so the next one created is the second.
  TagCompanyFile("ZRV+");
  WillAnswer({1});
  LocationObject refused;
  LocationObject_Construct(refused, 0);
  EXPECT_FALSE(LocationObject_CreateWithCode(refused, "Back"));
  EXPECT_EQ(AlertsShown(), std::vector<std::int16_t>{20600});
  // Refusing counts as a program failure, although creation also returns false and stores nothing.
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(GetRecordCount(kRecordTypeLocation), 1);
  EXPECT_FALSE(HasSeveralLocations());

  WillAnswer({2});
  EXPECT_NE(Create("Back"), 0);
  EXPECT_EQ(AlertsShown(), std::vector<std::int16_t>{20600});
  // Answer 1 would refuse if the question came, so success here also shows that nothing was asked.
  WillAnswer({1});
  EXPECT_NE(Create("Side"), 0) << "only the second location asks";
  EXPECT_TRUE(AlertsShown().empty());

  LocationObject side;
  LocationObject_Construct(side, Location_FindByCode("Side"));
  // Deleting Side and then Back brings the file down to its primary location, so the creation
  // below is a second location again and the file's tag alone decides whether it asks.
  ASSERT_TRUE(LocationObject_DeleteLocation(side, true));
  LocationObject back;
  LocationObject_Construct(back, Location_FindByCode("Back"));
  ASSERT_TRUE(LocationObject_DeleteLocation(back, true));
  TagCompanyFile("ZRVP");
  WillAnswer({1});
  EXPECT_NE(Create("Back"), 0);
  EXPECT_TRUE(AlertsShown().empty()) << "the program's own file";
}

}  // namespace
}  // namespace objectstest
