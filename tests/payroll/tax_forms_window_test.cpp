// The payroll tax forms window against a forms folder of the test's own,
// holding a forms list and a stand-in viewer that records the argument it
// is started with and keeps copies of the settings and export files it is
// given: without the forms list the window does not open; each government
// lists its own forms; the employer identification number is stored
// formatted and a wrong count of digits refused; a quarterly form printed
// for quarter 2 exports that quarter and starts the viewer on it; the W-2
// form goes through the W-2 set-up and, handed back, is exported as the
// federal W-2; a settings file that cannot be written starts nothing; a
// date outside the payroll year is refused; the period fields' captions
// show with their fields.
#include "payroll/tax_forms_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/payroll_readiness.h"
#include "payroll_window_fixture.h"
#include "services/program_start.h"
#include "sys/paths.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kFieldPayrollState = 642;

// Name, title, government, code, two fields not read, kind, period flag,
// description.
constexpr const char* kFormsList =
    "F941\tForm 941\tFederal\t941\t\t\t3\t0\tEmployer's quarterly federal tax return\r\n"
    "F940\tForm 940\tFEDERAL\t940\t\t\t2\t0\tEmployer's annual unemployment tax return\r\n"
    "FW2\tForm W-2\tFederal\tW-2\t\t\t2\t0\tWage and tax statements\r\n"
    "CADE9\tForm DE 9\tca\tDE9\t\t\t3\t0\tQuarterly contribution return\r\n"
    "CAPER\tDE 9C by period\tCA\tDE9C\t\t\t1\t0\tContribution return for a chosen period\r\n"
    "NYS45\tForm NYS-45\tNY\tNYS45\t\t\t3\t0\tQuarterly combined return\r\n";

// Records its argument, and copies the settings file it names and the
// export file the settings name.
constexpr const char* kStandIn =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "settings=\"${1#--settings=}\"\n"
    "cp \"$settings\" \"$dir/settings.seen\"\n"
    "data=$(sed -n 's/^PayrollFile=//p' \"$settings\" | tr -d '\\r')\n"
    "[ -n \"$data\" ] && cp \"$data\" \"$dir/export.seen\"\n"
    "printf '%s\\n' \"$@\" > \"$dir/args.tmp\" && mv \"$dir/args.tmp\" \"$dir/args.seen\"\n";

class TaxFormsWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterTaxFormsWindow(); }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    MakePayrollReady();
    ASSERT_TRUE(BeginUpdate());
    CompareCompanyText(3, 720, "12-3456789");
    SetCurrentPayrollYear(2026);
    EndUpdate();
    InstallProgramStarter();
    savedFolder_ = ResourceFilesFolder();
    root_ = fs::path(::testing::TempDir()) / ("tax-forms-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    forms_ = root_ / "Forms";
    fs::create_directories(forms_);
    SetResourceFolder((root_.string() + "/").c_str());
  }
  void TearDown() override {
    SetResourceFolder(savedFolder_.c_str());
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    PayrollAvailable = false;
    PayrollWindowTest::TearDown();
  }
  void Install() {
    std::ofstream(forms_ / "forms.txt", std::ios::binary) << kFormsList;
    std::ofstream(forms_ / "formsviewer", std::ios::binary) << kStandIn;
    fs::permissions(forms_ / "formsviewer", fs::perms::owner_all);
  }
  static TaxFormsWindow* Open() {
    PostAppEvent(kOpenKindQueue, kTaxFormsKind);
    Settle();
    CurrentWindow = FindWindowSlot(kTaxFormsKind);
    return dynamic_cast<TaxFormsWindow*>(GetKindController(kTaxFormsKind));
  }
  static std::vector<std::string> Titles(const TaxFormsWindow* window) {
    std::vector<std::string> titles;
    for (const TaxFormEntry& e : window->Entries()) titles.push_back(e.title);
    return titles;
  }
  // The place of the state in the list of states.
  static std::int32_t StateOf(const char* code) {
    for (std::int16_t i = 1; !GetIndString(550, i).IsEmpty(); ++i) {
      if (std::string(GetIndString(550, i).c_str()).substr(0, 2) == code) return i - 1;
    }
    return -1;
  }
  static std::int32_t RowOf(const TaxFormsWindow* window, const std::string& name) {
    for (std::size_t i = 0; i < window->Entries().size(); ++i) {
      if (window->Entries()[i].name == name) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  // What the stand-in viewer recorded, once it has run; empty when it was
  // not started within a few seconds.
  std::string Seen(const char* name) const {
    for (int i = 0; i < 100 && !fs::exists(forms_ / "args.seen"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(forms_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool Type(TaxFormsWindow* window, std::int32_t field, const char* text) {
    CurrentWindow = window->ControllerWindowIndex();
    ProgramFailureFlag = 0;
    EXPECT_NE(window->BeginEditField(field), 0) << field;
    return TypeOverEdit(window, text);
  }
  std::string savedFolder_;
  fs::path root_, forms_;
};

TEST_F(TaxFormsWindowTest, WithoutTheFormsListTheWindowDoesNotOpen) {
  alertsShown.clear();
  Open();
  EXPECT_LT(FindWindowSlot(kTaxFormsKind), 0);
  EXPECT_EQ(alertsShown.size(), 1u);
}

TEST_F(TaxFormsWindowTest, EachGovernmentListsItsOwnFormsWhateverTheCaseOfItsCode) {
  Install();
  TaxFormsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_GE(window->ControllerWindowIndex(), 0);
  EXPECT_EQ(Titles(window), (std::vector<std::string>{"Form 941", "Form 940", "Form W-2 (W-2 and W-3)"}));
  EXPECT_EQ(window->Period().formKind, 3);
  window->ChooseGovernment(kTaxFormsState);
  const struct {
    const char* state;
    std::vector<std::string> titles;
  } cases[] = {{"CA", {"Form DE 9", "DE 9C by period"}}, {"NY", {"Form NYS-45"}}, {"AL", {}}};
  for (const auto& c : cases) {
    window->ChooseState(StateOf(c.state));
    EXPECT_EQ(Titles(window), c.titles) << c.state;
    EXPECT_EQ(window->Selected(), 0) << c.state;
  }
  window->ChooseGovernment(kTaxFormsFederal);
  EXPECT_EQ(Titles(window).size(), 3u);
  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                           window_test::PicturePath("tax_forms.png").c_str()));
}

// The state offered first is the company's payroll state (Payroll
// Information), found by its code in the list of states whatever its
// record's id; the first state without one or for a code the list lacks.
TEST_F(TaxFormsWindowTest, TheStateOfferedFirstIsTheCompanysFoundByItsCode) {
  Install();
  const struct {
    const char* taxCode;  // "" for no payroll state
    const char* state;
  } cases[] = {{"NY", "NY"}, {"CA", "CA"}, {"ZZ", "AL"}, {"", "AL"}};
  for (const auto& c : cases) {
    std::int32_t tax = 0;
    if (*c.taxCode != 0) {
      ASSERT_TRUE(BeginUpdate());
      NewRecord(payroll_tax::kRecordType, payroll_tax::kKindState, &tax);
      std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
      PutFieldText(r, payroll_tax::kCode, c.taxCode, payroll_tax::kCodeLength);
      ReleaseRecord(payroll_tax::kRecordType, tax);
      EndUpdate();
    }
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLong(kCompanyPayrollTaxOffset, kFieldPayrollState, tax);
    EndUpdate();
    TaxFormsWindow* window = Open();
    ASSERT_NE(window, nullptr) << c.taxCode;
    EXPECT_EQ(window->StateChoice(), StateOf(c.state)) << c.taxCode;
    window->ChooseGovernment(kTaxFormsState);
    EXPECT_EQ(std::string(window->FieldText(kTaxFormsStateField).c_str()), c.state) << c.taxCode;
    PostAppEvent(kCloseKindQueue, kTaxFormsKind, 0);
    Settle();
  }
}

TEST_F(TaxFormsWindowTest, TheEmployerIdIsStoredFormattedAndAWrongCountOfDigitsRefused) {
  Install();
  TaxFormsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const struct {
    const char* typed;
    bool taken;
    const char* stored;
  } cases[] = {{"12 345 6789", true, "12-3456789"},
               {"98-7654321", true, "98-7654321"},
               {"1234 5678", false, "98-7654321"},
               {"12-34567890", false, "98-7654321"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Type(window, kTaxFormsEmployerIdField, c.typed), c.taken) << c.typed;
    if (!c.taken) {
      window->CommitCurrentField(0);
      ProgramFailureFlag = 0;
    }
    EXPECT_EQ(std::string(GetCompanyText(3).c_str()), c.stored) << c.typed;
  }
}

TEST_F(TaxFormsWindowTest, AQuarterlyFormPrintedForTheSecondQuarterStartsTheViewerOnThatQuartersExport) {
  Install();
  TaxFormsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Entries()[0].name, "F941");
  window->ChooseQuarter(1);
  EXPECT_TRUE(window->Print());
  const std::string settings = Seen("settings.seen");
  const std::string args = Seen("args.seen");
  EXPECT_EQ(args, "--settings=" + (forms_ / "viewer.ini").string() + "\n");
  for (const char* line : {"Mode=Form", "Form=F941", "EmployerID=12-3456789", "ShowPrintDialog=1", "Demo=0"}) {
    EXPECT_NE(settings.find(line), std::string::npos) << line << " in " << settings;
  }
  const std::string year = std::to_string(window->Period().year);
  const std::string exported = Seen("export.seen");
  EXPECT_NE(exported.find("04/01/" + year), std::string::npos) << exported.substr(0, 200);
  EXPECT_NE(exported.find("06/30/" + year), std::string::npos);
}

TEST_F(TaxFormsWindowTest, TheW2FormGoesThroughTheW2SetUpAndComesBackAsTheFederalW2) {
  Install();
  TaxFormsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  window->SelectForm(RowOf(window, "FW2"));
  ClearAppEventQueues();
  EXPECT_FALSE(window->Print());
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 121);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, -18);
  ClearAppEventQueues();
  EXPECT_FALSE(fs::exists(forms_ / "args.seen"));
  // Meanwhile a state was chosen; the set-up's hand-back makes it federal.
  window->ChooseGovernment(kTaxFormsState);
  window->ChooseState(StateOf("CA"));
  PostAppEvent(kOpenKindForValueQueue, kTaxFormsKind, 0);
  Settle();
  EXPECT_EQ(window->Entries().size(), 3u);
  EXPECT_EQ(window->Selected(), RowOf(window, "FW2"));
  EXPECT_NE(Seen("settings.seen").find("Form=FW2"), std::string::npos);
  EXPECT_FALSE(Seen("export.seen").empty());

  // Opened again from the menu, nothing is exported.
  fs::remove(forms_ / "args.seen");
  Open();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(forms_ / "args.seen"));
}

TEST_F(TaxFormsWindowTest, ASettingsFileThatCannotBeWrittenStartsNothing) {
  Install();
  TaxFormsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  // A folder holding a file stands where the settings file goes.
  fs::create_directories(forms_ / "viewer.ini" / "kept");
  alertsShown.clear();
  EXPECT_FALSE(window->StartViewer());
  EXPECT_EQ(alertsShown.size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(forms_ / "args.seen"));
}

TEST_F(TaxFormsWindowTest, ADateOutsideThePayrollYearIsRefused) {
  Install();
  TaxFormsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  window->SelectForm(RowOf(window, "F940"));
  ASSERT_TRUE(window->Entries().size() > 1);
  window->ChooseGovernment(kTaxFormsState);
  window->ChooseState(StateOf("CA"));
  window->SelectForm(RowOf(window, "CAPER"));
  window->ChoosePeriod(3);  // a single day
  const std::int16_t year = window->Period().year;
  const DayNumber before = window->Period().day;
  const std::string outside = "3/4/" + std::to_string(year + 1);
  EXPECT_FALSE(Type(window, kTaxFormsDayField, outside.c_str()));
  window->CommitCurrentField(0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(window->Period().day, before);
  const std::string inside = "3/4/" + std::to_string(year);
  EXPECT_TRUE(Type(window, kTaxFormsDayField, inside.c_str()));
  EXPECT_EQ(window->Period().day, DayNumberOf(year, 3, 4));
}

// The captions of the quarter, month, day and range fields show exactly
// while their fields can be used: by the form's own period, or by the
// period chosen for a form of a chosen period.
TEST_F(TaxFormsWindowTest, ThePeriodCaptionsShowWithTheirFields) {
  Install();
  TaxFormsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t own = window->ControllerWindowIndex();
  const auto shown = [&] {
    std::vector<bool> captions, fields;
    for (std::int32_t f = kTaxFormsQuarterField; f <= kTaxFormsLastDayField; ++f) {
      captions.push_back(IsItemEnabled(FindItemIndexById(f - 1, own), own));
      fields.push_back(IsFieldUsableById(f, own));
    }
    EXPECT_EQ(captions, fields);
    return captions;
  };
  using Shown = std::vector<bool>;
  window->SelectForm(RowOf(window, "F941"));
  EXPECT_EQ(shown(), (Shown{true, false, false, false, false})) << "a quarterly form";
  window->SelectForm(RowOf(window, "F940"));
  EXPECT_EQ(shown(), (Shown{false, false, false, false, false})) << "a yearly form";
  window->ChooseGovernment(kTaxFormsState);
  window->ChooseState(StateOf("CA"));
  window->SelectForm(RowOf(window, "CAPER"));
  const struct {
    std::int32_t choice;
    Shown want;
  } cases[] = {{1, {true, false, false, false, false}},
               {2, {false, true, false, false, false}},
               {3, {false, false, true, false, false}},
               {4, {false, false, false, true, true}},
               {0, {false, false, false, false, false}}};
  for (const auto& c : cases) {
    window->ChoosePeriod(c.choice);
    EXPECT_EQ(shown(), c.want) << "period choice " << c.choice;
  }
}

TEST_F(TaxFormsWindowTest, AClickOnAFormsRowChoosesItAndPrintThenExportsThatForm) {
  Install();
  TaxFormsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const window_test::KindWindowDriver driver{kTaxFormsKind};
  const std::int32_t f940 = RowOf(window, "F940");
  driver.ClickField(ListCellOfRow(9, kTaxFormsColumns, f940, 1));
  EXPECT_EQ(window->Selected(), f940);
  EXPECT_EQ(window->Period().formKind, 2);
  driver.ClickButton(kTaxFormsPrintButton);
  EXPECT_NE(Seen("settings.seen").find("Form=F940"), std::string::npos);
}

TEST_F(TaxFormsWindowTest, EveryCaptionFitsItsPlaceAndBothButtonsShow) {
  Install();
  TaxFormsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CrowdedLabels(), std::vector<std::string>());
  for (const std::int32_t button : {kTaxFormsViewerButton, kTaxFormsPrintButton}) {
    EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(button, window->ControllerWindowIndex()))) << button;
  }
}

}  // namespace
}  // namespace datatest
