// The report commands of the report list and the preview that go to files:
// exporting a report in a format the user picks (the export format dialog,
// 9103) under a name the user gives, and saving the previewed report as a
// custom report in the custom report folder.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kExportFormatDialog = 9103;

// The destination of the format the user checks in the export format
// dialog, preselected from destination; without PDF when noPdf is set.
// Cancel sets the failure flag and answers destination.
std::int32_t ChooseExportFormat(std::int32_t destination, bool noPdf);
// The radio item that shows a destination, and back.
std::int16_t ExportFormatItem(std::int32_t destination, bool noPdf);
std::int32_t ExportFormatDestination(std::int16_t item);

// Asks for the format and the file, then runs the report, prepared in the
// context of the window kind (where a custom report was loaded), into it;
// failures are shown.
void ExportReportAskingFile(std::int32_t catalogIndex, std::int32_t windowKind);
// The save dialog for an export file of the destination, the report's name
// offered; false (the failure flag set) when cancelled.
bool AskExportFileName(std::int32_t destination, const std::string& name, std::string* path);
// Runs the prepared report into the file at path (a path as the dialogs give
// it); a file that could not be written is reported. True when written.
bool ExportPreparedReport(std::int32_t destination, const std::string& path, const std::string& name);
// Opens the save report window on the report the preview shows, where the
// user names the saved report and describes it.
void SaveReportAsCustom(std::int32_t catalogIndex);
// The name and description the save window opens with: those of the saved
// report the current context came from, else the catalogue report's name
// made fit for a file and its catalogue description.
void ProposedSaveTexts(std::int32_t catalogIndex, std::string* name, std::string* description);
// Saves the report with the options of the current context as the file of
// that name in the custom report folder, then shows it in the report list;
// false (after a message) when it could not be saved.
bool SaveReportToCustomFile(std::int32_t catalogIndex, const std::string& fileName, const std::string& description);
