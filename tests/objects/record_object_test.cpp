#include "objects/record_object.h"

#include <cstring>

#include "core/failure.h"
#include "objects_fixture.h"
#include "data/record_navigation.h"
#include "data/system_chunks.h"

namespace datatest {
namespace {

constexpr std::int16_t kType = kWalkType;

// A subclass that stores one field and counts its change hook.
class ValueObject : public RecordObject {
 public:
  explicit ValueObject(std::int32_t id) : RecordObject(kType, id, 20077, 2) {}
  bool StoreFields() override {
    idSeenWhileStoring = GetId();
    std::memcpy(GetRecord() + kWalkValueOffset, &value, 4);
    return true;
  }
  void OnRecordChanged() override { ++changes; }
  std::uint32_t value = 77;
  std::int32_t idSeenWhileStoring = -5;
  int changes = 0;
};

using RecordObjectTest = ObjectsTest;

TEST_F(RecordObjectTest, UsesAreCountedAndReleasedInPairs) {
  std::int32_t id = AddWalkRecord(3, 9);
  RecordObject object(kType, id, 0, 1);
  EXPECT_TRUE(object.Use());
  EXPECT_TRUE(object.Use());
  object.Release();
  EXPECT_TRUE(object.HasRecord());
  EXPECT_EQ(object.UseCount(), 1);
  object.SetRecord(kType, id);  // the same record: kept
  EXPECT_TRUE(object.HasRecord());
  object.Release();
  EXPECT_FALSE(object.HasRecord());
  EXPECT_EQ(CountUsedRecords(), 0);
  EXPECT_TRUE(object.Use());
  object.SetRecord(kType, 0);  // another record: released whatever the count
  EXPECT_EQ(CountUsedRecords(), 0);
  EXPECT_FALSE(object.Use());
  EXPECT_EQ(object.GetError(), -1);
  EXPECT_TRUE(object.HasFailed());
}

TEST_F(RecordObjectTest, KeysAndKindsOutsideTheirRangesAreRefused) {
  struct Case {
    std::int16_t type;
    std::int32_t id;
    bool keyValid;
  } cases[] = {{kType, 1, true},       {kType, 0, false},  {kType, -1, false},          {0, 1, false},
               {47, kMaxRecordId, true}, {48, 1, false}, {kType, kMaxRecordId + 1, false}};
  for (const Case& c : cases) {
    RecordRef ref(c.type, c.id);
    EXPECT_EQ(ref.IsKeyValid(), c.keyValid) << c.type << " " << c.id;
  }
  std::int32_t id = AddWalkRecord(3, 9);
  EXPECT_TRUE(RecordRef(kType, id).IsValid());
  EXPECT_FALSE(RecordRef(kType, id + 1).IsValid());

  RecordObject object(kType, id, 0, 1);
  object.SetKind(229);
  object.SetKind(0);
  EXPECT_TRUE(object.Use());
  EXPECT_EQ(RecordImageKind(object.GetRecord()), 3);
  object.Release();
  object.SetKind(5);
  EXPECT_EQ(object.GetKind(), 5);
  EXPECT_TRUE(object.Use());
  EXPECT_EQ(RecordImageKind(object.GetRecord()), 5);
  object.Release();

  RecordObject none(0, 0, 0, 1);
  EXPECT_EQ(none.CreateRecord(1), 0);
  ValueObject bad(0);
  EXPECT_EQ(bad.CreateRecord(229), 0);
  EXPECT_EQ(bad.CreateRecord(0), 0);
  EXPECT_EQ(GetRecordCount(kType), 1);
  EXPECT_FALSE(bad.Delete());  // id 0: no update begun
  EXPECT_EQ(GetUpdateNesting(), 0);
}

TEST_F(RecordObjectTest, CreateStoresFieldsAndDeleteDetaches) {
  ValueObject object(0);
  object.SetKind(4);
  std::int32_t id = object.Create();
  ASSERT_NE(id, 0);
  EXPECT_EQ(object.GetId(), id);
  EXPECT_EQ(object.idSeenWhileStoring, 0);
  EXPECT_EQ(object.changes, 2);
  std::uint8_t* record = UseRecord(kType, id);
  std::uint32_t value;
  std::memcpy(&value, record + kWalkValueOffset, 4);
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(RecordImageKind(record), 4);
  ReleaseRecord(kType, id);
  EXPECT_TRUE(object.Use());
  EXPECT_TRUE(object.Delete());
  EXPECT_EQ(object.GetId(), 0);
  EXPECT_EQ(GetKey(kType, id), 0);
  EXPECT_EQ(object.changes, 3);
}

TEST_F(RecordObjectTest, BracketsNestInsideTheProgramsUpdate) {
  ASSERT_TRUE(BeginUpdate());
  {
    ValueObject object(0);
    EXPECT_TRUE(object.BeginUpdate());
    EXPECT_NE(object.CreateRecord(2), 0);
    object.EndUpdate();
    EXPECT_EQ(IsInTransaction(), 1);
    EXPECT_EQ(GetUpdateNesting(), 1);
  }
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kType), 0);  // aborted with the outer update
}

TEST_F(RecordObjectTest, ObjectDestroyedInsideItsBracketsEndsTheUpdate) {
  std::int32_t id = 0;
  {
    ValueObject object(0);
    ASSERT_TRUE(object.BeginUpdate());
    ASSERT_TRUE(object.BeginUpdate());
    id = object.CreateRecord(2);
    EXPECT_TRUE(object.Use());
    EXPECT_EQ(object.UpdateDepth(), 2);
    EXPECT_EQ(GetUpdateNesting(), 1);
  }
  EXPECT_EQ(GetUpdateNesting(), 0);
  EXPECT_EQ(GetKey(kType, id), 1);
}

TEST_F(RecordObjectTest, ErrorsReportTheirTextOnce) {
  RecordObject object(kType, 0, 20077, 2);
  EXPECT_TRUE(object.GetRecordErrorText(-1).IsEmpty());
  object.SetError(-1);
  EXPECT_TRUE(object.ReportRecordError(0));
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(object.GetError(), 0);
  EXPECT_FALSE(object.ReportRecordError(0));
  EXPECT_EQ(std::string(object.GetRecordErrorText(2)), "It was found in ^1.");
  EXPECT_TRUE(object.ReportRecordError(1));
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{130});
  EXPECT_TRUE(object.Succeeded());
  ProgramFailureFlag = 1;
  EXPECT_TRUE(object.HasFailed());
  ProgramFailureFlag = 0;
}

TEST_F(RecordObjectTest, TypedObjectsNameTheirRecords) {
  // Only the company record itself is taken for it, not the next kind.
  ASSERT_TRUE(BeginUpdate());
  SaveCompanyStringList({"Sans"});
  EndUpdate();
  EXPECT_EQ(GetCompanyInfoRecord(), 0);
  RecordObject1 missing;
  EXPECT_EQ(missing.GetId(), 0);
  CreateCompanyAndUser();
  RecordObject1 company;
  EXPECT_EQ(company.GetType(), 1);
  EXPECT_EQ(company.GetId(), company_);
  RecordObject1b none;
  EXPECT_EQ(none.GetId(), 0);
  RecordObject11 card(42, 5300, 3);
  EXPECT_EQ(card.GetType(), 11);
  EXPECT_EQ(card.GetId(), 42);
  RecordObject15 sale(7);
  EXPECT_EQ(sale.GetType(), 15);
}

}  // namespace
}  // namespace datatest
