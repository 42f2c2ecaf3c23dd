// Steps shared by the end-to-end tests (company_steps.h).
#include "company_steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/alerts.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "ledger/accounts_list_window.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "setup/new_company_assistant.h"
#include "setup/new_company_settings.h"
#include "setup/preferences_window.h"
#include "setup/verification_pass.h"
#include "shell/program_entry.h"
#include "shell/sign_on_window.h"
#include "shell/welcome_window.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/window_table.h"

namespace program_script {
namespace {

// Queues on a Script what a user would do in the end-to-end tests, from creating a company to
// verifying, printing and quitting. The step functions return before anything has happened; the
// keys, clicks and checks run later, in the order queued. Waits between them hold the next input
// back until the page or window it is meant for is up. Variables passed by reference to be filled
// are written during that run and must outlive it. FileNameShown and DocumentsAt instead look at
// the program at once, so they belong inside a step or a wait.
constexpr int kRetailIndustry = 2;  // the industry list's second entry
constexpr win::UINT kVerifyCommand = 20212;
constexpr win::UINT kPreferencesCommand = 20604;
// The accounts list's tabs of one classification each.
constexpr std::int32_t kClassificationTabs[] = {1, 2, 3, 4, 5, 6, 8, 9};
constexpr int kFileNameItem = 1152;  // the file dialogs' name field
constexpr const char* kPdfPrinter = "Save as PDF file";

// Passed to the waits as a function, because the window does not exist yet when the steps are
// queued.
win::HWND Assistant() { return NewCompanyAssistantHandle(); }

}  // namespace

void StartUpWithoutACompany(Script& s) {
  WaitForWindow(s, "the welcome window", [] { return WindowOfKind(kWelcomeWindowKind); });
  s.StopClock(Script::kSinceStart, "start-up to welcome");
  s.Do("no company file open", [] {
    EXPECT_FALSE(IsCompanyFileOpen());
    EXPECT_EQ(SignOnWindowHandle(), nullptr);
  });
}

// Goes through the assistant page by page, waiting for the page number after a Return so that the
// next keys do not reach the old page. The kind and the name are copied into the steps;
// companyFile is written during the run, and later steps compare against it.
void MakeCompany(Script& s, const std::string& name, const CompanyKind& kind, std::string& companyFile,
                 const std::string& picturePrefix) {
  ClickField(s, kWelcomeWindowKind, [] { return kWelcomeNewField; }, 1);
  WaitForWindow(s, "the new company assistant", Assistant);
  Press(s, win::VK_RETURN);  // the introduction
  Type(s, name);
  Tab(s);
  Type(s, "40 Mill Street");
  Tab(s);
  Type(s, "802-555-0142");
  Press(s, win::VK_RETURN);
  s.WaitUntil("the accounting period", [] { return NewCompanyAssistantPage() == 2; });
  // A fiscal year of 0 accepts the period the assistant proposes; a conversion month given without
  // a year is then ignored.
  if (kind.fiscalYear != 0) {
    ClickField(s, kNewCompanyAssistantKind, [] { return kAssistantFiscalYear; }, 1);
    SelectFieldText(s);
    Type(s, std::to_string(kind.fiscalYear));
    Tab(s);
    ChoosePopupEntry(s, kNewCompanyAssistantKind, kAssistantConversionMonth, kind.conversionMonth);
    // Waits for both the text on the page and the setting behind it, so Return is not pressed on a
    // choice that has not been taken over.
    s.WaitUntil("the period chosen", [kind] {
      return NewCompanyAssistantText(kAssistantFiscalYear) == std::to_string(kind.fiscalYear) &&
             NewCompany.conversionMonth == kind.conversionMonth;
    });
  }
  Press(s, win::VK_RETURN);
  s.WaitUntil("its confirmation", [] { return NewCompanyAssistantPage() == 3; });
  Press(s, win::VK_RETURN);
  s.WaitUntil("how the accounts list starts", [] { return NewCompanyAssistantPage() == 4; });
  Press(s, win::VK_RETURN);
  s.WaitUntil("the kind of business", [] { return NewCompanyAssistantPage() == 5; });
  ChoosePopupEntry(s, kNewCompanyAssistantKind, kAssistantIndustry, kind.industry);
  // Row 0 needs no click. Rows count from 0 but businessType from 1, so the wait below expects
  // type 4 for row 3.
  if (kind.businessRow != 0) {
    ClickField(s, kNewCompanyAssistantKind, [kind] { return kAssistantBusinessTypeCell + kind.businessRow; }, 1);
  }
  s.WaitUntil("the kind of business chosen", [kind] {
    return NewCompany.industryGroup == kind.industry && NewCompany.businessType == kind.businessRow + 1;
  });
  Picture(s, picturePrefix + "_business.png");
  Press(s, win::VK_RETURN);
  s.WaitUntil("the company file", [] { return NewCompanyAssistantPage() == 6; });
  // Noted while page 6 still shows it, before Return creates the file.
  s.Do("note the file's path", [&companyFile] { companyFile = NewCompanyAssistantText(kAssistantFilePath); });
  s.StartClock("creating the company file");
  Press(s, win::VK_RETURN);
  s.WaitUntil("the conclusion", [] { return NewCompanyAssistantPage() == 8; });
  s.StopClock("creating the company file");
  s.StartClock("assistant to command centre");
  Press(s, win::VK_RETURN);  // Finish
  WaitForFrontKind(s, kCommandCentreKind);
  s.StopClock("assistant to command centre");
  // An open file is not enough: it must be the one whose path was noted.
  s.WaitUntil("signed on to the new file", [&companyFile] {
    return IsCompanyFileOpen() && std::string(CompanyFileSpec.GetPath().c_str()) == companyFile;
  });
  s.Do("the centre named after the company", [name] {
    char title[128] = {};
    win::GetWindowText(WindowOfKind(kCommandCentreKind), title, sizeof title);
    EXPECT_EQ(std::string(title), name + " - Command Center");
  });
}

void MakeRetailCompany(Script& s, const std::string& name, std::string& companyFile,
                       const std::string& picturePrefix) {
  // The temporary CompanyKind is gone before the script runs, which works because MakeCompany's
  // steps hold copies of it.
  MakeCompany(s, name, CompanyKind{kRetailIndustry}, companyFile, picturePrefix);
}

void ReadAccountTabs(Script& s, std::vector<std::vector<std::string>>& rows) {
  // Emptied in a step and not at once, so that a script can read the tabs twice into the same
  // rows. The tabs' rows are then joined in tab order, with nothing to mark where one ends.
  s.Do("forget the rows", [&rows] { rows.clear(); });
  for (const std::int32_t tab : kClassificationTabs) {
    ClickItem(s, [] { return WindowOfKind(kAccountsListKind); }, AccountsTabButton(tab));
    s.WaitUntil("the tab shown", [tab] { return AccountsListTab() == tab; });
    s.Do("read the tab", [&rows] {
      for (auto& row : ListRows(kAccountsListKind)) rows.push_back(std::move(row));
    });
  }
}

void PassTheSessionReportOffer(Script& s) {
  // Any dialog satisfies this wait, so it must be queued where no other can be up.
  s.WaitUntil("the session report offered", [] { return ActiveDialog() != nullptr; });
  Press(s, win::VK_RETURN);
}

void SignOnAsStartedProgram(Script& s) {
  constexpr std::int16_t kLater = 2;
  constexpr std::int16_t kRetry = 1;
  // 2 to the power 30 still fits an int and is large enough that a slow start or a wait for a lock
  // does not end the script.
  constexpr int kUnbounded = 1 << 30;
  // These two alerts may or may not come up, so they are answered whenever they appear and not
  // expected at a fixed point.
  s.AnswerWhenever(kVerifyLongAgoAlert, kLater);
  s.AnswerWhenever(kLockWaitAlert, kRetry);
  s.WaitUntil("the sign-on window", [] {
    return SignOnWindowHandle() != nullptr && win::IsWindowVisible(SignOnWindowHandle());
  }, kUnbounded);
  Press(s, win::VK_RETURN);
  s.WaitUntil("the command centre", [] {
    // The centre must also be in front, or the keys that follow could go to another window.
    return WindowOfKind(kCommandCentreKind) != nullptr && FrontWindow() == WindowOfKind(kCommandCentreKind);
  }, kUnbounded);
}

void PassTheBackupReminder(Script& s) {
  s.WaitUntil("the backup reminder", [] { return ActiveDialogTitle() == "Back Up"; });
  Press(s, win::VK_ESCAPE);
}

// The two dialogs come up in this order; the second wait goes by its title, so it cannot mistake
// the first for it.
void Quit(Script& s) {
  PressWith(s, win::VK_CONTROL, 'Q');
  PassTheSessionReportOffer(s);
  PassTheBackupReminder(s);
}

void VerifyTheFile(Script& s) {
  // Both alerts are announced before the command that raises them: the question is answered first,
  // then the closing message.
  s.ExpectAlert(kVerifyQuestionAlert, 1);
  s.ExpectAlert(kMessageAlert, 1);
  ChooseMenuCommand(s, kVerifyCommand);
  // On a file already verified today this holds at once, so it proves a new verification only
  // where the stamp was older.
  s.WaitUntil("the verification stamped", [] { return GetLastVerifiedDay() == TodayDayNumber; });
}

void TurnOnOthersChanges(Script& s) {
  ChooseMenuCommand(s, kPreferencesCommand);
  WaitForWindow(s, "the preferences window", PreferencesWindowHandle);
  ClickItem(s, PreferencesWindowHandle, kFirstTabButton);
  // The click is made whatever the box shows, so the preference has to be off beforehand; SetBox
  // is the one that looks first.
  ClickItem(s, PreferencesWindowHandle, kFirstItemCheckBox);
  s.WaitUntil("the preference on", [] { return GetPreferenceValue(kPrefRefreshForOthers) != 0; });
  ClickItem(s, PreferencesWindowHandle, kPreferencesCloseButton);
  s.WaitUntil("the preferences closed", [] { return PreferencesWindowHandle() == nullptr; });
}

// Gives an empty string when no dialog is up, when it has no name field or when the field is
// empty, so a wait can ask repeatedly.
std::string FileNameShown() {
  win::HWND dialog = ActiveDialog();
  return dialog != nullptr && win::GetDlgItem(dialog, kFileNameItem) != nullptr ? ItemText(dialog, kFileNameItem)
                                                                                : std::string();
}

void ChooseThePdfPrinter(Script& s) {
  s.Do("click the PDF printer", [] {
    win::HWND dialog = ActiveDialog();
    ASSERT_NE(dialog, nullptr);
    // Looks through the dialog's direct children for the printer's caption and clicks the middle
    // of the one that matches.
    for (win::HWND child = win::GetWindow(dialog, win::GW_CHILD); child != nullptr;
         child = win::GetWindow(child, win::GW_HWNDNEXT)) {
      char text[64] = {};
      win::GetWindowText(child, text, sizeof text);
      if (std::string(text) != kPdfPrinter) continue;
      const win::RECT r = ScreenRect(child);
      win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      return;
    }
    ADD_FAILURE() << "the Print dialog offers no PDF file";
  });
  Press(s, win::VK_RETURN);
}

void SaveThePdfFile(Script& s, const std::string& path) {
  s.WaitUntil("the PDF file asked for", [] { return !FileNameShown().empty(); });
  SelectFieldText(s);
  Type(s, path);
  s.StartClock("printing to PDF");
  Press(s, win::VK_RETURN);
  // The dialog must be gone and the file have content. Existence is tested before the size,
  // because file_size throws for a missing file. A file left at this path earlier would pass too,
  // so the path should be new.
  s.WaitUntil("the PDF written", [path] {
    return ActiveDialog() == nullptr && std::filesystem::exists(path) && std::filesystem::file_size(path) > 0;
  });
  s.StopClock("printing to PDF");
  s.Do("a PDF file", [path] {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Five zeroed bytes for the four read, so that the text is terminated for the comparison.
    char start[5] = {};
    EXPECT_EQ(std::fread(start, 1, 4, file), 4u);
    std::fclose(file);
    EXPECT_STREQ(start, "%PDF");
  });
}

void SetBox(Script& s, std::function<win::HWND()> window, int box, bool ticked) {
  s.Do("set a box", [window, box, ticked] {
    win::HWND control = win::GetDlgItem(window(), box);
    ASSERT_NE(control, nullptr) << box;
    // A click turns the box over, so one already in the wanted state is left alone.
    if ((win::SendMessage(control, win::BM_GETCHECK, 0, 0) == win::BST_CHECKED) == ticked) return;
    const win::RECT r = ScreenRect(control);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  });
}

std::int32_t DocumentsAt(std::int16_t kind, std::int16_t status) {
  std::int32_t n = 0;
  for (std::uint8_t* r = FirstRecord(kRecordTypeDocument, 1); r != nullptr; r = NextRecord(kRecordTypeDocument, 1)) {
    // The id, kind and status are read before the release, after which the record's memory is no
    // longer used.
    const std::int32_t id = RecordImageId(r);
    const bool counts = RecordImageKind(r) == kind && GetField<std::int16_t>(r, sale::kStatus) == status;
    ReleaseRecord(kRecordTypeDocument, id);
    n += counts ? 1 : 0;
  }
  return n;
}

}  // namespace program_script
