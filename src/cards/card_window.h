// The card information window (kind 40): one card's profile, its first
// address, its terms and credit limit, its payment method and its notes,
// edited in a copy on the window's pages and recorded with OK; a new card
// is created from the copy. The contact-log and jobs pages list the card's
// entries and jobs. Delete runs the deletion checks, Visit opens the
// card's web address, Mail Merge merges the recorded card into a
// word-processor template (card_merge.h). An employee's payroll details (sub-pages of page 2),
// its pay details (page 3) and a card's history amounts (page 6) are
// stored as each field is left.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "objects/transaction_lines.h"
#include "windows/window_controller.h"

struct AppWindowSlot;

constexpr std::int32_t kCardWindowKind = 40;

// Field ids of the window.
enum CardWindowField : std::int32_t {
  kCardTypeField = 4,
  kDesignationField = 5,
  kAddressChoiceField = 6,
  kCardNameField = 7,
  kFirstNameField = 8,
  kCardIdField = 10,
  kStreetField = 20,
  kCityField = 21,
  kStateField = 22,
  kPostcodeField = 23,
  kPhoneField = 24,
  kEmailField = 25,
  kWebField = 26,
  kTermsRuleField = 30,
  kTermsDaysField = 31,
  kDiscountField = 32,
  kLateChargeField = 33,
  kCreditLimitField = 34,
  kTaxCodeField = 35,
  // A customer's or vendor's sale (purchase) layout, and the printed form
  // its sales (purchases) of that layout print with, typed by name or
  // chosen from the list its arrow opens.
  kLayoutField = 45,
  kPrintedFormField = 46,
  kPrintedFormArrow = 47,
  kPaymentMethodField = 36,
  kNotesField = 40,
  kCardNumberField = 157,
  kCardExpiryField = 158,
  kNameOnCardField = 159,
  kBillingLineField = 160,
  kBillingPostcodeField = 161,
  kPaymentNotesField = 165,
  // An employee's payroll details.
  kResidentTaxField = 103,
  kWorkTaxField = 106,
  kPayBasisField = 111,
  kSalaryField = 112,
  kHourlyRateField = 113,
  kPayFrequencyField = 114,
  kPeriodHoursField = 116,
  kWageAccountField = 120,
  kFilingStatusField = 138,
  kAllowancesField = 139,
  kExtraWithholdingField = 140,
  kPayHistoryPeriodField = 152,
  // An employee's personal details.
  kEmployeeBirthField = 89,
  kEmploymentStartField = 91,
  kEmploymentEndField = 92,
  kTaxIdField = 101,
  // The employment classification, typed by name or chosen from the list
  // its arrow opens; a name no classification has can make one there.
  kClassificationField = 99,
  kClassificationArrow = 100,
  kDeliveryField = 263,
  kDeliveryEmailField = 264,
  // An employee's pay details: the payment kind, the number of bank
  // accounts, and each account's type, routing number, account number
  // and name (the first at 186, the second at 193, the third at 202).
  kPaymentKindField = 178,
  kBankCountField = 185,
  // The share of pay of the first and second account: its value and
  // whether it is a percentage or an amount; the last account takes the rest.
  kFirstShareField = 190,
  kFirstShareKindField = 191,
  kSecondShareField = 197,
  kSecondShareKindField = 201,
  // The history page: twelve months and the total of the current year,
  // then of the year before.
  kFirstHistoryField = 512,
  kCurrentYearTotalField = 524,
  kSecondYearTotalField = 537,
  // The rows of the payroll sub-pages' category lists.
  kFirstPayrollRowField = 8002,
  // The pay history's amount cell of each row.
  kFirstPayHistoryCell = 8102,
  // The standard pay: the pay frequency and the hours of a pay period it
  // is for, and the hours, amount and job cells of each pay line's row.
  kStandardPayFrequencyField = 145,
  kStandardPayHoursField = 146,
  // The category the standard pay is tracked under, typed by name, and
  // the arrow that opens the categories' list; both only while categories
  // are tracked.
  kStandardPayCategoryField = 148,
  kStandardPayCategoryArrow = 149,
  kFirstPayLineHoursCell = 8202,
  kFirstPayLineAmountCell = 8302,
  kFirstPayLineJobCell = 8402,
};
// The rows shown at once; the payroll lists scroll through list control
// 17, whose first row is the row that row field 0 shows.
constexpr std::int32_t kPayrollRowCount = 12;
constexpr std::int32_t kPayrollRowsList = 17;

inline bool IsStandardPayCategoryField(std::int32_t field) {
  return field == kStandardPayCategoryField || field == kStandardPayCategoryArrow;
}
constexpr std::int32_t kFirstSubPageTab = 226;
constexpr std::int32_t kFirstLevelRadio = 220;
constexpr std::int32_t kSelectAllButton = 225;
constexpr std::int32_t kEarlierYearButton = 16397;
constexpr std::int32_t kLaterYearButton = 16399;
constexpr std::int32_t kInactiveCheckBox = 121;
constexpr std::int32_t kDeleteCardButton = 16390;
constexpr std::int32_t kVisitButton = 16391;
constexpr std::int32_t kCardMailMergeButton = 16392;
constexpr std::int32_t kCreditButton = 16393;
constexpr std::int32_t kIdentifiersButton = 16394;
constexpr std::int32_t kContactLogButton = 16395;
constexpr std::int32_t kTerminationButton = 16396;
constexpr std::int32_t kPaymentDetailsButton = 501;
constexpr std::int32_t kRecalculatePayButton = 504;

// The window's copy of a card; the card number is held as the masked text
// shown.
struct CardCopy {
  std::int32_t typeIndex = 0;
  bool individual = false;
  bool inactive = false;
  std::int16_t rule = 2;
  std::map<std::int32_t, std::string> texts;
  // Which of the five addresses the address fields show (0 to 4); the texts
  // of the others as loaded or edited, by address.
  std::int32_t shownAddress = 0;
  std::map<std::int32_t, std::map<std::int32_t, std::string>> otherAddresses;
  // The payment card details typed (the number as typed, never shown);
  // only these are stored, so that a new payment method's defaults stay.
  std::map<std::int32_t, std::string> paymentEdits;
};

// Reads a stored card into a copy; false when it cannot be read.
bool LoadCardCopy(std::int32_t card, CardCopy* copy);
// Records the copy: creates the card when card is 0 (given back through
// the variable), changes its type first when that changed (with the
// questions before the update), then stores every field in one update.
bool RecordCardCopy(std::int32_t* card, const CardCopy& copy);

// A text drawn beside the fields of the shown page (a field's label, the
// note after the hours per pay period, a history month), in the label
// font within its rectangle.
struct CardLabel {
  sys::CString text;
  gdi::RECT rect;
};

class CardWindow : public WindowController {
 public:
  CardWindow();
  ~CardWindow() override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // The payroll rows were scrolled: the edit of a row cell goes with its row.
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // The label drawn to the left of a payroll field; empty for none.
  static sys::CString PayrollFieldLabel(std::int32_t field);

  std::int32_t Card() const { return card_; }
  std::int32_t Page() const { return page_; }
  std::int32_t SubPage() const { return subPage_; }
  // The first row of the payroll lists shown (they scroll).
  std::int32_t FirstPayrollRow() const { return payrollTop_; }
  // The history page's second year.
  std::int16_t SecondYear() const { return secondYear_; }
  // Closes the edit and shows an employee's payroll sub-page; false when
  // it is not offered.
  bool SwitchSubPage(std::int32_t subPage);
  // Closes the edit and shows the page when the card offers it; false
  // when the edit could not be closed or the page is not offered.
  bool SwitchPage(std::int32_t page);
  const CardCopy& Copy() const { return copy_; }
  // The card catalogue's entry of the card's printed form; -1 for none.
  std::int32_t FormIndex() const { return formIndex_; }
  // The employee's standard pay lines the standard pay sub-page edits (none
  // before it was shown), and whether they were changed since stored.
  const TransactionLine* PayLines() const { return payLines_; }
  bool PayLinesChanged() const { return payLinesChanged_; }
  // The labels of the shown page, as they are drawn.
  std::vector<CardLabel> ShownLabels();

 private:
  void Load(std::int32_t card);
  void Record();
  void Delete();
  void OpenSmallWindow(std::int32_t kind);
  void ShowCopy();
  void ChooseType(std::int32_t typeIndex);
  void RedrawField(std::int32_t fieldId);
  void ShowPageItems();
  void ShowPaymentDetailStates();
  void ShowAddress(std::int32_t address);
  void DrawPageTabMark(std::int32_t own);
  void DrawPageLabels();
  void DrawPageRows(const AppWindowSlot& slot);

  // The payroll sub-pages and the history page (card_window_payroll.cpp).
  bool IsPayrollField(std::int32_t field) const;
  bool IsFieldOnShownPage(std::int32_t field) const;
  std::int32_t FirstFieldOfPage() const;
  sys::CString PayrollFieldText(std::int32_t field);
  bool BeginPayrollEdit(std::int32_t field);
  bool EndPayrollEdit(std::int32_t field);
  bool HitPayrollField(std::int32_t field, std::int32_t fieldIndex);
  bool HitPayrollControl(std::int32_t control);
  void ShowPayrollControls(std::int32_t own);
  void DrawPayrollPage(const AppWindowSlot& slot);
  void AddPayrollLabels(const AppWindowSlot& slot, std::vector<CardLabel>* labels);
  void DrawSubPageTabMark(std::int32_t own);
  std::vector<std::int32_t> PayrollRows() const;
  // The row of the payroll lists that a row field or cell shows (cells
  // counted from firstCell), and the number of rows the shown sub-page
  // lists (the scroll bar's range).
  std::int32_t PayrollRowOf(std::int32_t field, std::int32_t firstCell) const;
  std::int32_t ShownPayrollRowCount() const;
  void ShowPayrollScrollBar(std::int32_t own);
  // Shows the payroll lists from their first row again.
  void ScrollPayrollRowsHome(std::int32_t own);
  void ToggleAllCategories();
  void StorePayHistoryCell(std::int32_t field, double value);

  // An employee's personal and pay details (card_window_details.cpp).
  bool IsDetailFieldOpen(std::int32_t field) const;
  std::int32_t FirstPayDetailField() const;
  sys::CString DetailFieldText(std::int32_t field);
  bool BeginDetailEdit(std::int32_t field);
  bool EndDetailEdit(std::int32_t field);
  bool HitDetailField(std::int32_t field, std::int32_t fieldIndex);
  bool EndClassificationEdit();
  // False, with the message and the edit on the field to mend, when an
  // employee's pay slips or pay shares keep the card from being recorded.
  bool CheckEmployeeBeforeRecord();

  // A customer's or vendor's layout and printed form (card_window_forms.cpp).
  void LoadFormChoice();
  sys::CString SellingFieldText(std::int32_t field) const;
  bool IsFormChoiceOpen() const;
  void ShowFormChoiceStates(std::int32_t own);
  void ChooseLayout(std::int32_t fieldIndex);
  bool BeginFormEdit();
  bool EndFormEdit();

  // An employee's standard pay (card_window_standard_pay.cpp).
  void CardInfo_LoadEmployeePayrollRecord();
  void LoadStandardPay();
  void SaveStandardPayIfChanged();
  void FreeStandardPay();
  void RecalculateShownStandardPay();
  std::vector<std::int32_t> PayLineRows() const;
  bool IsPayLineCell(std::int32_t field) const;
  bool IsPayLineCellOpen(std::int32_t field) const;
  sys::CString PayLineCellText(std::int32_t field) const;
  bool BeginPayLineEdit(std::int32_t field);
  bool EndPayLineEdit(std::int32_t field, double value);
  void ShowStandardPayControls(std::int32_t own);
  bool BeginStandardPayCategoryEdit();
  bool EndStandardPayCategoryEdit();
  void DrawStandardPayRows(const AppWindowSlot& slot);
  void AddStandardPayLabels(const AppWindowSlot& slot, std::vector<CardLabel>* labels);

  std::int32_t card_ = 0;
  std::int32_t page_ = 0;
  CardCopy copy_;
  std::int32_t subPage_ = 1;
  std::int32_t level_ = 0;      // the withholding level of the taxes sub-page
  std::int32_t payPeriod_ = 16;  // the pay history's period (the year)
  std::int16_t secondYear_ = 0;  // the history page's second year
  TransactionLine* payLines_ = nullptr;
  bool payLinesChanged_ = false;
  std::int32_t payrollRecord_ = 0;    // the window's copy of the standard pay chain
  std::int32_t payrollCategory_ = 0;  // and of its tracking category
  std::int32_t payrollTop_ = 0;       // the payroll lists' first visible row
  // The card's sale or purchase layout, and the card catalogue's entry of
  // its printed form (-1 when the form it names is not listed).
  std::int16_t layout_ = 0;
  std::int32_t formIndex_ = -1;
  // The merge template list is open for this window's card.
  bool mergeAsked_ = false;
};

// Opens the card window on a card; 0 a new customer, -n a new card of
// type index n - 1.
void OpenCardWindow(std::int32_t card);
// Queues the card window for a new employee card.
void OpenNewEmployeeCard();
// Opens the credit terms window on the company's default terms of the side
// (0 customers, 1 vendors).
void OpenDefaultTerms(std::int32_t side);
// Registers the card file's window kinds and record lists.
void RegisterCardFileKinds();
