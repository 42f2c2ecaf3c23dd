// Steps shared by the end-to-end tests that start the program without a
// company file and make one through the welcome window's New.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "program_script.h"

namespace program_script {

// A start with no company file named: the welcome window, nothing open.
void StartUpWithoutACompany(Script& s);
// The kind of business a new company starts from: the entry of the
// assistant's industry pop-up and the row (from 0) of its kinds of
// business; with a year, the fiscal year is typed and the conversion month
// chosen (1 January), else both stay as proposed.
struct CompanyKind {
  int industry = 0;
  int businessRow = 0;
  int fiscalYear = 0;
  int conversionMonth = 0;
};
// The welcome window's New and every page of the assistant, for a business
// of that name and kind; the file's path is noted in companyFile when the
// assistant shows it. Ends on the command centre, signed on to the file.
void MakeCompany(Script& s, const std::string& name, const CompanyKind& kind, std::string& companyFile,
                 const std::string& picturePrefix);
// The same for a retail business, its fiscal year as proposed.
void MakeRetailCompany(Script& s, const std::string& name, std::string& companyFile,
                       const std::string& picturePrefix);
// The open accounts list's rows, tab by tab of each classification (a
// tab's accounts fit the rows shown): number, name, kind and balance.
void ReadAccountTabs(Script& s, std::vector<std::vector<std::string>>& rows);
// A program the test started on a company: the reminder of a verification
// long ago answered Later and a file busy with another program Retry
// whenever they come; Return on the sign-on window and the command centre,
// each waited for as long as the server and the machine's load make them
// take (the test bounds the whole start).
void SignOnAsStartedProgram(Script& s);
// Ctrl+Q, File > Restore and the like offer the session report first:
// Return goes on without it.
void PassTheSessionReportOffer(Script& s);
// Closing the company file reminds a user who asks for it to back up:
// Escape goes on without a backup.
void PassTheBackupReminder(Script& s);
// Ctrl+Q, past the session report's offer and the backup reminder.
void Quit(Script& s);
// File > Verify: a problem's alert would fail the test with its text.
void VerifyTheFile(Script& s);
// Setup > Preferences, the first tab: other users' changes refresh this
// program's windows.
void TurnOnOthersChanges(Script& s);
// A click on the window's check box when it does not show the state
// wanted (a new item starts with the boxes of the one before).
void SetBox(Script& s, std::function<win::HWND()> window, int box, bool ticked);
// The stored sales or purchases (document kind 22 or 23) at a status (0
// quote, 1 order, 2 open).
std::int32_t DocumentsAt(std::int16_t kind, std::int16_t status);
// The name the front file dialog shows, empty when there is none.
std::string FileNameShown();
// The Print dialog's PDF file printer clicked, and Return.
void ChooseThePdfPrinter(Script& s);
// The PDF file's name asked for, typed over the one proposed, and Return;
// waits until the file is written and holds a PDF, timed as "printing to
// PDF".
void SaveThePdfFile(Script& s, const std::string& path);

}  // namespace program_script
