// The options, filters and field matching of the import and export
// dialogs (see the design notes in the header).
#include "interchange/import_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/file_access.h"
#include "core/file_dialogs.h"
#include "core/file_errors.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/file_error_alert.h"
#include "data/file_spec.h"
#include "interchange/export_writer.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"

ExportFilterSettings ExportFilters;
// While a matching is under way, an import keeps the file's columns in columnNames and the row
// waiting for a field in selectedColumn. An export keeps there the names of the chosen fields in
// output order, so the entry for column n is at index n - 1.
FieldMatchingState FieldMatching;

namespace {

constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kFileNames = 5072;
constexpr std::int16_t kAccountantPrompts = 5071;
// Base id to which the kind's group is added: kind 8 is in group 6 and takes list 5088. Groups 2
// and 26 are exceptions, see ImportFieldName.
constexpr std::int16_t kFieldNameLists = 5082;
// Items name their fields in a list of their own: the list their group
// would take holds the import run's refused-lines texts.
constexpr std::int16_t kItemFieldNames = 5108;
// Timesheets' names have a list of their own: 5082 + 26 holds the items'.
constexpr std::int16_t kTimesheetFieldNames = 5112;
// Base ids to which the kind itself is added, not its group; kind 39 borrows the lists of kind 5.
constexpr std::int16_t kRequiredLists = 5110;
constexpr std::int16_t kIdentificationLists = 5210;

constexpr std::int16_t kItemRequiredMarker = 73;
constexpr std::int16_t kItemColumnPrefix = 74;
constexpr std::int16_t kItemMissingField = 75;
constexpr std::int16_t kItemNoExportField = 76;
constexpr std::int16_t kItemSavePrompt = 77;
constexpr std::int16_t kItemDelimiterText = 119;  // + delimiter type
constexpr std::int16_t kItemIdentificationMarker = 127;
constexpr std::int16_t kItemMissingEither = 128;
constexpr std::int16_t kItemMissingContactKey = 137;
constexpr std::int16_t kItemDefaultExtension = 48;
constexpr std::int16_t kItemCsvExtension = 49;

constexpr std::int16_t kSaveDialogTitle = 301;
constexpr std::int16_t kTextFilesFilter = 146;
constexpr std::int16_t kFileOpSetEnd = 15;
constexpr std::int16_t kFileOpSetPosition = 5;

bool Between(std::int32_t kind, std::int32_t low, std::int32_t high) { return kind >= low && kind <= high; }

bool IsSaleOrPurchase(std::int32_t kind) { return Between(kind, 10, 18); }
bool IsCardKind(std::int32_t kind) { return Between(kind, 6, 9); }
bool IsFixedFormatKind(std::int32_t kind) { return kind == 41 || kind == 43 || kind == 44 || kind == 46; }

// Takes text by value, so the substitution changes a copy and the caller's template stays as it
// was.
sys::CString WithParams(sys::CString text, const sys::CString& p0, const sys::CString& p1 = "",
                        const sys::CString& p2 = "", const sys::CString& p3 = "") {
  SubstituteParams(text, p0.c_str(), p1.c_str(), p2.c_str(), p3.c_str());
  return text;
}

// The entries of an 'Ints' list: a count, then the 16-bit values.
std::vector<std::int16_t> IntsList(std::int32_t id) {
  std::vector<std::int16_t> values;
  void* block = GetResource(MakeResType("Ints"), id);
  if (block == nullptr) return values;
  std::int16_t count = 0;
  std::memcpy(&count, block, sizeof count);
  // The block's size limits the loop as well as its count: an 8-byte block holds three values, so
  // a count of 5 still reads three and never runs past the end.
  const std::int32_t stored = (GetHandleSize(block) - 2) / 2;
  for (std::int32_t i = 0; i < count && i < stored; ++i) {
    std::int16_t value = 0;
    std::memcpy(&value, static_cast<const std::uint8_t*>(block) + 2 + 2 * i, sizeof value);
    values.push_back(value);
  }
  ReleaseResource(block);
  return values;
}

sys::CString Trimmed(const sys::CString& text) {
  std::string s(text.c_str());
  const std::size_t first = s.find_first_not_of(' ');
  // Text made only of spaces, or empty, becomes empty. Other white space, such as a tab, is kept.
  if (first == std::string::npos) return "";
  const std::size_t last = s.find_last_not_of(' ');
  return sys::CString(s.substr(first, last - first + 1).c_str());
}

// A field name as a message names it: without the closing punctuation the
// field lists end their names with.
sys::CString NameInMessage(std::int32_t field) {
  std::string name(ImportFieldName(ImportSettings.importKind, field).c_str());
  // Drops a single closing mark, so "Name:" reads "Name" inside a sentence. The cast matters
  // because ispunct is undefined for negative char values.
  if (!name.empty() && std::ispunct(static_cast<unsigned char>(name.back())) != 0) name.pop_back();
  return sys::CString(name.c_str());
}

// The first record's fields become the column names; the reader is then
// left where the run starts: at the file start when that record is data,
// else after it.
bool ReadColumnNames() {
  FieldMatching.columnNames.clear();
  ResetImportReader();
  // An empty file gives no columns. The record end is tested after the push, so the last field of
  // the record is still taken.
  while (ProgramFailureFlag == 0 && !AtImportFileEnd()) {
    FieldMatching.columnNames.push_back(Trimmed(ReadImportField()));
    if (AtImportRecordEnd()) break;
  }
  if (ImportSettings.firstRecordIsData) {
    ResetImportReader();
  } else {
    BeginImportRecord();
    // What the header noted (a stray quote in it) is no record's.
    BeginImportStatus();
  }
  return ProgramFailureFlag == 0;
}

// Turns a one-based position in the kind's field list into the field number stored there.
// ImportFieldOrder is indexed by position, while the required and identification lists hold field
// numbers, so the two must not be mixed.
std::int32_t FieldAt(std::int32_t position) { return ImportFieldList(ImportSettings.importKind).GetField(position); }

bool IsFieldMatched(std::int32_t field) {
  const ImportFieldList list(ImportSettings.importKind);
  // The position is bounded by both the field list and ImportFieldOrder, which may be empty. A
  // field the kind doesn't list counts as unmatched.
  for (std::int32_t p = 1; p <= list.Count() && p <= static_cast<std::int32_t>(ImportFieldOrder.size()); ++p) {
    if (list.GetField(p) == field && ImportFieldOrder[static_cast<std::size_t>(p - 1)] != 0) return true;
  }
  return false;
}

bool Contains(const std::vector<std::int16_t>& list, std::int32_t field) {
  return std::find(list.begin(), list.end(), field) != list.end();
}

// The record key of an import: the key field for the identification
// option, and the fields that stand in for it when it is not matched.
struct RecordKey {
  std::int32_t field = 0;
  std::vector<std::int32_t> alternatives;
};

// Returns false for a kind without a record key, which IdentificationRefusal takes as nothing to
// object to.
bool KeyOfKind(std::int32_t kind, std::int32_t option, const std::vector<std::int16_t>& identification, RecordKey* key) {
  // Option 1 picks the second field, option 2 the third, and any other value the first: a kind
  // from 6 to 9 with option 1 is keyed by field 42.
  const auto byOption = [option](std::int32_t a, std::int32_t b, std::int32_t c) { return option == 1 ? b : option == 2 ? c : a; };
  if (Between(kind, 6, 9)) {
    key->field = byOption(1, 42, 142);
  } else if (IsSaleOrPurchase(kind)) {
    key->field = byOption(1, 77, 84);
  } else if (kind == 22 || kind == 23) {
    key->field = byOption(7, 47, 48);
  } else if (kind == 26) {
    key->field = byOption(1, 10, 11);
  } else if (kind == 29) {
    key->field = 1;
    key->alternatives = {3, 4, 6, 11};
  } else if (kind == 30 || kind == 31) {
    key->field = byOption(1, 42, 43);
    if (identification.size() >= 3) key->alternatives = {identification[1], identification[2]};
  } else {
    return false;
  }
  return true;
}

// Returns an empty text when the import may go on. That is so when the kind has no key, when the
// key field is matched, or when at least one of its alternatives is.
sys::CString IdentificationRefusal() {
  const std::int32_t kind = ImportSettings.importKind;
  const std::vector<std::int16_t> identification = IdentificationImportFields(kind);
  // Only lists of two to five fields call for the key check; with any other length matching the
  // key is not demanded.
  if (identification.size() < 2 || identification.size() > 5) return "";
  RecordKey key;
  if (!KeyOfKind(kind, ImportSettings.identificationOption, identification, &key) || IsFieldMatched(key.field)) return "";
  if (std::any_of(key.alternatives.begin(), key.alternatives.end(), IsFieldMatched)) return "";
  const auto& alt = key.alternatives;
  // The number of alternatives selects the message: four for kind 29, two for kinds 30 and 31, and
  // none where only the key field itself will do.
  if (alt.size() == 4) {
    return WithParams(GetIndString(kRunTexts, kItemMissingContactKey), NameInMessage(key.field), NameInMessage(alt[0]),
                      NameInMessage(alt[1]) + ", " + NameInMessage(alt[2]), NameInMessage(alt[3]));
  }
  if (alt.size() == 2) return WithParams(GetIndString(kRunTexts, kItemMissingEither), NameInMessage(alt[0]), NameInMessage(alt[1]));
  return WithParams(GetIndString(kRunTexts, kItemMissingField), NameInMessage(key.field));
}

void PostRun(std::int32_t direction) {
  // The direction, 1 for import and 2 for export, is stored before the event is posted so that it
  // is in place when the run is opened from the queue.
  ImportSettings.direction = direction;
  PostAppEvent(kOpenKindQueue, kImportRunKind);
}

}  // namespace

// Bit 0 stands for A and bit 25 for Z, so mask 5 gives "AC". Letters come out in alphabetical
// order whatever order they were typed in.
sys::CString LettersOfMask(std::uint32_t mask) {
  sys::CString text;
  for (std::int32_t i = 0; i < 26; ++i) {
    if ((mask & (1u << i)) != 0) {
      const char letter[2] = {static_cast<char>('A' + i), 0};
      text += letter;
    }
  }
  return text;
}

// The reverse of LettersOfMask: case is ignored, other characters are skipped and repeats set the
// same bit, so "c, a, C" gives 5. A null or empty text gives 0.
std::uint32_t MaskOfLetters(const char* text) {
  std::uint32_t mask = 0;
  for (const char* c = text; c != nullptr && *c != 0; ++c) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (up >= 'A' && up <= 'Z') mask |= 1u << (up - 'A');
  }
  return mask;
}

void ResetExportFilters() {
  // The three flags are derived from the filter values, so call this after the values change. One
  // date or one text is enough to set its flag.
  ExportFilters.datesSet = ExportFilters.startDate != 0 || ExportFilters.endDate != 0;
  ExportFilters.lettersSet = ExportFilters.letters != 0;
  ExportFilters.textsSet = ExportFilters.text1.GetLength() > 0 || ExportFilters.text2.GetLength() > 0;
  for (std::int32_t& entry : ExportFilters.listEntries) entry = 0;
  if (ImportSettings.importKind != 29) return;
  ImportSettings.identificationOption = std::clamp(ImportSettings.identificationOption, 0, 1);
  // For kind 29 the range of duplicate options depends on the identification option: 0 to 1
  // without it, 0 to 3 with it. Option 3 therefore falls back to 0 when identification is 0, which
  // is why the identification option is clamped first.
  const std::int32_t most = ImportSettings.identificationOption == 0 ? 1 : 3;
  if (ImportSettings.duplicateOption > most) ImportSettings.duplicateOption = 0;
}

// Groups kinds that share field names. The tests run in order: 38 and 39 must join group 5 before
// the last line sends the remaining kinds from 30 up to group 10.
std::int32_t ImportKindGroup(std::int32_t kind) {
  if (Between(kind, 1, 5) || Between(kind, 24, 29)) return kind;
  if (IsCardKind(kind)) return 6;
  if (IsSaleOrPurchase(kind)) return 7;
  if (kind == 19 || kind == 20) return 8;
  if (kind == 21 || kind == 38 || kind == 39) return 5;
  if (kind == 22 || kind == 23) return 9;
  return kind >= 30 ? 10 : kind;
}

// Returns the text list for the duplicates pop-up. For card kinds and kind 29 it also depends on
// the identification option, so a change there can change this list too.
std::int16_t DuplicateOptionList(std::int32_t kind, std::int32_t identificationOption) {
  if (IsCardKind(kind)) return identificationOption == 1 || identificationOption == 2 ? 5054 : 5055;
  if (IsSaleOrPurchase(kind) || kind == 22 || kind == 23 || kind == 30 || kind == 31) return 5056;
  if (kind == 28) return 5061;
  if (kind == 29) return identificationOption == 1 ? 5062 : 5056;
  return 5054;
}

// Returns 0 for a kind that has no identification choice.
std::int16_t IdentificationOptionList(std::int32_t kind) {
  if (kind == 4 || kind == 26) return 5059;
  if (IsCardKind(kind) || IsSaleOrPurchase(kind) || kind == 22 || kind == 23 || kind == 30 || kind == 31) return 5057;
  return kind == 29 ? 5063 : 0;
}

std::int16_t JournalOptionList(std::int32_t kind) {
  if (Between(kind, 10, 14)) return 532;
  if (Between(kind, 15, 18)) return 533;
  return 3001;
}

void ClampDuplicateOption(std::int32_t kind) {
  // A reference, so the corrections below go straight into the settings. Kind 29 is left alone
  // here because ResetExportFilters limits it by its identification option.
  std::int32_t& option = ImportSettings.duplicateOption;
  if (IsSaleOrPurchase(kind)) {
    if (option > 0) option = 0;
  } else if (kind == 22 || kind == 23 || kind == 30 || kind == 31) {
    if (option == 1) option = 0;
  } else if (kind == 28) {
    if (option == 3) option = 0;
  } else if (kind != 29) {
    if (option > 1) option = 0;
  }
}

// Sale and purchase kinds have two items standing for options 0 and 2; elsewhere the item is the
// option plus one. DuplicateOptionOfItem must stay the exact reverse for these values.
std::int32_t DuplicateOptionItem(std::int32_t kind, std::int32_t option) {
  if (IsSaleOrPurchase(kind)) return option == 2 ? 2 : 1;
  return option + 1;
}

std::int32_t DuplicateOptionOfItem(std::int32_t kind, std::int32_t item) {
  if (IsSaleOrPurchase(kind)) return item == 2 ? 2 : 0;
  // An item of 0, meaning no choice, becomes option 0 instead of -1.
  return std::max(item - 1, 0);
}

// Decides per field whether the options dialog shows it. The identification and duplicate fields
// are judged separately: kinds 4 and 26 show the first without the second.
bool OptionsFieldShown(std::int32_t field, std::int32_t kind, bool isExport) {
  switch (field) {
    case kDelimiterField:
    case kFirstRecordField: return !IsFixedFormatKind(kind);
    case kDuplicateField:
      return !isExport && !(kind == 4 || kind == 5 || kind == 21 || kind == 26 || kind == 27 || kind >= 32);
    case kIdentificationField:
      return !isExport && (kind == 4 || Between(kind, 6, 18) || kind == 22 || kind == 23 || kind == 26 || Between(kind, 29, 31));
    case kJournalField: return isExport && (kind == 5 || IsSaleOrPurchase(kind) || kind > 40);
    case kLettersField: return isExport && (IsCardKind(kind) || kind == 4 || IsSaleOrPurchase(kind) || kind == 26 || kind == 29);
    case kText1Field:
    case kText2Field: return isExport && IsCardKind(kind);
    case kStartDateField:
    case kEndDateField:
      return isExport && (kind == 4 || kind == 5 || IsSaleOrPurchase(kind) || Between(kind, 21, 23) || kind == 26 || kind == 27 ||
                          Between(kind, 29, 31) || Between(kind, 43, 46));
    case kJournalSubField:
      // Depends on the current journal option as well as the kind, so the answer can change while
      // the dialog is open.
      return isExport && kind == 5 && (ImportSettings.journalOption == 3 || ImportSettings.journalOption == 4);
    case kFormulaGuardField: return isExport && !IsFixedFormatKind(kind);
    case kSensitiveDetailsField: return isExport && (IsCardKind(kind) || kind == 1);
    default: return false;
  }
}

sys::CString ImportFieldName(std::int32_t kind, std::int32_t field) {
  const std::int32_t group = ImportKindGroup(kind);
  const auto list = static_cast<std::int16_t>(group == 2    ? kItemFieldNames
                                              : group == 26 ? kTimesheetFieldNames
                                                            : kFieldNameLists + group);
  sys::CString name = GetIndString(list, static_cast<std::int16_t>(field));
  // A field without a name in its list is shown by its number, so the result still tells the
  // fields apart.
  if (name.GetLength() > 0) return name;
  sys::CString number;
  number.Format("%d", field);
  return WithParams(GetIndString(kImportDialogTexts, kItemFieldNumber), number);
}

std::vector<std::int16_t> RequiredImportFields(std::int32_t kind) {
  return IntsList(kind == 39 ? kRequiredLists + 5 : kRequiredLists + kind);
}

std::vector<std::int16_t> IdentificationImportFields(std::int32_t kind) {
  return IntsList(kind == 39 ? kIdentificationLists + 5 : kIdentificationLists + kind);
}

// Starts with every field unmatched: one entry per list position, 0 meaning no column. An export
// needs no file yet. If the column names can't be read, the import file is closed and the matching
// emptied, so a false result leaves nothing to cancel.
bool BeginFieldMatching(bool isExport) {
  FieldMatching = FieldMatchingState{};
  FieldMatching.isExport = isExport;
  ImportFieldOrder.assign(static_cast<std::size_t>(CountImportFields(ImportSettings.importKind)), 0);
  if (isExport || ReadColumnNames()) return true;
  CloseImportFile();
  ImportFieldOrder.clear();
  FieldMatching.columnNames.clear();
  return false;
}

void ChooseMatchingColumn(std::int32_t row) {
  if (FieldMatching.isExport || row < 1 || row > static_cast<std::int32_t>(FieldMatching.columnNames.size())) return;
  FieldMatching.selectedColumn = row;
}

// An import gives the field the selected column; an export switches the field on or off in the
// output order.
void ChooseMatchingField(std::int32_t position) {
  if (position < 1 || position > static_cast<std::int32_t>(ImportFieldOrder.size())) return;
  std::int16_t& entry = ImportFieldOrder[static_cast<std::size_t>(position - 1)];
  if (!FieldMatching.isExport) {
    // The selection is used up by one field. With nothing selected this stores 0, which is how a
    // single match is removed. Other fields are not checked, so one column may feed several.
    entry = static_cast<std::int16_t>(FieldMatching.selectedColumn);
    FieldMatching.selectedColumn = 0;
    return;
  }
  const std::int16_t removed = entry;
  if (removed == 0) {
    // Export entries run from 1 without gaps, so the highest plus one is the next column; the name
    // appended below gets the same place in columnNames.
    entry = static_cast<std::int16_t>(*std::max_element(ImportFieldOrder.begin(), ImportFieldOrder.end()) + 1);
    FieldMatching.columnNames.push_back(ImportFieldName(ImportSettings.importKind, FieldAt(position)));
    return;
  }
  entry = 0;
  // Closes the gap left by the removed column: entries {2, 0, 1, 3} with the first one removed
  // become {0, 0, 1, 2}. The name at index 1 is then erased, which keeps names and numbers in
  // step.
  for (std::int16_t& other : ImportFieldOrder) {
    if (other > removed) --other;
  }
  FieldMatching.columnNames.erase(FieldMatching.columnNames.begin() + (removed - 1));
}

void MatchAllFields() {
  // Counted before an export clears the names; only the import branch uses it.
  const auto columns = static_cast<std::int32_t>(FieldMatching.columnNames.size());
  if (FieldMatching.isExport) FieldMatching.columnNames.clear();
  for (std::size_t i = 0; i < ImportFieldOrder.size(); ++i) {
    const auto position = static_cast<std::int32_t>(i) + 1;
    if (FieldMatching.isExport) {
      ImportFieldOrder[i] = static_cast<std::int16_t>(position);
      FieldMatching.columnNames.push_back(ImportFieldName(ImportSettings.importKind, FieldAt(position)));
    } else {
      // Matches by position: with three columns and five fields the entries become 1, 2, 3, 0, 0.
      ImportFieldOrder[i] = static_cast<std::int16_t>(position <= columns ? position : 0);
    }
  }
}

void ClearFieldMatches() {
  std::fill(ImportFieldOrder.begin(), ImportFieldOrder.end(), 0);
  FieldMatching.selectedColumn = 0;
  if (FieldMatching.isExport) {
    FieldMatching.columnNames.clear();
  } else {
    // An import's names are the file's columns, not its matches, so they are read again. This also
    // puts the reader back where the run starts.
    ReadColumnNames();
  }
}

// An export shows the output column's number after a prefix, an import the name of the matched
// file column. An unmatched or out-of-range position gives an empty text.
sys::CString MatchedColumnText(std::int32_t position) {
  if (position < 1 || position > static_cast<std::int32_t>(ImportFieldOrder.size())) return "";
  const std::int32_t entry = ImportFieldOrder[static_cast<std::size_t>(position - 1)];
  if (entry <= 0) return "";
  if (FieldMatching.isExport) {
    sys::CString text = GetIndString(kRunTexts, kItemColumnPrefix);
    sys::CString number;
    number.Format("%d", entry);
    return text + number;
  }
  if (entry > static_cast<std::int32_t>(FieldMatching.columnNames.size())) return "";
  return FieldMatching.columnNames[static_cast<std::size_t>(entry - 1)];
}

sys::CString FieldMarkerText(std::int32_t position) {
  if (FieldMatching.isExport) return "";
  const std::int32_t field = FieldAt(position);
  // Tested first, so a field in both lists is marked as required.
  if (Contains(RequiredImportFields(ImportSettings.importKind), field)) return GetIndString(kRunTexts, kItemRequiredMarker);
  if (Contains(IdentificationImportFields(ImportSettings.importKind), field)) {
    return GetIndString(kRunTexts, kItemIdentificationMarker);
  }
  return "";
}

sys::CString FieldMatchingRefusal() {
  // A kind whose records no importer reads yet has nothing to match.
  const bool noImporter = ImporterOfKind(ImportSettings.importKind) == nullptr;
  // Only an import needs an importer for its kind; an export is refused just for having no field
  // chosen.
  if ((ImportFieldOrder.empty() || noImporter) && !FieldMatching.isExport) {
    return GetIndString(kImportDialogTexts, kItemNothingToImport);
  }
  if (FieldMatching.isExport) {
    const bool any = std::any_of(ImportFieldOrder.begin(), ImportFieldOrder.end(), [](std::int16_t e) { return e != 0; });
    return any ? sys::CString() : GetIndString(kRunTexts, kItemNoExportField);
  }
  // Required fields come before the record key, and only the first missing one is named, so the
  // user may meet several refusals in turn.
  for (const std::int16_t field : RequiredImportFields(ImportSettings.importKind)) {
    if (!IsFieldMatched(field)) return WithParams(GetIndString(kRunTexts, kItemMissingField), NameInMessage(field));
  }
  return IdentificationRefusal();
}

bool ConfirmFieldMatching() {
  const sys::CString refusal = FieldMatchingRefusal();
  if (refusal.GetLength() > 0) {
    // Quiet mode drops the message, not the refusal: the result is still false.
    if (!ImportSettings.quiet) ShowMessage(refusal.c_str());
    return false;
  }
  if (FieldMatching.isExport) {
    // The matching window's positions stay for the run, which frees them.
    FieldMatching = FieldMatchingState{};
    if (!ChooseExportFile()) {
      // A cancelled or failed save ends here; the flag is cleared so that it doesn't stop later
      // work.
      ProgramFailureFlag = 0;
      return false;
    }
    PostRun(2);
    return true;
  }
  OpenImportLog(true);
  PostRun(1);
  FieldMatching = FieldMatchingState{};
  return true;
}

void CancelFieldMatching() {
  ImportFieldOrder.clear();
  // Must come before the reset below, which replaces the state that isExport is read from.
  if (!FieldMatching.isExport) CloseImportFile();
  FieldMatching = FieldMatchingState{};
}

// Posts the run directly, without field matching or a save dialog, so the caller must have set up
// what the export needs.
void StartExportRun() { PostRun(2); }

void OpenImportDialog() { DispatchKindOpen(kImportOptionsKind); }

void OpenExportDialog() { DispatchKindOpen(kExportOptionsKind); }

// Skips both dialogs and the refusal checks: tab-delimited, with data from the first record on.
void ImportWithAllFields() {
  ImportSettings.delimiterType = kImportTab;
  ImportSettings.firstRecordIsData = true;
  if (!ChooseImportFile()) return;
  const ImportFieldList list(ImportSettings.importKind);
  ImportFieldOrder.assign(static_cast<std::size_t>(list.Count()), 0);
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const std::int16_t field = list.GetField(i + 1);
    // The field at position p takes column p. Fields 8 and 9 take none, but their columns still
    // count, so the fields after them don't shift.
    ImportFieldOrder[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(field == 8 || field == 9 ? 0 : i + 1);
  }
  OpenImportLog(true);
  PostRun(1);
}

bool ChooseExportFile() {
  // The export uses the same ImportReader as an import, so a file still open there is closed
  // before its handle is replaced.
  CloseImportFile();
  const std::int32_t kind = ImportSettings.importKind;
  sys::CString name = GetIndString(kFileNames, static_cast<std::int16_t>(kind));
  if (name.GetLength() == 0) name = "EXPORT";
  name += GetIndString(kFileNames, kind == 43 ? kItemCsvExtension : kItemDefaultExtension);
  const bool accountants = kind == 41 || kind == 43 || kind == 44 || kind == 46 || kind == 49;
  const sys::CString what = accountants ? GetIndString(kAccountantPrompts, static_cast<std::int16_t>(kind))
                                        : GetIndString(kRunTexts, static_cast<std::int16_t>(ImportSettings.delimiterType + kItemDelimiterText));
  ParamText(WithParams(GetIndString(kRunTexts, kItemSavePrompt), what).c_str(), "", "", "");
  FileSpec chosen;
  ShowSaveFileDialog(kSaveDialogTitle, &chosen, name.c_str(), kTextFilesFilter, 1);
  if (ProgramFailureFlag != 0) return false;
  const sys::CString path = chosen.GetPathText();
  FileHandle file = InvalidFileHandle();
  // The file is opened only if it could be created; a failure of either skips both loops and goes
  // to the clean-up.
  bool ok = CreateEmptyFile(path.c_str()) == 0 && FSOpen(path.c_str(), &file) == 0;
  // Each loop repeats its step until it succeeds or CheckFileIoError sets the failure flag, which
  // lets a retry go on from the same place.
  while (ok && SetEOF(file, 0) != 0) {
    SetLastFileError(1, kFileOpSetEnd);
    CheckFileIoError();
    ok = ProgramFailureFlag == 0;
  }
  while (ok && SetFPos(file, kFromStart, 0) != 0) {
    SetLastFileError(1, kFileOpSetPosition);
    CheckFileIoError();
    ok = ProgramFailureFlag == 0;
  }
  if (!ok) {
    // Closed before it is deleted, since Windows normally refuses to delete a file that is still
    // open. The flag is set below because a failed create or open has not set it here.
    if (file != InvalidFileHandle()) FSClose(file);
    FSDelete(path.c_str());
    ProgramFailureFlag = 1;
    return false;
  }
  // From here the open handle belongs to ImportReader. Its fields are filled in before
  // BeginExportOutput starts the output.
  ImportReader.file = file;
  ImportReader.filePath = path;
  ImportReader.fileLength = 0;
  ImportReader.textStart = 0;
  ImportReader.delimiterType = ImportSettings.delimiterType;
  BeginExportOutput();
  return true;
}
