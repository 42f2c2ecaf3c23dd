// The inventory adjustment importer: one adjustment of a delimited file,
// checked record by record and recorded as a whole or not at all.
#include "interchange/inventory_adjustment_import.h"

#include <map>
#include <string>
#include <utility>

#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/inventory_adjustment_figures.h"
#include "inventory/adjustment_recording.h"
#include "inventory/item_locations.h"
#include "inventory/location_object.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "ledger/job_object.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/record_texts.h"
#include "objects/transaction_currency.h"

namespace {

// Reads delimited records into one adjustment, checks them, and hands the result to the inventory
// recording in a single call. ImportInventoryAdjustments calls ReadGroupRecord until a blank
// record, the end of the file or a program failure; CompleteGroup then supplies what no record
// gave, and RecordGroup writes. The field readers return nothing: they note a code through
// NoteImportError, and later steps stop when ImportStatusCode is below zero. The order matters,
// because a record's figures, location and account must be settled before its stock check, and
// that check counts the lines accepted earlier.
constexpr std::int16_t kItemLookup = 1;
constexpr std::int16_t kAccountLookup = 114;
constexpr std::int16_t kItemImportedMemo = 39;
constexpr std::int16_t kJobsPreference = 953;
// The location id given to a line when the company does not have several locations.
constexpr std::int32_t kOnlyLocation = 1;
constexpr std::int32_t kNumberLimit = 8;
constexpr std::int32_t kDateLimit = 11;
constexpr std::int32_t kTextLimit = 255;
constexpr std::int32_t kItemLimit = 30;
constexpr std::int32_t kLocationLimit = 10;
// Counts digits after ReadAccount has taken out a separator, so "4-1234" fits.
constexpr std::int32_t kAccountLimit = 5;
constexpr std::int32_t kJobLimit = 15;
constexpr std::int32_t kCategoryLimit = 15;

// Status codes.
constexpr std::int32_t kNoItem = -6;
constexpr std::int32_t kBadDate = -10;
constexpr std::int32_t kDateBeforeYear = -11;
constexpr std::int32_t kDateLockedOut = -12;
constexpr std::int32_t kNotRecorded = -33;
constexpr std::int32_t kDateBarred = -127;
constexpr std::int32_t kNoLocation = -227;
constexpr std::int32_t kBadItem = -271;
constexpr std::int32_t kItemNotInventoried = -272;
constexpr std::int32_t kBadLocation = -273;
constexpr std::int32_t kBelowZero = -275;
constexpr std::int32_t kNegativeValue = -276;
constexpr std::int32_t kValueWithoutUnits = -277;
constexpr std::int32_t kNoAccount = -278;
constexpr std::int32_t kAccountNotFound = -279;
constexpr std::int32_t kBadAccount = -280;
constexpr std::int32_t kBadCategory = -281;
constexpr std::int32_t kCategoryRequired = -171;
// From here on the codes are positive. They are noted but stop nothing, because the tests look for
// a code below zero: a bad job (85) leaves the line without a job, while a bad account (-280)
// refuses the adjustment.
constexpr std::int32_t kMemoCut = 81;
constexpr std::int32_t kBadJob = 85;
constexpr std::int32_t kJobNotFound = 181;
constexpr std::int32_t kCategoryNotFound = 458;
constexpr std::int32_t kCategoryUntracked = 460;
constexpr std::int32_t kMemoReplaced = 422;
constexpr std::int32_t kNoJobGiven = 576;
constexpr std::int32_t kBadNumber = 826;
constexpr std::int32_t kNumberCut = 827;
constexpr std::int32_t kDateTaken = 828;
constexpr std::int32_t kOnlyLocationTaken = 829;
constexpr std::int32_t kBadLineMemo = 839;
constexpr std::int32_t kLineMemoCut = 840;

// Values are rounded to 2 decimals, quantities to 3 and unit costs to 4. Rounding after each sum
// keeps a tiny binary remainder from turning an empty stock into a negative or non-zero one in
// CheckStock.
double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }

// One record: the fields it gave and their values.
struct AdjustmentImportRecord {
  // False marks the blank record that ends the adjustment.
  bool any = false;
  // Set even when the code was bad, so that SettleLine does not note the location default a second
  // time.
  bool locationGiven = false;
  AdjustmentFigure quantity;
  AdjustmentFigure unitCost;
  AdjustmentFigure amount;
  AdjustmentLine line;
};

// The adjustment being read.
struct AdjustmentImportGroup {
  InventoryAdjustment adjustment;
  // Becomes true once a number has been accepted. The date, memo and category flags are set at the
  // first attempt instead, so a refused value of theirs is not replaced by a later record's.
  bool numbered = false;
  bool dated = false;
  bool memoGiven = false;
  bool categoryGiven = false;
  bool any = false;
  // The group's earlier lines per item: quantity and value they change;
  // and the quantity they change per item and location.
  std::map<std::int32_t, std::pair<double, double>> changes;
  std::map<std::pair<std::int32_t, std::int32_t>, double> locationChanges;
};

// Gives 0 unless the match is exact, so a near match never stands in for the text in the file.
std::int32_t Lookup(const char* text, std::int16_t kind) {
  std::int32_t id = 0, count = 0;
  bool exact = false;
  LookupRecordByText(true, text, kind, &id, &count, &exact);
  return exact ? id : 0;
}

// Whether the field is fed by a column of the file.
bool FieldMatched(const ImportFieldList& fields, std::int16_t field) {
  // List positions count from 1 and ImportFieldOrder from 0: a field at position 5 is fed when
  // ImportFieldOrder[4] is not 0.
  for (std::int32_t p = 1; p <= fields.Count(); ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    if (fields.GetField(p) == field && i < ImportFieldOrder.size() && ImportFieldOrder[i] != 0) return true;
  }
  return false;
}

// Gives 0 for a date that may be used. The company's flags are consulted after the date has passed
// the year and lock checks, so those reasons come first.
std::int32_t DateRefusal(DayNumber day) {
  switch (ClassifyDate(day, false)) {
    case kDateAllowed: break;
    case kDateLocked: return kDateLockedOut;
    default: return kDateBeforeYear;
  }
  std::uint32_t flags = 0;
  GetCompanyFlagWord(&flags);
  return IsDateBarredByFlags(flags, day, false) ? kDateBarred : 0;
}

void ReadNumber(sys::CString text, AdjustmentImportGroup& g) {
  if (g.numbered) return;
  AllowAlphanumericImportChars(kNumberLimit);
  const std::int32_t check = CheckImportFieldChars(text);
  // A refused number leaves the group unnumbered, and the number of the next record that has one
  // is tried.
  if (check == kImportFieldRefused) {
    NoteImportError(kBadNumber);
    return;
  }
  if (check == kImportFieldCut) NoteImportError(kNumberCut);
  g.adjustment.number = text.c_str();
  g.numbered = true;
}

void ReadDate(sys::CString text, AdjustmentImportGroup& g) {
  if (g.dated) return;
  // Set before the checks: a bad date has already refused the group, and later records' dates are
  // not looked at.
  g.dated = true;
  AllowAnyImportChars(kDateLimit);
  // Noted without returning, so the text is still parsed and may yet be refused with -10.
  if (CheckImportFieldChars(text) != kImportFieldOk) NoteImportError(kDateTaken);
  if (ParseDate(text, 0) == 0) {
    NoteImportError(kBadDate);
    return;
  }
  // ParseDate leaves its result in the global ParsedDayNumber, which must be used before another
  // date is parsed.
  const std::int32_t refusal = DateRefusal(ParsedDayNumber);
  if (refusal != 0) {
    NoteImportError(refusal);
    return;
  }
  g.adjustment.date = ParsedDayNumber;
  g.adjustment.yearEnd = false;
}

void ReadMemo(sys::CString text, AdjustmentImportGroup& g) {
  if (g.memoGiven) return;
  g.memoGiven = true;
  AllowAnyImportChars(kTextLimit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    NoteImportError(kMemoReplaced);
    // The standard text takes the place of an unusable memo. Since memoGiven is already true,
    // CompleteGroup does not note the replacement again.
    g.adjustment.memo = GetIndString(kAdjustmentTexts, kItemImportedMemo).c_str();
    return;
  }
  if (check == kImportFieldCut) NoteImportError(kMemoCut);
  g.adjustment.memo = text.c_str();
}

void ReadItem(sys::CString text, AdjustmentLine& line) {
  AllowAnyImportChars(kItemLimit);
  // A number that had to be cut counts as bad too, since its shortened form could match a
  // different item.
  const std::int32_t item = CheckImportFieldChars(text) == kImportFieldOk ? Lookup(text.c_str(), kItemLookup) : 0;
  if (item == 0) {
    NoteImportError(kBadItem);
    return;
  }
  if (Item_IsInventoried(item) == 0) {
    NoteImportError(kItemNotInventoried);
    return;
  }
  line.item = item;
}

void ReadLocation(sys::CString text, AdjustmentImportRecord& r) {
  r.locationGiven = true;
  AllowAnyImportChars(kLocationLimit);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBadLocation);
    return;
  }
  // The code is looked up even with a single location. If nothing is found there, the only
  // location is taken with a note; with several locations the choice would be a guess, so the line
  // is refused.
  r.line.location = Location_FindByCode(text.c_str());
  if (r.line.location != 0) return;
  if (HasSeveralLocations()) {
    NoteImportError(kBadLocation);
    return;
  }
  NoteImportError(kOnlyLocationTaken);
  r.line.location = kOnlyLocation;
}

void ReadAccount(const sys::CString& text, AdjustmentLine& line) {
  std::string digits = text.c_str();
  // Drops one separator after the first digit: "4-1234" becomes "41234", while "41234" stays as it
  // is. "4-12345" leaves six digits and is refused by the length test below.
  if (digits.size() > 1 && (digits[1] < '0' || digits[1] > '9')) digits.erase(1, 1);
  bool onlyDigits = !digits.empty() && digits.size() <= static_cast<std::size_t>(kAccountLimit);
  for (char c : digits) onlyDigits = onlyDigits && c >= '0' && c <= '9';
  if (!onlyDigits) {
    NoteImportError(kBadAccount);
    return;
  }
  const std::int32_t account = Lookup(NormalizeAccountNumberText(digits.c_str(), false).c_str(), kAccountLookup);
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  // The detail flag is read while the record is in use; after the release r must not be read
  // through.
  const bool detail = r != nullptr && GetField<std::int16_t>(r, account::kDetail) != 0;
  if (r != nullptr) ReleaseRecord(kRecordTypeAccount, account);
  if (!detail) {
    NoteImportError(kAccountNotFound);
    return;
  }
  // An account with a currency code other than 0 is refused even though it exists.
  if (GetAccountCurrency(account) != 0) {
    NoteImportError(kBadAccount);
    return;
  }
  line.account = account;
}

// Each failure here has a positive code, so the line goes on with job 0. SettleLine may then add
// 576 when the jobs preference is on.
void ReadJob(sys::CString text, AdjustmentLine& line) {
  AllowAnyImportChars(kJobLimit);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    NoteImportError(kBadJob);
    return;
  }
  JobObject found;
  JobObject_Construct(found, Job_FindByNumber(text.c_str()));
  const std::int32_t job = JobObject_GetId(found);
  if (job == 0) {
    NoteImportError(kJobNotFound);
    return;
  }
  if (JobObject_IsHeader(found)) {
    NoteImportError(kBadJob);
    return;
  }
  line.job = job;
}

void ReadLineMemo(sys::CString text, AdjustmentLine& line) {
  AllowAnyImportChars(kTextLimit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    NoteImportError(kBadLineMemo);
    return;
  }
  if (check == kImportFieldCut) NoteImportError(kLineMemoCut);
  line.memo = text.c_str();
}

// The group's first category. A category that cannot be taken refuses the
// group only while categories are required; otherwise it is left out.
void ReadCategory(sys::CString text, AdjustmentImportGroup& g) {
  if (g.categoryGiven) return;
  // Set before the checks, so that a category that could not be taken is not reported as missing
  // by CompleteGroup as well.
  g.categoryGiven = true;
  const bool required = CategoryPromptEnabled(true);
  AllowAnyImportChars(kCategoryLimit);
  if (CheckImportFieldChars(text) != kImportFieldOk) {
    if (required) NoteImportError(kBadCategory);
    return;
  }
  if (!CategoryTrackingOn()) {
    NoteImportError(kCategoryUntracked);
    return;
  }
  const std::int32_t category = FindCategoryByName(text.c_str());
  if (category == 0) {
    NoteImportError(required ? kBadCategory : kCategoryNotFound);
    return;
  }
  g.adjustment.category = category;
}

// Number, date, memo and category go to the group, the rest to this record. The three figures are
// kept apart until SettleLine, because one of them may have to be derived from the other two.
void ReadAdjustmentField(std::int16_t field, const sys::CString& text, AdjustmentImportGroup& g,
                         AdjustmentImportRecord& r) {
  switch (field) {
    case 1: ReadNumber(text, g); break;
    case 2: ReadDate(text, g); break;
    case 3: ReadMemo(text, g); break;
    case 4: ReadItem(text, r.line); break;
    case 5: ReadLocation(text, r); break;
    case 6: r.quantity = ReadAdjustmentFigure(text, field); break;
    case 7: r.unitCost = ReadAdjustmentFigure(text, field); break;
    case 8: r.amount = ReadAdjustmentFigure(text, field); break;
    case 9: ReadAccount(text, r.line); break;
    case 10: ReadJob(text, r.line); break;
    case 11: ReadLineMemo(text, r.line); break;
    case 12: ReadCategory(text, g); break;
    default: break;
  }
}

// Refuses a line that would leave its item, or the item at its location,
// below zero units, or the item with a negative value or a value and no
// units, counting the group's earlier lines.
void CheckStock(const AdjustmentLine& line, AdjustmentImportGroup& g) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, line.item, item::kSize);
  // Without a readable item record there is nothing to compare with, and the line passes unchecked
  // here.
  if (r == nullptr) return;
  // The first line of an item creates a zero pair. With 5 units on hand and an earlier line of -3,
  // onHand is 2; a further -3 gives units of -1 and is refused with -275.
  std::pair<double, double>& earlier = g.changes[line.item];
  const double onHand = R3(GetField<double>(r, item::kOnHand) + earlier.first);
  const double value = R2(GetField<double>(r, item::kValue) + earlier.second);
  ReleaseRecord(kRecordTypeItem, line.item);
  const double units = R3(onHand + line.quantity);
  const double left = R2(value + line.amount);
  double& atLocation = g.locationChanges[{line.item, line.location}];
  const double unitsThere = R3(GetItemOnHandAtLocation(line.item, line.location) + atLocation + line.quantity);
  // A line that adds units is not refused here, even if the stock stays below zero after it.
  if (line.quantity < 0 && (units < 0 || unitsThere < 0)) {
    NoteImportError(kBelowZero);
  } else if (left < 0 && units >= 0) {
    NoteImportError(kNegativeValue);
  } else if (left != 0 && units == 0) {
    NoteImportError(kValueWithoutUnits);
  }
  if (ImportStatusCode < 0) return;
  // The totals move on after the line has passed, so a refused line does not distort the check of
  // the next one.
  earlier.first = R3(earlier.first + line.quantity);
  earlier.second = R2(earlier.second + line.amount);
  atLocation = R3(atLocation + line.quantity);
}

// The record's line once its fields are read; false when refused.
bool SettleLine(const ImportFieldList& fields, AdjustmentImportRecord& r, AdjustmentImportGroup& g) {
  AdjustmentLine& line = r.line;
  // Skipped when the record already has a refusal, which names the trouble with the item more
  // exactly.
  if (line.item == 0 && ImportStatusCode >= 0) NoteImportError(kNoItem);
  if (ImportStatusCode < 0) return false;
  if (line.location == 0) {
    if (HasSeveralLocations()) {
      NoteImportError(kNoLocation);
      return false;
    }
    // Noted when the file has a location column that this record left empty; a file without the
    // column gets the default silently.
    if (!r.locationGiven && FieldMatched(fields, 5)) NoteImportError(kOnlyLocationTaken);
    line.location = kOnlyLocation;
  }
  if (line.job == 0 && GetPreferenceFlag(kJobsPreference) != 0) NoteImportError(kNoJobGiven);
  AdjustmentFigures figures;
  const std::int32_t code = SettleAdjustmentFigures(r.quantity, r.unitCost, r.amount, &figures);
  line.quantity = figures.quantity;
  line.unitCost = figures.unitCost;
  line.amount = figures.amount;
  // The code can be positive, as when the unit cost was worked out again; the line then goes on
  // with the settled figures.
  if (code != 0) NoteImportError(code);
  if (ImportStatusCode < 0) return false;
  if (line.amount != 0 && line.account == 0) {
    NoteImportError(kNoAccount);
    return false;
  }
  CheckStock(line, g);
  if (ImportStatusCode < 0) return false;
  // Tested before the unit cost is cleared below, so a line with a unit cost but no amount keeps
  // its account.
  if (line.amount == 0 && line.unitCost == 0) line.account = 0;
  // A change of value alone, such as quantity 0 and amount 25.00, has no unit cost.
  line.unitCost = line.quantity != 0 ? R4(line.unitCost) : 0;
  return true;
}

// Reads one record with a status code of its own, so that its reasons are
// noted at its line, and keeps the most serious code for the group. The
// record's line is added while the group is not refused. False at a blank
// record.
bool ReadGroupRecord(const ImportFieldList& fields, AdjustmentImportGroup& g) {
  const std::int32_t groupCode = ImportStatusCode;
  // Taken before reading, which moves the reader on; the reasons are placed at this position.
  const std::int32_t lineStart = ImportReader.recordStart;
  ImportStatusCode = 0;
  AdjustmentImportRecord r;
  r.any = ReadMatchedImportFields(fields, true, [&](std::int16_t field, const sys::CString& text) {
    ReadAdjustmentField(field, text, g, r);
  });
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (r.any) {
    g.any = true;
    // SettleLine stands first so that it also runs in a group already refused, and later records
    // still report their own reasons.
    if (SettleLine(fields, r, g) && groupCode >= 0) g.adjustment.lines.push_back(r.line);
  }
  PlaceImportReasons(lineStart);
  const std::int32_t recordCode = ImportStatusCode;
  // The group's code goes back first and is then merged with the record's. Without this, an
  // accepted last record would hide an earlier refusal.
  ImportStatusCode = groupCode;
  KeepImportStatusCode(recordCode);
  return r.any;
}

// What only the whole group shows: the session date and the default memo
// for a group that gave none, and the category it must give while
// categories are required.
void CompleteGroup(AdjustmentImportGroup& g) {
  if (ImportStatusCode < 0) return;
  if (!g.dated) {
    NoteImportError(kDateTaken);
    g.adjustment.date = CalendarDayNumber;
    // Today's date can be locked or barred as well; whatever the reason, it is reported as -10.
    if (DateRefusal(g.adjustment.date) != 0) NoteImportError(kBadDate);
  }
  if (ImportStatusCode >= 0 && !g.categoryGiven && CategoryPromptEnabled(true)) NoteImportError(kCategoryRequired);
  if (ImportStatusCode >= 0 && !g.memoGiven) {
    NoteImportError(kMemoReplaced);
    g.adjustment.memo = GetIndString(kAdjustmentTexts, kItemImportedMemo).c_str();
  }
}

// Records the group as one adjustment; a refusal of the recording leaves
// the company file as it was and refuses the group.
void RecordGroup(AdjustmentImportGroup& g) {
  if (ImportStatusCode < 0 || g.adjustment.lines.empty()) return;
  AdjustInventory_Record(&g.adjustment, Transaction_AssignCategories);
  if (ProgramFailureFlag == 0) return;
  // Turns the failure into an ordinary refusal, so that the adjustment is still logged and ends
  // with -1.
  ProgramFailureFlag = 0;
  NoteImportError(kNotRecorded);
}

}  // namespace

std::int32_t ImportInventoryAdjustments() {
  BeginImportStatus();
  AdjustmentImportGroup g;
  const std::int32_t groupStart = ImportReader.recordStart;
  const ImportFieldList fields(kInventoryAdjustmentImportKind);
  while (!AtImportFileEnd() && ProgramFailureFlag == 0) {
    // The blank record has been read by now, so it is used up as the separator between
    // adjustments.
    if (!ReadGroupRecord(fields, g)) break;
  }
  // Nothing but a blank record or the end of the file: not an error, and nothing is logged.
  if (!g.any) return 0;
  CompleteGroup(g);
  RecordGroup(g);
  // Must come before the logging. Reading several records has moved the reader on, and this puts
  // back where the adjustment began.
  ImportReader.previousRecordStart = groupStart;
  LogImportRecord();
  return ImportStatusCode < 0 ? -1 : 0;
}

// Drops the result; the outcome stays in ImportStatusCode.
void ImportInventoryAdjustmentRecord() { ImportInventoryAdjustments(); }
