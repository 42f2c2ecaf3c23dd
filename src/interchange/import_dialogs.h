// What the import and export dialogs decide before a run: which options
// and filters the options dialog (kinds 93 and 94) offers for an import
// kind, the export filters it edits, and the pairing of file columns with
// the kind's fields that the field-matching window (kinds 95 and 96) keeps
// in ImportFieldOrder, with the checks its OK makes. The windows themselves
// are in import_dialog_windows.h; the menus reach everything through the
// entries at the end.
//
// Design notes
// - Field positions p count the kind's enabled fields from 1 (its 'Ints'
//   field list); entry p - 1 of ImportFieldOrder is the matched column of
//   an import (0 none) or the export position of an export (0 not chosen).
// - The required fields of a kind are 'Ints' 5110 + kind and its
//   identification fields 'Ints' 5210 + kind (5115 and 5215 for kind 39);
//   a kind without them has no check. Field names come from string list
//   5082 + ImportKindGroup(kind); a name that is missing reads "Field n".
// - Refusals answer a message text; the windows show it and stay open.
#pragma once

#include <cstdint>
#include <vector>

#include "sys/cstring.h"

constexpr std::int32_t kImportOptionsKind = 93;
constexpr std::int32_t kExportOptionsKind = 94;
constexpr std::int32_t kImportMatchingKind = 95;
constexpr std::int32_t kExportMatchingKind = 96;

// The dialogs' own texts: labels, pop-up titles and the messages of the
// matching window.
constexpr std::int16_t kImportDialogTexts = 5064;
constexpr std::int16_t kItemNothingToImport = 1;
constexpr std::int16_t kItemExportNotAvailable = 2;
constexpr std::int16_t kItemFieldNumber = 3;
constexpr std::int16_t kItemNoFieldsToExport = 4;

// The export filters, read by the export run.
struct ExportFilterSettings {
  std::uint32_t letters = 0;  // bit 0 is A, bit 25 is Z
  sys::CString text1;
  sys::CString text2;
  std::int32_t startDate = 0;  // day numbers, 0 not given
  std::int32_t endDate = 0;
  std::int32_t listEntries[3] = {};
  bool datesSet = false;
  bool lettersSet = false;
  bool textsSet = false;
};

extern ExportFilterSettings ExportFilters;

// The capital letters of a letter filter, A to Z in order, and back; any
// other character is ignored.
sys::CString LettersOfMask(std::uint32_t mask);
std::uint32_t MaskOfLetters(const char* text);

// Recomputes the presence flags, clears the list-entry filters and, for
// contact logs (kind 29), brings the identification and duplicate options
// into range.
void ResetExportFilters();

// The group whose field names a kind shares.
std::int32_t ImportKindGroup(std::int32_t kind);

// The string lists of the options dialog's pop-ups for the current kind;
// 0 when the kind offers none.
std::int16_t DuplicateOptionList(std::int32_t kind, std::int32_t identificationOption);
std::int16_t IdentificationOptionList(std::int32_t kind);
std::int16_t JournalOptionList(std::int32_t kind);

// The duplicate option a kind may keep when the dialog opens.
void ClampDuplicateOption(std::int32_t kind);
// The duplicate option as its pop-up shows it (1-based item) and back:
// sales and purchases store 0 or 2 and show them as items 1 and 2.
std::int32_t DuplicateOptionItem(std::int32_t kind, std::int32_t option);
std::int32_t DuplicateOptionOfItem(std::int32_t kind, std::int32_t item);

// The options dialog's fields.
constexpr std::int32_t kIdentificationField = 35;
constexpr std::int32_t kDelimiterField = 36;
constexpr std::int32_t kFirstRecordField = 37;
constexpr std::int32_t kDuplicateField = 38;
constexpr std::int32_t kJournalField = 39;
constexpr std::int32_t kLettersField = 41;
constexpr std::int32_t kText1Field = 42;
constexpr std::int32_t kText2Field = 43;
constexpr std::int32_t kStartDateField = 44;
constexpr std::int32_t kEndDateField = 45;
constexpr std::int32_t kJournalSubField = 62;
// The export choices: the formula guard and card and bank details in clear.
constexpr std::int32_t kFormulaGuardField = 46;
constexpr std::int32_t kSensitiveDetailsField = 47;

// Whether the options dialog shows the field for the kind.
bool OptionsFieldShown(std::int32_t field, std::int32_t kind, bool isExport);

// The name of a field number of the kind.
sys::CString ImportFieldName(std::int32_t kind, std::int32_t field);
// The required and identification lists of a kind (field numbers).
std::vector<std::int16_t> RequiredImportFields(std::int32_t kind);
std::vector<std::int16_t> IdentificationImportFields(std::int32_t kind);

// The matching window's state besides ImportFieldOrder.
struct FieldMatchingState {
  bool isExport = false;
  // Import: the first record's fields; export: the chosen fields' names in
  // export order.
  std::vector<sys::CString> columnNames;
  std::int32_t selectedColumn = 0;  // from 1; 0 none
};

extern FieldMatchingState FieldMatching;

// Starts the matching of the current kind: the field order gets one zero
// entry per field, and an import reads its first record into the column
// names and leaves the reader where the run must start. False when the
// file cannot be read (the file is closed).
bool BeginFieldMatching(bool isExport);
// Clicking row `row` (from 1) of the column list or of the field list.
void ChooseMatchingColumn(std::int32_t row);
void ChooseMatchingField(std::int32_t position);
void MatchAllFields();
void ClearFieldMatches();
// The column text a field position shows: the matched column's name, or
// "Column n" of an export position; empty when unmatched.
sys::CString MatchedColumnText(std::int32_t position);
// The marker of a field position: "*" required, "+" identification.
sys::CString FieldMarkerText(std::int32_t position);
// The message that refuses the OK (empty when it may go on).
sys::CString FieldMatchingRefusal();
// The OK: the checks, then the log and the run's event (import) or the
// export file; true when the window may close.
bool ConfirmFieldMatching();
// Cancel: frees the field order and closes the import file.
void CancelFieldMatching();

// Menu entries.
void OpenImportDialog();
void OpenExportDialog();
void ImportWithAllFields();
// Asks where to save the export and creates the file empty, open in the
// reader's file handle (CloseImportFile closes it); false (with the failure
// flag set) on cancel or failure.
bool ChooseExportFile();
// Sets the run's direction to export and posts the run.
void StartExportRun();
