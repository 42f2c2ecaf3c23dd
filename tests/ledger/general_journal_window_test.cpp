// The general journal window driven as a person would: typing the ID
// number, date, memo and lines cell by cell with Tab, recording with the
// Record button, opening a recorded entry again to change, delete or
// reverse it.
#include <gtest/gtest.h>

#include <string>

#include "core/alerts.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "ledger/general_journal_record.h"
#include "ledger/journal_fixture.h"
#include "objects/document_numbers.h"
#include "objects/reversal.h"
#include "win/focus.h"
#include "win/rects.h"
#include "win/scrollbars.h"
#include "windows/grid_cells.h"
#include "windows/list_scrolling.h"

namespace ledgertest {
namespace {

using GeneralJournalWindowTest = JournalWindowTest;

TEST_F(GeneralJournalWindowTest, LinesGrowAndTheShortSideIsProposed) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GeneralJournal_LineCount(), 1) << "a new window has one empty line";
  EXPECT_EQ(EditField(), kJournalDateField);
  TypeAndTab("3/15/2025");
  EXPECT_EQ(GeneralJournal().date, DayNumberOf(2025, 3, 15));
  TypeAndTab("Opening capital");
  EXPECT_EQ(EditColumn(), kColumnAccountNumber);
  TypeAndTab(Number(bank_));
  EXPECT_EQ(GeneralJournal_Line(0)->account, bank_);
  EXPECT_EQ(GeneralJournal_LineCount(), 2) << "an account on the last line appends an empty one";
  EXPECT_EQ(EditColumn(), kColumnDebit);
  TypeAndTab("100");
  EXPECT_EQ(GeneralJournal_Line(0)->debit, 100);
  EXPECT_EQ(EditColumn(), kColumnJob) << "the credit cell of a line with a debit is skipped";
  TypeAndTab("");
  TypeAndTab("");
  EXPECT_EQ(EditColumn(), kColumnAccountNumber);
  EXPECT_EQ(GeneralJournal().currentLine, 1);
  TypeAndTab(Number(payable_));
  EXPECT_EQ(EditColumn(), kColumnDebit);
  EXPECT_EQ(EditText(), "") << "the debit side is not short";
  TypeAndTab("");
  EXPECT_EQ(EditColumn(), kColumnCredit);
  EXPECT_EQ(EditText(), FormatCurrency(100, 2, 1).c_str()) << "the credit side is short by 100";
  TypeAndTab("40");
  EXPECT_EQ(GeneralJournal().outOfBalance, 60);
  // Recording out of balance is refused with its message; nothing is posted.
  ClickButton(10);
  EXPECT_FALSE(JournalAlerts().empty());
  EXPECT_TRUE(RecordedEntries().empty());
  EXPECT_EQ(GeneralJournal_LineCount(), 3);
  // Clearing an account takes its amount out of the totals (the refusal
  // is forgotten before the next event, as the main loop does).
  ProgramFailureFlag = 0;
  ASSERT_TRUE(w->EditCell(1, kColumnAccountNumber));
  TypeAndTab("");
  EXPECT_EQ(GeneralJournal_Line(1)->account, 0);
  EXPECT_EQ(GeneralJournal().totalCredit, 0);
  EXPECT_EQ(GeneralJournal().outOfBalance, 100);
}

struct NumberCase {
  const char* typed;  // empty: the automatic number
  const char* recorded;
  std::int32_t counterAfter;
};

TEST_F(GeneralJournalWindowTest, AutomaticAndTypedNumbers) {
  const NumberCase cases[] = {{"", "GJ000001", 1}, {"", "GJ000002", 2}, {"ADJ-7", "ADJ-7", 2}, {"", "GJ000003", 3}};
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  for (const NumberCase& c : cases) {
    EXPECT_EQ(std::string(GeneralJournal().number.c_str()), "Auto");
    TypeEntry(w, c.typed, "3/15/2025", "Transfer", {{bank_, 25}, {receivable_, -25}});
    ClickButton(10);
    ASSERT_FALSE(RecordedEntries().empty()) << c.recorded;
    EXPECT_EQ(Reference(RecordedEntries().back()), c.recorded);
    EXPECT_EQ(GetNextDocumentNumber(kDocumentJournal), c.counterAfter + 1) << c.recorded;
    EXPECT_EQ(GeneralJournal_LineCount(), 1) << "the window is back to a new entry";
  }
  EXPECT_EQ(Balance(bank_), 100);
}

TEST_F(GeneralJournalWindowTest, ALockedEntryIsReversed) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeEntry(w, "", "3/15/2025", "Rent", {{rent_, 500}, {bank_, -500}});
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const std::int32_t first = RecordedEntries()[0];
  SetFlag(kPrefTransactionsChangeable, 0);
  w = Open(first);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GeneralJournal_Mode(), kEntryRecordedLocked);
  EXPECT_EQ(EditField(), 0) << "no cell of a locked entry is edited";
  ASSERT_TRUE(w->EditErase());
  EXPECT_EQ(GeneralJournal_Mode(), kEntryReversal);
  // The notice of the reversal stays up two seconds, leaving the keyboard
  // to the journal, and then closes itself.
  win::HWND notice = GeneralJournal_ReversalNotice();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(win::IsWindowVisible(notice));
  EXPECT_EQ(std::string(GetDialogItemText(notice, 1).c_str()), GetIndString(kJournalTexts, 24).c_str());
  EXPECT_NE(win::GetActiveWindow(), notice);
  win::RECT shown{}, record{}, both{};
  win::GetWindowRect(notice, &shown);
  win::GetWindowRect(FindChildWindowById(50, FindWindowSlot(kGeneralJournalKind)), &record);
  EXPECT_FALSE(win::IntersectRect(&both, &shown, &record)) << "the notice leaves Record free to be clicked";
  EXPECT_TRUE(win::IsWindowEnabled(FrameWindow)) << "the program takes input meanwhile";
  win::HWND typing = AppWindows[FindWindowSlot(kGeneralJournalKind)].editHwnd;
  win::SetFocus(typing);
  ASSERT_EQ(win::GetFocus(), typing) << "the date is being typed";
  win::headless::AdvanceClock(kReversalNoticeMs - 100);
  Settle();
  EXPECT_TRUE(win::IsWindow(notice)) << "closed before its two seconds";
  win::headless::AdvanceClock(100);
  Settle();
  EXPECT_FALSE(win::IsWindow(notice));
  EXPECT_EQ(GeneralJournal_ReversalNotice(), nullptr);
  EXPECT_EQ(win::GetFocus(), typing) << "the keyboard stays where it was";
  EXPECT_EQ(GeneralJournal_Line(0)->credit, 500);
  EXPECT_EQ(GeneralJournal_Line(1)->debit, 500);
  const std::string memo = GeneralJournalState().memo.c_str();
  EXPECT_NE(memo.find("GJ000001"), std::string::npos) << memo;
  EXPECT_NE(memo.find(FormatDate(DayNumberOf(2025, 3, 15), 0).c_str()), std::string::npos) << memo;
  ClickButton(50);
  ASSERT_EQ(RecordedEntries().size(), 2u);
  EXPECT_EQ(Balance(rent_), 0);
  EXPECT_EQ(Balance(bank_), 0);
  EXPECT_EQ(Reference(RecordedEntries()[1]), "GJ000002");
}

}  // namespace
}  // namespace ledgertest

namespace ledgertest {
namespace {

TEST_F(GeneralJournalWindowTest, AChangedEntryReplacesTheRecordedOne) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeEntry(w, "", "3/15/2025", "Rent", {{rent_, 500}, {bank_, -500}});
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  w = Open(RecordedEntries()[0]);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable);
  ASSERT_TRUE(w->EditCell(1, kColumnAccountNumber));
  TypeAndTab(Number(payable_));
  EXPECT_EQ(EditColumn(), kColumnCredit);
  EXPECT_EQ(EditText(), FormatCurrency(500, 2, 1).c_str()) << EditString.c_str();
  EXPECT_EQ(GeneralJournal_Line(1)->account, payable_);
  EXPECT_TRUE(GeneralJournal().changed);
  ClickButton(30);
  EXPECT_TRUE(JournalAlerts().empty()) << JournalAlerts()[0];
  ASSERT_EQ(RecordedEntries().size(), 1u);
  EXPECT_EQ(Balance(bank_), 0);
  EXPECT_EQ(Balance(payable_), -500);
  EXPECT_EQ(GeneralJournal_Mode(), kEntryNew);
}

}  // namespace
}  // namespace ledgertest

namespace ledgertest {
namespace {

TEST_F(GeneralJournalWindowTest, TheRecapShowsTheLinesThatWouldBePosted) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // With nothing to post the recap closes with its message.
  PostAppEvent(kOpenKindForValueQueue, kRecapKind, kGeneralJournalKind);
  Settle();
  EXPECT_FALSE(JournalAlerts().empty());
  EXPECT_FALSE(IsKindOpen(kRecapKind));
  JournalAlerts().clear();
  TypeEntry(w, "", "3/15/2025", "Rent", {{rent_, 500}, {bank_, -500}, {receivable_, 0}});
  PostAppEvent(kOpenKindForValueQueue, kRecapKind, kGeneralJournalKind);
  Settle();
  ASSERT_TRUE(IsKindOpen(kRecapKind));
  const std::vector<RecapEntry>& rows = RecapTable();
  ASSERT_EQ(rows.size(), 4u) << "header, two lines with amounts, closing entry";
  EXPECT_EQ(rows[0].documentKind, 0);
  EXPECT_EQ(rows[0].date, DayNumberOf(2025, 3, 15));
  EXPECT_STREQ(rows[0].memo, "Rent");
  EXPECT_EQ(rows[1].account, rent_);
  EXPECT_EQ(rows[1].debit, 500);
  EXPECT_EQ(rows[2].account, bank_);
  EXPECT_EQ(rows[2].credit, 500);
  EXPECT_EQ(rows[3].endMark, 1);
  EXPECT_TRUE(RecordedEntries().empty()) << "the recap records nothing";
  const std::int32_t n = FindWindowSlot(kRecapKind);
  // The title names the window recapped.
  char recapTitle[256] = {};
  char sourceTitle[256] = {};
  win::GetWindowText(AppWindows[n].hwnd, recapTitle, sizeof recapTitle);
  win::GetWindowText(AppWindows[FindWindowSlot(kGeneralJournalKind)].hwnd, sourceTitle, sizeof sourceTitle);
  ASSERT_NE(sourceTitle[0], '\0');
  EXPECT_EQ(std::string(recapTitle), std::string("Recap of ") + sourceTitle);
  Settle();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath("journal_recap.png").c_str()));
  Focus();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                           window_test::PicturePath("general_journal.png").c_str()));
}

}  // namespace
}  // namespace ledgertest

namespace ledgertest {
namespace {

// An entry longer than the grid shows: Tab past the last row in view scrolls
// the grid and goes on to the next line's account, never to the buttons, and
// the grid's scroll bar scrolls back and on a row at a time.
TEST_F(GeneralJournalWindowTest, TabPastTheLastRowInViewScrollsTheGridOn) {
  const auto LineOfEdit = [] { return ListRowOfCell(9, kGeneralJournalColumns, EditField()); };
  const auto MemoOf = [](std::int32_t line) {
    const TransactionLine* l = GeneralJournal_Line(line);
    return std::string(l != nullptr && l->memo != nullptr ? l->memo : "");
  };
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("3/15/2025");
  TypeAndTab("A long entry");
  const std::int32_t shown = ListShownRows(9);
  ASSERT_GT(shown, 0);
  const std::int32_t lines = shown + 4 + shown % 2;  // even: the lines balance in pairs
  for (std::int32_t i = 0; i < lines; ++i) {
    TypeLine(i % 2 == 0 ? rent_ : bank_, i % 2 == 0 ? 10 + i : -(9 + i));
    ASSERT_EQ(GeneralJournal().currentLine, i + 1) << "after line " << i;
    ASSERT_EQ(EditColumn(), kColumnAccountNumber) << "after line " << i;
    const std::int32_t top = ListTopRow(9);
    EXPECT_TRUE(i + 1 >= top && i + 1 < top + shown) << "the line in edit is in view after line " << i;
  }
  EXPECT_EQ(ListTopRow(9), lines + 1 - shown);
  win::HWND scrollBar = FindChildWindowById(kControlIdBase + 9, CurrentWindow);
  ASSERT_NE(scrollBar, nullptr);
  // The editor keeps to the line it edits while the line stays in view; what
  // was typed there is recorded on that line when it scrolls out of view.
  ASSERT_TRUE(w->EditCell(lines - 2, kColumnMemo));
  win::headless::TypeText("kept");
  Settle();
  HandleListScrollBar(scrollBar, win::SB_LINEUP, 0);
  EXPECT_EQ(ListTopRow(9), lines - shown);
  EXPECT_EQ(LineOfEdit(), lines - 2);
  for (std::int32_t k = 0; k < lines; ++k) HandleListScrollBar(scrollBar, win::SB_LINEUP, 0);
  EXPECT_EQ(ListTopRow(9), 0);
  EXPECT_EQ(MemoOf(lines - 2), "kept");
  for (std::int32_t k = 0; k < lines; ++k) {
    if (k != lines - 2) {
      EXPECT_EQ(MemoOf(k), "") << "line " << k;
    }
  }
  HandleListScrollBar(scrollBar, win::SB_LINEDOWN, 0);
  EXPECT_EQ(ListTopRow(9), 1);
  // Tab after the editor moved with its row goes on from the cell it edits.
  ASSERT_TRUE(w->EditCell(2, kColumnJob));
  HandleListScrollBar(scrollBar, win::SB_LINEUP, 0);
  ASSERT_EQ(LineOfEdit(), 2);
  ASSERT_EQ(EditColumn(), kColumnJob);
  TypeAndTab("");
  EXPECT_EQ(LineOfEdit(), 2);
  EXPECT_EQ(EditColumn(), kColumnMemo);
  ClickButton(10);
  EXPECT_TRUE(JournalAlerts().empty());
  EXPECT_EQ(RecordedEntries().size(), 1u);
}

}  // namespace
}  // namespace ledgertest
