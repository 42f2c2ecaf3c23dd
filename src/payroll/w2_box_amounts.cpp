// The W-2 amounts; see w2_box_amounts.h.
#include "payroll/w2_box_amounts.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/remembered_value.h"
#include "payroll/tax_table_rows.h"

namespace {

constexpr std::int16_t kRecordTypeCardRecords = 12;
constexpr int kCardW2Record = 304;
constexpr int kAdjustments = 24;
constexpr int kAdjustmentSlots = 18;
constexpr int kW2RecordSize = 220;
constexpr int kCodes = 172;  // four codes of three bytes
constexpr int kCodeWidth = 3;
constexpr int kLabels = 184;  // three labels of twelve bytes
constexpr int kLabelWidth = 12;
constexpr int kBoxListBase = 78;
constexpr double kDefaultWageBase = 60600.00;
constexpr std::uint32_t kTipShift = 3;
constexpr std::uint32_t kKindShift = 16;
constexpr std::uint32_t kAllocatedTips = 2;
constexpr std::int16_t kIndexEmployee = 3;
constexpr int kEmployeeKeyCategory = 4;  // in the native key, after the employee
constexpr std::int32_t kLastBox = 31;
constexpr std::int32_t kFirstListBox = 10;
constexpr int kHistoryText = 40;
constexpr std::int16_t kHistoryNameItem = 1;

double Round(double x) { return RoundToDecimals(2, x); }

// The employee's history records with their categories, in the order of
// the index by employee, told from its keys alone (the employee, the
// category, the kind of amount).
struct HistoryKey {
  std::int32_t id;
  std::int32_t category;
};

enum class TaxArea { kNone, kState, kLocal };

// What a box run (W2_BeginBoxRun) found once for all its boxes.
struct BoxRun {
  int depth = 0;
  bool remembering = false;
  std::map<std::string, std::int32_t> categoryOfCode;
  std::map<int, double> wageBase;  // one entry, at 0
  std::map<std::int32_t, std::vector<HistoryKey>> historyKeys;
  std::map<std::tuple<std::int32_t, std::int32_t, std::int16_t>, std::int32_t> historyRecord;
  std::map<std::int32_t, TaxArea> areas;
  std::map<std::int32_t, std::vector<std::int32_t>> boxLists;
};

BoxRun boxRun;

// The value remembered for the key in a box run; read, and remembered there, when new.
template <class Map, class Key, class Read>
typename Map::mapped_type Remembered(Map& map, const Key& key, Read read) {
  return RememberedValue(boxRun.remembering, map, key, read);
}

std::int32_t HistoryRecord(std::int32_t employee, std::int32_t category, std::int16_t selector) {
  return Remembered(boxRun.historyRecord, std::make_tuple(employee, category, selector),
                    [&] { return FindPayrollHistoryRecord(employee, category, selector); });
}

double Adjustment(std::int32_t employee, std::int32_t box) {
  const std::int32_t id = Employee_W2RecordId(employee);
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeCardRecords, id, kW2RecordSize) : nullptr;
  if (r == nullptr) return 0.0;
  const double value = GetField<double>(r, kAdjustments + 8 * ((box - 1) % kAdjustmentSlots));
  ReleaseRecord(kRecordTypeCardRecords, id);
  return value;
}

double TwelveMonths(std::int32_t history) {
  const std::uint8_t* r =
      history != 0 ? UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize) : nullptr;
  if (r == nullptr) return 0.0;
  double sum = 0.0;
  for (int m = 0; m < 12; ++m) sum += GetField<double>(r, payroll_history::kMonthly + 8 * m);
  ReleaseRecord(kRecordTypePayrollHistory, history);
  return sum;
}

// Value 2 of the first wage-base row of social security; the default base
// without one.
double ReadSocialSecurityWageBase() {
  const std::int32_t tax = PayrollTax_FindByCode("FSOC");
  if (tax == 0) return kDefaultWageBase;
  std::uint8_t prefix[6];
  PutField<std::int16_t>(prefix, 0, tax_table_row::kBracket);
  PutField<std::int32_t>(prefix, 2, tax);
  const std::int32_t row = FindRecordId(tax_table_row::kRecordType, tax_table_row::kIndexByTax, prefix, 6, kRelationEqual);
  const std::uint8_t* r = row != 0 ? UseRecordAtLeast(tax_table_row::kRecordType, row, tax_table_row::kSize) : nullptr;
  if (r == nullptr) return kDefaultWageBase;
  const double base = GetField<double>(r, tax_table_row::kValues + 8);
  ReleaseRecord(tax_table_row::kRecordType, row);
  return base;
}

double SocialSecurityWageBase() { return Remembered(boxRun.wageBase, 0, ReadSocialSecurityWageBase); }

std::vector<HistoryKey> ReadHistoryKeys(std::int32_t employee) {
  constexpr std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, employee);
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t id = 0;
  std::vector<HistoryKey> keys;
  for (std::int32_t found = FindByKey(kRecordTypePayrollHistory, kIndexEmployee, flags, prefix, 4, kRelationEqual, key,
                                      &length, &id);
       found != 0; found = FindNextKeyMatch(kRecordTypePayrollHistory, kIndexEmployee, flags, prefix, 4,
                                            kRelationEqual, key, &length, &id)) {
    length = kKeyBufferSize;
    if (id > 0) keys.push_back({id, GetField<std::int32_t>(key, kEmployeeKeyCategory)});
  }
  return keys;
}

std::vector<HistoryKey> HistoryKeysOf(std::int32_t employee) {
  return Remembered(boxRun.historyKeys, employee, [&] { return ReadHistoryKeys(employee); });
}

std::vector<std::int32_t> HistoryOf(std::int32_t employee) {
  std::vector<std::int32_t> ids;
  for (const HistoryKey& k : HistoryKeysOf(employee)) ids.push_back(k.id);
  return ids;
}

// Allocated tips: the selector-0 history of the categories whose tip bits are 2.
double AllocatedTips(std::int32_t employee) {
  double sum = 0.0;
  for (std::int32_t history : HistoryOf(employee)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize);
    if (r == nullptr) continue;
    const std::int32_t category = GetField<std::int32_t>(r, payroll_history::kCategory);
    const std::int16_t selector = GetField<std::int16_t>(r, payroll_history::kSelector);
    ReleaseRecord(kRecordTypePayrollHistory, history);
    const std::uint8_t* c =
        selector == 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize) : nullptr;
    if (c == nullptr) continue;
    const bool tips = (GetField<std::uint32_t>(c, payroll_category::kFlags) >> kTipShift & 3u) == kAllocatedTips;
    ReleaseRecord(kRecordTypePayrollCategory, category);
    if (tips) sum += TwelveMonths(history);
  }
  return sum;
}

double BoxListTotal(std::int32_t employee, std::int32_t n) {
  const std::int32_t setup = GetCompanyLong(kCompanyPayrollRecordOffset);
  if (setup == 0) return 0.0;
  const std::vector<std::int32_t> categories = Remembered(boxRun.boxLists, n, [&] {
    return LoadIdList(static_cast<std::int16_t>(kBoxListBase + n), payroll_tax::kRecordType, setup);
  });
  double sum = 0.0;
  for (std::int32_t category : categories) sum += TwelveMonths(HistoryRecord(employee, category, 0));
  return sum;
}

// Social security wages A and tips T, both cut in proportion to the wage
// base W when the wages pass it; with no wages the tips stay.
struct SocialSecurity {
  double wages;
  double tips;
};
SocialSecurity SocialSecurityOf(std::int32_t employee, bool atBase) {
  SocialSecurity s{PayrollTax_YearTotal("FSOC", employee, 2), PayrollTax_YearTotal("FSOC", employee, 3)};
  const double base = SocialSecurityWageBase();
  const bool cut = s.wages > 0.0 && (atBase ? s.wages >= base : s.wages > base);
  if (!cut) return s;
  s.tips = Round(base / s.wages * s.tips);
  s.wages = Round(base);
  return s;
}

// A tax category's area by its kind bits: 1 a state income tax, 2 a local
// one (Maryland's counties count as the state's).
TaxArea ReadArea(std::int32_t category) {
  const std::uint8_t* r =
      category > 0 ? UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize) : nullptr;
  if (r == nullptr) return TaxArea::kNone;
  const bool tax = GetField<std::int16_t>(r, payroll_category::kTypeCode) == payroll_category::kTaxes;
  const std::uint32_t kind = GetField<std::uint32_t>(r, payroll_category::kFlags) >> kKindShift & 15u;
  const bool maryland = std::memcmp(r + payroll_category::kTaxCode, "MD", 2) == 0;
  ReleaseRecord(kRecordTypePayrollCategory, category);
  if (!tax) return TaxArea::kNone;
  if (kind == 1 || (kind == 2 && maryland)) return TaxArea::kState;
  return kind == 2 ? TaxArea::kLocal : TaxArea::kNone;
}

TaxArea AreaOf(std::int32_t category) {
  return Remembered(boxRun.areas, category, [&] { return ReadArea(category); });
}

// The distinct categories of the employee's history, in index order.
std::vector<std::int32_t> HistoryCategories(std::int32_t employee) {
  std::vector<std::int32_t> categories;
  for (const HistoryKey& k : HistoryKeysOf(employee)) {
    if (std::find(categories.begin(), categories.end(), k.category) == categories.end()) {
      categories.push_back(k.category);
    }
  }
  return categories;
}

void AppendThrice(std::vector<std::int32_t>* lines, std::int32_t category) {
  lines->insert(lines->end(), 3, category);
}

bool Listed(const std::vector<std::int32_t>& lines, std::int32_t category) {
  return std::find(lines.begin(), lines.end(), category) != lines.end();
}

}  // namespace

double PayrollHistory_Adjustment(std::int32_t history) {
  const std::uint8_t* r =
      history != 0 ? UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize) : nullptr;
  if (r == nullptr) return 0.0;
  const double adjustment = GetField<double>(r, payroll_history::kAmount);
  ReleaseRecord(kRecordTypePayrollHistory, history);
  return adjustment;
}

double PayrollHistory_AdjustedYear(std::int32_t history) {
  return history != 0 ? PayrollHistory_Adjustment(history) + TwelveMonths(history) : 0.0;
}

std::string PayrollHistory_LocalityName(std::int32_t history, std::int32_t category) {
  const std::uint8_t* r =
      history != 0 ? UseRecordAtLeast(kRecordTypePayrollHistory, history, payroll_history::kSize) : nullptr;
  const std::int32_t text = r != nullptr ? GetField<std::int32_t>(r, kHistoryText) : 0;
  if (r != nullptr) ReleaseRecord(kRecordTypePayrollHistory, history);
  const sys::CString name = text > 0 ? GetType2Text(kHistoryNameItem, text) : PayrollCategory_GetName(category);
  return name.c_str();
}

double W2_BoxAdjustment(std::int32_t employee, std::int32_t box) {
  return box >= 1 && box <= kAdjustmentSlots ? Adjustment(employee, box) : 0.0;
}

std::int32_t PayrollCategory_TaxArea(std::int32_t category) {
  const TaxArea area = AreaOf(category);
  return area == TaxArea::kState ? 1 : (area == TaxArea::kLocal ? 2 : 0);
}

std::string PayrollCategory_StateCode(std::int32_t category) {
  return RecordText(kRecordTypePayrollCategory, category, payroll_category::kTaxCode, 2);
}

// The employees' records are read from one snapshot of the file, without
// a look for other users' changes at each of them.
std::string Employees_CommonStateCode(const std::vector<std::int32_t>& employees, bool* differ) {
  *differ = false;
  std::string common;
  W2_BeginBoxRun();
  for (std::int32_t employee : employees) {
    for (std::int32_t category : HistoryCategories(employee)) {
      if (AreaOf(category) != TaxArea::kState) continue;
      const std::string code = PayrollCategory_StateCode(category);
      if (common.empty()) common = code;
      if (!code.empty() && code != common) *differ = true;
    }
    if (*differ) break;
  }
  W2_EndBoxRun();
  return *differ ? std::string() : common;
}

std::vector<std::int32_t> Employee_W2Lines(std::int32_t employee) {
  std::vector<std::int32_t> lines;
  for (std::int32_t box = 1; box <= kAdjustmentSlots; ++box) lines.push_back(-box);
  const std::vector<std::int32_t> categories = HistoryCategories(employee);
  for (std::int32_t state : categories) {
    if (AreaOf(state) != TaxArea::kState || Listed(lines, state)) continue;
    AppendThrice(&lines, state);
    const std::string code = PayrollCategory_StateCode(state);
    for (std::int32_t local : categories) {
      if (AreaOf(local) == TaxArea::kLocal && !Listed(lines, local) && PayrollCategory_StateCode(local) == code) {
        AppendThrice(&lines, local);
      }
    }
  }
  for (std::int32_t local : categories) {
    if (AreaOf(local) == TaxArea::kLocal && !Listed(lines, local)) AppendThrice(&lines, local);
  }
  return lines;
}

std::int32_t Employee_W2RecordId(std::int32_t employee) {
  const std::uint8_t* card = employee > 0 ? UseRecordAtLeast(kRecordTypeCard, employee, kCardW2Record + 4) : nullptr;
  if (card == nullptr) return 0;
  const std::int32_t id = GetField<std::int32_t>(card, kCardW2Record);
  ReleaseRecord(kRecordTypeCard, employee);
  return id;
}


double Employee_StateLocalAmount(std::int32_t what, std::int32_t employee) {
  if (what < 16 || what > 19 || employee <= 0) return 0.0;
  const TaxArea wanted = what <= 17 ? TaxArea::kState : TaxArea::kLocal;
  const std::int16_t selector = what % 2 == 0 ? 2 : 0;
  double sum = 0.0;
  for (std::int32_t category : HistoryCategories(employee)) {
    if (AreaOf(category) == wanted) sum += PayrollHistory_AdjustedYear(HistoryRecord(employee, category, selector));
  }
  return sum;
}

void Employee_W2StateAndLocalCategories(std::int32_t employee, std::vector<std::int32_t>* states,
                                        std::vector<std::int32_t>* locals) {
  states->clear();
  locals->clear();
  if (employee <= 0) return;
  for (std::int32_t category : HistoryCategories(employee)) {
    const TaxArea area = AreaOf(category);
    if (area == TaxArea::kState) states->push_back(category);
    if (area == TaxArea::kLocal) locals->push_back(category);
  }
}

std::int32_t Employee_W2FormCount(std::int32_t employee) {
  std::vector<std::int32_t> states, locals;
  Employee_W2StateAndLocalCategories(employee, &states, &locals);
  const auto s = static_cast<std::int32_t>(states.size()), l = static_cast<std::int32_t>(locals.size());
  return std::max({(l + 1) / 2, (s + 1) / 2, 1});
}

double PayrollTax_YearTotal(const char* code, std::int32_t employee, std::int16_t selector) {
  const std::int32_t category = Remembered(boxRun.categoryOfCode, std::string(code),
                                           [&] { return PayrollTax_GetCategory(PayrollTax_FindByCode(code)); });
  if (category == 0 || employee <= 0) return 0.0;
  return Round(TwelveMonths(HistoryRecord(employee, category, selector)));
}

namespace {

double BoxAmount(std::int32_t employee, std::int32_t box) {
  const double r = Adjustment(employee, box);
  double amount = r;
  switch (box) {
    case 1: amount = PayrollTax_YearTotal("FED ", employee, 2) + r; break;
    case 2: amount = PayrollTax_YearTotal("FED ", employee, 0) + r; break;
    case 3: {
      const SocialSecurity s = SocialSecurityOf(employee, false);
      amount = s.wages + (r - s.tips);
      break;
    }
    case 4: amount = PayrollTax_YearTotal("FSOC", employee, 0) + r; break;
    case 5: amount = PayrollTax_YearTotal("FMED", employee, 2) + r; break;
    case 6: amount = PayrollTax_YearTotal("FMED", employee, 0) + r; break;
    case 7: amount = SocialSecurityOf(employee, true).tips + r; break;
    case 8: amount = r + AllocatedTips(employee); break;
    case 9: amount = r - PayrollTax_YearTotal("EIC ", employee, 0); break;
    default: amount = r + BoxListTotal(employee, box - kFirstListBox); break;
  }
  return Round(amount);
}

}  // namespace

// A box reads a dozen records: read from one snapshot, they come without a
// look for other users' changes at each one, and agree with each other.
double W2_BoxAmount(std::int32_t employee, std::int32_t box) {
  if (employee <= 0 || box < 1 || box > kLastBox) return 0.0;
  BeginHeldReads();
  const double amount = BoxAmount(employee, box);
  EndHeldReads();
  return amount;
}

// Nothing changes the file inside the held snapshot of a run outside an
// update, so what was found once holds for the whole run.
void W2_BeginBoxRun() {
  BeginHeldReads();
  if (boxRun.depth++ == 0) boxRun.remembering = IsInTransaction() == 0;
}

void W2_EndBoxRun() {
  if (boxRun.depth > 0 && --boxRun.depth == 0) boxRun = BoxRun{};
  EndHeldReads();
}

std::string EmployeeW2_Text(std::int32_t employee, std::int32_t n) {
  const bool code = n >= 12 && n <= 15;
  const bool label = n >= 16 && n <= 18;
  const std::int32_t id = code || label ? Employee_W2RecordId(employee) : 0;
  if (id == 0) return std::string();
  const int offset = code ? kCodes + kCodeWidth * (n - 12) : kLabels + kLabelWidth * (n - 16);
  return RecordText(kRecordTypeCardRecords, id, offset, (code ? kCodeWidth : kLabelWidth) - 1);
}

bool IsDeferredCompCode(const std::string& code) {
  for (const char* listed : {"D", "E", "F", "G", "H", "S", "Y", "AA", "BB"}) {
    if (code == listed) return true;
  }
  return false;
}
