// The statement lines left after an import, worked through as a bookkeeper
// would: one matched by hand in Match Transaction, which preselects the
// best candidate and refuses a line cleared meanwhile; a withdrawal made
// into a payment and a deposit into a receipt, each recorded cleared and
// gone from the statement.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bank_window_fixture.h"
#include "currency_books.h"
#include "banking/bank_register_window.h"
#include "banking/bank_statement_window.h"
#include "banking/match_transaction_window.h"
#include "banking/receive_money_window.h"
#include "banking/reconciliation.h"
#include "banking/spend_money_window.h"
#include "banking/statement_session.h"
#include "data/file_spec.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "objects/transaction_currency.h"
#include "win/headless.h"
#include "win/input.h"

namespace bankingtest {
namespace {

// The first lines the general journal was opened with, where the test
// stands in for it.
std::vector<std::int32_t>& JournalsOpened() {
  static std::vector<std::int32_t> opened;
  return opened;
}

void RegisterStatementClasses() {
  RegisterBankStatementClass();
  RegisterBankRegisterClass();
  RegisterMatchTransactionClass();
  RegisterSpendMoneyClass();
  RegisterReceiveMoneyClass();
  RegisterKindProc(1, kGeneralJournalKind, [](std::int32_t line) { JournalsOpened().push_back(line); });
}

class BankStatementWindowTest : public BankWindowTest {
 protected:
  BankStatementWindowTest() : BankWindowTest(kBankStatementKind, RegisterStatementClasses) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    InstallStatementLinesListCase();
  }
  void TearDown() override {
    BankWindowTest::TearDown();
    JournalsOpened().clear();
    ShownStatementSession() = BankStatementSession{};
    SpendMoney_FreePayment(&ShownSpendMoneyPayment());
    ReceiveMoney_FreeReceipt(&ShownReceiveMoneyReceipt());
  }
  // A session of the bank account with the lines left to match.
  void Start(const std::vector<StatementLine>& lines) {
    BankStatementSession& s = ShownStatementSession();
    s = BankStatementSession{};
    s.account = bank_;
    s.lines = lines;
    s.readCount = static_cast<std::int32_t>(lines.size());
    s.selectedLine = 1;
  }
  static StatementLine Line(double amount, const char* number, DayNumber date, const char* text = "Statement") {
    StatementLine line;
    line.amount = amount;
    line.number = number;
    line.date = date;
    line.text = text;
    return line;
  }
  static std::int16_t Status(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    const std::int16_t status = GetField<std::int16_t>(r, journal::kReconciliation);
    ReleaseRecord(kRecordTypeJournal, line);
    return status;
  }
  // The answer typed into the next open-file dialog.
  static void ChooseFile(const std::string& path) {
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(path);
    win::headless::PressKey(win::VK_RETURN);
  }
  MatchTransactionWindow* Match() {
    ClickButton(kStatementMatchButton);
    CurrentWindow = FindWindowSlot(kMatchTransactionKind);
    return dynamic_cast<MatchTransactionWindow*>(GetKindController(kMatchTransactionKind));
  }
};

// The bank register's Import Statement runs the import of the Reconcile
// Accounts window: the line a statement line names is cleared, the line
// left goes to the statement window, and another import waits until that
// window's lines are matched.
TEST_F(BankStatementWindowTest, TheRegistersImportClearsWhatItCanAndLeavesTheRestToTheStatementWindow) {
  const std::int32_t check = PostBankLine(Day(2025, 6, 1), -45, "1001");
  const std::string path = testing::TempDir() + "register_statement.qif";
  InstallFileSpecDialogHooks();  // as the program does when it starts
  std::ofstream(path) << "!Type:Bank\nD06/03/2025\nT-45.00\nN1001\n^\nD06/04/2025\nT-12.50\nPBank fee\n^\n";
  PostRegistryCommand(kBankRegisterKind, 0);
  Settle();
  CurrentWindow = FindWindowSlot(kBankRegisterKind);
  ASSERT_GE(CurrentWindow, 0);
  win::HWND import = FindChildWindowById(kRegisterImportButton, CurrentWindow);
  ASSERT_NE(import, nullptr);
  ChooseFile(path);
  ClickControl(import);
  Settle();
  EXPECT_EQ(Status(check), kLineCleared);
  ASSERT_EQ(ShownStatementSession().lines.size(), 1u);
  EXPECT_EQ(ShownStatementSession().lines[0].amount, -12.5);
  EXPECT_GE(FindWindowSlot(kBankStatementKind), 0) << "the line left is matched in the statement window";
  Alerts().clear();
  EXPECT_FALSE(BankStatement_ImportForAccount(bank_));
  EXPECT_EQ(Alerts().size(), 1u) << "the statement window comes to the front with its lines";
  EXPECT_EQ(ShownStatementSession().lines.size(), 1u);
}

// A user barred from the statement window imports nothing: no line is
// cleared by the file.
TEST_F(BankStatementWindowTest, AUserBarredFromTheStatementWindowImportsNothing) {
  const std::int32_t check = PostBankLine(Day(2025, 6, 1), -45, "1001");
  const std::string path = testing::TempDir() + "barred_statement.qif";
  InstallFileSpecDialogHooks();
  std::ofstream(path) << "!Type:Bank\nD06/03/2025\nT-45.00\nN1001\n^\n";
  SetKindRestricted(kBankStatementKind, true);
  ChooseFile(path);
  EXPECT_FALSE(BankStatement_ImportForAccount(bank_));
  EXPECT_EQ(Status(check), kLineUncleared);
  EXPECT_TRUE(ShownStatementSession().lines.empty());
  ClearRestrictedKinds();
}

// The summary names the import log when it lists lines not imported, and
// says nothing of it otherwise (the log is then not kept).
TEST_F(BankStatementWindowTest, TheSummaryNamesTheLogOfLinesNotImported) {
  InstallFileSpecDialogHooks();
  const struct {
    const char* file;
    bool logged;
  } cases[] = {{"!Type:Bank\nD06/03/2025\nT-45.00\n^\n", false},
               {"!Type:Bank\nD06/03/2025\nT-45.00\n^\nD06/04/2025\nT12x\n^\nD06/05/2025\nT-3.00\n^\n", true}};
  for (const auto& c : cases) {
    const std::string path = testing::TempDir() + "summary_statement.qif";
    std::ofstream(path) << c.file;
    static std::string said;
    SetAlertResponder([](std::int16_t) {
      said = GetParamText(0).c_str();
      return std::int16_t{1};
    });
    ChooseFile(path);
    ASSERT_TRUE(BankStatement_ImportForAccount(bank_)) << c.file;
    Settle();
    SetAlertResponder(RecordAlert);
    const std::string listed = GetIndString(kStatementFileTexts, 26).c_str();
    EXPECT_EQ(said.find(listed.substr(0, listed.find("^0"))) != std::string::npos, c.logged) << said;
    ShownStatementSession() = BankStatementSession{};
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }
}

TEST_F(BankStatementWindowTest, ALineMatchedByHandClearsThePreselectedCandidate) {
  const std::int32_t first = PostBankLine(Day(2025, 6, 1), 50, "1111");
  const std::int32_t second = PostBankLine(Day(2025, 6, 2), 50, "1234");
  Start({Line(50, "1234", Day(2025, 6, 5)), Line(-20, "", Day(2025, 6, 6))});
  ASSERT_NE(OpenWindow<BankStatementWindow>(bank_), nullptr);
  EXPECT_EQ(ListLeftPastFirstCell(), 1) << "the statement's list is framed from its first column";
  MatchTransactionWindow* match = Match();
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(ListLeftPastFirstCell(kMatchTransactionKind), 1) << "and the candidates' list";
  EXPECT_EQ(match->SelectedRecord(), second) << "the same number wins over the earlier line";
  ASSERT_TRUE(match->Match());
  Settle();
  EXPECT_EQ(Status(second), kLineCleared);
  EXPECT_EQ(Status(first), 0);
  ASSERT_EQ(ShownStatementSession().lines.size(), 1u);
  EXPECT_EQ(ShownStatementSession().matchedCount, 1);
  EXPECT_DOUBLE_EQ(ShownStatementSession().lines[0].amount, -20) << "the matched line is gone";
}

// A click anywhere on a row's texts chooses its line, as one on its mark
// does; one on its zoom arrow opens its transaction. Fault mended: the
// texts took no click, so Match cleared the preselected line instead of
// the one the user clicked.
TEST_F(BankStatementWindowTest, AClickOnARowsTextsChoosesItsLineAndOnItsArrowOpensIt) {
  const std::int32_t first = PostBankLine(Day(2025, 6, 1), 50, "1111");
  const std::int32_t second = PostBankLine(Day(2025, 6, 2), 50, "1234");
  Start({Line(50, "1234", Day(2025, 6, 5))});
  ASSERT_NE(OpenWindow<BankStatementWindow>(bank_), nullptr);
  MatchTransactionWindow* match = Match();
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(match->SelectedRecord(), second);
  const window_test::KindWindowDriver window{kMatchTransactionKind};
  const auto clickCell = [&window](std::int32_t row, std::int32_t column) {
    window.ClickField(GridRowFirstCellId(row, window.Slot()) + column);
  };
  clickCell(1, 0);
  EXPECT_EQ(match->SelectedRecord(), second);
  EXPECT_EQ(JournalsOpened(), std::vector<std::int32_t>{GetTransactionFirstLine(second)}) << "the arrow opens";
  const std::int32_t lines[] = {first, second};
  // ID number, date, memo, deposit and withdrawal, each on the other row.
  for (std::int32_t column = 2; column <= 6; ++column) {
    const std::int32_t row = column % 2 == 0 ? 0 : 1;
    clickCell(row, column);
    EXPECT_EQ(match->SelectedRecord(), lines[row]) << "column " << column;
  }
  EXPECT_EQ(JournalsOpened().size(), 1u) << "a click on the texts opens nothing";
  ASSERT_TRUE(match->Match());
  Settle();
  EXPECT_EQ(Status(first), kLineCleared) << "the line clicked last";
  EXPECT_EQ(Status(second), kLineUncleared);
}

// The statement line is drawn in the window's bold style: the window's
// drawing of it takes more ink than the same text drawn plain in its place.
TEST_F(BankStatementWindowTest, MatchTransactionDrawsTheStatementLineInBold) {
  PostBankLine(Day(2025, 6, 1), 50, "1111");
  Start({Line(50, "1111", Day(2025, 6, 5))});
  ASSERT_NE(OpenWindow<BankStatementWindow>(bank_), nullptr);
  MatchTransactionWindow* match = Match();
  ASSERT_NE(match, nullptr);
  const std::int32_t n = FindWindowSlot(kMatchTransactionKind);
  CurrentWindow = n;
  SetPort(AppWindows[n].hwnd);
  const gdi::RECT field = GetFieldRectById(3, n);
  const auto inkDrawn = [&](bool byTheWindow) {
    EraseRect(&field);
    if (byTheWindow) {
      match->OnPaintExtra(0);
    } else {
      gdi::RECT text{field.left + 3, field.top, field.right - 3, field.bottom};
      DrawTextJustified(match->ShownText(3).c_str(), 0, &text);
    }
    int dark = 0;
    for (std::int32_t x = field.left; x < field.right; ++x) {
      for (std::int32_t y = field.top; y < field.bottom; ++y) {
        const std::uint32_t pixel = win::headless::GetWindowPixel(AppWindows[n].hwnd, {x, y});
        dark += (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 0x180 ? 1 : 0;
      }
    }
    return dark;
  };
  const int plain = inkDrawn(false);
  ASSERT_GT(plain, 0);
  EXPECT_GT(inkDrawn(true), plain);
}

// A candidate's zoom arrow is grey once its transaction may no longer be
// changed; picture 650 shows while a restriction hides lines of some kinds.
TEST_F(BankStatementWindowTest, MatchTransactionShowsFixedTransactionsAndRestrictions) {
  PostBankLine(Day(2025, 6, 1), 50, "1111");
  Start({Line(50, "1111", Day(2025, 6, 5))});
  ASSERT_NE(OpenWindow<BankStatementWindow>(bank_), nullptr);
  const struct {
    bool changeable;
    bool restricted;
    std::uint32_t arrow;
  } cases[] = {{true, false, 0u}, {false, true, 0x808080u}};
  for (const auto& c : cases) {
    SetFlag(kPrefTransactionsChangeable, c.changeable ? 1 : 0);
    SetKindRestricted(22, c.restricted);
    CurrentWindow = FindWindowSlot(kBankStatementKind);
    ASSERT_NE(Match(), nullptr);
    const std::int32_t n = FindWindowSlot(kMatchTransactionKind);
    win::InvalidateRect(AppWindows[n].hwnd, nullptr, 1);
    window_test::PumpAsMainLoop();
    const auto pixel = [n](const win::RECT& r, std::int32_t dx) {
      return win::headless::GetWindowPixel(AppWindows[n].hwnd, {r.left + dx, (r.top + r.bottom) / 2}) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(GetFieldRectById(GridRowFirstCellId(0, n), n), 3), c.arrow) << c.changeable;
    const win::RECT barred = GetFieldRectById(6, n);
    bool drawn = false;  // anything but the plain background across the field
    for (std::int32_t dx = 1; dx < barred.right - barred.left; ++dx) drawn = drawn || pixel(barred, dx) != pixel(barred, 0);
    EXPECT_EQ(drawn, c.restricted) << c.restricted;
    PostAppEvent(kCloseKindQueue, kMatchTransactionKind);
    Settle();
  }
  ClearRestrictedKinds();
}

// A line of a transaction kept in another currency shows its amount in that
// currency while multiple currencies are on (in the local format when they
// are off); a marked line of no amount shows the word for it.
TEST_F(BankStatementWindowTest, MatchTransactionShowsForeignAmountsInTheirCurrencyAndMarkedZeroesInWords) {
  const std::int32_t gbp = StartCurrencies();
  const std::int32_t foreign = PostBankLine(Day(2025, 6, 1), 40, "F1");
  const std::int32_t zero = PostBankLine(Day(2025, 6, 2), 15, "Z1");
  TransactionCurrency pound;
  TransactionCurrency_SetCurrency(&pound, gbp, true);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t held = TransactionCurrency_SaveFor(&pound, kRecordTypeJournal, foreign);
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeJournal, foreign, journal::kSize), journal::kCurrencyRecord, held);
  ReleaseRecord(kRecordTypeJournal, foreign);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, zero, journal::kSize);
  PutField<double>(r, journal::kAmount, 0);
  PutField<std::int16_t>(r, journal::kFlagsFG, 1);
  ReleaseRecord(kRecordTypeJournal, zero);
  EndUpdate();
  ASSERT_NE(held, 0);
  Start({Line(40, "F1", Day(2025, 6, 5))});
  ASSERT_NE(OpenWindow<BankStatementWindow>(bank_), nullptr);
  MatchTransactionWindow* match = Match();
  ASSERT_NE(match, nullptr);
  const std::string pounds = FormatValueByFormat(40, gbp, 0).c_str();
  ASSERT_NE(pounds, Money(40)) << "the two formats differ";
  const struct {
    bool multiCurrency;
    std::string shown;
  } cases[] = {{true, pounds}, {false, Money(40)}};
  for (const auto& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefMultiCurrency, c.multiCurrency ? 1 : 0);
    EndUpdate();
    EXPECT_EQ(std::string(match->CellText(foreign, 5).c_str()), c.shown) << c.multiCurrency;
    EXPECT_EQ(std::string(match->CellText(foreign, 6).c_str()), "") << "a deposit has no withdrawal";
  }
  EXPECT_EQ(std::string(match->CellText(zero, 5).c_str()), GetIndString(1490, 9).c_str());
  EXPECT_EQ(std::string(match->CellText(zero, 6).c_str()), "");
}

// Once every line is matched the count of lines read turns bold: beside
// the count matched, the same figure, it is drawn with more ink.
TEST_F(BankStatementWindowTest, TheCountReadTurnsBoldOnceEveryLineIsMatched) {
  Start({Line(-12.5, "", Day(2025, 6, 4), "Bank fee")});
  ASSERT_NE(OpenWindow<BankStatementWindow>(bank_), nullptr);
  BankStatement_RemoveCurrentLine(&ShownStatementSession());
  Settle();
  ASSERT_TRUE(ShownStatementSession().lines.empty());
  const std::int32_t n = FindWindowSlot(kBankStatementKind);
  win::InvalidateRect(AppWindows[n].hwnd, nullptr, 1);
  window_test::PumpAsMainLoop();
  const auto inked = [n](std::int32_t fieldId) {
    const win::RECT field = GetFieldRectById(fieldId, n);
    int dark = 0;
    for (std::int32_t x = field.left; x < field.right; ++x) {
      for (std::int32_t y = field.top; y < field.bottom; ++y) {
        const std::uint32_t pixel = win::headless::GetWindowPixel(AppWindows[n].hwnd, {x, y});
        dark += (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 0x180 ? 1 : 0;
      }
    }
    return dark;
  };
  const BankStatementWindow* w = dynamic_cast<BankStatementWindow*>(GetKindController(kBankStatementKind));
  ASSERT_EQ(std::string(w->ShownText(3).c_str()), std::string(w->ShownText(4).c_str())) << "read 1, matched 1";
  EXPECT_GT(inked(3), inked(4));
}

// Fault mended: a match checked only that the journal line existed, so one
// reconciled meanwhile was set back to cleared.
TEST_F(BankStatementWindowTest, ALineClearedMeanwhileIsRefusedAndTheListBuiltAgain) {
  const std::int32_t line = PostBankLine(Day(2025, 6, 1), 75, "9");
  PostBankLine(Day(2025, 6, 3), 80, "10");
  Start({Line(75, "9", Day(2025, 6, 1))});
  ASSERT_NE(OpenWindow<BankStatementWindow>(bank_), nullptr);
  MatchTransactionWindow* match = Match();
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(match->SelectedRecord(), line);
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(Reconcile_SetLineCleared(line, true));  // another user clears it
  EndUpdate();
  Alerts().clear();
  EXPECT_FALSE(match->Match());
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(ShownStatementSession().lines.size(), 1u) << "the statement line stays";
  EXPECT_EQ(ShownStatementSession().matchedCount, 0);
  EXPECT_EQ(FindInRecordList(line, 239), -1) << "the cleared line is no longer offered";
}

TEST_F(BankStatementWindowTest, NewTransactionsFromLinesAreRecordedClearedAndLeaveTheStatement) {
  Start({Line(-42.5, "", Day(2025, 6, 7), "Bank fee"), Line(120, "D7", Day(2025, 6, 8), "Interest")});
  ASSERT_NE(OpenWindow<BankStatementWindow>(bank_), nullptr);
  ClickButton(kStatementNewButton);
  CurrentWindow = FindWindowSlot(kSpendMoneyWindowKind);
  ASSERT_GE(CurrentWindow, 0);
  EXPECT_DOUBLE_EQ(ShownSpendMoneyPayment().chequeAmount, 42.5);
  EXPECT_EQ(ShownSpendMoneyPayment().memo, "Bank fee");
  SpendMoneyWindow* spend = dynamic_cast<SpendMoneyWindow*>(GetKindController(kSpendMoneyWindowKind));
  ASSERT_NE(spend, nullptr);
  ASSERT_TRUE(spend->EditCell(1, kSpendColumnAccount));
  win::headless::TypeText(Number(expense_));
  win::headless::PressKey(win::VK_TAB);
  Settle();
  CurrentWindow = FindWindowSlot(kSpendMoneyWindowKind);
  ASSERT_TRUE(spend->Record());
  Settle();
  ASSERT_EQ(ShownStatementSession().lines.size(), 1u);
  EXPECT_EQ(ShownStatementSession().matchedCount, 1);

  CurrentWindow = FindWindowSlot(kBankStatementKind);
  ClickButton(kStatementNewButton);
  CurrentWindow = FindWindowSlot(kReceiveMoneyWindowKind);
  ASSERT_GE(CurrentWindow, 0);
  EXPECT_DOUBLE_EQ(ShownReceiveMoneyReceipt().amountReceived, 120);
  EXPECT_EQ(ShownReceiveMoneyReceipt().idNumber, "D7");
  ReceiveMoneyWindow* receive = dynamic_cast<ReceiveMoneyWindow*>(GetKindController(kReceiveMoneyWindowKind));
  ASSERT_NE(receive, nullptr);
  ASSERT_TRUE(receive->EditCell(1, kReceiveColumnAccount));
  win::headless::TypeText(Number(income_));
  win::headless::PressKey(win::VK_TAB);
  Settle();
  CurrentWindow = FindWindowSlot(kReceiveMoneyWindowKind);
  ASSERT_TRUE(receive->Record());
  Settle();
  EXPECT_TRUE(ShownStatementSession().lines.empty());
  EXPECT_EQ(ShownStatementSession().matchedCount, 2);
  const std::vector<std::int32_t> firsts = FirstLines();
  ASSERT_EQ(firsts.size(), 2u);
  for (const std::int32_t first : firsts) EXPECT_EQ(Status(first), kLineCleared) << "recorded cleared";
  const std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted.at(bank_), 77.5);
}

}  // namespace
}  // namespace bankingtest
