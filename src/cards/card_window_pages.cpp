// The pages of the card information window and the rows of its contact-log
// and jobs pages.
#include "cards/card_window_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "cards/card_services.h"
#include "cards/card_window.h"
#include "core/intl_settings.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/card_updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"

namespace {

// Added to a page's number in CardPageLabelItem; the label constants below replace that sum for
// certain vendor and employee pages.
constexpr std::int32_t kPageLabelBase = 215;
constexpr std::int32_t kVendorSellingLabel = 222;
// The largest day number there is, used as the upper end of the date range so that no contact-log
// date is cut off.
constexpr DayNumber kLatestDay = std::numeric_limits<DayNumber>::max();
constexpr std::int32_t kEmployeePayrollLabel = 223;
constexpr std::int32_t kEmployeePayDetailsLabel = 225;
constexpr std::int32_t kEmployeeTypeIndex = 2;

struct SubPageField {
  std::int32_t field;
  std::int32_t subPage;
};
// CardSubPageOfField searches this table before it tries its ranges. A field listed here also
// counts as a field of the selling page, because CardPageOfField asks for the sub-page first.
constexpr SubPageField kSubPageFields[] = {
    {kResidentTaxField, kPersonalSubPage},   {kWorkTaxField, kPersonalSubPage},
    {kTaxIdField, kPersonalSubPage},        {kEmployeeBirthField, kPersonalSubPage},
    {kEmploymentStartField, kPersonalSubPage},    {kEmploymentEndField, kPersonalSubPage},
    {kDeliveryField, kPersonalSubPage},     {kDeliveryEmailField, kPersonalSubPage},
    {kClassificationField, kPersonalSubPage}, {kClassificationArrow, kPersonalSubPage},
    {kPayBasisField, kWagesSubPage},        {kSalaryField, kWagesSubPage},
    {kHourlyRateField, kWagesSubPage},      {kPayFrequencyField, kWagesSubPage},
    {kPeriodHoursField, kWagesSubPage},     {kWageAccountField, kWagesSubPage},
    {kFilingStatusField, kTaxesSubPage},    {kAllowancesField, kTaxesSubPage},
    {kExtraWithholdingField, kTaxesSubPage}, {kPayHistoryPeriodField, kPayHistorySubPage},
    {kStandardPayFrequencyField, kStandardPaySubPage}, {kStandardPayHoursField, kStandardPaySubPage},
    {kStandardPayCategoryField, kStandardPaySubPage}, {kStandardPayCategoryArrow, kStandardPaySubPage},
};

// Each account's fields are numbered in sequence: 186 to 189, 193 to 196 and 202 to 205.
// card_window_details.cpp holds the same first numbers and subtracts them to find a field's place
// within its account, so the two arrays must agree.
constexpr std::int32_t kFirstBankAccountFields[] = {186, 193, 202};  // type, routing, number, name
constexpr std::int32_t kBankAccountFieldCount = 4;

// Day 0 stands for no date and gives an empty text.
std::string DateText(std::int32_t day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }

// The first line of a text, cut to what a row shows.
std::string FirstLine(const sys::CString& text) {
  std::string line(text.c_str());
  // Either a carriage return or a line feed ends the line, so "Called\r\nno answer" gives
  // "Called"; a text with neither is returned whole.
  const auto end = line.find_first_of("\r\n");
  return end == std::string::npos ? line : line.substr(0, end);
}

// The page's record list, built afresh for the card: every contact-log
// date and every job, since the window has no date range or job filter
// of its own.
std::vector<std::int32_t> PageListOf(std::int16_t list, std::int32_t card) {
  // The card and the date range must be set before the build, since BuildRecordList is given only
  // the list's number.
  SetCardPageLists({card, 0, kLatestDay, kAllJobsTab});
  FreeRecordList(list);
  BuildRecordList(list);
  const std::int32_t* block = RecordListBlock(list);
  // The ids are copied out, so the callers' loops don't depend on the list's block while they
  // fetch records. A missing block gives no rows.
  return block == nullptr ? std::vector<std::int32_t>{} : std::vector<std::int32_t>(block, block + RecordListCount(list));
}

}  // namespace

// Returns 0 to 2, or -1 for a field of no account: 195 lies in 193 to 196 and gives 1, while 190
// falls in the gap after the first account and gives -1. Test for -1 before using the result as an
// index.
std::int32_t BankAccountOfField(std::int32_t field) {
  for (std::int32_t account = 0; account < 3; ++account) {
    const std::int32_t first = kFirstBankAccountFields[account];
    if (field >= first && field < first + kBankAccountFieldCount) return account;
  }
  return -1;
}

// There are two shares for up to three accounts, since the last account counted has no share field
// open. A share's amount field and its kind field give the same number; IsPayShareKindField tells
// them apart.
std::int32_t PayShareOfField(std::int32_t field) {
  if (field == kFirstShareField || field == kFirstShareKindField) return 0;
  return field == kSecondShareField || field == kSecondShareKindField ? 1 : -1;
}

bool IsPayShareKindField(std::int32_t field) {
  return field == kFirstShareKindField || field == kSecondShareKindField;
}

bool IsEmployeeDetailField(std::int32_t field) {
  switch (field) {
    case kTaxIdField:
    case kClassificationField:
    case kClassificationArrow:
    case kEmployeeBirthField:
    case kEmploymentStartField:
    case kEmploymentEndField:
    case kDeliveryField:
    case kDeliveryEmailField:
    case kPaymentKindField:
    case kBankCountField: return true;
    default: return BankAccountOfField(field) != -1 || PayShareOfField(field) != -1;
  }
}

// The result has three meanings: a sub-page's number, -1 for a category row, which belongs to
// several sub-pages, and 0 for a field on none. Callers must not take -1 for "not found".
std::int32_t CardSubPageOfField(std::int32_t field) {
  for (const SubPageField& f : kSubPageFields) {
    if (f.field == field) return f.subPage;
  }
  if (field >= kFirstPayHistoryCell && field < kFirstPayHistoryCell + kPayrollRowCount) return kPayHistorySubPage;
  if ((field >= kFirstPayLineHoursCell && field < kFirstPayLineHoursCell + kPayrollRowCount) ||
      (field >= kFirstPayLineAmountCell && field < kFirstPayLineAmountCell + kPayrollRowCount) ||
      (field >= kFirstPayLineJobCell && field < kFirstPayLineJobCell + kPayrollRowCount)) {
    return kStandardPaySubPage;
  }
  // The category rows serve every sub-page with a list.
  return field >= kFirstPayrollRowField && field < kFirstPayrollRowField + kPayrollRowCount ? -1 : 0;
}

// 0 means that the sub-page has no category list.
std::int16_t SubPageCategoryList(std::int32_t subPage) {
  switch (subPage) {
    case kWagesSubPage: return 52;
    case kAccrualsSubPage: return 88;
    case kDeductionsSubPage: return 54;
    case kExpensesSubPage: return 55;
    default: return 0;
  }
}

std::string FixedText(double value, int decimals) {
  char text[48];
  // The asterisk takes the number of decimals from the argument: 7.5 with 2 decimals gives "7.50".
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string HoursText(double value) {
  // Three decimals guarantee a point, where the stripping of zeros stops. So 7.5 goes from "7.500"
  // to "7.5", and 40 from "40.000" to "40." and then "40", keeping its own zero.
  std::string text = FixedText(value, 3);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::int32_t CardPageOfField(std::int32_t field) {
  // Any result but 0 counts, including the -1 of the shared category rows. This test comes first,
  // so it decides before the number ranges below.
  if (CardSubPageOfField(field) != 0) return kSellingPage;
  if (field >= kFirstHistoryField && field <= kSecondYearTotalField) return kHistoryPage;
  if (field >= kCardTypeField && field <= kWebField) return kProfilePage;
  if (field >= kTermsRuleField && field <= kTaxCodeField) return kSellingPage;
  if (field >= kLayoutField && field <= kPrintedFormArrow) return kSellingPage;
  if (field == kPaymentMethodField || (field >= kCardNumberField && field <= kPaymentNotesField)) return kPaymentPage;
  if (field == kPaymentKindField || field == kBankCountField || BankAccountOfField(field) != -1 ||
      PayShareOfField(field) != -1) {
    return kPaymentPage;
  }
  if (field == kNotesField) return kCardDetailsPage;
  return -1;
}

std::int32_t CardPageOfControl(std::int32_t control) {
  switch (control) {
    case kInactiveCheckBox:
    case kVisitButton: return kProfilePage;
    case kIdentifiersButton:
    case kTerminationButton: return kCardDetailsPage;
    case kCreditButton: return kSellingPage;
    case kPaymentDetailsButton: return kPaymentPage;
    case kContactLogButton: return kContactLogPage;
    default: return -1;
  }
}

bool IsCardPageOffered(std::int32_t page, std::int32_t card, std::int32_t typeIndex) {
  if (page < 0 || page >= kCardPageCount) return false;
  // The offered pages come as a bit mask, with bit n for page n: a mask of binary 101 offers pages
  // 0 and 2. The range check above must come first, because shifting by a negative or too large
  // count is undefined.
  return ((CardInfo_OfferedPages(typeIndex, card != 0, PayrollAvailable) >> page) & 1u) != 0;
}

// The exceptions are tested before the general sum. On page 3, the payment page, an employee gets
// 225 and the other types 215 + 3 = 218.
std::int32_t CardPageLabelItem(std::int32_t page, std::int32_t typeIndex) {
  if (page == kSellingPage && typeIndex == 1) return kVendorSellingLabel;
  if (page == kSellingPage && typeIndex == kEmployeeTypeIndex) return kEmployeePayrollLabel;
  if (page == kPaymentPage && typeIndex == kEmployeeTypeIndex) return kEmployeePayDetailsLabel;
  return kPageLabelBase + page;
}

// 0 means that the page has no field to start in. The card's type plays no part here; for an
// employee's pay details, HitDetailField asks FirstPayDetailField instead.
std::int32_t CardPageFirstField(std::int32_t page) {
  switch (page) {
    case kProfilePage: return kCardNameField;
    case kCardDetailsPage: return kNotesField;
    case kSellingPage: return kTermsDaysField;
    case kPaymentPage: return kPaymentMethodField;
    default: return 0;
  }
}

std::vector<CardPageRow> CardContactLogRows(std::int32_t card) {
  std::vector<CardPageRow> rows;
  for (const std::int32_t id : PageListOf(kCardContactsList, card)) {
    // An id whose record can't be had is skipped, so there may be fewer rows than ids in the list.
    const std::uint8_t* r = UseRecord(kRecordTypeContactLog, id);
    if (r == nullptr) continue;
    // The values are copied while the record is held, as r must not be read after ReleaseRecord.
    // The text is only a record number here and is fetched later.
    const std::int32_t date = GetField<std::int32_t>(r, contact_log::kDate);
    const std::int32_t minutes = GetField<std::int32_t>(r, contact_log::kMinutes);
    const std::int32_t recontact = GetField<std::int32_t>(r, contact_log::kRecontactDate);
    const std::int32_t text = GetField<std::int32_t>(r, contact_log::kText);
    ReleaseRecord(kRecordTypeContactLog, id);
    CardPageRow row;
    row.id = id;
    row.cells = {DateText(date), FormatMinutesAsHoursText(minutes), DateText(recontact),
                 FirstLine(GetType2Text(1, text))};
    rows.push_back(row);
  }
  return rows;
}

std::vector<CardPageRow> CardJobRows(std::int32_t card) {
  std::vector<CardPageRow> rows;
  for (const std::int32_t id : PageListOf(kCardJobsList, card)) {
    const std::uint8_t* r = UseRecord(kRecordTypeJob, id);
    if (r == nullptr) continue;
    // This points into the record itself and is not a copy, so the record must stay held until the
    // cells are built.
    const char* number = reinterpret_cast<const char*>(r + job::kNumber);
    char percent[32];
    // The doubled percent sign prints one: 12.5 gives "12.50%".
    std::snprintf(percent, sizeof percent, "%.2f%%", GetField<double>(r, job::kPercent));
    CardPageRow row;
    row.id = id;
    row.bold = GetField<std::int16_t>(r, job::kHeader) != 0;
    // The length is bounded by strnlen because a number that fills its whole field may have no
    // closing zero.
    row.cells = {std::string(number, strnlen(number, job::kNumberLength)),
                 GetType2Text(1, GetField<std::int32_t>(r, job::kTextRecord)).c_str(), percent};
    // Released only now that the cells hold their own copies of the number and the text.
    ReleaseRecord(kRecordTypeJob, id);
    rows.push_back(row);
  }
  return rows;
}
