// The general journal's account cells with the lookup list: text that
// names several accounts opens the list on that text, and the account
// chosen there (with the arrow keys and Return, or Escape for none) comes
// back into the line's cell.
#include <gtest/gtest.h>

#include "data/preferences.h"
#include "data/updates.h"
#include "ledger/job_object.h"
#include "ledger/journal_fixture.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_cases.h"
#include "windows/procedure_registry.h"

namespace ledgertest {
namespace {

class GeneralJournalLookupTest : public JournalWindowTest {
 protected:
  void SetUp() override {
    JournalWindowTest::SetUp();
    RegisterLookupListProcedures();
    WindowProcRegistry_Construct();
    InstallRecordListCases();
    // The Display List command (menu 203, item 16), as the program's menu
    // dispatch gives it to the front window's field.
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = [](std::int32_t command) {
      if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
    };
    SetAppEventEnvironment(environment);
  }
  void TearDown() override {
    AppEventEnvironment environment = GetAppEventEnvironment();
    environment.doMenuCommand = nullptr;
    SetAppEventEnvironment(environment);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    for (std::int32_t kind : {kLookupListKind, kLookupListLaterKind}) {
      WindowController** slot = KindControllerSlot(kind);
      delete *slot;
      *slot = nullptr;
    }
    FreeAllRecordLists();
    FreeLookupCache();
    JournalWindowTest::TearDown();
  }
  static LookupListWindow* Lookup() {
    return FindWindowSlot(kLookupListKind) < 0 ? nullptr
                                               : static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  }
  static void Key(win::UINT vk) {
    win::headless::PressKey(vk);
    Settle();
  }
};

TEST_F(GeneralJournalLookupTest, APartialAccountOpensTheListAndTheChosenAccountComesBackIntoTheCell) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("3/15/2025");
  TypeAndTab("Deposit");
  ASSERT_EQ(EditColumn(), kColumnAccountNumber);
  TypeAndTab("1-1");  // 1-1100 and 1-1200
  LookupListWindow* lookup = Lookup();
  ASSERT_NE(lookup, nullptr) << "the lookup list did not open";
  EXPECT_EQ(CurrentLookupType(), 6);
  Key(win::VK_DOWN);
  const std::int32_t chosen = lookup->SelectedRecord();
  ASSERT_TRUE(chosen == bank_ || chosen == receivable_) << chosen;
  Key(win::VK_RETURN);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  Settle();
  Focus();
  EXPECT_EQ(GeneralJournal_Line(0)->account, chosen);
  EXPECT_EQ(GeneralJournal_LineCount(), 2) << "the line with an account gets an empty one after it";

  // The rest of the entry goes on from the keyboard and records.
  ASSERT_TRUE(w->EditCell(0, kColumnDebit));
  TypeAndTab("40.00");
  TypeAndTab("");
  TypeAndTab("");
  ASSERT_TRUE(w->EditCell(1, kColumnAccountNumber));
  TypeLine(sales_, -40);
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  EXPECT_EQ(Balance(chosen), 40);
}

TEST_F(GeneralJournalLookupTest, EscapeInTheListLeavesTheLineWithoutAnAccount) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeAndTab("1-");
  ASSERT_NE(Lookup(), nullptr);
  Key(win::VK_ESCAPE);
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(GeneralJournal_Line(0)->account, 0);
  EXPECT_EQ(GeneralJournal_LineCount(), 1);
}

std::int32_t NewJob(const char* number) {
  EXPECT_TRUE(BeginUpdate());
  JobObject job;
  JobObject_Construct(job, 0);
  EXPECT_EQ(JobObject_SetNumber(job, number), 0);
  EndUpdate();
  return job.jobId;
}

TEST_F(GeneralJournalLookupTest, AJobNamingSeveralOpensTheListAndTheChosenJobComesBack) {
  const std::int32_t first = NewJob("J100");
  const std::int32_t second = NewJob("J200");
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeLine(rent_, 75);
  ASSERT_TRUE(w->EditCell(0, kColumnJob));
  TypeAndTab("J");
  LookupListWindow* lookup = Lookup();
  ASSERT_NE(lookup, nullptr) << "the lookup list did not open";
  Key(win::VK_DOWN);
  const std::int32_t chosen = lookup->SelectedRecord();
  ASSERT_TRUE(chosen == first || chosen == second) << chosen;
  Key(win::VK_RETURN);
  Settle();
  EXPECT_EQ(GeneralJournal_LineJob(0), chosen);
}

}  // namespace
}  // namespace ledgertest
