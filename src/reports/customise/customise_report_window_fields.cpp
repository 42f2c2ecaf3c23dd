// Editing the customise window's option fields (customise_report_window.h).
// When an edit begins the field's value goes into the edit text with the
// field's key filter and length; when it is committed the typed text is
// looked up or parsed and stored into the request (or the context's kept
// options), or refused: the failure flag keeps the edit open.
//
// Record selections go through the record kinds' field handlers: a typed
// text naming one record chooses it, an empty text chooses every record,
// the "several" text keeps the records chosen, anything else opens the
// look-up list on the text. Texts are stored bounded by their place and
// always ended.
#include <array>
#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "objects/custom_list_entries.h"
#include "objects/date_text_fields.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "reports/customise/customise_report_window.h"
#include "reports/customise/report_dates.h"
#include "reports/engine/request_report.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kRangeTextKeys = 8;
constexpr std::int32_t kAmountKeys = 15;
constexpr std::int32_t kLimitedAmountKeys = 13;
constexpr double kLargestAmount = 999999.99;
constexpr std::int16_t kAmountTooLargeItem = 179;
constexpr std::int32_t kLongTextKeys = 255;
constexpr std::int32_t kExtraTextKeys = 10;
constexpr std::int32_t kShortTextKeys = 21;
constexpr std::int16_t kCardList = 177;
constexpr std::int16_t kItemList = 5;
constexpr std::int16_t kJobList = 0;
// The identifiers field, where the edit goes when the custom lists go.
constexpr std::int32_t kRangeCodeField = 113;

// The filter slot of a record selection field; -1 for other fields.
std::int32_t SlotOfField(std::int32_t id) {
  switch (id) {
    case 16: case 19: case 28: return 0;
    case 70: return 1;
    case 82: return 2;
    case 125: return 3;
    case 40: case 67: case 128: return 4;
    default: return -1;
  }
}

// Runs the record kind's handler: mode 1 shows the record in the edit,
// mode 0 resolves the edit text into *chosen (or fails after posting the
// look-up list).
void HandleRecordField(std::int32_t id, std::int32_t mode, std::int32_t current, std::int32_t* chosen) {
  switch (id) {
    case 16: AccountField_HandleList212Currency(mode, current, -1, chosen, ""); break;
    case 19: case 70: case 82: case 125: CardField_HandleNoNew(mode, current, kCardList, chosen); break;
    case 28: ItemField_Handle(mode, current, kItemList, chosen); break;
    case 40: case 67: case 128: JobField_Handle(mode, current, kJobList, chosen); break;
    default: break;
  }
}

// The request's custom-list entry a field edits (0 to 2); -1 for others.
std::int32_t CustomListOfField(std::int32_t id) {
  switch (id) {
    case 55: return 0;
    case 58: return 1;
    case 61: return 2;
    default: return -1;
  }
}

// The look-up type of custom list 0; the others follow it.
constexpr std::int32_t kFirstCustomListLookup = 30;

// Shows the entry's name in the edit (mode 1), making the custom list's
// look-up the one the Display List command opens, or resolves the edit
// text into *chosen from the entries of custom list listIndex (mode 0),
// failing after posting the look-up list when the text names no entry.
void HandleCustomListField(std::int32_t mode, std::int32_t listIndex, std::int32_t current, std::int32_t* chosen) {
  ListEntryField_HandleEx(mode, current, CustomListRecordList(listIndex), chosen, false);
  AppWindowSlot* slot = CurrentSlot();
  if (mode != 0 && slot != nullptr) slot->lookupListKind = kFirstCustomListLookup + listIndex;
}

// An empty text clears the request's entry n (any entry); otherwise the
// typed entry of custom list listIndex is stored, or the look-up list opens
// and the commit fails.
bool StoreCustomListEntry(std::int32_t n, std::int32_t listIndex, const sys::CString& text) {
  std::int32_t& entry = CurrentReportRequest.customListEntries[n];
  if (text.IsEmpty()) {
    entry = 0;
    return true;
  }
  std::int32_t chosen = entry;
  EditString = text;
  HandleCustomListField(0, listIndex, entry, &chosen);
  if (ProgramFailureFlag != 0) return false;
  entry = chosen;
  return true;
}

constexpr std::int16_t kWildcardList = 20045;
constexpr std::int16_t kManyWildcardItem = 14;
constexpr std::int16_t kOneWildcardItem = 15;
constexpr std::int16_t kTwoWildcardsItem = 158;
// A pattern is kept in 40 bytes with its end.
constexpr std::int32_t kPatternKeys = 39;

// The first selection's fields, whose text filter may hold a pattern.
bool TakesPattern(std::int32_t id) {
  const ReportRequest& r = CurrentReportRequest;
  return (id == 16 || id == 28) && AcceptsSelectionPattern(r.listNumber, r.reportSubKey, r.reportId);
}

bool IsDigitsOnly(const char* text) {
  if (*text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

// Lists and reports whose number ranges compare as eight-digit numbers.
bool ZeroFillsRange(const ReportRequest& r) {
  const std::int32_t l = r.listNumber;
  const bool listFills = (l == 333 || l == 335 || l == 383 || l == 412 || l == 419 || l == 420) &&
                         r.reportMode != 3 && r.reportMode != 4;
  const std::int32_t id = r.reportId;
  return listFills || id == 29 || id == 56 || id == 60 || (id >= 151 && id <= 155) || id == 218 || id == 219;
}

// Stores the text within the place, ended.
template <std::size_t N>
void StoreBoundedText(char (&place)[N], const sys::CString& text) {
  std::strncpy(place, text.c_str(), N - 1);
  place[N - 1] = '\0';
}

// The same, digits filled to eight where the report compares numbers.
template <std::size_t N>
void StoreRangeText(char (&place)[N], const sys::CString& text, const ReportRequest& r) {
  StoreBoundedText(place, text);
  if (ZeroFillsRange(r)) ZeroFillDigits(place, N);
}

// At most limit bytes of the text.
std::string BoundedText(const sys::CString& text, std::size_t limit) {
  const std::string all = text.c_str();
  return all.substr(0, limit);
}

// Letters A to Z typed, as bits of a mask: A is bit 0 of the first byte.
std::array<std::uint8_t, 4> MaskOfLetters(const char* text) {
  std::array<std::uint8_t, 4> mask{};
  for (const char* c = text; *c != '\0'; ++c) {
    const char upper = *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
    if (upper < 'A' || upper > 'Z') continue;
    const std::int32_t bit = upper - 'A';
    mask[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  return mask;
}

}  // namespace

// Only the lists whose records are walked under a pattern take one: the
// ledger's accounts, the items of the inventory and item-line reports.
bool AcceptsSelectionPattern(std::int32_t listNumber, std::int32_t /*subKey*/, std::int32_t reportId) {
  if (listNumber == 338) return reportId != 2;
  return listNumber == 346 || listNumber == 348 || listNumber == 390 || listNumber == 421;
}

sys::CString PatternOfRequest() {
  const ReportRequest& r = CurrentReportRequest;
  return sys::CString(r.patternText, static_cast<std::int32_t>(strnlen(r.patternText, sizeof r.patternText)));
}

bool StoreSelectionPattern(const sys::CString& text, bool* isPattern) {
  ReportRequest& r = CurrentReportRequest;
  const std::string typed = text.c_str();
  const std::string many = GetIndString(kWildcardList, kManyWildcardItem).c_str();
  const std::string one = GetIndString(kWildcardList, kOneWildcardItem).c_str();
  const bool hasMany = !many.empty() && typed.find(many) != std::string::npos;
  *isPattern = hasMany || (!one.empty() && typed.find(one) != std::string::npos);
  if (hasMany && typed.find(many) != typed.rfind(many)) {
    AlertFromStringList(kCustomiseTexts, kTwoWildcardsItem);
    ProgramFailureFlag = 1;
    return false;
  }
  r.textFilterPattern = *isPattern ? 1 : 0;
  std::memset(r.patternText, 0, sizeof r.patternText);
  if (*isPattern) {
    typed.copy(r.patternText, sizeof r.patternText - 1);
    r.filterSlots[0].clear();
  }
  return true;
}

void ZeroFillDigits(char* text, std::size_t size) {
  const std::size_t length = std::strlen(text);
  constexpr std::size_t kWidth = 8;
  if (!IsDigitsOnly(text) || length >= kWidth || size <= kWidth) return;
  std::memmove(text + (kWidth - length), text, length + 1);
  std::memset(text, '0', kWidth - length);
}

// Items and other records use the first three custom lists; a report of
// cards uses the three of the cards' kind.
std::int32_t CustomiseReportWindow::CustomListIndex(std::int32_t n) const {
  const CustomiseLayoutFacts f = Facts();
  if (!ReportSelectsCards(f)) return n;
  const ReportRequest& r = CurrentReportRequest;
  std::int32_t group = CardKindForLookup(r.listNumber, r.reportSubKey, r.cardKind);
  if (f.list == 342) group = r.reportMode;
  if (f.list == 394) group = 1;
  const std::int32_t index = 3 * group + n;
  return index >= 0 && index < kCustomListCount ? index : n;
}

void CustomiseReportWindow::ResetRecordKindSelection(std::int32_t mode) {
  ReportRequest& r = CurrentReportRequest;
  const std::int32_t editing = EditFieldId();
  ClearReportFilterSlot(0);
  for (std::int32_t& entry : r.customListEntries) entry = 0;
  const bool jobList = LayoutListNumber == 361 || LayoutListNumber == 398;
  std::int32_t restart = 0;
  if (editing == 19 || editing == 70) restart = editing;
  if (!jobList && editing >= 55 && editing <= 61) restart = mode > 0 ? editing : kRangeCodeField;
  Layout();
  if (restart == 0) return;
  // The edit starts again on what is now stored, dropping what was typed.
  CommitCurrentField(0);
  BeginEditField(restart);
}

std::int32_t CustomiseReportWindow::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t id = EditFieldId();
  const ReportRequest& r = CurrentReportRequest;
  text = FieldText(id);
  const std::int32_t slot = SlotOfField(id);
  if (TakesPattern(id) && r.textFilterPattern != 0) {
    AllowTextKeys(kPatternKeys);
    text = PatternOfRequest();
    return WindowController::OnFieldEditBegin(text);
  }
  if (const std::int32_t n = CustomListOfField(id); n >= 0) {
    std::int32_t unused = 0;
    HandleCustomListField(1, CustomListIndex(n), r.customListEntries[n], &unused);
    text = EditString;
    return WindowController::OnFieldEditBegin(text);
  }
  if (slot >= 0) {
    const std::vector<std::int32_t>& ids = r.filterSlots[slot];
    std::int32_t unused = 0;
    HandleRecordField(id, 1, ids.size() == 1 ? ids.front() : 0, &unused);
    if (ids.size() == 1) text = EditString;
    AllowTextKeys(0);
    return WindowController::OnFieldEditBegin(text);
  }
  switch (id) {
    case 108: case 109: case 110: case 112: case 136: case 140: case 146: case 147: AllowTextKeys(10); break;
    case 166: case 167: AllowTextKeys(kRangeTextKeys); break;
    case 120: case 121: AllowTextKeys(kExtraTextKeys); break;
    case 151: case 152: AllowTextKeys(kShortTextKeys); break;
    case 114: case 115: AllowTextKeys(kRangeTextKeys); break;
    case 118: case 119: AllowNumberKeys(kAmountKeys, 2, false); break;
    case 94: case 95: case 96: AllowNumberKeys(kLimitedAmountKeys, 2, false); break;
    case 113: AllowUpperCaseTextKeys(26); break;
    case 139: AllowTextKeys(kLongTextKeys); break;
    default: AllowTextKeys(0); break;
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t CustomiseReportWindow::OnFieldEditEnd(std::int32_t failed) {
  const std::int32_t id = EditFieldId();
  bool accountEdited = false;
  if (failed == 0 && ProgramFailureFlag == 0 && (EditString != FieldText(id) || SlotOfField(id) >= 0)) {
    if (!StoreField(id, EditString)) failed = 1;
    accountEdited = failed == 0 && id == kAccountFilterField && CurrentReportRequest.listNumber == kSingleAccountList;
  }
  const std::int32_t result = WindowController::OnFieldEditEnd(failed);
  if (accountEdited && ProgramFailureFlag == 0) UpdateAccountOptions(true, true);
  if (failed == 0 && ProgramFailureFlag == 0) Layout();
  return result;
}

std::int32_t CustomiseReportWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  if (SlotOfField(EditFieldId()) < 0 && CustomListOfField(EditFieldId()) < 0) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

bool CustomiseReportWindow::StoreDate(std::int32_t id, const sys::CString& typed) {
  ReportRequest& r = CurrentReportRequest;
  sys::CString text = typed;
  if (text.IsEmpty()) {
    if (id == 110 || id == 112) r.asOfDate = 0;
    return id == 110 || id == 112;
  }
  if (ParseDate(text, 0) == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  const DayNumber day = ParsedDayNumber;
  if (id == 110 || id == 112) {
    r.asOfDate = day;
    r.asOfAdjustment = 0;
    return true;
  }
  const bool isStart = id == 108;
  // A report of one date takes the from date as its as-of date, as the
  // preview does.
  const DayNumber beforeAsOf = r.asOfDate;
  if (isStart && IsSingleDateRequest()) r.asOfDate = day;
  const DayNumber before = isStart ? r.fromDate : r.toDate;
  const std::int32_t beforeFlag = isStart ? r.fromAdjustment : r.toAdjustment;
  (isStart ? r.fromDate : r.toDate) = day;
  (isStart ? r.fromAdjustment : r.toAdjustment) = 0;
  if ((day != before || beforeFlag != 0) && CustomizeReport_CommitDate(isStart) == 0) {
    (isStart ? r.fromDate : r.toDate) = before;
    (isStart ? r.fromAdjustment : r.toAdjustment) = beforeFlag;
    r.asOfDate = beforeAsOf;
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

bool CheckAmountLimit(double amount, double limit) {
  if (amount <= limit) return true;
  AlertListStringParams(kCustomiseTexts, kAmountTooLargeItem, FormatAmount(limit, 0).c_str(), "", "", "");
  ProgramFailureFlag = 1;
  return false;
}

namespace {

// A date without a year-end flag: empty stores 0; the further dates say
// whether they are set.
bool StorePlainDate(std::int32_t id, const sys::CString& text) {
  ReportRequest& r = CurrentReportRequest;
  DayNumber day = 0;
  if (!text.IsEmpty()) {
    sys::CString typed = text;
    if (ParseDate(typed, 0) == 0) {
      ProgramFailureFlag = 1;
      return false;
    }
    day = ParsedDayNumber;
  }
  switch (id) {
    case 136: r.extraDate1 = day; r.extraDate1Set = day != 0 ? 1 : 0; break;
    case 140: r.extraDate2 = day; r.extraDate2Set = day != 0 ? 1 : 0; break;
    case 146: r.secondFromDate = day; break;
    default: r.secondToDate = day; break;
  }
  return true;
}

}  // namespace

bool CustomiseReportWindow::StoreField(std::int32_t id, const sys::CString& typed) {
  ReportRequest& r = CurrentReportRequest;
  SavedReportOptions* kept = KeptOptions();
  sys::CString text = typed;
  text.TrimLeft();
  text.TrimRight();
  const std::int32_t slot = SlotOfField(id);
  if (const std::int32_t n = CustomListOfField(id); n >= 0) return StoreCustomListEntry(n, CustomListIndex(n), text);
  if (TakesPattern(id)) {
    bool isPattern = false;
    if (!StoreSelectionPattern(text, &isPattern)) return false;
    if (isPattern) return true;
  }
  if (slot >= 0) {
    std::vector<std::int32_t>& ids = r.filterSlots[slot];
    if (text.IsEmpty()) {
      ids.clear();
      return true;
    }
    if (ids.size() > 1 && text == GetIndString(kCustomiseTexts, kSeveralChosenItem)) return true;
    if (ids.empty() && text == GetIndString(kCustomiseTexts, kNoneChosenItem)) return true;
    std::int32_t chosen = ids.size() == 1 ? ids.front() : 0;
    EditString = text;
    HandleRecordField(id, 0, chosen, &chosen);
    if (ProgramFailureFlag != 0) return false;
    ids.clear();
    if (chosen != 0) ids.push_back(chosen);
    return true;
  }
  switch (id) {
    case 108: case 109: case 110: case 112: return StoreDate(id, text);
    case 114: StoreRangeText(r.rangeFromText, text, r); return true;
    case 115: StoreRangeText(r.rangeToText, text, r); return true;
    case 118: r.rangeFromAmount = ParseDouble(text.c_str(), 2); return true;
    case 119: r.rangeToAmount = ParseDouble(text.c_str(), 2); return true;
    case 113:
      r.rangeCode = MaskOfLetters(text.c_str());
      return true;
    case 139:
      if (kept != nullptr) kept->longText = BoundedText(typed, kLongTextKeys);
      return kept != nullptr;
    case 136: case 140: case 146: case 147: return StorePlainDate(id, text);
    case 94: case 95: case 96: {
      const double amount = ParseDouble(text.c_str(), 2);
      if (!CheckAmountLimit(amount, kLargestAmount)) return false;
      (id == 94 ? r.amount1 : id == 95 ? r.amount2 : r.amount3) = amount;
      return true;
    }
    case 166: StoreBoundedText(r.numberFromText, text); ZeroFillDigits(r.numberFromText, sizeof r.numberFromText); return true;
    case 167: StoreBoundedText(r.numberToText, text); ZeroFillDigits(r.numberToText, sizeof r.numberToText); return true;
    case 151: StoreBoundedText(r.shortText1, typed); return true;
    case 152: StoreBoundedText(r.shortText2, typed); return true;
    case 120: case 121:
      if (kept == nullptr) return false;
      (id == 120 ? kept->extraText1 : kept->extraText2) = BoundedText(text, kExtraTextKeys);
      if (!text.IsEmpty()) kept->extraTextsSet = 1;
      return true;
    default: return false;
  }
}
