// The verification checks of the inventory record files on a small company
// with one inventoried item: the item, its history, its quantity at a
// location and a cost layer verify clean, and each of them changed on
// purpose gives its problem code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "data/company_record.h"
#include "data/record_navigation.h"
#include "inventory/cost_layer_record.h"
#include "inventory/item_locations.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "setup/record_file_checks.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::VerifyTest;

// The fixture builds one consistent set of linked records inside a single update, and each test
// then damages or empties part of it and runs the company verification again. The records point at
// each other by id: the history, stock and cost layer name the item, and the stock and layer also
// name the location. The ids are kept in members so that a test can patch a record directly. What
// a verification found is read from the shared list setuptest::problems, which has to be reset
// before each pass.
class InventoryFileChecks : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    company_ = setuptest::MakeSmallCompany();
    ASSERT_TRUE(BeginUpdate());
    location_ = FirstRecordId(41, 1);
    UseRecordAtLeast(41, location_, 74);  // room for both text links
    ReleaseRecord(41, location_);
    NewRecord(kRecordTypeItem, kKindItemRecord, &item_);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item_, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, company_.checking);
    PutField<double>(r, item::kOnHand, 3);
    // Four bytes take the terminating zero along with the three characters.
    std::memcpy(r + item::kNumber, "W-1", 4);
    ReleaseRecord(kRecordTypeItem, item_);
    history_ = Type6Record_FindOrCreate(kHistoryInventory, item_, GetCurrentFiscalYear());
    // A negative quantity puts units into the location here: -3 stocks the three units set as on
    // hand above, and the second test takes them out again with +3.
    stock_ = MoveItemLocationQuantity(0, item_, location_, -3, 0, 35);
    NewRecord(kRecordTypeCostLayer, kKindCostLayer, &layer_);
    r = UseRecordAtLeast(kRecordTypeCostLayer, layer_, cost_layer::kSize);
    PutField<std::int32_t>(r, cost_layer::kItem, item_);
    PutField<std::int32_t>(r, cost_layer::kLocation, location_);
    // The layer has no sale line, so it has to be marked as a receipt; the case below that zeroes
    // this field expects problem 169.
    PutField<std::uint32_t>(r, cost_layer::kFlags, cost_layer::kReceipt);
    ReleaseRecord(kRecordTypeCostLayer, layer_);
    EndUpdate();
  }
  // Joins the reported problems into one string, each followed by a bar, so an empty result means
  // that nothing was reported.
  std::string AllReported() const {
    std::string all;
    for (const std::string& p : setuptest::problems) all += p + " | ";
    return all;
  }
  setuptest::SmallCompany company_;
  std::int32_t location_ = 0, item_ = 0, history_ = 0, stock_ = 0, layer_ = 0;
};

struct Patch {
  int offset;
  int width;  // 2 or 4
  std::int32_t value;
};

// Callback for ChangeRecordInPlace; data must point to a Patch that lives through the call. A body
// too short for the field is first grown with zero bytes: a patch at offset 52 of width 2 needs at
// least 54 bytes.
void ApplyPatch(std::vector<std::uint8_t>& body, void* data) {
  const Patch& p = *static_cast<const Patch*>(data);
  if (body.size() < static_cast<std::size_t>(p.offset + p.width)) body.resize(p.offset + p.width);
  if (p.width == 2) {
    // Narrowed before copying, so the two bytes written hold the value whatever the byte order.
    const auto v = static_cast<std::int16_t>(p.value);
    std::memcpy(body.data() + p.offset, &v, 2);
  } else {
    std::memcpy(body.data() + p.offset, &p.value, 4);
  }
}

TEST_F(InventoryFileChecks, EachDamagedInventoryRecordGivesItsProblem) {
  ResetAnswers();
  // The untouched records must pass first, or a problem seen later could come from the set-up. The
  // result is 1 for damaged files as well, so only the problem list tells clean from damaged.
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "") << "the records as the engine writes them verify clean";

  enum Target { kItem, kHistory, kStock, kLayer, kLocation };
  constexpr std::int32_t missing = 9999;
  struct Case {
    const char* what;
    Target target;
    // Some cases need two fields changed together: an item that is no longer inventoried also
    // loses its asset account, leaving its stock as the fault under test.
    std::vector<Patch> patches;
    std::int32_t code;
  } cases[] = {
      {"item without number", kItem, {{138, 2, 0}}, 63},
      {"inventoried item without asset account", kItem, {{96, 4, 0}}, 53},
      {"item's asset account missing", kItem, {{96, 4, missing}}, 4},
      {"item's asset account a header", kItem, {{96, 4, company_.currentAssets}}, 14},
      {"item's supplier missing", kItem, {{100, 4, missing}}, 6},
      {"item's default location missing", kItem, {{504, 4, missing}}, 163},
      {"stock of an item no longer inventoried", kItem, {{120, 2, 0}, {96, 4, 0}}, 51},
      {"activity setting", kItem, {{12, 2, 57}, {202, 2, 5}}, 127},
      {"history without item", kHistory, {{328, 4, 0}}, 22},
      {"history of a missing item", kHistory, {{328, 4, missing}}, 21},
      {"history years ago", kHistory, {{332, 2, 1980}}, 108},
      {"stock of a missing item", kStock, {{16, 4, missing}}, 73},
      {"stock without location", kStock, {{20, 4, 0}}, 165},
      {"layer of a missing item", kLayer, {{32, 4, missing}}, 73},
      {"layer at a missing location", kLayer, {{36, 4, missing}}, 165},
      {"layer sold to a missing line", kLayer, {{48, 4, missing}}, 169},
      {"unsold layer that is no receipt", kLayer, {{44, 4, 0}}, 169},
      {"layer of a negative line", kLayer, {{40, 4, -4}}, 171},
      {"layer of a missing purchase line", kLayer, {{40, 4, missing}, {52, 2, 27}}, 171},
      {"layer of a missing adjustment line", kLayer, {{40, 4, missing}, {52, 2, 35}}, 171},
      {"location with a missing text", kLocation, {{58, 4, missing}}, 165},
  };
  for (const Case& c : cases) {
    // History is the default target, which is why kHistory has no test of its own below.
    std::int16_t type = kRecordTypeHistory;
    std::int32_t id = history_;
    if (c.target == kItem) type = kRecordTypeItem, id = item_;
    if (c.target == kStock) type = kRecordTypeItemLocation, id = stock_;
    if (c.target == kLayer) type = kRecordTypeCostLayer, id = layer_;
    if (c.target == kLocation) type = 41, id = location_;
    std::vector<std::uint8_t> before;
    for (Patch p : c.patches) {
      auto original = ChangeRecordInPlace(type, id, ApplyPatch, &p);
      // Only the first body returned is the undamaged one; the body returned for a second patch
      // already contains the first change.
      if (before.empty()) before = original;
    }
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1) << c.what;
    const std::string wanted = setuptest::ProblemText(c.code);
    // Looks for the wanted problem among all those reported, since one damaged field may raise
    // others too.
    EXPECT_NE(std::find(setuptest::problems.begin(), setuptest::problems.end(), wanted), setuptest::problems.end())
        << c.what << ": wanted " << c.code << ", got " << AllReported();
    // Puts the whole body back, so that each case starts from clean records and the closing check
    // can expect no problems.
    RestoreRecordInPlace(type, id, before);
  }
  // The same two fields as in the missing adjustment line case, offset 40 for the line and 52 for
  // the kind 35, but with a line that exists. Verification runs only after both are set.
  Patch adjustment{40, 4, company_.firstLine};
  ChangeRecordInPlace(kRecordTypeCostLayer, layer_, ApplyPatch, &adjustment);
  Patch kind{52, 2, 35};
  ChangeRecordInPlace(kRecordTypeCostLayer, layer_, ApplyPatch, &kind);
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "") << "a layer supplied by a live adjustment line verifies clean";
}

// A stock record removed when its location is emptied leaves the walks that
// saved a position on it nothing to trip over: the file verifies clean.
TEST_F(InventoryFileChecks, AStockRecordRemovedWithItsLastUnitsVerifiesClean) {
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(MoveItemLocationQuantity(0, item_, location_, 3, 0, 35), 0);
  // The on-hand total is set by hand to match the emptied location, as the set-up did when
  // stocking it.
  PutField<double>(UseRecord(kRecordTypeItem, item_), item::kOnHand, 0);
  ReleaseRecord(kRecordTypeItem, item_);
  EndUpdate();
  // Without this the clean result below would prove nothing, because the stock record might still
  // be there.
  ASSERT_FALSE(RecordExists(kRecordTypeItemLocation, stock_));
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(AllReported(), "");
}

}  // namespace
