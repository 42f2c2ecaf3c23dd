// Employment classifications: a name unique as spelt, letter case
// counting, kept whole up to 255 characters; record list 284 in
// case-blind name order, also after a rename; the delete that asks about
// each employee card naming the classification and clears them; and a
// name typed while the file cannot be updated, which writes nothing.
#include "objects/employment_classifications.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "payroll/employment_classification_windows.h"
#include "payroll_window_fixture.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class EmploymentClassificationsTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    InstallRecordListCases();
  }
  static std::int32_t Made(const char* name) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = NamedList_CreateUnique(name);
    EndUpdate();
    return id;
  }
  static std::vector<std::string> Listed() {
    FreeRecordList(kClassificationsList);
    BuildRecordList(kClassificationsList);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < RecordListCount(kClassificationsList); ++i) {
      names.emplace_back(Classification_GetName(RecordListBlock(kClassificationsList)[i]).c_str());
    }
    return names;
  }
  static std::int32_t CardClassification(std::int32_t card) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, 400);
    const auto id = GetField<std::int32_t>(r, 396);
    ReleaseRecord(kRecordTypeCard, card);
    return id;
  }
};

TEST_F(EmploymentClassificationsTest, ANameIsUniqueAsSpeltAndKeptWhole) {
  const std::string forty(40, 'x');
  const std::string fortyOther = std::string(32, 'x') + "yyyyyyyy";
  const struct {
    std::string name;
    bool made;
  } cases[] = {{"Full Time", true},  {"Full Time", false}, {"full time", true}, {forty, true},
               {fortyOther, true},   {forty, false},      {"", false}};
  for (const auto& c : cases) {
    ProgramFailureFlag = 0;
    const std::int32_t id = Made(c.name.c_str());
    EXPECT_EQ(id != 0, c.made) << c.name;
    if (id != 0) EXPECT_EQ(std::string(Classification_GetName(id).c_str()), c.name);
  }
  const std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed.size(), 4u) << "each once";
  EXPECT_EQ(std::vector<std::string>(listed.begin() + 2, listed.end()), (std::vector<std::string>{forty, fortyOther}))
      << "told apart beyond their first 32 characters";
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(EmploymentClassificationsTest, TheListStaysInCaseBlindOrderAndARenameMovesTheEntry) {
  const std::int32_t part = Made("part time");
  Made("Contractor");
  const std::int32_t seasonal = Made("Seasonal");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Contractor", "part time", "Seasonal"}));
  const struct {
    std::int32_t id;
    const char* name;
    bool renamed;
    std::vector<std::string> listed;
  } cases[] = {{part, "Part Time", true, {"Contractor", "Part Time", "Seasonal"}},
               {part, "Part Time", false, {"Contractor", "Part Time", "Seasonal"}},
               {seasonal, "Part Time", false, {"Contractor", "Part Time", "Seasonal"}},
               {seasonal, "apprentice", true, {"apprentice", "Contractor", "Part Time"}}};
  for (const auto& c : cases) {
    ProgramFailureFlag = 0;
    ASSERT_TRUE(BeginUpdate());
    EXPECT_EQ(NamedList_Rename(c.name, c.id), c.renamed) << c.name;
    EndUpdate();
    EXPECT_EQ(Listed(), c.listed) << c.name;
  }
}

// Names made and renamed at random, many sharing their first 32 characters
// (all the index keeps) and differing in letter case only, are listed each
// once in case-blind order after every step, wherever they fall.
TEST_F(EmploymentClassificationsTest, RandomNamesStayInCaseBlindOrderWhereverTheyFall) {
  std::mt19937 random(85);
  const std::string shared = "Seasonal Staff Working Weekends ";  // 32 characters
  const std::string letters = "aAbBcC zZ09";
  const auto randomName = [&] {
    std::string name = random() % 2 == 0 ? shared : "";
    const std::size_t length = 1 + random() % 8;
    for (std::size_t i = 0; i < length; ++i) name += letters[random() % letters.size()];
    return name;
  };
  const auto blind = [](const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  };
  std::map<std::int32_t, std::string> model;
  for (int step = 0; step < 300; ++step) {
    const std::string name = randomName();
    const bool taken = std::any_of(model.begin(), model.end(), [&](const auto& m) { return m.second == name; });
    ProgramFailureFlag = 0;
    if (model.empty() || random() % 3 != 0) {
      const std::int32_t id = Made(name.c_str());
      EXPECT_EQ(id != 0, !taken) << name;
      if (id != 0) model[id] = name;
    } else {
      auto renamed = std::next(model.begin(), static_cast<long>(random() % model.size()));
      ASSERT_TRUE(BeginUpdate());
      const bool done = NamedList_Rename(name.c_str(), renamed->first);
      EndUpdate();
      EXPECT_EQ(done, !taken) << name;
      if (done) renamed->second = name;
    }
    std::vector<std::string> listed = Listed();
    std::vector<std::string> expected;
    for (const auto& m : model) expected.push_back(m.second);
    ASSERT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                               [&](const std::string& a, const std::string& b) { return blind(a) < blind(b); }))
        << "step " << step << ": " << name;
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(listed, expected) << "step " << step << ": " << name;
  }
}

TEST_F(EmploymentClassificationsTest, ADeleteAsksForEachCardAndClearsThemOnlyWhenEveryAnswerGoesOn) {
  const std::int32_t hourly = Made("Hourly Staff");
  std::vector<std::int32_t> cards;
  for (int i = 0; i < 3; ++i) {
    const std::int32_t card = EmployeeCard({});
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, card, 400), 396, hourly);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    cards.push_back(card);
  }
  const struct {
    std::int16_t answer;
    bool deleted;
  } cases[] = {{2, false}, {1, true}};
  for (const auto& c : cases) {
    alertsShown.clear();
    alertAnswer = c.answer;
    ProgramFailureFlag = 0;
    NamedList_DeleteChecked(hourly);
    EXPECT_EQ(alertsShown.size(), 3u) << "one question a card, answer " << c.answer;
    EXPECT_EQ(Classification_GetName(hourly).IsEmpty(), c.deleted);
    for (std::int32_t card : cards) EXPECT_EQ(CardClassification(card), c.deleted ? 0 : hourly);
  }
  alertAnswer = 1;
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(IsFileLocked());
}

// The typed name is stored only inside its update: a refused update sets
// the failure flag and neither renames nor makes a classification.
TEST_F(EmploymentClassificationsTest, ATypedNameWhoseUpdateIsRefusedWritesNothing) {
  std::int32_t shown = Made("Temporary");
  std::int32_t none = 0;
  WithTheFileLockedElsewhere([&] {
    ProgramFailureFlag = 0;
    EXPECT_FALSE(Classification_TakeTypedName(&shown, "Casual"));
    EXPECT_NE(ProgramFailureFlag, 0);
    ProgramFailureFlag = 0;
    EXPECT_FALSE(Classification_TakeTypedName(&none, "Casual"));
  });
  alertAnswer = 1;
  EXPECT_EQ(std::string(Classification_GetName(shown).c_str()), "Temporary");
  EXPECT_EQ(none, 0);
  EXPECT_EQ(Listed(), std::vector<std::string>{"Temporary"});
  ProgramFailureFlag = 0;
  EXPECT_TRUE(Classification_TakeTypedName(&none, "  Casual "));
  EXPECT_EQ(std::string(Classification_GetName(none).c_str()), "Casual");
  EXPECT_TRUE(Classification_TakeTypedName(&shown, "   "));
  EXPECT_EQ(std::string(Classification_GetName(shown).c_str()), "Temporary") << "an empty text changes nothing";
  EXPECT_FALSE(IsFileLocked());
}

class ClassificationWindowsTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    InstallRecordListCases();
    RegisterEmploymentClassificationWindows();
  }
};

// Lists > Employment Classifications: New opens the classification window
// with none, the name typed makes one that the list shows by name, the
// window's erase item deletes it and closes the window.
TEST_F(ClassificationWindowsTest, NewMakesAClassificationTheListShowsAndTheEraseItemDeletesIt) {
  ASSERT_TRUE(BeginUpdate());
  NamedList_Create("Seasonal");
  EndUpdate();
  PostAppEvent(kOpenKindQueue, kClassificationsListKind);
  Settle();
  auto* list = dynamic_cast<ClassificationsListWindow*>(GetKindController(kClassificationsListKind));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(FindWindowSlot(kClassificationsListKind), -1);
  EXPECT_EQ(RecordListCount(kClassificationsList), 1);

  window_test::KindWindowDriver{kClassificationsListKind}.ClickButton(kNewButtonId);
  auto* one = dynamic_cast<ClassificationWindow*>(GetKindController(kClassificationWindowKind));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(FindWindowSlot(kClassificationWindowKind), -1);
  EXPECT_EQ(one->Shown(), 0);
  CurrentWindow = one->ControllerWindowIndex();
  ASSERT_NE(one->BeginEditField(kClassificationNameField), 0);
  ASSERT_TRUE(TypeOverEdit(one, "Apprentice"));
  ASSERT_NE(one->Shown(), 0);
  EXPECT_EQ(std::string(Classification_GetName(one->Shown()).c_str()), "Apprentice");
  list->RebuildShownList(false);  // as the notice of list 284 has it rebuilt
  Settle();
  ASSERT_EQ(RecordListCount(kClassificationsList), 2);
  EXPECT_EQ(std::string(Classification_GetName(RecordListBlock(kClassificationsList)[0]).c_str()), "Apprentice");
  window_test::KindWindowDriver{kClassificationsListKind}.Picture("employment_classifications.png");

  const std::int32_t made = one->Shown();
  CurrentWindow = one->ControllerWindowIndex();
  EXPECT_EQ(one->Revert(), 1);
  Settle();
  EXPECT_TRUE(Classification_GetName(made).IsEmpty());
  EXPECT_EQ(FindWindowSlot(kClassificationWindowKind), -1);
  EXPECT_FALSE(IsFileLocked());
}

}  // namespace
}  // namespace datatest
