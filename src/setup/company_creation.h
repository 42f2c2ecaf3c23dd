// The creation run: turns the new company settings into a complete company
// file in 47 numbered progress steps: the company record and its texts, the
// first user (the administrator, without a password) with window positions
// and styles, the chart of accounts from a template, the business calendar,
// four default lists, the default payment terms, the default tax codes and
// the default inventory location.
//
// Design notes
//  1. The whole run is one update over a file made under a temporary name
//     in the target folder (inner updates are savepoints), so a failure at
//     any step leaves no half-made records.
//  2. Only after the last step has committed is the file renamed over the
//     target; a failure deletes the temporary file and its companions, and
//     nothing else: an existing file of the target name stays untouched
//     until a finished run replaces it.
//  3. Template breaches are noted in the creation log, not shown while the
//     file is locked.
//  4. The data file is left closed; the caller opens it and signs on as
//     its administrator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kCreationSteps = 47;

// Called before each step with the step number and its percentage; the
// assistant draws its progress bar from it. A procedure that sets the
// failure flag fails the step (the tests inject failures this way).
using CreationProgressProc = void (*)(int step, float percent);
void SetCreationProgressProc(CreationProgressProc proc);

// The notes of the last run (template breaches and what was skipped).
extern std::vector<std::string> CreationLog;
void NoteCreationProblem(const char* text);

// Creates the company file at the path from NewCompany; success or failure
// is also the program-wide failure flag. The administrator's id is kept in
// CreatedAdministratorId.
bool CreateCompanyFile(const std::string& path);
extern std::int32_t CreatedAdministratorId;

// The steps, each inside the run's update.
bool CreateNewCompanyRecord();
bool CreateDefaultCalendar();
bool CreateDefaultListEntries();
bool CreateDefaultTermsRecord();
bool CreateDefaultTaxCodes();
// The components of a consolidated code: the comma-separated code ids of
// codes that exist, are not consolidated and are not the code itself.
void AddTaxCodeComponents(std::int32_t taxCodeId, const std::string& text);
bool CreateDefaultLocation();
