// The payroll export file: its period worked out from the window's choices
// and the form's kind; its dates, amounts and fields as written, a tab or
// line break inside a text turned into a blank; the file made new in a
// private folder, only its owner reading it, a link of the same name
// beside it left alone; and a file whose writes fail taken away again.
#include "payroll/payroll_export_file.h"
#include "payroll/tax_forms_period.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads in binary mode so that the "\r\n" line ends reach the comparison as they are on disk. A
// file that cannot be opened reads as an empty string, not as an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test its own parent folder, named after the process id and the test, so runs side by
// side do not meet. The tests pass `parent_` to `Create` and check what is left in it.
class PayrollExportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = ::testing::TempDir() + "export-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run with the same process id may have left; a folder that does not
    // exist is no error here.
    std::filesystem::remove_all(parent_);
    std::filesystem::create_directories(parent_);
  }
  void TearDown() override { std::filesystem::remove_all(parent_); }
  std::string parent_;
};

// Puts each period through the five functions at once, so a case shows whether its dates, quarter,
// month and source of amounts agree.
TEST(TaxFormsPeriod, FirstAndLastDaysAndWhetherMonthlyHistoryServes) {
  struct Case {
    const char* what;
    TaxFormsPeriod p;
    DayNumber first, last;
    std::int32_t quarter, month;
    bool monthly;
  };
  const auto d = DayNumberOf;
  // The quarter is counted from 0 here but reported from 1: index 1 gives quarter 2, 1 April to 30
  // June.
  TaxFormsPeriod quarterly{2026, 0, 0, 1, 0, 0, 0, kFormQuarterly, 0};
  // The copy keeps the quarterly kind and index 1. The chosen range then sets the dates alone: the
  // quarter stays 2 and monthly history still serves, though 15 March to 10 April is not whole
  // months.
  TaxFormsPeriod rangeOfQuarterly = quarterly;
  rangeOfQuarterly.choice = kPeriodRange;
  rangeOfQuarterly.firstDay = d(2026, 3, 15);
  rangeOfQuarterly.lastDay = d(2026, 4, 10);
  // The month's real last day decides: in 2028 a range ending on 29 February is a whole month and
  // can use monthly history, while one ending on the 28th cannot.
  TaxFormsPeriod leapWhole{2028, kPeriodRange, 0, 0, 0, d(2028, 2, 1), d(2028, 2, 29), kFormChosenPeriod, 0};
  TaxFormsPeriod leapPart = leapWhole;
  leapPart.lastDay = d(2028, 2, 28);
  // Months count from 0 as well: 10 is November, reported as month 11.
  TaxFormsPeriod month{2026, kPeriodMonth, 10, 0, 0, 0, 0, kFormChosenPeriod, 0};
  TaxFormsPeriod day{2026, kPeriodDay, 0, 0, d(2026, 7, 3), 0, 0, kFormChosenPeriod, 0};
  TaxFormsPeriod paychecks{2026, 0, 0, 0, 0, 0, 0, kFormChosenPeriod, kFormFromPaychecks};
  const Case cases[] = {
      {"the whole year", {2026}, d(2026, 1, 1), d(2026, 12, 31), 0, 0, true},
      {"a quarterly form, quarter 2", quarterly, d(2026, 4, 1), d(2026, 6, 30), 2, 0, true},
      {"a range chosen for it", rangeOfQuarterly, d(2026, 3, 15), d(2026, 4, 10), 2, 0, true},
      {"1 to 29 February of a leap year", leapWhole, d(2028, 2, 1), d(2028, 2, 29), 0, 0, true},
      {"1 to 28 February of a leap year", leapPart, d(2028, 2, 1), d(2028, 2, 28), 0, 0, false},
      {"November", month, d(2026, 11, 1), d(2026, 11, 30), 0, 11, true},
      {"a single day", day, d(2026, 7, 3), d(2026, 7, 3), 0, 0, false},
      {"a form that reads paychecks", paychecks, d(2026, 1, 1), d(2026, 12, 31), 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TaxForms_PeriodStart(c.p), c.first) << c.what;
    EXPECT_EQ(TaxForms_PeriodEnd(c.p), c.last) << c.what;
    EXPECT_EQ(TaxForms_SelectedQuarter(c.p), c.quarter) << c.what;
    EXPECT_EQ(TaxForms_SelectedMonth(c.p), c.month) << c.what;
    EXPECT_EQ(TaxForms_UsesMonthlyHistory(c.p), c.monthly) << c.what;
  }
}

// The order is month, day, year. The pad also fills the year to four places (987 becomes 0987),
// and day number 0 stands for no date and gives empty text.
TEST(TaxFormsPeriod, DatesArePaddedAndAnEmptyPadStopsPadding) {
  const DateRec april{2026, 4, 1};
  const DateRec early{987, 12, 25};
  EXPECT_EQ(FormatExportDate(april, "/", "0"), "04/01/2026");
  EXPECT_EQ(FormatExportDate(early, "-", "0"), "12-25-0987");
  EXPECT_EQ(FormatExportDate(april, "/", ""), "4/1/2026");
  EXPECT_EQ(FormatExportDay(0), "");
}

TEST(TaxFormsPeriod, AmountsAreWrittenWithTheirDecimals) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 2.675 is held in binary as slightly less, so plain formatting would give 2.67; the cases want
  // 2.68, and the same away from zero for the negative. -0.001 rounds to zero and must lose its
  // sign. 2e30 goes out in exponent form, whatever decimals are asked for.
  for (const Case& c : {Case{1234.5, 2, "1234.50"}, Case{-12, 2, "-12.00"}, Case{2.675, 2, "2.68"},
                        Case{-2.675, 2, "-2.68"}, Case{-0.001, 2, "0.00"}, Case{0.0123456, 5, "0.01235"},
                        Case{0.054, 4, "0.0540"}, Case{2e30, 2, "2.000000e+30"}}) {
    EXPECT_EQ(ExportAmountText(c.value, c.decimals), c.text) << c.value;
  }
}

TEST_F(PayrollExportFileTest, FieldsAndLinesAsWrittenInAPrivateFolder) {
  // The link's target does not exist, so a write that followed the link would create `victim`,
  // which the last check looks for.
  const std::string beside = parent_ + "/zorvpayroll.txt";
  ASSERT_EQ(::symlink((parent_ + "/victim").c_str(), beside.c_str()), 0);
  PayrollExportFile file;
  ASSERT_TRUE(file.Create(parent_, "zorvpayroll.txt"));
  PayrollExportFile second;
  ASSERT_TRUE(second.Create(parent_, "zorvpayroll.txt")) << "a second export replaces nothing";
  EXPECT_NE(second.Path(), file.Path());
  EXPECT_TRUE(second.Finish());

  file.Text("A");
  file.Text("B");
  file.LastText("");  // an empty last field goes with its tab
  file.EndLine();
  // Each of the three characters turns into a blank of its own, so "\r\n" leaves two. Tabs stand
  // between fields: this line has six fields, three of them empty, and so five tabs.
  file.Text("Smith\tand\r\nSons");
  file.Empty(2);
  file.Amount(-12);
  file.Integer(42);
  file.Empty();
  file.EndLine();
  ASSERT_TRUE(file.Finish());
  EXPECT_EQ(Slurp(file.Path()), "A\tB\r\nSmith and  Sons\t\t\t-12.00\t42\t\r\n");

  struct stat folder {}, written {};
  ASSERT_EQ(::stat(std::filesystem::path(file.Path()).parent_path().c_str(), &folder), 0);
  ASSERT_EQ(::stat(file.Path().c_str(), &written), 0);
  // The mask drops the file type bits that `st_mode` also holds, leaving the permissions.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(written.st_mode & 0777, 0600u);
  EXPECT_EQ(std::filesystem::path(file.Path()).parent_path().parent_path(), std::filesystem::path(parent_));
  EXPECT_FALSE(std::filesystem::exists(parent_ + "/victim")) << "the link beside it was not followed";
}

// A file that cannot grow (its size limit reached) fails its writes: the
// export says so and leaves neither the partial file nor its folder.
TEST_F(PayrollExportFileTest, AFailedWriteLeavesNothingBehind) {
  PayrollExportFile file;
  ASSERT_TRUE(file.Create(parent_, "zorvpayroll.txt"));
  const std::string path = file.Path();
  // 400 lines of 40 characters and a two-byte line end make 16,800 bytes, far past the 1,024
  // allowed below.
  for (int i = 0; i < 400; ++i) {
    file.Text(std::string(40, 'x'));
    file.EndLine();
  }
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a write passes the limit; ignored, it lets the
  // write return an error that `Finish` can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Lowers the soft limit and leaves the hard one, so the saved value can be put back without
  // privileges.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked after the limit is restored, since the limit holds for the
  // whole process, the test's own output files included.
  const bool finished = file.Finish();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(finished);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).parent_path()));
}

TEST_F(PayrollExportFileTest, AnUnfinishedFileIsRemovedAndABadNameRefused) {
  std::string path;
  {
    PayrollExportFile file;
    ASSERT_TRUE(file.Create(parent_, "zorvpayroll.txt"));
    // Copied out because the object ends with this block; its destructor, with no `Finish` before
    // it, must remove the file.
    path = file.Path();
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  PayrollExportFile bad;
  // From inside the private folder this name would climb into `parent_`, so the final emptiness
  // check would also catch a file written there.
  EXPECT_FALSE(bad.Create(parent_, "../escape.txt"));
  EXPECT_FALSE(bad.Create(parent_ + "/missing", "zorvpayroll.txt"));
  EXPECT_TRUE(std::filesystem::is_empty(parent_));
}

}  // namespace
