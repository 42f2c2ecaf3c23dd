// The report transaction filter window (kind 168): the transaction filter of
// the current report request. The find-transactions report takes an amount
// range and a memo text; with multiple currencies on, the other transaction
// reports take a currency (all or one) and a choice from string list 9116.
// The window works on a private copy taken from the request when it opens;
// OK checks the copy and writes it back, Cancel drops it.
//
// Fields: 2 and 3 amount from and to, 4 memo text, 6 currency, 7 its lookup
// arrow, 8 the choice pop-up, 9 the report's name. Controls: 7 and 8 the
// keyboard stand-ins of fields 7 and 8, 10 all currencies, 11 one currency,
// OK and Cancel.
#pragma once

#include <cstdint>

#include "reports/fields/report_request.h"
#include "sys/cstring.h"
#include "windows/window_controller.h"

constexpr std::int32_t kReportTransactionFilterKind = 168;
constexpr std::int32_t kFindTransactionsReport = 335;
constexpr std::int32_t kCurrencyVariantReport = 347;

namespace report_filter {
constexpr std::int32_t kAmountFrom = 2;
constexpr std::int32_t kAmountTo = 3;
constexpr std::int32_t kMemo = 4;
constexpr std::int32_t kCurrencyLabel = 5;  // display item
constexpr std::int32_t kCurrency = 6;
constexpr std::int32_t kCurrencyArrow = 7;
constexpr std::int32_t kChoice = 8;
constexpr std::int32_t kCaption = 9;
constexpr std::int32_t kAllCurrencies = 10;
constexpr std::int32_t kOneCurrency = 11;
constexpr std::int16_t kMessages = 3303;
constexpr std::int16_t kChoiceNames = 9116;
}  // namespace report_filter

// The window's working copy of the request's transaction filter.
struct ReportFilterCopy {
  std::int32_t report = 0;  // read from the request, never written back
  double amountFrom = 0;    // 0: no bound
  double amountTo = 0;
  sys::CString memo;
  std::int32_t currency = 0;  // 0: none chosen
  std::int32_t choice = 0;    // item choice + 1 of string list 9116
  bool oneCurrency = false;   // only in the copy: radio 11 is on
};

bool IsCurrencyChoiceReport(std::int32_t report, std::int32_t variantFlag);
bool IsReport347Variant(std::int32_t report, std::int32_t variantFlag);

ReportFilterCopy ReportFilter_CopyFromRequest(const ReportRequest& request);
void ReportFilter_CopyToRequest(const ReportFilterCopy& copy, ReportRequest& request);
// Whether the memo, the amounts or the choice differ (the currency is not
// compared).
bool ReportFilter_Differs(const ReportFilterCopy& copy, const ReportRequest& request);

// Which parts of the window a report uses.
struct ReportFilterLayout {
  bool amountsAndMemo = false;  // display items 2-4, fields 2-4
  bool currencyLabel = false;   // display item 5
  bool currency = false;        // fields 6 and 7
  bool choice = false;          // field 8
  bool currencyControls = false;  // controls 7, 10 and 11 shown
  bool choiceControl = false;     // control 8 shown
  std::int32_t firstEdit = 0;
  bool operator==(const ReportFilterLayout&) const = default;
};
ReportFilterLayout ReportFilter_LayoutFor(std::int32_t report, bool variant, bool multiCurrency);

// The field and the message item (string list 3303) of the first refusal;
// field 0 when the copy may be applied.
struct ReportFilterRefusal {
  std::int32_t field = 0;
  std::int16_t message = 0;
};
ReportFilterRefusal ReportFilter_Validate(const ReportFilterCopy& copy, bool variant);

class ReportTransactionFilterWindow : public WindowController {
 public:
  ReportTransactionFilterWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t UpdateAllFields(std::int32_t /*flag*/) override { return 1; }
  sys::CString FieldText(std::int32_t fieldId) override;

  // OK: false (the failure flag set, the message shown and the edit on the
  // refused field) when the copy cannot be applied.
  bool Apply();
  void Cancel();
  void ChooseRadio(std::int32_t id);
  const ReportFilterCopy& Copy() const { return copy_; }

 private:
  void ApplyLayout();
  void TakeCurrency(std::int32_t currency);
  void UpdateEditMenu();
  ReportFilterCopy copy_;
  ReportFilterLayout layout_;
  bool variant_ = false;
  bool multiCurrency_ = false;
};

void RegisterReportTransactionFilterProcedures();
