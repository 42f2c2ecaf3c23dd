// The flagged entries list (kind 137) over the company's second chain of
// list entries and the window of one entry (kind 99): the rows by name
// with the first chosen on opening, each flag's text, Open and the zoom
// arrow showing the chosen entry and New none, Open with none chosen
// refused, an entry gone from the file only refreshing the list, and the
// Edit menu's delete item that deletes nothing.
#include "payroll/flagged_entries_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/list_entries.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_list_cases.h"
#include "objects/record_texts.h"
#include "objects/record_lists.h"
#include "payroll_window_fixture.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class FlaggedEntriesTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    InstallRecordListCases();
    RegisterFlaggedEntriesWindows();
  }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    SetAlertResponder(window_test::RecordAlert);
    window_test::Alerts().clear();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    PayrollWindowTest::TearDown();
  }
  // An entry of the second chain, in its place by name.
  static std::int32_t Entry(const char* name, std::uint8_t flagByte) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeListEntry, 0, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeListEntry, id, 66);
    std::memcpy(r + kListEntryNameOffset, name, std::strlen(name) + 1);
    r[28] = flagByte;
    MarkRecordChanged(kFieldListEntry, id);
    ReleaseRecord(kRecordTypeListEntry, id);
    ListEntryB_InsertSorted(id);
    EndUpdate();
    return id;
  }
  static FlaggedEntriesWindow* OpenList() {
    PostAppEvent(kOpenKindQueue, kFlaggedEntriesKind);
    Settle();
    return dynamic_cast<FlaggedEntriesWindow*>(GetKindController(kFlaggedEntriesKind));
  }
  static FlaggedEntryWindow* EntryWindow() {
    if (FindWindowSlot(kFlaggedEntryKind) == -1) return nullptr;
    return dynamic_cast<FlaggedEntryWindow*>(GetKindController(kFlaggedEntryKind));
  }
};

TEST_F(FlaggedEntriesTest, TheRowsComeByNameWithTheirFlagsAndTheFirstIsChosen) {
  const struct {
    const char* name;
    std::uint8_t flagByte;
    const char* shown;
  } cases[] = {{"Overtime", 0x01, "Flagged"},
               {"bonus", 0x00, "Not Flagged"},
               {"Casual", 0xFE, "Not Flagged"},  // only bit 0 is the flag
               {"Relief", 0xFF, "Flagged"}};
  std::int32_t bonus = 0;
  for (const auto& c : cases) {
    const std::int32_t id = Entry(c.name, c.flagByte);
    if (std::string(c.name) == "bonus") bonus = id;
    EXPECT_EQ(std::string(FlaggedEntry_FlagText(id).c_str()), c.shown) << c.name;
  }
  FlaggedEntriesWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(FindWindowSlot(kFlaggedEntriesKind), -1);
  ASSERT_EQ(RecordListCount(kFlaggedEntriesList), 4);
  std::string names;
  for (std::int32_t i = 0; i < 4; ++i) {
    names += std::string(ListEntry_GetName(RecordListBlock(kFlaggedEntriesList)[i]).c_str()) + ",";
  }
  EXPECT_EQ(names, "bonus,Casual,Overtime,Relief,");
  EXPECT_EQ(list->SelectedRecord(), bonus);
  window_test::KindWindowDriver{kFlaggedEntriesKind}.Picture("flagged_entries.png");
}

TEST_F(FlaggedEntriesTest, OpenShowsTheChosenEntryNewShowsNoneAndNothingIsDeleted) {
  Entry("Relief", 0x01);
  const std::int32_t bonus = Entry("Bonus", 0x00);
  FlaggedEntriesWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  const window_test::KindWindowDriver listWindow{kFlaggedEntriesKind};

  listWindow.ClickButton(kOpenButtonId);
  FlaggedEntryWindow* one = EntryWindow();
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Shown(), bonus);
  EXPECT_EQ(std::string(one->FieldText(kFlaggedEntryNameField).c_str()), "Bonus");
  EXPECT_EQ(std::string(one->FieldText(kFlaggedEntryFlagField).c_str()), "Not Flagged");
  window_test::KindWindowDriver{kFlaggedEntryKind}.Picture("flagged_entry.png");

  listWindow.ClickButton(kNewButtonId);
  ASSERT_EQ(EntryWindow(), one);
  EXPECT_EQ(one->Shown(), 0);
  EXPECT_TRUE(one->FieldText(kFlaggedEntryNameField).IsEmpty());

  // The zoom arrow of the second row shows its entry.
  listWindow.ClickField(4001 + 4);
  EXPECT_NE(one->Shown(), bonus);
  EXPECT_EQ(std::string(ListEntry_GetName(one->Shown()).c_str()), "Relief");
  EXPECT_EQ(list->SelectedRecord(), one->Shown());

  // The erase item is named while an entry is chosen, and deletes nothing.
  CurrentWindow = list->ControllerWindowIndex();
  sys::CString text;
  EXPECT_EQ(list->SetEraseItemText(text), 1);
  EXPECT_EQ(std::string(text.c_str()), "Delete Entry");
  list->Revert();
  Settle();
  EXPECT_EQ(RecordListCount(kFlaggedEntriesList), 2);
  EXPECT_TRUE(FlaggedEntry_Exists(list->SelectedRecord()));
  EXPECT_TRUE(window_test::Alerts().empty());
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(FlaggedEntriesTest, OpenWithNoneChosenIsRefusedAndAnEntryGoneRefreshesTheList) {
  const window_test::KindWindowDriver listWindow{kFlaggedEntriesKind};
  FlaggedEntriesWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SelectedRecord(), 0);
  CurrentWindow = list->ControllerWindowIndex();
  list->OnItemHit(FindChildWindowById(kOpenButtonId, CurrentWindow));  // as Return does
  Settle();
  EXPECT_EQ(window_test::Alerts().size(), 1u);
  EXPECT_EQ(std::string(GetParamText(0).c_str()), std::string(GetIndString(kFlaggedEntryTexts, 3).c_str()));
  EXPECT_EQ(EntryWindow(), nullptr);
  list->PostClose();
  Settle();

  const std::int32_t gone = Entry("Allowance", 0x01);
  Entry("Shift", 0x00);
  list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->SelectedRecord(), gone);
  ASSERT_TRUE(BeginUpdate());
  ListEntryB_Remove(gone);
  DeleteRecord(kRecordTypeListEntry, gone);
  EndUpdate();
  ASSERT_EQ(RecordListCount(kFlaggedEntriesList), 2) << "the list as it was shown";
  listWindow.ClickButton(kOpenButtonId);
  EXPECT_EQ(EntryWindow(), nullptr) << "nothing opens for an entry gone";
  EXPECT_EQ(RecordListCount(kFlaggedEntriesList), 1);
  EXPECT_FALSE(IsFileLocked());
}

}  // namespace
}  // namespace datatest
