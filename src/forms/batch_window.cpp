#include "forms/batch_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "forms/batch_card_merge.h"
#include "forms/batch_email_run.h"
#include "forms/batch_filter_window.h"
#include "forms/batch_bank_account.h"
#include "forms/batch_form_options.h"
#include "forms/batch_layout_list.h"
#include "forms/batch_next_numbers.h"
#include "forms/email_job_texts.h"
#include "forms/batch_print_run.h"
#include "forms/batch_statement_options.h"
#include "forms/designer/form_chooser.h"
#include "forms/form_field_text.h"
#include "forms/pay_forms_print_check.h"
#include "gfx/gdi.h"
#include "objects/batch_selection.h"
#include "objects/saved_batch_selection.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/list_refresh.h"
#include "objects/list_window_controller.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"
#include "payroll/card_1099_window.h"
#include "payroll/w2_form_window.h"
#include "payroll/w3_totals_window.h"
#include "setup/form_messages_window.h"
#include "trade/sales_window_state.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kFormsBatchLabels = 4001;
constexpr std::int32_t kTickColumn = 0;
constexpr std::int32_t kNumberColumn = 1;
constexpr std::int32_t kDateColumn = 2;
constexpr std::int32_t kNameColumn = 3;
constexpr std::int32_t kAmountColumn = 4;
constexpr std::int32_t kZoomArrowWidth = 12;
// The card information window, which opens a card.
constexpr std::int32_t kCardInformationKind = 40;
constexpr std::int32_t kCopiesDigits = 2;
constexpr std::int32_t kDateDigits = 10;
constexpr std::int32_t kMessageLines = 4;
constexpr std::int16_t kLosingEmailTextsItem = 112;
constexpr std::int16_t kQuestionStyle = 2;

// How a row names its record: by a text field of its own, by the card a
// field of it holds, or as the card it is.
enum class NameSource { kText, kCardField, kSelf };

// The record fields a row shows (number, date, name, amount), by the kind
// of record the group lists; 0 for a column left empty.
struct RowFields {
  std::int32_t number, date, name, amount;
  NameSource nameSource;
};

RowFields RowFieldsOfGroup(std::int32_t group) {
  switch (group) {
    case kGroupCheques:
    case kGroupReceipts: return {3707, 3691, 3709, 3677, NameSource::kText};
    case kGroupSales:
    case kGroupPurchases: return {7904, 7896, 7888, 7886, NameSource::kCardField};
    case kGroupPayStubs:
    case kGroupPaymentNotices: return {3707, 3691, 3680, 3677, NameSource::kCardField};
    case kGroupStatements:
    case kGroupMailingLabels:
    case kGroupCardMerge: return {0, 0, 0, 5806, NameSource::kSelf};
    default: return {0, 0, 0, 0, NameSource::kSelf};
  }
}

std::int32_t CardOfRow(const RowFields& row, std::int32_t record);

std::string RowName(const RowFields& row, std::int32_t record, std::int32_t formType) {
  switch (row.nameSource) {
    case NameSource::kText: return FormFieldText(record, row.name, formType, 0, false);
    case NameSource::kCardField:
    case NameSource::kSelf: return Card_GetDisplayName(CardOfRow(row, record)).c_str();
  }
  return "";
}

// The card the row's record names: the card a field of it holds, or the
// card it is; 0 for a payee named by text only.
std::int32_t CardOfRow(const RowFields& row, std::int32_t record) {
  switch (row.nameSource) {
    case NameSource::kCardField: {
      std::uint8_t value[256] = {};
      GetReportFieldValue(record, row.name, value);
      std::int32_t card = 0;
      std::memcpy(&card, value, sizeof card);
      return card;
    }
    case NameSource::kSelf: return record;
    case NameSource::kText: return 0;
  }
  return 0;
}

std::string CellText(const RowFields& row, std::int32_t column, std::int32_t record, std::int32_t formType) {
  if (column == kNameColumn) return RowName(row, record, formType);
  const std::int32_t field = column == kNumberColumn ? row.number : column == kDateColumn ? row.date : row.amount;
  return field == 0 ? "" : FormFieldText(record, field, formType, 0, false);
}

// The fields above the list each group shows, with the label item of
// string list 4001 drawn before each in the width given.
struct OptionField {
  std::int32_t id;
  std::int16_t label;
  std::int32_t labelWidth;
};
constexpr OptionField kOptionFields[] = {
    {kFormsBatchCopiesField, 1, 110},       {kFormsBatchPackingSlipField, 2, 110},
    {kFormsBatchShippingLabelField, 3, 124}, {kFormsBatchNextChequeField, 4, 110},
    {kFormsBatchNextReceiptField, 15, 110},
    {kFormsBatchEmployeeCopiesField, 1, 110}, {kFormsBatchSecondCopiesField, 17, 130},
    {kFormsBatchGroup9TextField, 18, 74},
    {kFormsBatchStatementKindField, 5, 84},  {kFormsBatchPeriodFromField, 6, 42},
    {kFormsBatchPeriodToField, 7, 30},       {kFormsBatchAsOfField, 8, 48},
    {kFormsBatchAddressField, 9, 90},        {kFormsBatchSubjectField, 10, 90},
    {kFormsBatchMessageField, 11, 90},       {kFormsBatchAddressChoiceField, 0, 0},
    {kFormsBatchLayoutField, 12, 60},        {kFormsBatchEmailLayoutField, 12, 60},
    {kFormsBatchVendorYearEndField, 13, 84}, {kFormsBatchEmployeeYearEndField, 13, 84},
    {kFormsBatchNoticeKindField, 14, 84},
    {kFormsBatchEmailNoticeKindField, 14, 84}};

constexpr std::int16_t kVendorYearEndList = 8201;  // 1 a form each, 2 the summary form
constexpr std::int16_t kEmployeeYearEndList = 8089;
constexpr int kEmployeeSummaryBitNumber = 7;
constexpr std::int16_t kNoticeKindList = 21110;    // the three kinds of payment
constexpr int kVendorSummaryBit = 15;

// Packing slips follow the invoices of the first three layouts, shipping
// labels those of the first four.
constexpr std::int32_t kLastPackingSlipOption = 2;
constexpr std::int32_t kLastShippingLabelOption = 3;

bool IsPopupField(std::int32_t field) {
  return field == kFormsBatchStatementKindField || field == kFormsBatchAddressChoiceField ||
         field == kFormsBatchLayoutField || field == kFormsBatchEmailLayoutField ||
         field == kFormsBatchVendorYearEndField || field == kFormsBatchEmployeeYearEndField ||
         field == kFormsBatchNoticeKindField ||
         field == kFormsBatchEmailNoticeKindField;
}

bool ShowsField(const BatchSelection& s, std::int32_t field) {
  const bool statements = s.formGroup == kGroupStatements;
  const bool print = s.mode != kBatchModeEmail;
  const bool employeeForms = s.formGroup == kGroupEmployeeForms26;
  switch (field) {
    case kFormsBatchCopiesField: return print && !employeeForms;
    case kFormsBatchEmployeeCopiesField: return print && employeeForms;
    case kFormsBatchSecondCopiesField:
    case kFormsBatchGroup9TextField: return employeeForms;
    case kFormsBatchPackingSlipField:
      return print && s.formGroup == kGroupSales && BatchLayoutOption(s) <= kLastPackingSlipOption;
    case kFormsBatchShippingLabelField:
      return print && s.formGroup == kGroupSales && BatchLayoutOption(s) <= kLastShippingLabelOption;
    case kFormsBatchLayoutField: return print && BatchLayoutList(s) != 0;
    case kFormsBatchEmailLayoutField: return !print && BatchLayoutList(s) != 0;
    case kFormsBatchNextChequeField: return s.formGroup == kGroupCheques;
    case kFormsBatchNextReceiptField: return s.formGroup == kGroupReceipts;
    case kFormsBatchVendorYearEndField: return s.formGroup == kGroupVendorYearEnd;
    case kFormsBatchEmployeeYearEndField: return s.formGroup == kGroupEmployeeYearEnd;
    case kFormsBatchNoticeKindField: return print && s.formGroup == kGroupPaymentNotices;
    case kFormsBatchEmailNoticeKindField: return !print && s.formGroup == kGroupPaymentNotices;
    case kFormsBatchStatementKindField: return statements;
    case kFormsBatchPeriodFromField:
    case kFormsBatchPeriodToField: return statements && IsActivityStatementRun(s);
    case kFormsBatchAsOfField:
    case kFormsBatchAsOfBox: return statements && !IsActivityStatementRun(s);
    case kFormsBatchAddressField:
    case kFormsBatchSubjectField:
    case kFormsBatchMessageField: return s.mode == kBatchModeEmail && RecordListCount(kFormsRecordsList) > 0;
    case kFormsBatchAddressChoiceField:
      return s.mode == kBatchModeEmail && RecordListCount(kFormsRecordsList) > 0 && s.formGroup != kGroupPayStubs;
    default: return true;
  }
}

// The rule of a next number field: checks' or receipts'.
const NextNumberRule* NextNumberFieldRule(std::int32_t field) {
  if (field == kFormsBatchNextChequeField) return NextNumberRuleOf(kGroupCheques);
  return field == kFormsBatchNextReceiptField ? NextNumberRuleOf(kGroupReceipts) : nullptr;
}

// The field the window starts on: receipts' next number (or their copies
// while the selection's switch asks for them), the employee forms' text,
// the copies otherwise.
std::int32_t FirstFieldOf(const BatchSelection& s) {
  if (s.formGroup == kGroupReceipts && !s.group8Switch) return kFormsBatchNextReceiptField;
  return s.formGroup == kGroupEmployeeForms26 ? kFormsBatchGroup9TextField : kFormsBatchCopiesField;
}

bool IsDateField(std::int32_t field) {
  return field == kFormsBatchPeriodFromField || field == kFormsBatchPeriodToField || field == kFormsBatchAsOfField;
}

// The as-of limit of invoice statements, as the batch's working copy has it
// until a run keeps it.
bool AsOfLimit() { return OptionBits(CurrentBatchSelection().secondOptions, kAsOfLimitBit, 1) != 0; }

// The options word's choice of the W-3 summary form over one W-2 each.
constexpr std::uint32_t kEmployeeSummaryBit = 1u << kEmployeeSummaryBitNumber;

struct BatchState {
  std::vector<std::int32_t> marked;
  // E-mail mode: each listed record's address, subject and message.
  std::vector<FormMailEntry> jobs;
  bool allMarked = false;
  // An activity period's end kept aside while an invoice statement is
  // dated otherwise.
  DayNumber keptStatementDate = 0;
  // The choices the batch had when it opened or sent the user to the
  // filter window, which the filter window's Cancel puts back.
  BatchSelection openingChoices;
};

// The option bits of the opening choices: the sales and purchases layout
// options, the statement kinds, the year-end forms and the notice kinds,
// of both modes.
constexpr std::uint32_t kOpeningChoiceBits = 0xFu | (3u << 4) | (1u << 6) | (1u << 7) | (1u << 15) | (3u << 20) |
                                             (3u << 22) | (1u << 24) | (0xFu << 27);

BatchCardEmail cardEmail = nullptr;
constexpr std::int32_t kCardEmailAddresses = 5;
constexpr std::int16_t kMailTexts = 5300;
constexpr std::int16_t kFirstAddressLabel = 7;

// Each listed record's e-mail entry: its card's first address and the
// company's subject and message for it.
std::vector<FormMailEntry> EmailEntries(const std::vector<std::int32_t>& listed) {
  const BatchSelection& selection = CurrentBatchSelection();
  const RowFields row = RowFieldsOfGroup(selection.formGroup);
  const std::int32_t formType = FormTypeForGroup(selection);
  std::vector<FormMailEntry> entries;
  for (const std::int32_t record : listed) {
    const std::int32_t card = CardOfRow(row, record);
    EmailTexts texts = DefaultEmailTexts(selection.formGroup, record);
    entries.push_back({record, card != 0 && cardEmail != nullptr ? cardEmail(card, 1, formType) : "",
                       std::move(texts.subject), std::move(texts.message)});
  }
  return entries;
}

BatchState& State() {
  static BatchState state;
  return state;
}

bool IsEmailField(std::int32_t field) {
  return field == kFormsBatchAddressField || field == kFormsBatchSubjectField || field == kFormsBatchMessageField;
}

FormMailEntry* JobOf(std::int32_t record) {
  std::vector<FormMailEntry>& jobs = State().jobs;
  const auto at = std::find_if(jobs.begin(), jobs.end(), [record](const FormMailEntry& e) { return e.document == record; });
  return at == jobs.end() ? nullptr : &*at;
}

std::string* EmailTextOf(FormMailEntry* job, std::int32_t field) {
  if (job == nullptr) return nullptr;
  switch (field) {
    case kFormsBatchAddressField: return &job->address;
    case kFormsBatchSubjectField: return &job->subject;
    case kFormsBatchMessageField: return &job->message;
    default: return nullptr;
  }
}

std::vector<std::int32_t> ListedRecords() {
  const std::int32_t count = RecordListCount(kFormsRecordsList);
  const std::int32_t* block = RecordListBlock(kFormsRecordsList);
  return block == nullptr ? std::vector<std::int32_t>{} : std::vector<std::int32_t>(block, block + count);
}

// The e-mail addresses of the record's card, by address number 1 to 5
// (empty when there is none).
std::vector<std::string> CardAddresses(std::int32_t record) {
  const BatchSelection& selection = CurrentBatchSelection();
  const std::int32_t card = CardOfRow(RowFieldsOfGroup(selection.formGroup), record);
  std::vector<std::string> addresses(kCardEmailAddresses);
  if (card == 0 || cardEmail == nullptr) return addresses;
  for (std::int32_t n = 1; n <= kCardEmailAddresses; ++n) {
    addresses[static_cast<std::size_t>(n - 1)] = cardEmail(card, n, FormTypeForGroup(selection));
  }
  return addresses;
}

// The number of the card's address the text is: the last that equals it,
// 1 when none does.
std::int32_t AddressNumberOf(const std::vector<std::string>& addresses, const std::string& text) {
  for (std::size_t n = addresses.size(); n-- > 0;) {
    if (!text.empty() && addresses[n] == text) return static_cast<std::int32_t>(n + 1);
  }
  return 1;
}

// The e-mail entries built afresh for the listed records, each record
// listed before keeping the texts it had.
void RebuildEmailJobs() {
  std::vector<FormMailEntry> jobs;
  if (CurrentBatchSelection().mode == kBatchModeEmail) jobs = EmailEntries(ListedRecords());
  for (FormMailEntry& job : jobs) {
    if (const FormMailEntry* kept = JobOf(job.document)) job = *kept;
  }
  State().jobs = std::move(jobs);
}

bool IsMarked(std::int32_t record) {
  const std::vector<std::int32_t>& marked = State().marked;
  return std::find(marked.begin(), marked.end(), record) != marked.end();
}

bool ListsEmployeesForW2(std::int32_t group) { return group == kGroupEmployeeYearEnd || group == kGroupEmployeeForms32; }

// The window Open (and a row's zoom) opens on the row's record: an
// employee's W-2, a vendor's 1099 details, any other card's card window, a
// sale or a purchase in its own window; 0 for the journal records of
// payments, which open in the window they were entered in.
std::int32_t ZoomKindOfGroup(std::int32_t group) {
  if (ListsEmployeesForW2(group)) return kW2FormKind;
  if (group == kGroupVendorYearEnd) return kCard1099Kind;
  if (group == kGroupSales) return kSalesWindowKind;
  if (group == kGroupPurchases) return kPurchasesWindowKind;
  return GroupRecordType(group) == kRecordTypeCard ? kCardInformationKind : 0;
}

// The page of the form messages window that holds the group's e-mail
// texts: sales, purchases, statements, payment notices, pay stubs.
int FormMessagesPageOfGroup(std::int32_t group) {
  switch (group) {
    case kGroupSales: return kFormMessagesFirstTab;
    case kGroupPurchases: return kFormMessagesFirstTab + 1;
    case kGroupStatements: return kFormMessagesFirstTab + 2;
    case kGroupPaymentNotices: return kFormMessagesFirstTab + 3;
    default: return kFormMessagesFirstTab + 4;
  }
}

// The employees marked for W-2s, as the W-3 totals window reads them; an
// open W-3 totals window shows the new totals.
void ShareMarkedEmployees() {
  if (CurrentBatchSelection().formGroup != kGroupEmployeeYearEnd) return;
  const std::vector<std::int32_t>& marked = State().marked;
  SetRecordListFromArray(marked.data(), static_cast<std::int32_t>(marked.size()), kW3EmployeesList);
  const std::int32_t n = FindWindowSlot(kW3TotalsKind);
  if (n >= 0) InvalidateWindowClient(n);
}

class BatchWindow : public ListWindowController {
 public:
  BatchWindow() : ListWindowController(kFormsBatchWindowKind, kFormsRecordsList, -1) {}

  std::int32_t OnOpen() override {
    if (opening_) return OpenBuiltList();
    if (FindWindowSlot(kFormsBatchWindowKind) >= 0) {
      const std::int32_t opened = OpenBuiltList();
      BeginOnFirstField();
      return opened;
    }
    ProgramFailureFlag = 0;
    State() = {};
    LoadFormOptions(&CurrentBatchSelection());
    ChooseLayoutAgain();
    RestoreBatchSelection(&CurrentBatchSelection(), CurrentBatchSelection().formGroup);
    if (CurrentBatchSelection().formGroup == kGroupCheques) {
      if (CurrentBatchSelection().paychequeBatch) SetChequeSource(&CurrentBatchSelection(), kChequeSourcePaychecks);
      CurrentBatchSelection().bankAccount = ChooseBatchBankAccount(CurrentBatchSelection());
      CurrentBatchSelection().bankAccountHandOver = 0;
      SaveBatchBankAccount(CurrentBatchSelection());
    }
    if (CurrentBatchSelection().formGroup == kGroupStatements)
      SetStatementDefaults(&CurrentBatchSelection(), TodayDayNumber);
    if (CurrentBatchSelection().formGroup == kGroupEmployeeForms26) StartEmployeeForms();
    opening_ = true;
    const std::int32_t opened = OpenBuiltList();
    opening_ = false;
    if (FindWindowSlot(kFormsBatchWindowKind) < 0) return opened;
    ShowOptionFields();
    ShowMode();
    BeginOnFirstField();
    State().openingChoices = CurrentBatchSelection();
    if (CurrentBatchSelection().formGroup == kGroupEmployeeForms26) MarkAllRecords(true);
    return opened;
  }

  // The employee forms start at one copy of each part, with the company's
  // name as their text unless one was typed.
  static void StartEmployeeForms() {
    BatchSelection& selection = CurrentBatchSelection();
    selection.copies = selection.group9SecondCopies = 1;
    if (selection.group9Text.empty()) selection.group9Text = GetCompanyName().c_str();
  }

  // Receipts start on the next receipt number, or on the copies while the
  // selection's switch asks for them; the employee forms on their text.
  void BeginOnFirstField() {
    const BatchSelection& selection = CurrentBatchSelection();
    const std::int32_t own = FindWindowSlot(kFormsBatchWindowKind);
    const std::int32_t group = selection.formGroup;
    if ((group != kGroupReceipts && group != kGroupEmployeeForms26) || own < 0) return;
    const std::int32_t field = FirstFieldOf(selection);
    if (!ShowsField(selection, field)) return;
    const std::int32_t saved = CurrentWindow;
    CurrentWindow = own;
    BeginEditField(field);
    CurrentWindow = saved;
  }

  // The layout option, statement kind, year-end form and notice kind, the
  // card type and the one card the batch had, with the layout and the list
  // that follow from them.
  void PutBackOpeningChoices() {
    BatchSelection& selection = CurrentBatchSelection();
    const BatchSelection& opening = State().openingChoices;
    selection.options = (selection.options & ~kOpeningChoiceBits) | (opening.options & kOpeningChoiceBits);
    selection.cardType = opening.cardType;
    selection.oneCardOnly = opening.oneCardOnly;
    selection.batchCard = opening.batchCard;
    selection.oneCustomerOnly = opening.oneCustomerOnly;
    selection.batchCustomer = opening.batchCustomer;
    ChooseLayoutAgain();
    RefreshDependentWindows(kFormsRecordsList);
  }

  std::int32_t OnClose() override {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    PostAppEvent(kCloseKindQueue, kW2FormKind, 0);
    PostAppEvent(kCloseKindQueue, kW3TotalsKind, 0);
    PostAppEvent(kCloseKindQueue, kCard1099Kind, 0);
    FreeRecordList(kW3EmployeesList);
    State() = {};
    ForgetBatchFilterOpenedFromBatch();
    // The next numbers were for this batch, and so was a paycheck batch.
    BatchSelection& selection = CurrentBatchSelection();
    selection.nextChequeNumber = selection.nextReceiptNumber = 0;
    selection.paychequeBatch = false;
    return ListWindowController::OnClose();
  }

  std::int32_t IsCheckColumn(std::int32_t column) override { return column == kTickColumn ? 1 : 0; }
  std::int32_t MarkColumn() override { return kTickColumn; }
  // A click on the number opens an employee's W-2 or a vendor's 1099
  // details; the other rows open by Open, so that a click on them only
  // chooses them.
  std::int32_t ZoomColumn() override {
    const std::int32_t group = CurrentBatchSelection().formGroup;
    return ListsEmployeesForW2(group) || group == kGroupVendorYearEnd ? kNumberColumn : -1;
  }
  // A tick cell is a button that marks its row, also when the click lands
  // on the cell control over it; it never opens the row.
  std::int32_t OnButtonHit(std::int32_t id) override {
    const AppWindowSlot* slot = CurrentSlot();
    const std::int32_t cell = id == kCellControlId && slot != nullptr ? slot->focusFieldId : id;
    if (GridCellColumn(cell, CurrentWindow) == kTickColumn) return 0;
    return ListWindowController::OnButtonHit(id);
  }
  std::int32_t OpenSelected() override {
    const std::int32_t kind = ZoomKindOfGroup(CurrentBatchSelection().formGroup);
    if (SelectedRecord() == 0) return 0;
    if (kind == 0) OpenTransactionFromJournalLine(SelectedRecord());
    else PostAppEvent(kOpenKindForValueQueue, kind, SelectedRecord());
    return 1;
  }
  // The e-mail fields show the current record's texts.
  bool SelectRecord(std::int32_t id) override {
    const bool selected = ListWindowController::SelectRecord(id);
    if (CurrentBatchSelection().mode == kBatchModeEmail) Redraw();
    return selected;
  }
  // While an e-mail field is edited the keys are its edit's: Up and Down
  // move through the message's lines, not through the list's rows.
  using ListWindowController::OnKey;
  std::int32_t OnKey(KeyEvent key) override {
    return IsEmailField(EditedField()) ? 0 : ListWindowController::OnKey(key);
  }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t IsCellChecked(std::int32_t record, std::int32_t) override { return IsMarked(record) ? 1 : 0; }
  std::int32_t SetCellChecked(std::int32_t record, std::int32_t cellId, std::int32_t checked) override {
    SetRecordMark(checked != 0 ? 1 : 0, record);
    return IsCellChecked(record, cellId);
  }

  sys::CString FieldText(std::int32_t fieldId) override {
    const BatchSelection& selection = CurrentBatchSelection();
    switch (fieldId) {
      case kFormsBatchCopiesField:
      case kFormsBatchEmployeeCopiesField: return std::to_string(selection.copies).c_str();
      case kFormsBatchSecondCopiesField: return std::to_string(selection.group9SecondCopies).c_str();
      case kFormsBatchGroup9TextField: return selection.group9Text.c_str();
      case kFormsBatchPackingSlipField: return std::to_string(selection.packingSlipCopies).c_str();
      case kFormsBatchShippingLabelField: return std::to_string(selection.shippingLabelCopies).c_str();
      case kFormsBatchNextChequeField: return NextNumberText(selection.nextChequeNumber).c_str();
      case kFormsBatchNextReceiptField: return NextNumberText(selection.nextReceiptNumber).c_str();
      case kFormsBatchStatementKindField:
        return GetIndString(kStatementKindList, IsActivityStatementRun(selection) ? 2 : 1);
      case kFormsBatchVendorYearEndField:
        return GetIndString(kVendorYearEndList,
                            static_cast<std::int16_t>(OptionBits(selection.options, kVendorSummaryBit, 1) + 1));
      case kFormsBatchEmployeeYearEndField:
        return GetIndString(kEmployeeYearEndList,
                            static_cast<std::int16_t>(OptionBits(selection.options, kEmployeeSummaryBitNumber, 1) + 1));
      case kFormsBatchNoticeKindField:
      case kFormsBatchEmailNoticeKindField:
        return GetIndString(kNoticeKindList, static_cast<std::int16_t>(PaymentNoticeKind(selection) + 1));
      case kFormsBatchLayoutField:
      case kFormsBatchEmailLayoutField:
        return GetIndString(BatchLayoutList(selection), static_cast<std::int16_t>(BatchLayoutOption(selection) + 1));
      case kFormsBatchPeriodFromField: return BatchDateText(selection.fromDate).c_str();
      case kFormsBatchPeriodToField:
      case kFormsBatchAsOfField: return BatchDateText(selection.toDate).c_str();
      case kFormsBatchAddressChoiceField: {
        const std::string* address = EmailTextOf(JobOf(SelectedRecord()), kFormsBatchAddressField);
        const std::int32_t n = AddressNumberOf(CardAddresses(SelectedRecord()), address == nullptr ? "" : *address);
        return GetIndString(kMailTexts, static_cast<std::int16_t>(kFirstAddressLabel + n - 1));
      }
      case kFormsBatchAddressField:
      case kFormsBatchSubjectField:
      case kFormsBatchMessageField: {
        const std::string* text = EmailTextOf(JobOf(SelectedRecord()), fieldId);
        return text == nullptr ? "" : text->c_str();
      }
      default: return ListWindowController::FieldText(fieldId);
    }
  }

  std::int32_t OnFieldEditBegin(sys::CString& text) override {
    const std::int32_t field = EditedField();
    if (IsDateField(field) || field == kFormsBatchGroup9TextField) {
      AllowTextKeys(field == kFormsBatchGroup9TextField ? kFormsBatchGroup9TextLength : kDateDigits);
      EditString = FieldText(field);
      text = EditString;
    } else if (IsEmailField(field)) {
      if (field == kFormsBatchMessageField) {
        AllowMultilineTextKeys(kMessageLines);
      } else {
        AllowTextKeys(kFormsBatchEmailTextLength);
      }
      EditString = FieldText(field);
      text = EditString;
      emailFieldBegun_ = field;
    } else if (IsOptionField(field)) {
      const NextNumberRule* next = NextNumberFieldRule(field);
      AllowNumberKeys(next != nullptr ? next->digits + 1 : kCopiesDigits, 0, false);
      EditString = FieldText(field);
      text = EditString;
    }
    return ListWindowController::OnFieldEditBegin(text);
  }

  std::int32_t OnFieldEditEnd(std::int32_t failed) override {
    const std::int32_t field = EditedField();
    if (IsEmailField(field)) {
      // Only the text of an edit begun on this field is its record's.
      std::string* text = EmailTextOf(JobOf(SelectedRecord()), field);
      if (failed == 0 && field == std::exchange(emailFieldBegun_, 0) && text != nullptr) *text = EditString.c_str();
      const std::int32_t ended = ListWindowController::OnFieldEditEnd(failed);
      Redraw();
      return ended;
    }
    if (IsOptionField(field) && failed == 0 && ProgramFailureFlag == 0 && !TakeOption(field, EditString)) {
      EditString = FieldText(field);
      ProgramFailureFlag = 1;
      return 0;
    }
    const bool redated = IsDateField(field) && failed == 0 && EditString != FieldText(field);
    if (redated && !TakeDate(field, EditString)) {
      EditString = FieldText(field);
      ProgramFailureFlag = 1;
      return 0;
    }
    const std::int32_t ended = ListWindowController::OnFieldEditEnd(failed);
    if (redated) RefreshDependentWindows(kFormsRecordsList);
    return ended;
  }

  std::int32_t OnFieldHit(std::int32_t fieldIndex) override {
    const AppWindowSlot* slot = CurrentSlot();
    const std::int32_t id = slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount
                                ? 0
                                : slot->fields[fieldIndex].id;
    // A click in the list ends an e-mail field's edit first, while the
    // record it was typed for is still the current one.
    if (id > kListCellIdBase && IsEmailField(EditedField()) && CommitCurrentField(1) == 0) return 1;
    if (!IsPopupField(id)) return ListWindowController::OnFieldHit(fieldIndex);
    if (CommitCurrentField(1) == 0) return 1;
    if (id == kFormsBatchStatementKindField) {
      PickStatementKind(slot->fields[fieldIndex].rect);
    } else if (id == kFormsBatchLayoutField || id == kFormsBatchEmailLayoutField) {
      if (ShowsField(CurrentBatchSelection(), id)) PickLayoutOption(slot->fields[fieldIndex].rect);
    } else if (id == kFormsBatchVendorYearEndField) {
      if (ShowsField(CurrentBatchSelection(), id))
        PickYearEndForm(slot->fields[fieldIndex].rect, kVendorYearEndList, kVendorSummaryBit);
    } else if (id == kFormsBatchEmployeeYearEndField) {
      if (ShowsField(CurrentBatchSelection(), id))
        PickYearEndForm(slot->fields[fieldIndex].rect, kEmployeeYearEndList, kEmployeeSummaryBitNumber);
    } else if (id == kFormsBatchNoticeKindField || id == kFormsBatchEmailNoticeKindField) {
      if (ShowsField(CurrentBatchSelection(), id)) PickNoticeKind(slot->fields[fieldIndex].rect);
    } else if (ShowsField(CurrentBatchSelection(), id)) {
      PickCardAddress(slot->fields[fieldIndex].rect);
    }
    return 1;
  }

  // The template chosen for the card merge: the merge runs and the window
  // closes.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override {
    if (!mergeAsked_) return ListWindowController::AcceptHandedRecord(text, value, queryOnly);
    if (queryOnly != 0) return 1;
    mergeAsked_ = false;
    if (CardMergeBatch_Merge(State().marked, value)) PostClose();
    return 1;
  }

  std::int32_t OnItemHit(win::HWND control) override {
    switch (GetControlId(control)) {
      case kFormsBatchPrintButton: Print(); return 1;
      case kFormsBatchSendButton: Send(); return 1;
      case kFormsBatchPrintMode:
      case kFormsBatchEmailMode: SwitchMode(GetControlId(control)); return 1;
      case kFormsBatchMarkAllButton: MarkAllRecords(!State().allMarked); return 1;
      case kFormsBatchAsOfBox: ToggleAsOfLimit(); return 1;
      case kFormsBatchMarkButton:
        if (SelectedRecord() != 0) SetRecordMark(-1, SelectedRecord());
        return 1;
      case kFormsBatchOpenButton: OpenSelected(); return 1;
      case kFormsBatchEmailDefaultsButton:
        OpenFormMessagesWindow(0);
        SwitchFormMessagesPage(FormMessagesPageOfGroup(CurrentBatchSelection().formGroup));
        return 1;
      case kFormsBatchW3TotalsButton:
        if (CommitCurrentField(1) == 0) return 1;
        ShareMarkedEmployees();
        PostAppEvent(kOpenKindQueue, kW3TotalsKind, 0);
        return 1;
      case kFormsBatchFilterButton:
        if (!ConfirmLosingEmailTexts()) return 1;
        CommitCurrentField(0);
        ProgramFailureFlag = 0;
        State().openingChoices = CurrentBatchSelection();
        OpenBatchFilterFromBatch();
        return 1;
      default: return ListWindowController::OnItemHit(control);
    }
  }

  std::int32_t OnPaintExtra(std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    DrawOptionFields();
    DrawRows(0, VisibleRows() - 1);
    return 1;
  }

  void DrawRows(std::int32_t first, std::int32_t last) override {
    const RowFields row = RowFieldsOfGroup(CurrentBatchSelection().formGroup);
    const std::int32_t formType = FormTypeForGroup(CurrentBatchSelection());
    PaintRows(first, last, [&](const RowPaint& p) {
      for (std::int32_t column = 0; column < kFormsBatchCellsPerRow; ++column) {
        win::RECT cell = GetFieldRectById(p.firstCell + column, CurrentWindow);
        gdi::FillRect(p.dc, &cell, p.white);
      }
      if (p.id <= 0) return;
      if (IsMarked(p.id)) DrawCellCheck(p.firstCell + kTickColumn, 1);
      const bool zooms = ZoomColumn() == kNumberColumn;
      if (zooms) {
        const win::RECT cell = GetFieldRectById(p.firstCell + kNumberColumn, CurrentWindow);
        DrawZoomArrow(p.dc, cell.left + 5, (cell.top + cell.bottom) / 2);
      }
      for (std::int32_t column = kNumberColumn; column < kFormsBatchCellsPerRow; ++column) {
        const std::string text = CellText(row, column, p.id, formType);
        win::RECT cell = GetFieldRectById(p.firstCell + column, CurrentWindow);
        // The number starts after the zoom arrow.
        if (zooms && column == kNumberColumn) cell.left += kZoomArrowWidth;
        DrawCellText(p.dc, cell, text.c_str(), 0, column == kAmountColumn ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
      }
    });
  }

  void Redraw() {
    const std::int32_t n = FindWindowSlot(kFormsBatchWindowKind);
    if (n >= 0) InvalidateWindowClient(n);
  }

  // The option fields and the as-of box of the group and statement kind;
  // a hidden field is disabled too, so that no edit lands in it.
  void ShowOptionFields() {
    const BatchSelection& selection = CurrentBatchSelection();
    for (const OptionField& option : kOptionFields) {
      const bool shown = ShowsField(selection, option.id);
      SetFieldHiddenById(option.id, shown ? 0 : 1, 1, CurrentWindow);
      SetFieldEnabledById(option.id, shown ? 1 : 0, 0, CurrentWindow);
    }
    if (win::HWND box = FindChildWindowById(kFormsBatchAsOfBox, CurrentWindow)) {
      win::ShowWindow(box, ShowsField(selection, kFormsBatchAsOfBox) ? win::SW_SHOW : win::SW_HIDE);
      SetItemCheck(kFormsBatchAsOfBox, AsOfLimit() ? 1 : 0);
    }
    const AppWindowSlot* slot = CurrentSlot();
    if (slot != nullptr && slot->editFieldId != 0 && !ShowsField(selection, slot->editFieldId)) {
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      BeginEditField(FirstFieldOf(selection));
    }
  }

  // The radio of the mode checked, the e-mail radio only for groups that
  // e-mail, and Print or Send by the mode, enabled while records are
  // listed.
  void ShowMode() {
    const BatchSelection& selection = CurrentBatchSelection();
    const bool email = selection.mode == kBatchModeEmail;
    SelectRadio(email ? kFormsBatchEmailMode : kFormsBatchPrintMode);
    if (win::HWND radio = FindChildWindowById(kFormsBatchEmailMode, CurrentWindow)) {
      win::EnableWindow(radio, GroupAllowsEmail(selection.formGroup) ? 1 : 0);
    }
    const bool listed = RecordListCount(kFormsRecordsList) > 0;
    for (const std::int32_t id : {kFormsBatchPrintButton, kFormsBatchSendButton}) {
      win::HWND button = FindChildWindowById(id, CurrentWindow);
      if (button == nullptr) continue;
      const bool shown = (id == kFormsBatchSendButton) == email;
      win::ShowWindow(button, shown ? win::SW_SHOW : win::SW_HIDE);
      win::EnableWindow(button, listed ? 1 : 0);
    }
    if (win::HWND defaults = FindChildWindowById(kFormsBatchEmailDefaultsButton, CurrentWindow))
      win::ShowWindow(defaults, email ? win::SW_SHOW : win::SW_HIDE);
    if (win::HWND totals = FindChildWindowById(kFormsBatchW3TotalsButton, CurrentWindow)) {
      const bool w3Chosen = (selection.options & kEmployeeSummaryBit) != 0;
      win::ShowWindow(totals, selection.formGroup == kGroupEmployeeYearEnd && w3Chosen ? win::SW_SHOW : win::SW_HIDE);
    }
  }

 private:
  static bool IsOptionField(std::int32_t field) {
    return std::any_of(std::begin(kOptionFields), std::end(kOptionFields),
                       [field](const OptionField& option) { return option.id == field; });
  }

  static std::int32_t EditedField() {
    const AppWindowSlot* slot = CurrentSlot();
    return slot == nullptr ? 0 : slot->editFieldId;
  }

  // In e-mail mode with records listed, whether the user goes on with what
  // may drop records and the e-mail texts edited for them.
  static bool ConfirmLosingEmailTexts() {
    if (CurrentBatchSelection().mode != kBatchModeEmail || RecordListCount(kFormsRecordsList) == 0) return true;
    return AskQuestionFromList(kBatchMessageList, kLosingEmailTextsItem, kQuestionStyle, 1);
  }

  // A typed copies count, next check number or text of the employee
  // forms, refused with its message when out of range. Of the employee
  // forms' two parts one may be printed in no copy, not both.
  static bool TakeOption(std::int32_t field, const sys::CString& typed) {
    const std::string digits = typed.c_str();
    const std::int32_t value = digits.empty() ? 0 : std::atoi(digits.c_str());
    BatchSelection& selection = CurrentBatchSelection();
    switch (field) {
      case kFormsBatchCopiesField:
      case kFormsBatchEmployeeCopiesField:
      case kFormsBatchSecondCopiesField: {
        const bool employeeForms = field != kFormsBatchCopiesField;
        const std::int32_t otherPart =
            field == kFormsBatchEmployeeCopiesField ? selection.group9SecondCopies : selection.copies;
        if (value == 0 && (!employeeForms || otherPart == 0)) {
          AlertFromStringList(kBatchMessageList, kCopiesZeroItem);
          return false;
        }
        (field == kFormsBatchSecondCopiesField ? selection.group9SecondCopies : selection.copies) = value;
        return true;
      }
      case kFormsBatchGroup9TextField: selection.group9Text = digits; return true;
      case kFormsBatchPackingSlipField: selection.packingSlipCopies = value; return true;
      case kFormsBatchShippingLabelField: selection.shippingLabelCopies = value; return true;
      case kFormsBatchNextChequeField:
      case kFormsBatchNextReceiptField: return TakeTypedNextNumber(*NextNumberFieldRule(field), digits, &selection);
      default: return true;
    }
  }

  // A typed date of the statement: the activity period's start or end,
  // or the as-of date, which dates an invoice statement.
  static bool TakeDate(std::int32_t field, const sys::CString& typed) {
    DayNumber day = 0;
    if (!ReadBatchDate(typed, &day)) return false;
    BatchSelection& selection = CurrentBatchSelection();
    (field == kFormsBatchPeriodFromField ? selection.fromDate : selection.toDate) = day;
    return true;
  }

  // The item (from 0) chosen from the pop-up of the first count items of
  // the string list; -1 when none or the current one was chosen.
  static std::int32_t PickOtherItem(const gdi::RECT& rect, std::int16_t texts, std::int16_t count,
                                    std::int32_t current) {
    void* list = NewEmptyStringList();
    for (std::int16_t item = 1; item <= count; ++item) AppendStringToList(GetIndString(texts, item), &list);
    const std::int32_t chosen = TrackPopupList(&rect, list, current, 0, 0, 0, 0);
    DisposeHandle(list);
    return chosen == current || chosen >= count ? -1 : chosen;
  }

  // The statement kind chosen from its pop-up: the fields of the kind are
  // shown and the list is built again for it.
  void PickStatementKind(const gdi::RECT& rect) {
    BatchSelection& selection = CurrentBatchSelection();
    const std::int32_t current = IsActivityStatementRun(selection) ? kActivityStatementChoice : kInvoiceStatementChoice;
    const std::int32_t chosen = PickOtherItem(rect, kStatementKindList, 2, current);
    if (chosen < 0 || !ConfirmLosingEmailTexts()) return;
    ChooseStatementKind(&selection, chosen, TodayDayNumber, AsOfLimit(), &State().keptStatementDate);
    ChooseLayoutAgain();
    ShowOptionFields();
    RefreshDependentWindows(kFormsRecordsList);
    Redraw();
  }

  // One form for each vendor (or employee) or the summary form, by the
  // options bit: its layout is chosen again and the list built again.
  void PickYearEndForm(const gdi::RECT& rect, std::int16_t texts, int bit) {
    BatchSelection& selection = CurrentBatchSelection();
    const auto current = static_cast<std::int32_t>(OptionBits(selection.options, bit, 1));
    const std::int32_t chosen = PickOtherItem(rect, texts, 2, current);
    if (chosen < 0) return;
    selection.options ^= 1u << bit;
    ChooseLayoutAgain();
    ShowOptionFields();
    RefreshDependentWindows(kFormsRecordsList);
    Redraw();
  }

  // The kind of payment chosen for the mode: the cards it is made to
  // follow (one card chosen is dropped when they change), its layout is
  // chosen again, the options are kept, the saved selection restored and
  // the list built again.
  void PickNoticeKind(const gdi::RECT& rect) {
    BatchSelection& selection = CurrentBatchSelection();
    const std::int32_t chosen = PickOtherItem(rect, kNoticeKindList, 3, PaymentNoticeKind(selection));
    if (chosen < 0 || !ConfirmLosingEmailTexts()) return;
    SetPaymentNoticeKind(&selection, chosen);
    ChooseLayoutAgain();
    SaveFormOptions(&selection, FormOptionsSaver::kBatchWindow);
    RestoreBatchSelection(&selection, selection.formGroup);
    ShowOptionFields();
    RefreshDependentWindows(kFormsRecordsList);
    Redraw();
  }

  // The layout option chosen from its pop-up is kept in the user's options;
  // the layout of its form type is chosen again, the saved selection
  // restored and the list built again.
  void PickLayoutOption(const gdi::RECT& rect) {
    BatchSelection& selection = CurrentBatchSelection();
    const std::int16_t texts = BatchLayoutList(selection);
    const std::vector<std::int32_t> offered = OfferedBatchLayoutOptions(selection);
    void* list = NewEmptyStringList();
    for (const std::int32_t option : offered) AppendStringToList(GetIndString(texts, static_cast<std::int16_t>(option + 1)), &list);
    const std::int32_t option = BatchLayoutOption(selection);
    const auto at = std::find(offered.begin(), offered.end(), option);
    const auto current = static_cast<std::int32_t>(at == offered.end() ? 0 : at - offered.begin());
    const std::int32_t chosen = TrackPopupList(&rect, list, current, 0, 0, 0, 0);
    DisposeHandle(list);
    if (chosen < 0 || chosen >= static_cast<std::int32_t>(offered.size())) return;
    if (offered[static_cast<std::size_t>(chosen)] == option || !ConfirmLosingEmailTexts()) return;
    SetBatchLayoutOption(&selection, offered[static_cast<std::size_t>(chosen)]);
    SaveFormOptions(&selection, FormOptionsSaver::kBatchWindow);
    ChooseLayoutAgain();
    RestoreBatchSelection(&selection, selection.formGroup);
    ShowOptionFields();
    RefreshDependentWindows(kFormsRecordsList);
    Redraw();
  }

  // One of the card's addresses chosen from the pop-up becomes the
  // current record's address.
  void PickCardAddress(const gdi::RECT& rect) {
    FormMailEntry* job = JobOf(SelectedRecord());
    if (job == nullptr) return;
    const std::vector<std::string> addresses = CardAddresses(job->document);
    void* list = NewEmptyStringList();
    for (std::int32_t n = 1; n <= kCardEmailAddresses; ++n) {
      const std::string label = GetIndString(kMailTexts, static_cast<std::int16_t>(kFirstAddressLabel + n - 1)).c_str();
      AppendStringToList((label + addresses[static_cast<std::size_t>(n - 1)]).c_str(), &list);
    }
    const std::int32_t current = AddressNumberOf(addresses, job->address) - 1;
    const std::int32_t chosen = TrackPopupList(&rect, list, current, 0, 0, 0, 0);
    DisposeHandle(list);
    if (chosen < 0 || chosen >= kCardEmailAddresses) return;
    job->address = addresses[static_cast<std::size_t>(chosen)];
    Redraw();
  }

  // The layout of the selection's form type, which the saved selection of
  // the group and mode then restores.
  static void ChooseLayoutAgain() {
    BatchSelection& selection = CurrentBatchSelection();
    SelectBatchLayout(&selection, FormTypeForGroup(selection));
    SaveBatchLayoutIndex(selection);
  }

  // A click on the other mode's radio switches to it and lists the records
  // of the mode's saved selection still to go that way; the current mode's
  // radio changes nothing.
  static void SwitchMode(std::int32_t mode) {
    const bool email = CurrentBatchSelection().mode == kBatchModeEmail;
    if ((mode == kFormsBatchEmailMode) == email) return;
    PrintFormsBatch_SetMode(mode);
    ChooseLayoutAgain();
    RestoreBatchSelection(&CurrentBatchSelection(), CurrentBatchSelection().formGroup);
    RefreshDependentWindows(kFormsRecordsList);
  }

  // The box changes the working copy; the run keeps it in the user's
  // settings.
  void ToggleAsOfLimit() {
    CurrentBatchSelection().secondOptions ^= 1u << kAsOfLimitBit;
    SetItemCheck(kFormsBatchAsOfBox, AsOfLimit() ? 1 : 0);
  }

  // A text field's white box and frame, which erasing its row took away.
  static void DrawTextFieldBox(const FieldEntry& field) {
    gdi::RECT box = field.rect;
    if (!IsFieldDrawnActive(field)) {
      EraseRect(&box);
      return;
    }
    {
      PortColourSaver colours;
      colours.SetColours(0x000000, win::GetSysColor(win::COLOR_WINDOW));
      EraseRect(&box);
    }
    FrameRect(&box);
  }

  void DrawOptionFields() {
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr) return;
    const BatchSelection& selection = CurrentBatchSelection();
    // Each row of option fields is erased across the window first: the
    // fields of other groups and kinds, and the as-of box, share a row.
    win::RECT client{};
    win::GetClientRect(slot->hwnd, &client);
    for (const OptionField& option : kOptionFields) {
      const std::int32_t index = FindFieldIndexById(option.id, CurrentWindow);
      if (index < 0) continue;
      gdi::RECT row{client.left, slot->fields[index].rect.top, client.right, slot->fields[index].rect.bottom};
      EraseRect(&row);
    }
    // The edit control of the field being edited sits in a row: it draws
    // itself again over the erased rows.
    if (slot->editHwnd != nullptr) win::InvalidateRect(slot->editHwnd, nullptr, win::TRUE);
    for (const OptionField& option : kOptionFields) {
      const std::int32_t index = FindFieldIndexById(option.id, CurrentWindow);
      if (index < 0 || !ShowsField(selection, option.id)) continue;
      gdi::RECT rect = slot->fields[index].rect;
      // A label stands beside the first line of its field, as high as the
      // copies field's one line.
      const gdi::RECT oneLine = GetFieldRectById(kFormsBatchCopiesField, CurrentWindow);
      const std::int32_t firstLine = std::min(rect.bottom, rect.top + (oneLine.bottom - oneLine.top));
      gdi::RECT label{rect.left - option.labelWidth, rect.top, rect.left - 4, firstLine};
      if (option.label != 0) DrawTextJustified(GetIndString(kFormsBatchLabels, option.label).c_str(), 1, &label);
      if (IsPopupField(option.id)) {
        DrawPopupFieldDefault(&rect, FieldText(option.id).c_str(), 0);
        continue;
      }
      if (slot->editFieldId == option.id) continue;
      DrawTextFieldBox(slot->fields[index]);
      rect.left += 3;
      if (option.id == kFormsBatchMessageField) {
        const sys::CString message = FieldText(option.id);
        DrawTextBox(message.c_str(), static_cast<int>(std::strlen(message.c_str())), &rect, 0);
      } else {
        DrawTextJustified(FieldText(option.id).c_str(), 0, &rect);
      }
    }
  }

  // Print: the marked records through the batch run. A run that printed
  // uses the marks up and closes the window; after a failed or cancelled
  // one the marks stay and the list is built again, as statuses may have
  // changed. The employee forms of form type 26 are printed from the page
  // that checks them first.
  void Print() {
    if (CommitCurrentField(1) == 0) return;
    if (const std::int16_t refusal = StatementPeriodRefusal(CurrentBatchSelection())) {
      AlertFromStringList(kFormsBatchCheckTexts, refusal);
      return;
    }
    if (CurrentBatchSelection().formGroup == kGroupCardMerge) {
      mergeAsked_ = CardMergeBatch_Start(State().marked);
      return;
    }
    if (CurrentBatchSelection().formGroup == kGroupEmployeeForms26) {
      if (CurrentBatchSelection().group9Text.empty()) {
        AlertFromStringList(kBatchMessageList, kGroup9NoTextItem);
        BeginEditField(kFormsBatchGroup9TextField);
      } else if (State().marked.empty()) {
        AlertFromStringList(kBatchMessageList, kNothingMarkedItem);
      } else {
        PostAppEvent(kOpenKindQueue, kPayFormsPrintCheckKind);
      }
      return;
    }
    SaveFormOptions(&CurrentBatchSelection(), FormOptionsSaver::kBatchWindow, true);
    const bool printed = PrintFormsBatch_Run(State().marked);
    ProgramFailureFlag = 0;
    if (printed) {
      State().marked.clear();
      PostClose();
      return;
    }
    RefreshDependentWindows(kFormsRecordsList);
  }

  // Send: the marked records' forms e-mailed to their cards' addresses.
  // When every one was sent the marks are used up and the window closes;
  // otherwise the list is built again, as the statuses of those sent
  // changed.
  void Send() {
    if (CommitCurrentField(1) == 0) return;
    if (const std::int16_t refusal = StatementPeriodRefusal(CurrentBatchSelection())) {
      AlertFromStringList(kFormsBatchCheckTexts, refusal);
      return;
    }
    SaveFormOptions(&CurrentBatchSelection(), FormOptionsSaver::kBatchWindow, true);
    const FormMailResult result = EmailFormsBatch_Run(State().marked, State().jobs);
    ProgramFailureFlag = 0;
    if (result.total > 0 && result.sent == result.total) {
      State().marked.clear();
      PostClose();
      return;
    }
    RefreshDependentWindows(kFormsRecordsList);
  }

  bool opening_ = false;
  std::int32_t emailFieldBegun_ = 0;
  // The card merge's template list is open for this window.
  bool mergeAsked_ = false;
};

BatchWindow* Controller() {
  WindowController** slot = KindControllerSlot(kFormsBatchWindowKind);
  if (*slot == nullptr) *slot = new BatchWindow();
  return static_cast<BatchWindow*>(*slot);
}

}  // namespace

const std::vector<std::int32_t>& PrintFormsBatch_Marked() { return State().marked; }

void SetRecordMark(std::int32_t state, std::int32_t record) {
  std::vector<std::int32_t>& marked = State().marked;
  const bool on = state < 0 ? !IsMarked(record) : state != 0;
  marked.erase(std::remove(marked.begin(), marked.end(), record), marked.end());
  if (on) marked.push_back(record);
  ShareMarkedEmployees();
  Controller()->Redraw();
}

void MarkAllRecords(bool on) {
  State().marked = on ? ListedRecords() : std::vector<std::int32_t>{};
  State().allMarked = on;
  ShareMarkedEmployees();
  Controller()->Redraw();
}

void PrintFormsBatch_ListChanged() {
  const std::vector<std::int32_t> listed = ListedRecords();
  std::vector<std::int32_t>& marked = State().marked;
  marked.erase(std::remove_if(marked.begin(), marked.end(),
                              [&](std::int32_t record) {
                                return std::find(listed.begin(), listed.end(), record) == listed.end();
                              }),
               marked.end());
  ShareMarkedEmployees();
  RebuildEmailJobs();
  if (FindWindowSlot(kFormsBatchWindowKind) < 0) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = FindWindowSlot(kFormsBatchWindowKind);
  Controller()->ShowOptionFields();
  Controller()->ShowMode();
  CurrentWindow = saved;
  Controller()->Redraw();
}

void PrintFormsBatch_PutBackOpeningChoices() {
  if (FindWindowSlot(kFormsBatchWindowKind) >= 0) Controller()->PutBackOpeningChoices();
}

void PrintFormsBatch_SetMode(std::int32_t mode) {
  BatchSelection& selection = CurrentBatchSelection();
  if (mode == kFormsBatchEmailMode && !GroupAllowsEmail(selection.formGroup)) return;
  selection.mode = mode == kFormsBatchEmailMode ? kBatchModeEmail : kBatchModePrint;
  MarkAllRecords(false);
  State().jobs.clear();
  RebuildEmailJobs();
  const std::int32_t n = FindWindowSlot(kFormsBatchWindowKind);
  if (n < 0) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = n;
  Controller()->ShowOptionFields();
  Controller()->ShowMode();
  CurrentWindow = saved;
}

const std::vector<FormMailEntry>& PrintFormsBatch_EmailJobs() { return State().jobs; }

void SetBatchCardEmail(BatchCardEmail lookup) { cardEmail = lookup; }

void RegisterBatchWindow() {
  RegisterKindProc(16, kFormsBatchWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
  SetListRebuiltHook(kFormsRecordsList, PrintFormsBatch_ListChanged);
  InstallBatchLayoutList();
}
