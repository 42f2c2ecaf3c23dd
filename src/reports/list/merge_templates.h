// The merge templates: the documents a merge fills, found in the template
// folder of its destination below the program's folder (the folders named
// by string list 20045, item 71 for the spreadsheet and item 70 for the word
// processor; the program's folder for any other destination). Word-processor
// templates are the "*.dot" files for the "ZORV.WORD" application and the
// "*.wpt" files otherwise; for the spreadsheet the one template the report
// names is looked for.
//
// The template list (record list 127) holds the numbers 1 to n of the
// templates found, their names kept in case-insensitive order and cut to 31
// characters; the selection list shows it for the user to choose the
// document a merge fills.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int16_t kMergeTemplateList = 127;
constexpr std::size_t kMergeTemplateNameLength = 31;
constexpr const char* kWordMergeAppId = "ZORV.WORD";
constexpr const char* kWordPerfectMergeAppId = "ZORV.WRDPRF";
// The alert asking for a spreadsheet template that is not in its folder
// (^0 the template, ^1 the report): its first button gives up.
constexpr std::int16_t kMissingTemplateAlert = 20201;

// The run's merge settings: the chosen word processor's application id,
// the template to fill (for the spreadsheet, the report's own) and the
// number of records the caller merges (0: the body lines written).
extern std::string MergeAppId;
extern std::string MergeTemplateName;
extern std::int32_t MergeRecordCount;

// The template folder of the destination, in the program's path form and
// ending in its separator; empty when the path would pass 260 characters.
std::string GetMergeTemplateFolder(std::int32_t destination);
// The folder joined with the name; empty when longer than 260 characters.
std::string GetMergeTemplatePath(std::int32_t destination, const std::string& name);
// The name pattern of the destination's templates.
std::string MergeTemplatePattern(std::int32_t destination);
// The number of files of the destination's folder that match its pattern,
// and the name of the n-th (from 1, in the folder's order; empty beyond).
std::int32_t CountMergeTemplates(std::int32_t destination);
std::string GetMergeTemplateFile(std::int32_t destination, std::int32_t n);

// Builds the template list for the destination of the current request.
void BuildTemplateList(std::int16_t n);
// Name n (from 1) of the built list; empty out of range.
std::string GetMergeTemplateName(std::int32_t n);

void RegisterMergeTemplateList();

// The merge template chooser of the print orders: the word processor
// chosen first (report_merge.h), then the list of its templates (lookup
// type 48 over the template list, built afresh) opened for the asking
// window kind, which is handed the number of the template chosen.
bool OpenMergeTemplateList(std::int32_t askingKind);
