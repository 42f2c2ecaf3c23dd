// The printed period statement: OK in its options window previews the
// statement, one form for the whole company with no record behind it, and
// File > Print prints it. The figures are worked by hand from entries
// posted through the posting code between the statement's two accounts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/company_record.h"
#include "forms/forms_window_fixture.h"
#include "forms/transaction_form_printing.h"
#include "fuzz_company.h"
#include "ledger/period_statement.h"
#include "ledger/period_statement_options_window.h"
#include "setup/small_company.h"
#include "shell/file_commands.h"
#include "windows/menu_command_list.h"

namespace {

using formstest::AnswerFileDialog;
using formstest::PdfWord;
using formstest::PdfWords;

DayNumber Day(int y, int m, int d) { return DayNumberOf(y, m, d); }

class PeriodStatementPreviewTest : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    InstallFormPrinting();
    RegisterFormPreviewWindow();
    RegisterPeriodStatementOptionsProcedures();
  }
  void SetUp() override {
    FormsWindowTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(BeginUpdate());
    CreateCompanyRecord(12, 2025);
    CompanyFile.userId = CreateUserSettingsRecord("Ada");
    EndUpdate();
    ReloadCompanySettings();
    ASSERT_TRUE(BeginUpdate());
    fuzzcompany::MakeTopHeaders();
    cash_ = fuzzcompany::MakeDetailAccount(0, 1100);
    sales_ = fuzzcompany::MakeDetailAccount(3, 4100);
    EndUpdate();
    ClearCompanySettingsCache();
    ForgetPeriodStatement();
  }
  void TearDown() override {
    ForgetPeriodStatement();
    SetPrintMenuServices(PrintMenuServices{});
    FormsWindowTest::TearDown();
  }
  // A general journal entry: the amount debited to cash, credited to sales.
  void Post(DayNumber date, double amount) const {
    ASSERT_TRUE(BeginUpdate());
    EXPECT_NE(setuptest::PostTwoLines(date, cash_, sales_, amount), 0);
    EndUpdate();
  }
  // The options record the window keeps: March 2025 alone, account
  // activity, the two accounts given.
  static void StoreOptions(std::int32_t first, std::int32_t second) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeSystem, kKindSystemRecord129, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, id, statement_options::kSize);
    PutField<std::int16_t>(r, statement_options::kMonthIndex, 2);
    PutField<std::int32_t>(r, statement_options::kFirstAccount, first);
    PutField<std::int32_t>(r, statement_options::kSecondAccount, second);
    ReleaseRecord(kRecordTypeSystem, id);
    EndUpdate();
    ClearCompanySettingsCache();
  }
  // File > Print on the preview into a new PDF file: the words printed.
  std::vector<PdfWord> PrintPreview(const char* file) const {
    const std::string path = folder_.Native(file);
    AnswerFileDialog(path);
    CurrentWindow = FindWindowSlot(kFormPreviewKind);
    PrintFrontWindowCommand();
    window_test::KindWindowDriver::Settle();
    return PdfWords(path);
  }
  std::int32_t cash_ = 0;
  std::int32_t sales_ = 0;
  window_test::KindWindowDriver options_{kPeriodStatementOptionsKind};
};

// The words of the printed statement on the line of the caption's words.
std::vector<std::string> LineOf(const std::vector<PdfWord>& words, const std::string& caption) {
  std::vector<std::string> line;
  for (const PdfWord& at : words) {
    if (at.text != caption) continue;
    for (const PdfWord& word : words) {
      if (word.page == at.page && word.top < at.bottom && word.bottom > at.top && word.left > at.left) {
        line.push_back(word.text);
      }
    }
    break;
  }
  return line;
}

// The first word of the caption beside each printed mark.
std::vector<std::string> MarkedCaptions(const std::vector<PdfWord>& words) {
  std::vector<std::string> marked;
  for (const PdfWord& mark : words) {
    if (mark.text != "X") continue;
    for (const PdfWord& word : words) {
      if (word.page == mark.page && word.top < mark.bottom && word.bottom > mark.top && word.left > mark.right) {
        marked.push_back(word.text);
        break;
      }
    }
  }
  return marked;
}

TEST_F(PeriodStatementPreviewTest, OkPreviewsTheStatementOfTheChosenPeriodAndPrintPrintsIt) {
  Post(Day(2025, 2, 27), 100);  // before March
  Post(Day(2025, 3, 5), 30);
  Post(Day(2025, 3, 31), 10);
  Post(Day(2025, 4, 1), 7);  // after it
  StoreOptions(cash_, sales_);
  Open(kPeriodStatementOptionsKind);
  ASSERT_GE(options_.Slot(), 0) << Shown();
  options_.ClickButton(kOkButtonId);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(Shown(), "");
  ASSERT_GE(FindWindowSlot(kFormPreviewKind), 0) << "OK previews the statement";
  EXPECT_GE(options_.Slot(), 0) << "the options stay open for another period";
  EXPECT_EQ(FormPreview_PageCount(), 1);
  window_test::KindWindowDriver{kFormPreviewKind}.Picture("period_statement_preview.png");
  EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(kFormPreviewPrintButton, FindWindowSlot(kFormPreviewKind))));

  const std::vector<PdfWord> words = PrintPreview("Statement.pdf");
  EXPECT_LT(FindWindowSlot(kFormPreviewKind), 0);
  ASSERT_FALSE(words.empty()) << "nothing printed: " << Shown();
  // March's entries, $40.00 in all: debits to cash the first account,
  // credits to sales the second; no tax on this basis. The cash side comes
  // to $40.00, the sales side to -$40.00, so $80.00 is payable; March's
  // statement is due on 7 May.
  const struct {
    const char* caption;
    std::vector<std::string> shown;
  } rows[] = {
      {"From:", {"3/1/25"}},
      {"To:", {"3/31/25"}},
      {"Due", {"Date:", "5/7/25"}},
      {"Basis:", {"Account", "activity"}},
      {"First", {"account", "$40.00"}},
      {"Second", {"account", "($40.00)"}},
      {"Difference", {"$80.00"}},
      {"Amount", {"payable", "$80.00"}},
  };
  for (const auto& row : rows) EXPECT_EQ(LineOf(words, row.caption), row.shown) << row.caption;
  EXPECT_EQ(MarkedCaptions(words), (std::vector<std::string>{"Payment"})) << "only the payment is marked";
}

// A statement whose purchases side is the larger is a refund: the
// difference is its size, nothing is payable and the refund is marked.
TEST_F(PeriodStatementPreviewTest, AStatementOwedBackMarksTheRefund) {
  Post(Day(2025, 3, 12), 25);
  StoreOptions(sales_, cash_);
  FormPreview_SetRequest(25, 0, kLayoutSourceUnchosen, 0, 1, 0, 0);
  Open(kFormPreviewKind);
  ASSERT_GE(FindWindowSlot(kFormPreviewKind), 0) << Shown();
  const std::vector<PdfWord> words = PrintPreview("Refund.pdf");
  EXPECT_EQ(LineOf(words, "Difference"), (std::vector<std::string>{"$50.00"}));
  EXPECT_EQ(LineOf(words, "Amount"), (std::vector<std::string>{"payable"}));
  EXPECT_EQ(MarkedCaptions(words), (std::vector<std::string>{"Refund"}));
}

}  // namespace
