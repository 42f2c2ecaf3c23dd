// The verification check of recipe lines: a recipe as the build windows
// write it verifies clean, and each line damaged on purpose gives its
// problem code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "data/record_navigation.h"
#include "data/company_record.h"
#include "objects/item_history.h"
#include "inventory/item_recipe.h"
#include "objects/item_record.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::VerifyTest;

// The fixture stocks two items and writes a recipe that builds shelf_ from board_, which gives a
// heading record and a component record, both filed under the built item. The test checks that
// this recipe verifies clean, then patches one of the two records at a time, looks for the
// expected problem and restores the record.
class ItemComponentFileChecks : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    company_ = setuptest::MakeSmallCompany();
    ASSERT_TRUE(BeginUpdate());
    shelf_ = StockItem("SH-1", company_.checking);
    board_ = StockItem("BD-1", company_.checking);
    for (const std::int32_t item : {shelf_, board_}) Type6Record_FindOrCreate(kHistoryInventory, item, GetCurrentFiscalYear());
    // The first entry is the item built and the second its component; the id returned is that of
    // the heading.
    heading_ = ItemRecipe_Write({{2, shelf_}, {3, board_}});
    EndUpdate();
    std::uint8_t key[4] = {};
    std::memcpy(key, &shelf_, 4);
    // Walks every record filed under shelf_ until an id of 0 and keeps the one that is not the
    // heading. With a single component exactly one is left; with more, the last one walked would
    // win.
    for (std::int32_t id = FindRecordId(kRecordTypeItemComponent, item_component::kIndexBuiltItem, key, 4, kRelationEqual);
         id != 0; id = NextMatchingRecordId(kRecordTypeItemComponent, item_component::kIndexBuiltItem, key, 4, kRelationEqual)) {
      if (id != heading_) component_ = id;
    }
  }
  // Needs an open update, since it creates and writes a record. The number is copied with its
  // terminating zero, five bytes for "SH-1".
  static std::int32_t StockItem(const char* number, std::int32_t asset) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset);
    std::memcpy(r + item::kNumber, number, std::strlen(number) + 1);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  std::string AllReported() const {
    std::string all;
    for (const std::string& p : setuptest::problems) all += p + " | ";
    return all;
  }
  setuptest::SmallCompany company_;
  std::int32_t shelf_ = 0, board_ = 0, heading_ = 0, component_ = 0;
};

struct Patch {
  int offset;
  std::int32_t value;
};

// Grows a short body with zero bytes before writing, so the patch never runs past its end. Every
// patch here is four bytes wide, so no width is kept.
void ApplyPatch(std::vector<std::uint8_t>& body, void* data) {
  const Patch& p = *static_cast<const Patch*>(data);
  if (body.size() < static_cast<std::size_t>(p.offset + 4)) body.resize(static_cast<std::size_t>(p.offset + 4));
  std::memcpy(body.data() + p.offset, &p.value, 4);
}

TEST_F(ItemComponentFileChecks, EachDamagedRecipeLineGivesItsProblem) {
  ASSERT_NE(heading_, 0);
  // Stays 0 if the walk in the set-up found no component line, and the cases below would then
  // patch no real record.
  ASSERT_NE(component_, 0);
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "") << "a recipe as the windows write it verifies clean";

  constexpr std::int32_t missing = 9999;
  struct Case {
    const char* what;
    // Picks the record to damage, as the same field can give different problems: a component of
    // 9999 gives 71 in the line but nothing in the heading.
    bool heading;
    Patch patch;
    std::int32_t code;
  } const cases[] = {
      {"heading without its item", true, {item_component::kBuiltItem, 0}, 79},
      {"heading of a missing item", true, {item_component::kBuiltItem, missing}, 73},
      {"line of a missing built item", false, {item_component::kBuiltItem, missing}, 73},
      {"line without a component", false, {item_component::kComponent, 0}, 72},
      {"line of a missing component", false, {item_component::kComponent, missing}, 71},
      {"line whose component is the item built", false, {item_component::kComponent, shelf_}, 72},
  };
  for (const Case& c : cases) {
    const std::int32_t id = c.heading ? heading_ : component_;
    // A copy is needed because the cases are const and the callback's data is passed as a plain
    // void pointer.
    Patch patch = c.patch;
    const std::vector<std::uint8_t> before = ChangeRecordInPlace(kRecordTypeItemComponent, id, ApplyPatch, &patch);
    // Clears the list before the pass, so that a problem left by the previous case cannot satisfy
    // this one; 71, 72 and 73 are not all unique to one case.
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1) << c.what;
    const std::string wanted = setuptest::ProblemText(c.code);
    EXPECT_NE(std::find(setuptest::problems.begin(), setuptest::problems.end(), wanted), setuptest::problems.end())
        << c.what << ": wanted " << c.code << ", got " << AllReported();
    // One patch per case means the returned body is the complete original, and writing it back
    // keeps the cases independent.
    RestoreRecordInPlace(kRecordTypeItemComponent, id, before);
  }
  // The heading names no component: a component id left in it is not looked at.
  Patch stray{item_component::kComponent, missing};
  // Not restored afterwards, as nothing later in the test uses the heading.
  ChangeRecordInPlace(kRecordTypeItemComponent, heading_, ApplyPatch, &stray);
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "");
}

}  // namespace
