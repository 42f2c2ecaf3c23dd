// Printed reports carry their page tops: the company's name, the report's
// name, its column headings and the page number, on every page of the PDF
// file, read back with pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/field_dictionary.h"
#include "objects/posted_books_fixture.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_search_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "temp_folder.h"

namespace {

constexpr std::int32_t kAccountsGroup = 1;

class PrintedPageTops : public objectstest::PostedBooksTest {
 protected:
  void SetUp() override {
    PostedBooksTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterDataFields();
    InstallRecordListCases();
    RegisterReportAccountLists();
    RegisterReportSearchLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    PostedBooksTest::TearDown();
  }

  // The report printed to a PDF file, as text page by page.
  std::vector<std::string> PrintedPages(std::int32_t reportId, std::int32_t group) const {
    const std::int32_t index = FindReportCatalogEntry(reportId, group, 0);
    EXPECT_GE(index, 0) << reportId;
    EXPECT_TRUE(PrepareReportRun(index, kReportListKind));
    // The books' first weeks: the ledger's lines take pages enough to
    // repeat the page tops.
    CurrentReportRequest.fromDate = books_.transactions.front().date;
    CurrentReportRequest.toDate = books_.transactions.front().date + 20;
    CurrentReportRequest.asOfDate = books_.transactions.back().date;
    TempFolder folder;
    const std::string pdf = folder.Path() + "/report.pdf";
    const std::string text = folder.Path() + "/report.txt";
    EXPECT_TRUE(PrintReportToPdf(pdf)) << reportId;
    EXPECT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()), 0);
    std::ifstream in(text);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> pages;
    std::string page;
    for (char c : all.str()) {
      if (c == '\f') {
        pages.push_back(page);
        page.clear();
      } else {
        page += c;
      }
    }
    if (page.find_first_not_of(" \n") != std::string::npos) pages.push_back(page);
    return pages;
  }
};

TEST_F(PrintedPageTops, EveryPageCarriesTheCompanyTheTitleTheHeadingsAndItsNumber) {
  if (std::system("command -v pdftotext >/dev/null") != 0) GTEST_SKIP() << "poppler-utils are not installed";
  const std::string company = "Harbor Supply Co.";
  const std::int32_t info = GetCompanyInfoRecord();
  ASSERT_NE(info, 0);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* record = UseRecordAtLeast(1, info, kCompanyRecordLength);
  std::strcpy(reinterpret_cast<char*>(record + kCompanyNameOffset), company.c_str());
  MarkRecordChanged(1 * 525, info);
  ReleaseRecord(1, info);
  EndUpdate();
  struct Case {
    std::int32_t reportId;
    std::int32_t group;
    std::vector<std::string> headings;
  };
  const Case cases[] = {
      {1, kAccountsGroup, {"Number", "Account Name", "Debit", "Credit"}},
      {5, kAccountsGroup, {"Number", "Account Name", "Amount"}},
      {128, kAccountsGroup, {"Date", "Memo", "Debit", "Credit"}},
      {8, kAccountsGroup, {"Number", "Account Name", "Amount"}},
  };
  std::size_t mostPages = 0;
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    const std::string title = GetReportCatalogName(FindReportCatalogEntry(c.reportId, c.group, 0)).c_str();
    const std::vector<std::string> pages = PrintedPages(c.reportId, c.group);
    ASSERT_FALSE(pages.empty()) << title;
    mostPages = std::max(mostPages, pages.size());
    for (std::size_t n = 0; n < pages.size(); ++n) {
      const std::string& page = pages[n];
      const std::string where = title + ", page " + std::to_string(n + 1);
      EXPECT_NE(page.find(company), std::string::npos) << where << "\n" << page;
      EXPECT_NE(page.find(title), std::string::npos) << where;
      EXPECT_NE(page.find("Page " + std::to_string(n + 1)), std::string::npos) << where;
      for (const std::string& heading : c.headings) EXPECT_NE(page.find(heading), std::string::npos) << where << ": " << heading;
      EXPECT_LT(page.find(company), page.find(c.headings.back())) << where;
    }
  }
  EXPECT_GT(mostPages, 1u);
}

}  // namespace
