// Steps shared by the end-to-end tests that start the program without a
// company file and make one through the welcome window's New.
#pragma once

#include <string>

#include "program_script.h"

namespace program_script {

// A start with no company file named: the welcome window, nothing open.
void StartUpWithoutACompany(Script& s);
// The welcome window's New and every page of the assistant, for a retail
// business of that name; the file's path is noted in companyFile when the
// assistant shows it. Ends on the command centre, signed on to the file.
void MakeRetailCompany(Script& s, const std::string& name, std::string& companyFile,
                       const std::string& picturePrefix);
// File > Verify: a problem's alert would fail the test with its text.
void VerifyTheFile(Script& s);
// Setup > Preferences, the first tab: other users' changes refresh this
// program's windows.
void TurnOnOthersChanges(Script& s);

}  // namespace program_script
