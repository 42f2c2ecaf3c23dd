// The pages of the card information window: which page each field and
// button belongs to, which pages a card offers, and the rows of the two
// pages that list records of the card (its contact-log entries and a
// customer's jobs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum CardWindowPage : std::int32_t {
  kProfilePage = 0,
  kCardDetailsPage = 1,
  kSellingPage = 2,
  kPaymentPage = 3,
  kContactLogPage = 4,
  kJobsPage = 5,
  kHistoryPage = 6,
};
constexpr std::int32_t kCardPageCount = 7;
constexpr std::int32_t kFirstPageTab = 240;

// A value shown with the given number of decimals, and hours shown with
// three, trailing zeros trimmed.
std::string FixedText(double value, int decimals);
std::string HoursText(double value);

// The page a field or child control is shown on; -1 when it is on every page.
std::int32_t CardPageOfField(std::int32_t field);
std::int32_t CardPageOfControl(std::int32_t control);
// Whether the page's tab is enabled: a new card offers only its profile;
// selling or buying details for customers and vendors, jobs for customers.
bool IsCardPageOffered(std::int32_t page, std::int32_t card, std::int32_t typeIndex);
// The payroll sub-pages an employee's page 2 offers, in the order of
// their tabs: personal details, wages, accruals, deductions, expenses,
// taxes, pay history and standard pay; each tab is labelled by item 204 +
// sub-page.
constexpr std::int32_t kOfferedSubPages[] = {1, 2, 4, 5, 6, 7, 9, 8};
constexpr std::int32_t kSubPageLabelBase = 204;
enum PayrollSubPage : std::int32_t {
  kPersonalSubPage = 1,
  kWagesSubPage = 2,
  kAccrualsSubPage = 4,
  kDeductionsSubPage = 5,
  kExpensesSubPage = 6,
  kTaxesSubPage = 7,
  kStandardPaySubPage = 8,
  kPayHistorySubPage = 9,
};
// An employee's personal details (on the personal sub-page) and pay
// details (its page 3): the fields stored through employee_details.h.
bool IsEmployeeDetailField(std::int32_t field);
// The bank account (0 to 2) of a pay-details field; -1 for other fields.
std::int32_t BankAccountOfField(std::int32_t field);
// The share (0 or 1) whose value (190, 197) or kind (191, 201) the field
// edits; -1 for other fields.
std::int32_t PayShareOfField(std::int32_t field);
bool IsPayShareKindField(std::int32_t field);
// The sub-page of a payroll field or row; 0 for other fields.
std::int32_t CardSubPageOfField(std::int32_t field);
// The record list of payroll categories a sub-page shows; 0 for none.
std::int16_t SubPageCategoryList(std::int32_t subPage);
// The tab's label: item 215 + page of the card messages, the buying
// details for a vendor and the payroll details for an employee.
std::int32_t CardPageLabelItem(std::int32_t page, std::int32_t typeIndex);
// The field the edit goes to on arrival at the page; 0 for none.
std::int32_t CardPageFirstField(std::int32_t page);

struct CardPageRow {
  std::int32_t id = 0;
  std::vector<std::string> cells;
  bool bold = false;
};
// The card's contact-log entries, oldest first: date, minutes, recontact
// date and the first line of the notes.
std::vector<CardPageRow> CardContactLogRows(std::int32_t card);
// The customer's jobs by number: number, name and percent complete; a
// header job is bold.
std::vector<CardPageRow> CardJobRows(std::int32_t card);
