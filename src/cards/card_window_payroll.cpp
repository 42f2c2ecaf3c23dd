// The card window's payroll sub-pages of an employee (page 2) and its
// history page (page 6): which fields each shows, their texts, their edits
// (each stored as it is left, through employee_payroll.h), their pop-ups,
// the category rows whose tick links a payroll category to the employee,
// and the labels and headings drawn around them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cards/card_fields.h"
#include "cards/card_services.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/employee_payroll.h"
#include "cards/employee_tax_links.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/alerts.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "ledger/category_object.h"
#include "objects/audit_log.h"
#include "objects/card_updates.h"
#include "objects/record_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "payroll/filing_status.h"
#include "win/controls.h"
#include "win/focus.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kEmployee = 2;
// The window's own string list holds the field labels, row headings and button texts used below;
// messages and tab labels come from kCardMessages instead.
constexpr std::int16_t kWindowTexts = kCardWindowKind;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kItemNoTax = 303;
constexpr std::int16_t kItemPeriodHours = 334;
constexpr std::int16_t kItemNoSuchTax = 346;
constexpr std::int16_t kResidentTaxList = 48;
constexpr std::int16_t kWorkTaxList = 49;
constexpr std::int32_t kAnyClassification = -1;
constexpr std::int16_t kAuditCardValue = 63;  // "Card ^0: ^1 changed from ^2 to ^3"

// The labels of the payroll fields: items of the window's string list.
struct FieldLabel {
  std::int32_t field;
  std::int32_t item;
};
// Each payroll field is paired with a 1-based item of the window's string list. Several fields may
// share an item, as the two pay shares do with 75 and 76. A field that is missing here gets an
// empty label, and AddPayrollLabels then draws nothing beside it.
constexpr FieldLabel kFieldLabels[] = {
    {kResidentTaxField, 37},   {kWorkTaxField, 38},   {kPayBasisField, 39},         {kSalaryField, 40},
    {kHourlyRateField, 41},   {kPayFrequencyField, 42}, {kPeriodHoursField, 43},    {kWageAccountField, 44},
    {kFilingStatusField, 45}, {kAllowancesField, 46}, {kExtraWithholdingField, 47}, {kPayHistoryPeriodField, 48},
    {kTaxIdField, 59},        {kEmployeeBirthField, 60},  {kEmploymentStartField, 61},        {kEmploymentEndField, 62},
    {kDeliveryField, 63},     {kDeliveryEmailField, 64}, {kClassificationField, 77}, {kPaymentKindField, 65},
    {kBankCountField, 66},
    {186, 67}, {187, 70}, {188, 71}, {189, 72}, {193, 68}, {194, 70}, {195, 71}, {196, 72},
    {202, 69}, {203, 70}, {204, 71}, {205, 72},
    {kFirstShareKindField, 75}, {kFirstShareField, 76}, {kSecondShareKindField, 75}, {kSecondShareField, 76},
};
constexpr std::int32_t kRowHeadings = 49;     // Linked, Payroll Category, Type, Amount
constexpr std::int32_t kNoCategories = 53;
// The second item of the pair, 55, also labels the total row of the history page, so the two items
// must stay adjacent.
constexpr std::int32_t kHistoryHeadings = 54;  // Month, Total
constexpr std::int32_t kSelectAllText = 56;    // then Deselect All
constexpr std::int32_t kNoLinkedCategories = 58;
// The width is unscaled; AddPayrollLabels passes it through ScaleHorizontal before placing a label
// to the left of a field.
constexpr int kLabelWidth = 108;

// Commas, dollar signs and spaces are dropped before the number is read, so "$1,250.50" gives
// 1250.5. Reading stops at the first character that fits no number, and a text with no number at
// the start, the empty one included, gives 0. EndPayrollEdit therefore stores zero when a person
// clears an amount.
double ParseValue(const char* text) {
  std::string digits;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != ',' && *p != '$' && *p != ' ') digits += *p;
  }
  return std::strtod(digits.c_str(), nullptr);
}

// The history fields form one unbroken run of ids: the current year's months, its total, the
// second year's months, its total. HistoryYear and HistoryMonth depend on this order.
bool IsHistoryField(std::int32_t field) { return field >= kFirstHistoryField && field <= kSecondYearTotalField; }
bool IsHistoryTotal(std::int32_t field) { return field == kCurrentYearTotalField || field == kSecondYearTotalField; }
// Row fields and pay-history cells stand for visible positions, not for categories. PayrollRowOf
// adds the scroll position to find the row of the list behind one.
bool IsRowField(std::int32_t field) {
  return field >= kFirstPayrollRowField && field < kFirstPayrollRowField + kPayrollRowCount;
}
bool IsPayHistoryCell(std::int32_t field) {
  return field >= kFirstPayHistoryCell && field < kFirstPayHistoryCell + kPayrollRowCount;
}

// Accruals count hours (3 decimals) in their history records of hours;
// every other category an amount.
bool CountsHours(std::int32_t category) {
  return PayrollCategory_GetTypeCode(category) == payroll_category::kAccruals;
}
// An accrual is read from its record of hours (kind 1), any other category from its record of
// amounts (kind 0). The result is in hours or money accordingly, and callers choose 3 or 2
// decimals through CountsHours to match.
double PayHistoryValue(std::int32_t card, std::int32_t category, std::int32_t period) {
  return PayHistoryAmount(FindPayrollHistoryRecord(card, category, CountsHours(category) ? 1 : 0), period);
}

// The first month (1 to 12) of a pay-history period: a month, a quarter or
// the year.
std::int32_t FirstMonthOfPeriod(std::int32_t period) {
  if (period < 12) return period + 1;
  return period < kPayHistoryYear ? 3 * (period - 12) + 1 : 1;
}

// A period takes amounts once it has begun: in the calendar year of the
// payroll year, its first month is before today's month or is today's
// month after its first day; every period of an earlier payroll year.
bool HasPayPeriodBegun(std::int32_t period) {
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  const std::int16_t payrollYear = GetCompanyShort(kCompanyPayrollYearOffset);
  // A payroll year other than the calendar year decides the answer alone: an earlier one is open
  // throughout and a later one is closed throughout.
  if (payrollYear != today.year) return payrollYear < today.year;
  const std::int32_t first = FirstMonthOfPeriod(period);
  // A quarter or the year opens with its first month and need not be over. The second quarter is
  // closed on 1 April and open from 2 April, and the whole year opens on 2 January.
  return first < today.month || (first == today.month && today.day > 1);
}

// The history page's years: the current fiscal year, and the second year
// the window shows beside it (the year before unless stepped), which goes
// from five years before the current one to the year after it.
std::int16_t CurrentHistoryYear() { return GetCompanyShort(kCompanyFiscalYearOffset); }
// Ids up to the current year's total belong to the current fiscal year and all later ones to the
// second year, so the caller must pass a history field.
std::int16_t HistoryYear(std::int32_t field, std::int16_t secondYear) {
  return field <= kCurrentYearTotalField ? CurrentHistoryYear() : secondYear;
}
// Both limits are offsets from the current fiscal year. With 2024 current, the second year can be
// stepped from 2019 to 2025.
constexpr std::int32_t kEarliestSecondYear = -5;
constexpr std::int32_t kLatestSecondYear = 1;
// The result is a fiscal month, 0 to 11, for a month field of either year; the field right after
// the current year's total is month 0 of the second year. A total field has no month of its own,
// so callers test IsHistoryTotal before they use the result.
std::int32_t HistoryMonth(std::int32_t field) {
  return field <= kCurrentYearTotalField ? field - kFirstHistoryField : field - kCurrentYearTotalField - 1;
}

// Fiscal month k (0 to 11) of a fiscal year: its calendar month (1 to 12)
// and year.
void FiscalMonth(std::int16_t fiscalYear, std::int32_t k, std::int32_t* month, std::int32_t* year) {
  const std::int32_t last = GetCompanyShort(kCompanyLastFiscalMonthOffset);
  *month = (last + k) % 12 + 1;
  *year = *month > last ? fiscalYear - 1 : fiscalYear;
}

// A month can take an amount once it is over: it began before the current
// month did.
bool HasMonthBegun(std::int16_t fiscalYear, std::int32_t k) {
  std::int32_t month = 0, year = 0;
  FiscalMonth(fiscalYear, k, &month, &year);
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  // The comparison is strict, so the current month stays closed: in March 2024 February 2024 is
  // open and March 2024 is not. Fiscal years are turned into calendar years first, which lets a
  // fiscal year that spans two calendar years be compared with today.
  return year < today.year || (year == today.year && month < today.month);
}

// The values a pay run being processed holds.
bool IsHeldPayValue(std::int32_t field) {
  return field == kSalaryField || field == kHourlyRateField || field == kPeriodHoursField ||
         field == kAllowancesField || field == kExtraWithholdingField || IsPayHistoryCell(field);
}

// A changed choice that the pay run does not hold; the hold is told once.
bool MayChange(std::int32_t card, bool changed) {
  // An unchanged choice returns before the hold is checked, so picking the same item again during
  // a pay run brings no message. On a held change the failure flag is cleared, because the pop-up
  // has no open edit that must be kept.
  if (!changed || !CardInfo_CheckPayRunHold(card)) return changed;
  ProgramFailureFlag = 0;
  return false;
}

// The resident tax and the work tax are looked up in different lists, so a name typed in one field
// is not searched for among the other's taxes.
std::int16_t TaxList(std::int32_t field) { return field == kResidentTaxField ? kResidentTaxList : kWorkTaxList; }

}  // namespace

// The sub-page test is against 0, not for a positive number, because fields shared by several
// sub-pages report -1 and are payroll fields too.
bool CardWindow::IsPayrollField(std::int32_t field) const {
  return CardSubPageOfField(field) != 0 || IsHistoryField(field) || IsEmployeeDetailField(field);
}

// Decides visibility from the page, the card's type and the employee's sub-page together.
// ShowPayrollScrollBar, DrawPayrollPage and the placing of the rows rely on the same answer, so a
// rule changed here moves the drawn rows and the scroll bar with the fields.
bool CardWindow::IsFieldOnShownPage(std::int32_t field) const {
  if (CardPageOfField(field) != page_) return false;
  const bool employee = copy_.typeIndex == kEmployee;
  // An employee is paid by its own pay details; others by a payment method.
  if (page_ == kPaymentPage) return employee == IsEmployeeDetailField(field) && (!employee || IsDetailFieldOpen(field));
  if (page_ != kSellingPage) return true;
  const std::int32_t sub = CardSubPageOfField(field);
  // Fields of no sub-page are the selling or buying details, which share this page and are hidden
  // on an employee's card.
  if (sub == 0) return !employee;
  // A value of -1 marks the rows shared by the category lists, the pay history and the standard
  // pay. The personal, wages and taxes sub-pages have no such rows unless SubPageCategoryList
  // names a list for them.
  if (sub == -1) {
    return employee && (SubPageCategoryList(subPage_) != 0 || subPage_ == kPayHistorySubPage ||
                        subPage_ == kStandardPaySubPage);
  }
  // The standard pay's category is offered only while categories are tracked.
  if (IsStandardPayCategoryField(field) && !CategoryTrackingOn()) return false;
  return employee && sub == subPage_;
}

// Gives the field that can take the edit on arrival, or 0 when nothing can. The choices mirror the
// enabling in ShowPayrollControls: if the two drift apart, the edit would open in a disabled
// field.
std::int32_t CardWindow::FirstFieldOfPage() const {
  if (page_ == kHistoryPage) {
    for (std::int32_t k = 0; k < 12; ++k) {
      // The search covers the current fiscal year alone. As months run in order, either month 0 is
      // over and is returned, or none is and the result is 0.
      if (HasMonthBegun(HistoryYear(kFirstHistoryField, SecondYear()), k)) return kFirstHistoryField + k;
    }
    return 0;
  }
  if (page_ == kPaymentPage && copy_.typeIndex == kEmployee) return FirstPayDetailField();
  if (page_ != kSellingPage || copy_.typeIndex != kEmployee) return CardPageFirstField(page_);
  EmployeePay pay;
  LoadEmployeePay(card_, &pay);
  switch (subPage_) {
    case kPersonalSubPage: return kEmployeeBirthField;
    // The employee's basis decides which of the two amounts is enabled; the other one shows a
    // converted figure.
    case kWagesSubPage: return pay.hourly ? kHourlyRateField : kSalaryField;
    // Without a tax record at the chosen level the withholding fields are disabled, so no edit is
    // offered.
    case kTaxesSubPage: return Card_GetEmployeeTaxRecord(card_, level_) != 0 ? kAllowancesField : 0;
    case kStandardPaySubPage:
      if (CategoryTrackingOn()) return kStandardPayCategoryField;
      // Without category tracking, the first open cell is sought row by row, and within a row in
      // the order hours, amount, job.
      for (std::int32_t r = 0; r < kPayrollRowCount; ++r) {
        for (const std::int32_t cell : {kFirstPayLineHoursCell + r, kFirstPayLineAmountCell + r, kFirstPayLineJobCell + r}) {
          if (IsPayLineCellOpen(cell)) return cell;
        }
      }
      return 0;
    default: return 0;
  }
}

// Returns false, with the sub-page unchanged, when the card is not an employee's on page 2, the
// sub-page is not offered, or the open edit is refused. Otherwise the old sub-page is closed, the
// new one is loaded and shown, and an edit opens on its first field.
bool CardWindow::SwitchSubPage(std::int32_t subPage) {
  if (page_ != kSellingPage || copy_.typeIndex != kEmployee ||
      std::find(std::begin(kOfferedSubPages), std::end(kOfferedSubPages), subPage) == std::end(kOfferedSubPages)) {
    return false;
  }
  // The edit is committed while subPage_ still names the old sub-page, because PayrollRows and the
  // row cells take their meaning from it.
  if (CommitCurrentField(1) == 0) return false;
  // The standard pay's lines are stored when the person moves on from them.
  if (subPage_ == kStandardPaySubPage && subPage != kStandardPaySubPage) {
    SaveStandardPayIfChanged();
    FreeStandardPay();
  }
  // The change falls between freeing the old lines and loading the new ones. Choosing the standard
  // pay while it is already shown skips the save above but does load its lines again.
  subPage_ = subPage;
  if (subPage == kStandardPaySubPage) LoadStandardPay();
  // Each sub-page has its own rows, so a scroll position kept from the last one could start beyond
  // the end of a shorter list.
  ScrollPayrollRowsHome(ControllerWindowIndex());
  ShowPageItems();
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateWindowClient(own);
  if (const std::int32_t first = FirstFieldOfPage(); first != 0) BeginEditField(first);
  return true;
}

// Builds the text a field shows from the stored values, each time it is asked. BeginPayrollEdit
// fills the edit from it, and EndPayrollEdit compares against it to see whether anything was
// typed, so the format here must stay stable between the two calls.
sys::CString CardWindow::PayrollFieldText(std::int32_t field) {
  if (IsEmployeeDetailField(field)) return DetailFieldText(field);
  if (IsPayLineCell(field)) return PayLineCellText(field);
  if (IsHistoryField(field)) {
    const std::int16_t year = HistoryYear(field, SecondYear());
    double amount = 0.0;
    if (IsHistoryTotal(field)) {
      // The total is added up from the twelve months at each call, so it follows an edit of a
      // month as soon as the window is redrawn.
      for (std::int32_t m = 0; m < 12; ++m) amount += CardHistoryAmount(card_, year, m);
    } else {
      amount = CardHistoryAmount(card_, year, HistoryMonth(field));
    }
    return FixedText(amount, 2).c_str();
  }
  if (IsPayHistoryCell(field)) {
    const std::vector<std::int32_t> rows = PayrollRows();
    const auto row = static_cast<std::size_t>(PayrollRowOf(field, kFirstPayHistoryCell));
    // A cell below the last category has no row behind it and stays empty.
    if (row >= rows.size()) return sys::CString();
    return FixedText(PayHistoryValue(card_, rows[row], payPeriod_), CountsHours(rows[row]) ? 3 : 2).c_str();
  }
  if (field == kStandardPayCategoryField) return GetCategoryName(payrollCategory_).c_str();
  EmployeePay pay;
  if (!LoadEmployeePay(card_, &pay)) return sys::CString();
  // The hours of a pay period are brought to the base that ConvertHourlyAnnual takes; they are
  // needed for whichever of the two pay amounts is not the stored one.
  const double weekly = MonthlyToPayPeriodAmount(pay.frequency, pay.periodHours);
  switch (field) {
    case kResidentTaxField: return PayrollTax_GetName(pay.residentTax);
    case kWorkTaxField: return PayrollTax_GetName(pay.workTax);
    case kPayBasisField: return GetIndString(kPayBasisNames, pay.hourly ? 2 : 1);
    // One amount is stored, in the employee's own basis. A salaried employee's salary and an
    // hourly employee's rate are shown as stored, and the other field is worked out from it with
    // the hours, so changing the hours changes the converted figure as well.
    case kSalaryField:
      return FixedText(pay.hourly ? ConvertHourlyAnnual(pay.amount, weekly, false) : pay.amount, 2).c_str();
    case kHourlyRateField:
      return FixedText(pay.hourly ? pay.amount : ConvertHourlyAnnual(pay.amount, weekly, true), 4).c_str();
    case kPayFrequencyField:
    case kStandardPayFrequencyField: return GetIndString(kPayFrequencyNames, pay.frequency);
    case kPeriodHoursField:
    case kStandardPayHoursField: return HoursText(pay.periodHours).c_str();
    case kWageAccountField: return Account_GetDisplayName(pay.account);
    case kFilingStatusField: {
      // The absence of a tax at this level is told in the status field itself, while a tax whose
      // status list is 0 leaves the field empty.
      if (Card_GetEmployeeTaxRecord(card_, level_) == 0) return GetIndString(kCardMessages, kItemNoTax);
      const std::int32_t listKind = Employee_FilingStatusList(card_, level_);
      if (listKind == 0) return sys::CString();
      // ShownFilingStatus counts from 0 and the string list from 1, hence the added 1. The pop-up
      // in HitPayrollField uses the same list and the same shown value without it.
      return GetIndString(static_cast<std::int16_t>(kFilingStatusListBase + listKind),
                          ShownFilingStatus(pay.filingStatus[level_], listKind) + 1);
    }
    case kAllowancesField: {
      // A state tax of Arizona takes a percentage, of Mississippi an amount.
      const std::string state = level_ == 1 ? PayrollTax_GetName(pay.residentTax).c_str() : "";
      const int decimals = state.rfind("AZ", 0) == 0 ? 3 : state.rfind("MS", 0) == 0 ? 2 : 0;
      return FixedText(pay.allowances[level_], decimals).c_str();
    }
    case kExtraWithholdingField: return FixedText(pay.extra[level_], 2).c_str();
    // The chosen period counts from 0 while the strings count from 1: period 0 shows item 1.
    case kPayHistoryPeriodField: return GetIndString(kPayHistoryPeriods, payPeriod_ + 1);
    default: return sys::CString();
  }
}

// Returns false for fields that take no typed text, namely the totals, the row ticks, the pop-ups
// and the standard pay's derived fields. For the rest it loads the edit with the shown text and
// sets which keys the field takes.
bool CardWindow::BeginPayrollEdit(std::int32_t field) {
  if (IsEmployeeDetailField(field)) return BeginDetailEdit(field);
  if (IsPayLineCell(field)) return BeginPayLineEdit(field);
  if (IsHistoryTotal(field) || IsRowField(field) || field == kPayBasisField || field == kPayFrequencyField ||
      field == kFilingStatusField || field == kPayHistoryPeriodField || field == kStandardPayFrequencyField ||
      field == kStandardPayHoursField || field == kStandardPayCategoryArrow) {
    return false;
  }
  if (field == kStandardPayCategoryField) return BeginStandardPayCategoryEdit();
  EditString = FieldText(field);
  if (IsPayHistoryCell(field)) {
    const std::vector<std::int32_t> rows = PayrollRows();
    const auto row = static_cast<std::size_t>(PayrollRowOf(field, kFirstPayHistoryCell));
    // The decimals match those PayrollFieldText shows for the row, 3 for an accrual's hours and 2
    // for an amount. The row test comes first, so that no category is read for a cell past the
    // end.
    AllowAmountKeys(15, row < rows.size() && CountsHours(rows[row]) ? 3 : 2, true);
    return true;
  }
  switch (field) {
    case kResidentTaxField:
    case kWorkTaxField: AllowTextKeys(31); break;
    case kWageAccountField: {
      std::int32_t unused = 0;
      // The first argument, 1, opens the account entry; EndPayrollEdit calls the same function
      // with 0 to finish it and receive the chosen account. No account is chosen at this point, so
      // the output is dropped.
      AccountField_Handle(1, Card_GetLong(card_, card::kAccount), kAnyClassification, &unused, "", false, false);
      break;
    }
    case kPeriodHoursField: AllowNumberKeys(8, 3, false); break;
    case kAllowancesField: AllowNumberKeys(13, 3, false); break;
    case kHourlyRateField: AllowAmountKeys(13, 4, false); break;
    default: AllowAmountKeys(15, 2, IsHistoryField(field)); break;
  }
  return true;
}

// The typed value is stored through the employee's services; a refused
// value shows the stored one again and keeps the edit open.
bool CardWindow::EndPayrollEdit(std::int32_t field) {
  ProgramFailureFlag = 0;
  // A text left as shown changes nothing and begins no update.
  if (EditString == FieldText(field)) return true;
  if (IsEmployeeDetailField(field)) return EndDetailEdit(field);
  // The hold is checked after the test for a change, so passing through a held field brings no
  // message. The stored text is put back before the refusal, so that the next attempt to leave
  // finds the text unchanged and succeeds.
  if (IsHeldPayValue(field) && CardInfo_CheckPayRunHold(card_)) {
    EditString = FieldText(field);
    return false;
  }
  // The number is read for every field, but the branches for names, taxes and the account ignore
  // it and work from EditString.
  const double value = ParseValue(EditString.c_str());
  bool kept = true;
  if (field == kStandardPayCategoryField) return EndStandardPayCategoryEdit();
  if (IsPayLineCell(field)) {
    if (!EndPayLineEdit(field, value)) return false;
  } else if (IsPayHistoryCell(field)) {
    StorePayHistoryCell(field, value);
  } else if (IsHistoryField(field)) {
    SetCardHistoryAmount(card_, HistoryYear(field, SecondYear()), HistoryMonth(field), value);
    // A changed month also changes its year's total, which is another field, so the whole window
    // is redrawn.
    const std::int32_t own = ControllerWindowIndex();
    if (own != -1) InvalidateWindowClient(own);
  } else if (field == kResidentTaxField || field == kWorkTaxField) {
    std::int32_t tax = 0;
    // An empty text keeps tax at 0, which clears the employee's reference to the tax; an unknown
    // name is refused instead.
    if (!EditString.IsEmpty()) {
      tax = PayrollTax_FindByName(TaxList(field), EditString.c_str());
      if (tax == 0) {
        // The stored tax comes back, so that the field can be left.
        AlertListStringParams(kCardMessages, kItemNoSuchTax, EditString.c_str(), nullptr, nullptr, nullptr);
        EditString = FieldText(field);
        ProgramFailureFlag = 1;
        return false;
      }
    }
    Employee_SetTaxReference(card_, field == kResidentTaxField, tax, true);
  } else if (field == kWageAccountField) {
    std::int32_t chosen = 0;
    AccountField_Handle(0, Card_GetLong(card_, card::kAccount), kAnyClassification, &chosen, "", true, false);
    // The account entry reports a refusal through the failure flag, which was cleared on entry to
    // this method. Testing it before the next call keeps a refused account from being stored.
    if (ProgramFailureFlag != 0) return false;
    Employee_SetWageAccount(card_, chosen);
  } else {
    // Extra withholding is the fallback, so a new editable field that is not listed here or
    // handled above would be stored as extra withholding.
    const PayValue what = field == kSalaryField       ? PayValue::kSalary
                          : field == kHourlyRateField  ? PayValue::kHourlyRate
                          : field == kPeriodHoursField ? PayValue::kPeriodHours
                          : field == kAllowancesField  ? PayValue::kAllowances
                                                       : PayValue::kExtraWithholding;
    const bool stored = Employee_StorePayValue(card_, what, level_, value);
    // A value can fail to be stored without being refused. The flag, not the returned value,
    // decides whether the edit stays open, while the returned value decides whether the standard
    // pay is worked out again.
    kept = ProgramFailureFlag == 0;
    // The standard pay follows the employee's pay.
    if (stored && (what == PayValue::kSalary || what == PayValue::kHourlyRate || what == PayValue::kPeriodHours)) {
      RecalculateShownStandardPay();
    }
    // The other basis's amount, the hours' frequency label follow.
    const std::int32_t own = ControllerWindowIndex();
    if (own != -1) InvalidateWindowClient(own);
  }
  // The stored value is read back in the shown format. If StorePayHistoryCell posted nothing, the
  // old amount therefore returns to the cell.
  EditString = FieldText(field);
  return kept;
}

// Returns true when the click has been dealt with here, and false for a field that takes an
// ordinary edit. A click on a history total counts as dealt with and does nothing.
bool CardWindow::HitPayrollField(std::int32_t field, std::int32_t fieldIndex) {
  if (!IsPayrollField(field)) return false;
  if (IsEmployeeDetailField(field)) return HitDetailField(field, fieldIndex);
  const bool popUp = field == kPayBasisField || field == kPayFrequencyField || field == kFilingStatusField ||
                     field == kPayHistoryPeriodField;
  if (!popUp && !IsRowField(field)) return IsHistoryTotal(field);
  // The open edit is stored before the pay is loaded, so the pop-ups start from values that
  // include it. If it is refused, the click ends here and the edit stays open.
  if (CommitCurrentField(1) == 0) return true;
  EmployeePay pay;
  LoadEmployeePay(card_, &pay);
  if (field == kPayBasisField) {
    // The pop-up counts from 0, with 0 for a salary and 1 for an hourly rate, while the string
    // items for the same choice are 1 and 2.
    const std::int32_t choice = PopupFieldSelectAt(fieldIndex, kPayBasisNames, pay.hourly ? 1 : 0);
    if (MayChange(card_, (choice == 1) != pay.hourly) && Employee_SetPayBasis(card_, choice == 1)) {
      RecalculateShownStandardPay();
    }
  } else if (field == kPayFrequencyField) {
    // Frequencies are stored from 1 and the pop-up counts from 0, so a stored 3 preselects 2. A
    // stored 0 also preselects 0, and choosing that item counts as a change, since 0 + 1 is not 0.
    const std::int32_t choice = PopupFieldSelectAt(fieldIndex, kPayFrequencyNames, std::max(0, pay.frequency - 1));
    if (MayChange(card_, choice + 1 != pay.frequency) &&
        Employee_SetPayFrequency(card_, static_cast<std::int16_t>(choice + 1))) {
      RecalculateShownStandardPay();
    }
  } else if (field == kFilingStatusField) {
    if (const std::int32_t listKind = Employee_FilingStatusList(card_, level_); listKind != 0) {
      const std::int16_t shown = ShownFilingStatus(pay.filingStatus[level_], listKind);
      // The choice is compared with the status as shown for this list, not with the raw stored
      // number, so keeping the preselected item stores nothing.
      const std::int32_t choice = PopupFieldSelectAt(fieldIndex, kFilingStatusListBase + listKind, shown);
      if (MayChange(card_, choice != shown)) Employee_SetFilingStatus(card_, level_, static_cast<std::int16_t>(choice));
    }
  } else if (field == kPayHistoryPeriodField) {
    // The period is a choice of view and changes no record, so neither the hold nor an update is
    // involved.
    payPeriod_ = PopupFieldSelectAt(fieldIndex, kPayHistoryPeriods, payPeriod_);
  } else if (SubPageCategoryList(subPage_) != 0) {
    const std::vector<std::int32_t> rows = PayrollRows();
    const auto row = static_cast<std::size_t>(PayrollRowOf(field, kFirstPayrollRowField));
    // The click reverses the row's link, asking for the opposite of what Employee_HasCategory
    // reports now. A click on an empty row below the list is ignored.
    if (row < rows.size()) CardInfo_CheckPayrollCategory(card_, rows[row], !Employee_HasCategory(card_, rows[row]));
    // A refused link leaves no open edit behind, so the failure is dropped here and does not reach
    // the next action.
    ProgramFailureFlag = 0;
  }
  ShowPageItems();
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateWindowClient(own);
  // After a tick no edit is opened, so a person can go on ticking rows; after a pop-up the edit
  // goes to the first field, which may have changed with the choice.
  if (const std::int32_t first = FirstFieldOfPage(); first != 0 && !IsRowField(field)) BeginEditField(first);
  return true;
}

bool CardWindow::HitPayrollControl(std::int32_t control) {
  const std::int32_t tabs = static_cast<std::int32_t>(std::size(kOfferedSubPages));
  // Tabs are numbered by position and not by sub-page: the fourth tab, offset 3, opens sub-page 5,
  // the deductions. The order of kOfferedSubPages therefore has to match the order of the tab
  // controls.
  if (control >= kFirstSubPageTab && control < kFirstSubPageTab + tabs) {
    if (!SwitchSubPage(kOfferedSubPages[control - kFirstSubPageTab])) ProgramFailureFlag = 0;
    return true;
  }
  if (control == kEarlierYearButton || control == kLaterYearButton) {
    // A month of the second year is stored under the year shown, so the edit must be committed
    // before the year is stepped.
    if (CommitCurrentField(1) == 0) return true;
    const std::int32_t step = control == kLaterYearButton ? 1 : -1;
    const std::int32_t next = secondYear_ + step - CurrentHistoryYear();
    // A step outside the limits leaves the year as it is. With 2024 current and 2019 shown, the
    // earlier-year button gives an offset of -6, below -5, and nothing moves.
    if (next >= kEarliestSecondYear && next <= kLatestSecondYear) secondYear_ = static_cast<std::int16_t>(secondYear_ + step);
    ShowPageItems();
    const std::int32_t own = ControllerWindowIndex();
    if (own != -1) InvalidateWindowClient(own);
    return true;
  }
  if (control == kRecalculatePayButton) {
    if (CommitCurrentField(1) == 0) return true;
    RecalculateShownStandardPay();
    ShowPageItems();
    const std::int32_t own = ControllerWindowIndex();
    if (own != -1) InvalidateWindowClient(own);
    return true;
  }
  if (control == kSelectAllButton) {
    if (CommitCurrentField(1) != 0) ToggleAllCategories();
    return true;
  }
  if (control >= kFirstLevelRadio && control < kFirstLevelRadio + kWithholdingLevels) {
    // Withholding values are stored at the level in level_. Committing after the switch would put
    // a value typed for one level into another.
    if (CommitCurrentField(1) == 0) return true;
    level_ = control - kFirstLevelRadio;
    ShowPageItems();
    const std::int32_t own = ControllerWindowIndex();
    if (own != -1) InvalidateWindowClient(own);
    if (const std::int32_t first = FirstFieldOfPage(); first != 0) BeginEditField(first);
    return true;
  }
  return false;
}

// The sub-page tabs and the withholding level's radio buttons, and the
// payroll and history fields that take no edit now.
void CardWindow::ShowPayrollControls(std::int32_t own) {
  const bool payroll = page_ == kSellingPage && copy_.typeIndex == kEmployee;
  const std::int32_t tabs = static_cast<std::int32_t>(std::size(kOfferedSubPages));
  for (std::int32_t i = 0; i < tabs; ++i) {
    if (win::HWND tab = FindChildWindowById(kFirstSubPageTab + i, own)) {
      win::SetWindowText(tab, GetIndString(kCardMessages, kSubPageLabelBase + kOfferedSubPages[i]).c_str());
      win::ShowWindow(tab, payroll ? win::SW_SHOW : win::SW_HIDE);
    }
  }
  ShowStandardPayControls(own);
  for (std::int32_t level = 0; level < kWithholdingLevels; ++level) {
    if (win::HWND radio = FindChildWindowById(kFirstLevelRadio + level, own)) {
      win::ShowWindow(radio, payroll && subPage_ == kTaxesSubPage ? win::SW_SHOW : win::SW_HIDE);
      win::SendMessage(radio, win::BM_SETCHECK, level == level_ ? 1 : 0, 0);
    }
  }
  if (win::HWND button = FindChildWindowById(kSelectAllButton, own)) {
    const bool list = payroll && SubPageCategoryList(subPage_) != 0;
    win::ShowWindow(button, list ? win::SW_SHOW : win::SW_HIDE);
    if (list) {
      const std::vector<std::int32_t> rows = PayrollRows();
      const std::vector<std::int32_t> linked = Employee_GetCategories(card_);
      // An empty list must not count as fully linked, though std::all_of says so; the size test
      // keeps the button at "Select All", and it is disabled below.
      const bool all = !rows.empty() && std::all_of(rows.begin(), rows.end(), [&linked](std::int32_t c) {
        return std::find(linked.begin(), linked.end(), c) != linked.end();
      });
      win::SetWindowText(button, GetIndString(kWindowTexts, kSelectAllText + (all ? 1 : 0)).c_str());
      win::EnableWindow(button, rows.empty() ? win::FALSE : win::TRUE);
    }
  }
  // A card that is not stored yet has no pay to read, so its fields are left as they are.
  if (copy_.typeIndex == kEmployee && card_ > 0) {
    EmployeePay pay;
    LoadEmployeePay(card_, &pay);
    // One of the two amounts is open at a time, the one that is stored; the converted one can be
    // read but not typed into.
    SetFieldEnabledById(kSalaryField, pay.hourly ? 0 : 1, 0, own);
    SetFieldEnabledById(kHourlyRateField, pay.hourly ? 1 : 0, 0, own);
    const bool tax = Card_GetEmployeeTaxRecord(card_, level_) != 0;
    for (std::int32_t field : {kFilingStatusField, kAllowancesField, kExtraWithholdingField}) {
      SetFieldEnabledById(field, tax ? 1 : 0, 0, own);
    }
  }
  for (std::int32_t control : {kEarlierYearButton, kLaterYearButton}) {
    if (win::HWND button = FindChildWindowById(control, own)) {
      win::ShowWindow(button, page_ == kHistoryPage ? win::SW_SHOW : win::SW_HIDE);
      // Each button is disabled when its next step would leave the limits, by the same sum as in
      // HitPayrollControl.
      const std::int32_t next = secondYear_ + (control == kLaterYearButton ? 1 : -1) - CurrentHistoryYear();
      win::EnableWindow(button, next >= kEarliestSecondYear && next <= kLatestSecondYear ? win::TRUE : win::FALSE);
    }
  }
  // This call can change payrollTop_, which the loop below uses to match cells to rows, so it must
  // come first.
  ShowPayrollScrollBar(own);
  // Outside the pay history the count is 0, which closes each of its cells. With 12 linked
  // categories and the rows scrolled to 10, the first two cells have a row and the rest are
  // closed.
  const std::size_t rows = payroll && subPage_ == kPayHistorySubPage ? PayrollRows().size() : 0;
  for (std::int32_t r = 0; r < kPayrollRowCount; ++r) {
    const bool open = static_cast<std::size_t>(payrollTop_ + r) < rows && HasPayPeriodBegun(payPeriod_);
    SetFieldEnabledById(kFirstPayHistoryCell + r, open ? 1 : 0, 0, own);
  }
  for (std::int32_t field = kFirstHistoryField; field <= kSecondYearTotalField; ++field) {
    // Totals are derived and take no edit; months open one by one as they end, in both years.
    const bool open = !IsHistoryTotal(field) && HasMonthBegun(HistoryYear(field, SecondYear()), HistoryMonth(field));
    SetFieldEnabledById(field, open ? 1 : 0, 0, own);
  }
}

// The current sub-page's tab is underlined, as the page's tab is.
void CardWindow::DrawSubPageTabMark(std::int32_t own) {
  const auto* at = std::find(std::begin(kOfferedSubPages), std::end(kOfferedSubPages), subPage_);
  win::RECT r{};
  win::HWND tab = FindChildWindowById(kFirstSubPageTab + static_cast<std::int32_t>(at - std::begin(kOfferedSubPages)), own);
  if (tab == nullptr || !win::GetWindowRect(tab, &r)) return;
  // The tab's rectangle is in screen coordinates and the drawing in client ones, so its lower left
  // corner is converted and the width is taken from the difference. The bar is 2 pixels high and
  // stops 2 pixels short of each side.
  win::POINT corner{r.left, r.bottom};
  win::ScreenToClient(AppWindows[own].hwnd, &corner);
  const gdi::RECT bar{corner.x + 2, corner.y + 1, corner.x + (r.right - r.left) - 2, corner.y + 3};
  PaintRectBlack(&bar);
}

// Links every category of the sub-page's list to the employee, or unlinks
// them all when every one is linked already; a category that cannot be
// unlinked stays, with its message once.
void CardWindow::ToggleAllCategories() {
  const std::vector<std::int32_t> rows = PayrollRows();
  const std::vector<std::int32_t> linked = Employee_GetCategories(card_);
  // With some categories linked and some not, all is false and each category is asked to be
  // linked, the linked ones again. Only a fully linked list is unlinked: with 3 of 5 linked the
  // first press links 5 and the second unlinks them.
  const bool all = std::all_of(rows.begin(), rows.end(), [&linked](std::int32_t c) {
    return std::find(linked.begin(), linked.end(), c) != linked.end();
  });
  bool told = false;
  for (std::int32_t category : rows) {
    if (told) ProgramFailureFlag = 1;  // the message is shown once
    CardInfo_CheckPayrollCategory(card_, category, !all);
    told = told || ProgramFailureFlag != 0;
    // The flag is cleared after each category, so a refusal does not stop the rest from being
    // tried and nothing is left over for the caller.
    ProgramFailureFlag = 0;
  }
  ShowPageItems();
  const std::int32_t own = ControllerWindowIndex();
  if (own != -1) InvalidateWindowClient(own);
}

// The difference from the period's amount is posted to the employee's
// history of the category: a month as it is, a quarter in its first month,
// the year in its first; with an audit entry of the change.
void CardWindow::StorePayHistoryCell(std::int32_t field, double value) {
  const std::vector<std::int32_t> rows = PayrollRows();
  const auto row = static_cast<std::size_t>(PayrollRowOf(field, kFirstPayHistoryCell));
  if (row >= rows.size()) return;
  const std::int32_t category = rows[row];
  const int decimals = CountsHours(category) ? 3 : 2;
  const double old = PayHistoryValue(card_, category, payPeriod_);
  // Rounding to the shown decimals removes the tiny remainders of binary arithmetic, which would
  // otherwise count as a change and be posted.
  const double difference = RoundToDecimals(decimals, value - old);
  // A zero difference is tested before the update begins, so the early return leaves no update
  // open. Once BeginUpdate succeeds, every path runs on to EndUpdate.
  if (difference == 0.0 || !BeginUpdate()) return;
  PostPayrollHistoryAmount(card_, category, difference, 0.0, FirstMonthOfPeriod(payPeriod_) - 1);
  // The old amount was read before the posting, so the audit entry can name both figures even
  // though the history has already changed.
  const std::string what = std::string(GetIndString(kPayHistoryPeriods, payPeriod_ + 1).c_str()) + " for " +
                           PayrollCategory_GetName(category).c_str();
  LogAuditMessage3(kAuditCardValue, Card_GetDisplayName(card_).c_str(), what.c_str(), FixedText(old, decimals).c_str(),
                   FixedText(value, decimals).c_str());
  EndUpdate();
}

// The categories behind the rows of the current sub-page, in row order: the linked ones on the pay
// history, the sub-page's whole list elsewhere, and nothing where there is no list. The ids are
// copied, so the caller's rows stay usable if the list is built again. Drawing, clicks and edits
// each fetch them anew and share the same index.
std::vector<std::int32_t> CardWindow::PayrollRows() const {
  if (subPage_ == kPayHistorySubPage) return Employee_GetCategories(card_);
  const std::int16_t list = SubPageCategoryList(subPage_);
  if (list == 0) return {};
  // The list is built when it is first needed; its block and count are read after that, as they
  // would otherwise describe a list that does not exist yet.
  if (!IsRecordListBuilt(list)) BuildRecordList(list);
  const std::int32_t* block = RecordListBlock(list);
  const std::int32_t count = RecordListCount(list);
  return block != nullptr ? std::vector<std::int32_t>(block, block + count) : std::vector<std::int32_t>();
}

// With the rows scrolled to 5, the third cell of a column, firstCell + 2, is row 7. The result may
// lie past the end of the list, so callers compare it with the row count.
std::int32_t CardWindow::PayrollRowOf(std::int32_t field, std::int32_t firstCell) const {
  return payrollTop_ + field - firstCell;
}

// The standard pay counts its own lines and the other sub-pages their categories. The result is 0
// wherever no rows are shown, so the scroll bar gets an empty range there.
std::int32_t CardWindow::ShownPayrollRowCount() const {
  if (page_ != kSellingPage || copy_.typeIndex != kEmployee) return 0;
  if (subPage_ == kStandardPaySubPage) return static_cast<std::int32_t>(PayLineRows().size());
  if (SubPageCategoryList(subPage_) == 0 && subPage_ != kPayHistorySubPage) return 0;
  return static_cast<std::int32_t>(PayrollRows().size());
}

// The scroll bar beside the rows shows on the sub-pages with rows; the
// rows' count bounds the first row, which the window follows.
void CardWindow::ShowPayrollScrollBar(std::int32_t own) {
  const std::int32_t count = ShownPayrollRowCount();
  const std::int32_t current = CurrentWindow;
  // SetControlData takes no window and works on the current one, so this window is made current
  // for the call and the former one is restored afterwards.
  CurrentWindow = own;
  SetControlData(kPayrollRowsList, count);
  const std::int32_t index = FindListControlIndex(kPayrollRowsList, own);
  // The position is read back after the count is set, so payrollTop_ follows the control if a
  // shorter list has moved it.
  if (index >= 0) payrollTop_ = AppWindows[own].controls[index].firstRow;
  CurrentWindow = current;
  if (win::HWND bar = FindChildWindowById(kControlIdBase + kPayrollRowsList, own)) {
    win::ShowWindow(bar, IsFieldOnShownPage(kFirstPayrollRowField) ? win::SW_SHOW : win::SW_HIDE);
  }
}

// Both copies of the position are reset. If the control kept its old first row,
// ShowPayrollScrollBar would copy it straight back into payrollTop_.
void CardWindow::ScrollPayrollRowsHome(std::int32_t own) {
  payrollTop_ = 0;
  const std::int32_t index = own == -1 ? -1 : FindListControlIndex(kPayrollRowsList, own);
  if (index >= 0) AppWindows[own].controls[index].firstRow = 0;
}

// The scroll bar or the wheel moved the rows: an edit in a row cell is
// stored for the row it was opened on, and opens again on that row's cell
// while the row stays in view.
std::int32_t CardWindow::RefreshList(std::int32_t /*flag*/) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t index = own == -1 ? -1 : FindListControlIndex(kPayrollRowsList, own);
  // When the control and the window already agree there is nothing to move, and an open edit is
  // left undisturbed.
  if (index < 0 || AppWindows[own].controls[index].firstRow == payrollTop_) return 1;
  const std::int32_t top = AppWindows[own].controls[index].firstRow;
  // The edited field is noted before the commit, which may close the edit; the note is needed
  // later to reopen it and to tell whether it was closed.
  const std::int32_t edited = AppWindows[own].editFieldId;
  const std::int32_t rowCells[] = {kFirstPayHistoryCell, kFirstPayLineHoursCell, kFirstPayLineAmountCell,
                                   kFirstPayLineJobCell};
  std::int32_t reopen = 0;
  for (const std::int32_t first : rowCells) {
    if (edited < first || edited >= first + kPayrollRowCount) continue;
    // The edited row's place after the scroll. With the rows at 4 and the third cell edited, the
    // row is 6; scrolled to 5 it is visible at position 1, while scrolled to 7 it gives -1 and is
    // out of view.
    const std::int32_t visible = payrollTop_ + edited - first - top;
    // The commit runs while payrollTop_ still has the old value, because the cell finds its row
    // through it; with the new value the amount would go to another row. A refused value does not
    // hold up the scroll, so its failure is cleared.
    if (CommitCurrentField(1) == 0) ProgramFailureFlag = 0;
    if (visible >= 0 && visible < kPayrollRowCount) reopen = first + visible;
  }
  payrollTop_ = top;
  ShowPageItems();
  InvalidateWindowClient(own);
  // A row scrolled out of view leaves the keys with the window, so that
  // the wheel and the keys go on working.
  if (reopen != 0) {
    BeginEditField(reopen);
  } else if (edited != AppWindows[own].editFieldId && win::GetFocus() == nullptr) {
    win::SetFocus(AppWindows[own].hwnd);
  }
  return 1;
}

sys::CString CardWindow::PayrollFieldLabel(std::int32_t field) {
  for (const FieldLabel& l : kFieldLabels) {
    if (l.field == field) return GetIndString(kWindowTexts, l.item);
  }
  return sys::CString();
}

// The payroll fields' labels, the note naming the pay period after the
// hours in it (kept clear of the category rows beside it), and the history
// page's months.
void CardWindow::AddPayrollLabels(const AppWindowSlot& slot, std::vector<CardLabel>* labels) {
  const std::int32_t own = ControllerWindowIndex();
  const bool payroll = page_ == kSellingPage && copy_.typeIndex == kEmployee;
  const bool payDetails = page_ == kPaymentPage && copy_.typeIndex == kEmployee;
  if (!payroll && !payDetails && page_ != kHistoryPage) return;
  // Whether the category rows are visible is settled once, before the loop, since the note after
  // the hours may need their left edge.
  const std::int32_t rows = FindFieldIndexById(kFirstPayrollRowField, own);
  const bool rowsShown = rows >= 0 && !IsFieldHidden(rows, own);
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const std::int32_t field = slot.fields[i].id;
    if (IsFieldHidden(i, own)) continue;
    const gdi::RECT rect = slot.fields[i].rect;
    // The label's box ends 4 pixels before the field and lies 1 pixel inside it at top and bottom.
    const gdi::RECT before{rect.left - ScaleHorizontal(kLabelWidth), rect.top + 1, rect.left - 4, rect.bottom - 1};
    if (const sys::CString text = PayrollFieldLabel(field); !text.IsEmpty()) labels->push_back({text, before});
    if (field == kPeriodHoursField) {
      EmployeePay pay;
      LoadEmployeePay(card_, &pay);
      sys::CString text = GetIndString(kCardMessages, kItemPeriodHours);
      SubstituteParams(text, GetIndString(kPayFrequencyNames, pay.frequency), "", "", "");
      // The note runs up to 8 pixels before the category rows where they are visible, and
      // otherwise takes a fixed scaled width.
      const int right = rowsShown ? slot.fields[rows].rect.left - 8 : rect.right + ScaleHorizontal(260);
      labels->push_back({text, gdi::RECT{rect.right + 8, rect.top + 1, right, rect.bottom - 1}});
    }
    // Both years list the same fiscal months side by side, so one set of names beside the current
    // year's fields serves both.
    if (page_ == kHistoryPage && field <= kCurrentYearTotalField) {
      // The month's name (or "Total") to the left of the current year's field.
      std::int32_t month = 0, year = 0;
      // For the total field the month worked out here is not used, as the heading text replaces it
      // below.
      FiscalMonth(HistoryYear(field, SecondYear()), HistoryMonth(field), &month, &year);
      labels->push_back({IsHistoryTotal(field) ? GetIndString(kWindowTexts, kHistoryHeadings + 1)
                                               : GetIndString(kMonthNames, month),
                         before});
    }
  }
}

// Draws what is not a field or a control: the mark under the tab, the year headings and the
// category rows. The standard pay draws its own rows and leaves early, and an employee's pay
// details need nothing beyond their labels.
void CardWindow::DrawPayrollPage(const AppWindowSlot& slot) {
  const std::int32_t own = ControllerWindowIndex();
  const bool payroll = page_ == kSellingPage && copy_.typeIndex == kEmployee;
  const bool payDetails = page_ == kPaymentPage && copy_.typeIndex == kEmployee;
  if (!payroll && !payDetails && page_ != kHistoryPage) return;
  if (payroll) DrawSubPageTabMark(own);
  SetTextStyle(LabelFont.fontNumber, 0, LabelFont.pointSize);
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const std::int32_t field = slot.fields[i].id;
    if (IsFieldHidden(i, own)) continue;
    const gdi::RECT rect = slot.fields[i].rect;
    // The first month of each year marks the top of its column, so the year is written in bold
    // above these two fields, and the plain style is set again afterwards.
    if (page_ == kHistoryPage && (field == kFirstHistoryField || field == kCurrentYearTotalField + 1)) {
      SetTextStyle(LabelFont.fontNumber, 1, LabelFont.pointSize);
      const gdi::RECT heading{rect.left + 3, rect.top - ScaleVertical(20), rect.right - 3, rect.top - 2};
      DrawTextJustified(std::to_string(HistoryYear(field, SecondYear())).c_str(), 0, &heading);
      SetTextStyle(LabelFont.fontNumber, 0, LabelFont.pointSize);
    }
  }
  if (payroll && subPage_ == kStandardPaySubPage) {
    DrawStandardPayRows(slot);
    return;
  }
  if (!payroll || !IsFieldOnShownPage(kFirstPayrollRowField)) return;
  // The category rows: a tick for a linked category, its name, its type,
  // and on the pay history its amount of the chosen period.
  const std::vector<std::int32_t> rows = PayrollRows();
  const std::int32_t first = FindFieldIndexById(kFirstPayrollRowField, own);
  // Every column is placed from the first row's rectangle, so without that field there is nothing
  // to draw against.
  if (first < 0) return;
  const gdi::RECT top = slot.fields[first].rect;
  const int width = top.right - top.left;
  const std::int32_t cell = FindFieldIndexById(kFirstPayHistoryCell, own);
  // The amounts start where their cells do; if there is no such cell, they start at three quarters
  // of the width.
  const int amountLeft = cell >= 0 ? slot.fields[cell].rect.left : top.left + width * 3 / 4;
  // Five edges bound four columns: tick, name, type and amount. With a left edge of 10 and a width
  // of 400 the type starts at 10 + 400 * 9 / 20 = 190, and the amount, without a cell, at 310.
  const int columns[] = {top.left, top.left + ScaleHorizontal(30), top.left + width * 9 / 20, amountLeft, top.right};
  SetTextStyle(LabelFont.fontNumber, 1, LabelFont.pointSize);
  // Amounts belong to the pay history alone.
  const int headings = subPage_ == kPayHistorySubPage ? 4 : 3;
  for (int c = 0; c < headings; ++c) {
    const gdi::RECT cell{columns[c] + 3, top.top - ScaleVertical(20), columns[c + 1] - 3, top.top - 2};
    DrawTextJustified(GetIndString(kWindowTexts, kRowHeadings + c), 0, &cell);
  }
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  if (rows.empty()) {
    const gdi::RECT note{columns[1] + 3, top.top + 1, top.right - 3, top.bottom - 1};
    // An empty pay history means that no category is linked to the employee, while an empty list
    // elsewhere means that there are no categories of that sort, so the two texts differ.
    const std::int32_t item = subPage_ == kPayHistorySubPage ? kNoLinkedCategories : kNoCategories;
    DrawTextJustified(GetIndString(kWindowTexts, item), 0, &note);
    return;
  }
  // The linked categories are fetched once for all rows. On the pay history the rows are these
  // same categories, so each one has its tick.
  const std::vector<std::int32_t> linked = Employee_GetCategories(card_);
  // Drawing stops at the last visible position or at the end of the list: with 12 rows scrolled to
  // 10, two are drawn.
  for (std::int32_t r = 0; r < kPayrollRowCount && payrollTop_ + r < static_cast<std::int32_t>(rows.size()); ++r) {
    const std::int32_t index = FindFieldIndexById(kFirstPayrollRowField + r, own);
    if (index < 0) break;
    const gdi::RECT rect = slot.fields[index].rect;
    const std::int32_t category = rows[static_cast<std::size_t>(payrollTop_ + r)];
    if (std::find(linked.begin(), linked.end(), category) != linked.end()) {
      const int mid = (rect.top + rect.bottom) / 2;
      // The tick is two strokes, down from the middle of the row to a point 4 pixels above its
      // bottom and then up to the right.
      MoveTo(columns[0] + 8, mid);
      LineTo(columns[0] + 12, rect.bottom - 4);
      LineTo(columns[0] + 20, rect.top + 3);
    }
    // The pay history's amounts are its own cells.
    const std::string kind = PayrollCategory_GetTypeCode(category) == payroll_category::kWages
                                 ? GetIndString(kPayBasisNames, IsHoursPayrollCategory(category) ? 2 : 1).c_str()
                                 : "";
    // A category of no kind gives its name the empty kind column too.
    const int nameRight = kind.empty() ? columns[3] : columns[2];
    const gdi::RECT nameCell{columns[1] + 3, rect.top + 1, nameRight - 3, rect.bottom - 1};
    DrawTextJustified(PayrollCategory_GetName(category), 0, &nameCell);
    const gdi::RECT kindCell{columns[2] + 3, rect.top + 1, columns[3] - 3, rect.bottom - 1};
    DrawTextJustified(kind.c_str(), 0, &kindCell);
  }
}
