// The File and Edit commands that the dispatcher hands on, and the small
// launchers several menus share: closing the company file (also the frame's
// way of ending the program: the quit flag is set once the file closed),
// opening another company file through the open dialog and the sign-on
// window, starting a new company file and opening it once made, closing or printing the front window, the clipboard commands on
// the field being edited, the print-forms launcher and the import check.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kPrintFormsKind = 75;
constexpr std::int32_t kPrintFormsFilterKind = 74;

void CloseCompanyFileCommand();
// Closes the windows from the last opened down to the second, handles the
// menu changes they left waiting, then closes the rest; stops at a failure.
void CloseEveryWindow();
void OpenCompanyFileCommand();
// File > Restore: an archive chosen, its company file restored and opened.
void RestoreCompanyFileCommand();
// File > New: closes the company file and opens the new company file
// assistant.
void NewCompanyFileCommand();
// The assistant's finish: opens the new file and signs on as the named
// user (its administrator, without a password), then the command centre.
void OpenNewCompanyFile(const std::string& path, const std::string& userName);
// Its first part: opens the file and signs on as the named user (not the
// name last signed on with); true when signed on.
bool SignOnToNewCompanyFile(const std::string& path, const std::string& userName);
void CloseFrontWindowCommand();
void PrintFrontWindowCommand();
// 1 undo, 3 cut, 4 copy, 5 paste, 6 clear, on the current window's field edit.
void DoEditCommand(std::int32_t command);

void OpenPrintFormsWindow(std::int32_t formType);
// The kind of checks the forms batch opened next lists (0 every kind, 2
// bill payments, 4 paychecks), kept as the user's option too; nothing
// changes while the batch is open.
void SetCheckPrintSource(std::int32_t source);
void SetPaymentNotificationSource(std::int32_t source);
// Nonzero when employee cards exist (record list 124 holds one).
bool CheckEmployeesExist(bool warn);
void TimesheetCommand();
// Nonzero when an import or export may start: none is running and this is
// the only user of the file.
bool CanStartImport();
// The running import or export (1 to 3), 0 when none; owned by the import
// framework once it exists.
extern std::int32_t ImportExportMode;

// Resets the per-session state when a company file is opened or closed:
// today's date and the calendar date, the international settings.
void ResetSessionGlobals();
// Today's date as day number, date record and midnight time, made the
// calendar date.
void SetTodayAndCalendarDate();
