// The historical sale and purchase windows (historical_entry_window.h).
#include "trade/historical_entry_window.h"

#include <string>
#include <utility>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/general_journal_recap.h"
#include "ledger/job_field.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_list_window.h"
#include "objects/posted_snapshot.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/tax_codes.h"
#include "objects/tax_summary_window.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "objects/window_messages.h"
#include "trade/historical_documents.h"
#include "trade/historical_list_window.h"
#include "trade/sale_purchase_document_journal.h"
#include "trade/sale_purchase_journal_posting.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sales_lines.h"
#include "trade/sales_window_reversal.h"
#include "trade/typed_taxes.h"
#include "trade/transaction_terms.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/wait_notice.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

// Constants marked "+ side" are the item for a sale, and the purchase's item is the next number
// up, because side is 0 or 1. The card list is thus 173 for customers and 174 for vendors, and the
// missing-card text is item 3 or 4. The items of a pair must stay adjacent in their list.
constexpr std::int16_t kCustomerList = 173;  // + side: the vendors' list
constexpr std::int16_t kNoCardItem = 3;      // + side, in the historical texts
constexpr std::int16_t kBalancedAlert = 2110;  // + side
constexpr std::int16_t kDateCheckSale = 6;
constexpr std::int16_t kDateCheckPurchase = 9;
// The menu text is found by adding the mode's value to 6, and 5 more on the purchases side, so the
// mode values and the order of these texts depend on each other. A mode with the value 2 would
// read item 8 for a sale and 13 for a purchase.
constexpr std::int16_t kEraseMenuItem = 6;  // + mode, + 5 on the purchases side
constexpr std::int32_t kReferenceLength = 20;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int32_t kAmountKeys = 15;

// The buttons of each mode: record (or close) and cancel.
constexpr std::int32_t kRecordNew = 10;
constexpr std::int32_t kCancelNew = 11;
constexpr std::int32_t kRecordStored = 30;
constexpr std::int32_t kCancelStored = 31;
constexpr std::int32_t kCloseFixed = 41;
constexpr std::int32_t kRecordReversal = 50;
constexpr std::int32_t kTermsButton = 82;
constexpr std::int16_t kMarkedForChange = 1;
// The notice while a reversal is prepared, up for two seconds at least.
constexpr std::int16_t kPreparingReversalItem = 17;
constexpr win::UINT kReversalNoticeShownMs = 2000;
// The category controls: the category, its list arrow and its label.
constexpr std::int32_t kCategoryField = 997;
constexpr std::int32_t kCategoryArrow = 998;
constexpr std::int32_t kCategoryLabel = 999;
constexpr std::int32_t kCancelReversal = 51;
// The two memo texts stand in the opposite order to the other pairs, 19 for a sale and 18 for a
// purchase, so they are looked up in an array instead of by adding the side.
constexpr std::int16_t kReversalMemoItem[2] = {19, 18};  // by side
constexpr std::int16_t kCardGoneItem = 25;                // + side
constexpr std::int16_t kRecordGoneItem = 27;              // + side
constexpr std::int16_t kJobTexts = 20107;
constexpr std::int16_t kJobGoneItem = 16;
constexpr std::int16_t kJobRequiredItem = 13;
constexpr std::int16_t kQuestionStyle = 2;
constexpr std::int16_t kDateAfterTodayItem = 16;
constexpr std::int16_t kMadeNumberTextItem = 22;
constexpr std::int16_t kNumberKindItem = 20;  // + side: "invoice", "purchase"
constexpr std::int16_t kNumberMarks = 20045;
constexpr std::int16_t kMadeNumberMark = 14;
constexpr std::int16_t kMadeNumberOtherMark = 15;

// One state for each side, kept outside the controller so that the free functions which paint
// fields or report typed taxes can reach it through HistoricalEntry_State. A sale and a purchase
// can be open together without touching each other's document.
HistoricalEntryState states[2];

// Purchase amounts are kept negative and shown positive, and this one flip serves both directions:
// on side 1 a typed 107.00 becomes -107.00, and a kept -107.00 becomes 107.00. Zero is passed
// through as it is, since negating a floating-point 0 gives a negative zero that could be printed
// with a minus sign.
double Signed(std::int32_t side, double x) { return side == 1 && x != 0 ? -x : x; }

sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }

class HistoricalEntryWindow : public WindowController {
 public:
  // The side follows from the window kind: the purchase kind gives 1 and anything else gives 0. It
  // is fixed for the controller's life and selects the state, texts, lists and signs used below.
  explicit HistoricalEntryWindow(std::int32_t kind)
      : WindowController(kind, kHistoricalCardField, kHistoricalTaxCodeField),
        side_(kind == kHistoricalPurchaseKind ? 1 : 0) {}

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnRecap(std::int32_t query) override;

 private:
  // The accessor is const but hands out a changeable reference, because the state lives outside
  // the object. BeginField uses this to bind the header while holding the rest of the state as
  // const.
  HistoricalEntryState& State() const { return HistoricalEntry_State(side_); }
  void BeginField(std::int32_t fieldId);
  void CommitField(std::int32_t fieldId);
  void ApplyCard(std::int32_t card);
  void Refresh();
  bool Record();
  void Close();
  bool PrepareReversal();
  bool DeleteStored();
  void ClearDocument();
  bool OpenTaxWindow();
  void RefreshCategory();
  void RefreshCategoryOfDocument();

  std::int32_t side_;
};

// A card's currency, 0 for the local one.
std::int32_t CardCurrency(std::int32_t card) {
  // The local currency can come back under its own id, while this window writes it as 0. Folding
  // it to 0 here lets the result be compared directly with the currency in the state. If the local
  // id were 4, a card kept in 4 gives 0 and a card kept in 7 gives 7.
  const std::int32_t own = GetCardCurrency(card);
  return IsLocalCurrency(own) ? 0 : own;
}

// The card the historical sales or purchases window handed over, when it
// is still a card of the side, and the currency to start with: the
// card's, else the one handed over.
std::int32_t TakeHandedCard(std::int32_t side, std::int32_t* currency) {
  // Taking the hand-over also clears it, so a card that fails the side check is dropped for good
  // and the next window opened doesn't find it. The currency handed over still counts in that
  // case, because it is the fallback when no card remains.
  const HistoricalHandOver handed = Historical_TakeHandOver(side);
  const std::int32_t card = Historical_IsCardOfSide(handed.card, side) ? handed.card : 0;
  *currency = card != 0 ? CardCurrency(card) : handed.currency;
  return card;
}

// A key of 0 means that no such record is stored. The stored document is looked up in the same way
// in PrepareReversal and OnRefresh.
bool TaxCodeUsable(std::int32_t code) { return GetKey(kRecordTypeTaxCode, code) != 0; }

bool JobUsable(std::int32_t job) {
  // The record is held between UseRecord and ReleaseRecord, so the flag is copied out before the
  // release and the pointer isn't used afterwards. When the job no longer exists nothing was
  // taken, and the early return has nothing to release.
  const std::uint8_t* r = UseRecord(kRecordTypeJob, job);
  if (r == nullptr) return false;
  const bool inactive = GetField<std::int16_t>(r, job::kInactive) != 0;
  ReleaseRecord(kRecordTypeJob, job);
  return !inactive;
}

// A typed number holding a mark the program puts into the numbers it makes
// (list 20045 items 14 and 15) is told, and kept.
void WarnOfMadeNumberText(std::int32_t side, const char* number) {
  const std::string typed = number;
  for (const std::int16_t item : {kMadeNumberMark, kMadeNumberOtherMark}) {
    // An empty mark has to be skipped, because std::string::find reports an empty string as found
    // at position 0 and every number would then raise the alert. The function returns after the
    // first mark it finds, so a number holding both marks is told once.
    const std::string mark = GetIndString(kNumberMarks, item).c_str();
    if (mark.empty() || typed.find(mark) == std::string::npos) continue;
    const sys::CString what = GetIndString(kHistoricalTexts, static_cast<std::int16_t>(kNumberKindItem + side));
    AlertListStringParams(kHistoricalTexts, kMadeNumberTextItem, what.c_str(), "", "", "");
    return;
  }
}

HistoricalEntryWindow* Controller(std::int32_t kind) {
  // The controller is made on the first event for its kind and then reused from the slot. The cast
  // is right only while the slots of these two kinds hold a HistoricalEntryWindow, so nothing else
  // may be registered there under the same kind.
  WindowController** slot = KindControllerSlot(kind);
  if (*slot == nullptr) *slot = new HistoricalEntryWindow(kind);
  return static_cast<HistoricalEntryWindow*>(*slot);
}

// A new window starts empty; the document is made when the card field is
// committed.
std::int32_t HistoricalEntryWindow::OnOpen() {
  // This must be read before the window is opened, since afterwards the kind counts as open either
  // way. When the window was already up the method stops after the open call, so a document being
  // typed is kept and a waiting hand-over stays untaken.
  const bool wasOpen = IsKindOpen(Kind());
  OpenControllerWindow(Kind());
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  HistoricalEntryState& s = State();
  SalePurchase_FreeDocument(&s.document);
  s.mode = kHistoricalNew;
  s.recordId = 0;
  s.hasDocument = false;
  s.changed = false;
  s.currency = TransactionCurrency{};
  s.jobId = 0;
  std::int32_t currency = 0;
  // Setting the card here does not make a document. hasDocument stays false until the card field
  // is committed, and CommitField tests that flag, so accepting the card already shown still
  // creates the document. The currency is set even without a card, because the currency labels are
  // painted from it.
  s.cardId = TakeHandedCard(side_, &currency);
  TransactionCurrency_SetCurrency(&s.currency, currency, true);
  Refresh();
  BeginEditField(kHistoricalCardField);
  return 1;
}

// A stored historical document: changeable where the change rules allow,
// else shown only.
std::int32_t HistoricalEntryWindow::OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (id == 0) return OnOpen();
  if (OnOpen() == 0) return 0;
  HistoricalEntryState& s = State();
  // OnOpen empties the state only for a newly opened window, so changes can be pending here from a
  // document already on screen. If the user chooses to keep them, that document stays and the
  // requested one is not loaded. The result is still 1, because the window is open.
  if (s.changed && !MayCloseEntryWindow(*this, s.changed, false)) return 1;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  SalePurchaseDocument loaded;
  // The document is read into a local first, so a missing record, one of the other side or one
  // without lines does not replace the document in the state. The test for lines matters because
  // the job is taken from lines[0] below, and later edits write to that line too.
  if (!SalePurchase_LoadDocument(id, &loaded, &s.currency) || loaded.header.IsPurchase != side_ ||
      loaded.lines.empty()) {
    return 1;
  }
  s.document = std::move(loaded);
  s.hasDocument = true;
  s.recordId = id;
  // The mode is decided once, at loading. OnRefresh asks the same question again later and reports
  // a conflict when the answer no longer agrees with the mode stored here.
  s.mode = IsTransactionChangeable(kRecordTypeDocument, id) != 0 ? kHistoricalChangeable : kHistoricalFixed;
  s.changed = false;
  s.cardId = s.document.header.CardId;
  s.jobId = s.document.lines[0].JobId;
  Refresh();
  if (s.mode == kHistoricalFixed) {
    // A fixed document has no field to type in, so the focus goes to the default button. Refresh
    // has just made the close button the default for this mode, which is why it must run first.
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
  } else {
    BeginEditField(kHistoricalNumberField);
    // A changeable one whose journal is reconciled in part is told so.
    AlertIfTransactionMarked(kMarkedForChange, FindTransactionFirstLine(id));
  }
  return 1;
}

std::int32_t HistoricalEntryWindow::OnClose() {
  HistoricalEntryState& s = State();
  // A refusal leaves before anything is released, so the window goes on with its document intact.
  if (!MayCloseEntryWindow(*this, s.changed, false)) return 0;
  // The tax window was given a pointer to this document, so it has to be closed before the
  // document is freed. The date last used is left in the state on purpose of the next entry:
  // ApplyCard reads it when it makes a new document.
  CloseTaxWindowOf(side_ == 1 ? kHistoricalPurchaseKind : kHistoricalSaleKind);
  SalePurchase_FreeDocument(&s.document);
  s.hasDocument = false;
  s.changed = false;
  s.mode = kHistoricalNew;
  s.recordId = 0;
  s.cardId = 0;
  s.jobId = 0;
  return WindowController::OnClose();
}

std::int32_t HistoricalEntryWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kRecordNew:
    case kRecordStored:
    case kRecordReversal: Record(); return 1;
    case kCancelNew:
    case kCancelStored:
    case kCancelReversal:
    case kCloseFixed:
      // OnClose hands this flag to the question about unsaved changes, so it is cleared before the
      // close is posted. The fixed mode's close button takes the same path, having nothing to
      // record.
      State().changed = false;
      Close();
      return 1;
    case kTermsButton:
      // Terms can be opened for a new or changeable document, not for a fixed one or a reversal.
      // The field being edited is committed first, so the terms window starts from a document that
      // includes it, and a refused field keeps the terms closed. The purchase's terms mode is one
      // below the sale's.
      if (State().hasDocument && State().mode <= kHistoricalChangeable && CommitCurrentField(1) != 0) {
        OpenTransactionTerms(kHistoricalTermsMode - side_);
      }
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void HistoricalEntryWindow::Close() {
  // A field that can't be committed must not hold the window open, so its failure is cleared. The
  // close is posted to a queue instead of done here, which lets callers such as Record and
  // DeleteStored finish their remaining steps after calling this.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  PostAppEvent(kCloseKindQueue, Kind());
}

// The first card makes the document: the side's next number and memo,
// dated as the last one entered, its one line on the linked account;
// another card brings its own terms and tax code.
void HistoricalEntryWindow::ApplyCard(std::int32_t card) {
  HistoricalEntryState& s = State();
  s.cardId = card;
  s.changed = true;
  // The currency is settled before the document is made, because HistoricalDocument_New takes it
  // to choose the linked account. It is set again only when it differs from the card's.
  if (CardCurrency(card) != s.currency.currency) TransactionCurrency_SetCurrency(&s.currency, CardCurrency(card), true);
  if (!s.hasDocument) {
    // The date is the last one committed or recorded on this side, or today when there has been
    // none. Since committing the date field also updates it, a date typed in a document that was
    // then cancelled carries over to the next one.
    const std::int32_t date = s.lastDate != 0 ? s.lastDate : static_cast<std::int32_t>(TodayDayNumber);
    s.document = HistoricalDocument_New(side_, card, date, s.currency.currency);
    // The job field is open before a document exists, so a job may have been chosen already and
    // waits in the state. Here it reaches the line, and later changes are written to both places
    // by CommitField.
    s.document.lines[0].JobId = s.jobId;
    SalePurchase_CopyText(s.document.header.DocumentNumber, kDocumentNumberSize,
                          SalePurchaseNumber_Next(side_).c_str(), sale::kMaxNumberCharacters);
    s.hasDocument = true;
    return;
  }
  SalePurchaseDocument& d = s.document;
  if (d.header.CardId == card) return;
  SalesDocument_ApplyCard(&d, card);
  // The tax code is kept in the header and again on the line. Both must agree before the totals
  // are worked out, or the tax would be calculated from the previous card's code. The same order
  // is followed wherever this window changes the code.
  d.lines[0].TaxCodeId = d.header.TaxCodeId;
  SalesDocument_RecalcTotals(&d);
}

// Fields below the card need a document; a stored one keeps its card and
// one that may no longer change is shown only.
void HistoricalEntryWindow::Refresh() {
  const HistoricalEntryState& s = State();
  // Two levels of access follow: number, date and memo can be changed in every mode but the fixed
  // one, while amounts and the fields tied to them also close for a reversal. The comparison with
  // kHistoricalChangeable relies on the new and changeable modes having the lowest values.
  const bool open = s.mode != kHistoricalFixed;
  // A reversal keeps the amounts, tax and job of what it reverses.
  const bool amounts = s.hasDocument && s.mode <= kHistoricalChangeable;
  const std::pair<std::int32_t, bool> fields[] = {
      {kHistoricalCardField, s.mode == kHistoricalNew},
      {kHistoricalNumberField, open && s.hasDocument},
      {kHistoricalDateField, open && s.hasDocument},
      {kHistoricalReferenceField, amounts},
      {kHistoricalMemoField, open && s.hasDocument},
      {kHistoricalTotalField, amounts},
      {kHistoricalTaxCodeField, amounts},
      {kHistoricalJobField, s.mode <= kHistoricalChangeable},
      {kHistoricalTaxSummaryField, s.hasDocument},
  };
  for (const auto& [id, enabled] : fields) {
    // A field or button missing from the window is skipped, so the tables may name controls that a
    // particular layout does not have.
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    if (i >= 0) SetFieldState(i, s.hasDocument ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  const std::pair<std::int32_t, bool> buttons[] = {
      {kRecordNew, s.mode == kHistoricalNew},          {kCancelNew, s.mode == kHistoricalNew},
      {kRecordStored, s.mode == kHistoricalChangeable}, {kCancelStored, s.mode == kHistoricalChangeable},
      {kCloseFixed, s.mode == kHistoricalFixed},
      {kRecordReversal, s.mode == kHistoricalReversal}, {kCancelReversal, s.mode == kHistoricalReversal}};
  for (const auto& [id, shown] : buttons) {
    win::HWND h = FindChildWindowById(id, CurrentWindow);
    if (h == nullptr) continue;
    win::ShowWindow(h, shown ? win::SW_SHOW : win::SW_HIDE);
    // Each mode shows one button that records or closes, and that one becomes the default. The
    // cancel buttons are left out so that they do not take the default away from it, since they
    // come after it in the table.
    if (shown && id != kCancelNew && id != kCancelStored && id != kCancelReversal) SetDefaultButton(h);
  }
  if (win::HWND terms = FindChildWindowById(kTermsButton, CurrentWindow)) win::EnableWindow(terms, amounts ? 1 : 0);
  for (const std::int32_t id : {kHistoricalTotalCurrencyField, kHistoricalBalanceCurrencyField, kHistoricalTaxCurrencyField}) {
    SetFieldHiddenById(id, IsMultiCurrencyEnabled() ? 0 : 1, 0, CurrentWindow);
  }
  RefreshCategory();
  // The field texts are painted by OnPaintExtra from the state, so a change in the state is not
  // seen until the window is redrawn. Redrawing the whole window also covers fields that changed
  // as a result, such as tax after a new total.
  if (const AppWindowSlot* slot = CurrentSlot(); slot != nullptr) win::InvalidateRect(slot->hwnd, nullptr, 1);
}

// The category is shown while categories are tracked, and may change
// while the document may.
void HistoricalEntryWindow::RefreshCategory() {
  const HistoricalEntryState& s = State();
  const bool tracking = CategoryTrackingOn();
  for (const std::int32_t id : {kCategoryField, kCategoryArrow, kCategoryLabel}) {
    SetFieldHiddenById(id, tracking ? 0 : 1, 0, CurrentWindow);
  }
  if (!tracking) return;
  const bool enabled = s.hasDocument && s.mode <= kHistoricalChangeable;
  ShowCategoryControls(enabled ? -1 : 0, s.hasDocument ? s.document.header.CategoryId : 0, CurrentWindow, -1);
}

// A category deleted or no longer allowed leaves the document; with
// tracking switched off none is kept.
void HistoricalEntryWindow::RefreshCategoryOfDocument() {
  HistoricalEntryState& s = State();
  const CategoryRecordRef ref =
      s.recordId != 0 ? CategoryRecordRef{kRecordTypeDocument, s.recordId} : CategoryRecordRef{};
  // The controls are updated before the category is read back from them, so the header receives a
  // choice that has been checked against the current categories. A document not yet stored passes
  // an empty reference. Fixed documents and reversals keep the category they have.
  CategoryControls_Update(Kind(), ref);
  if (s.hasDocument && s.mode <= kHistoricalChangeable) {
    s.document.header.CategoryId = CategoryTrackingOn() ? CategoryIdForWindow(kCategoryMainSet, CurrentWindow) : 0;
  }
  CategoryControls_Refresh();
}

std::int32_t HistoricalEntryWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  // The handlers called by BeginField leave the starting text in EditString, which is copied to
  // the caller's text afterwards. It is emptied first so that a field without a handler does not
  // start with the text of the previous one.
  EditString = sys::CString();
  if (slot->editFieldId == kCategoryField && CategoryField_Commit(true) == 0) return 0;
  BeginField(slot->editFieldId);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void HistoricalEntryWindow::BeginField(std::int32_t fieldId) {
  const HistoricalEntryState& s = State();
  // BeginField and CommitField call the same handlers, with 1 as the first argument to start
  // editing and 0 to finish. Each case works on a local copy of the value, so starting an edit
  // leaves the document unchanged. A new field needs a case in both methods.
  SalePurchaseHeader& h = State().document.header;
  std::int32_t out = 0;
  switch (fieldId) {
    case kHistoricalCardField:
      CardField_HandleNoNew(1, s.cardId, static_cast<std::int16_t>(kCustomerList + side_), &out);
      break;
    case kHistoricalNumberField: {
      sys::CString number = h.DocumentNumber;
      RequiredTextField_Handle(1, &number);
      AllowTextKeys(sale::kMaxNumberCharacters);
      break;
    }
    case kHistoricalDateField: {
      DayNumber date = static_cast<DayNumber>(h.Date);
      std::int32_t yearEnd = h.YearEndAdjustment;
      DateField_HandleValidated(1, &date, &yearEnd, side_ == 1 ? kDateCheckPurchase : kDateCheckSale);
      break;
    }
    case kHistoricalReferenceField:
    case kHistoricalMemoField: {
      const bool memo = fieldId == kHistoricalMemoField;
      sys::CString text = memo ? h.JournalMemoText.c_str() : h.CustomerReference;
      TextField_Handle(1, &text, 1, memo ? kMemoLength : kReferenceLength);
      break;
    }
    case kHistoricalTotalField:
      AllowAmountKeys(kAmountKeys, 2, true);
      // Editing starts from the same text that is painted, so a purchase kept as -107.00 is edited
      // as 107.00. CommitField turns the sign back when it compares the typed amount.
      EditString = HistoricalEntry_FieldText(side_, kHistoricalTotalField);
      break;
    case kHistoricalTaxCodeField: {
      std::int32_t code = h.TaxCodeId;
      TaxCodeField_Handle(1, &code);
      break;
    }
    case kHistoricalJobField: JobField_Handle(1, s.jobId, 0, &out); break;
    default: break;
  }
}

std::int32_t HistoricalEntryWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  // A field that already failed is not committed. On failure the method returns with editing_
  // still set and without moving on, so the user stays in the field.
  if (failed == 0 && ProgramFailureFlag == 0) CommitField(slot->editFieldId);
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  // Refresh has to come before OnTabKey. Committing the first card creates the document, and only
  // then does Refresh enable the number, date and amount fields, so moving earlier would find them
  // still closed.
  Refresh();
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

void HistoricalEntryWindow::CommitField(std::int32_t fieldId) {
  HistoricalEntryState& s = State();
  SalePurchaseHeader& h = s.document.header;
  std::int32_t out = 0;
  switch (fieldId) {
    case kHistoricalCardField:
      CardField_HandleNoNew(0, s.cardId, static_cast<std::int16_t>(kCustomerList + side_), &out);
      if (ProgramFailureFlag != 0) return;
      if (out == 0) {
        AlertFromStringList(kHistoricalTexts, static_cast<std::int16_t>(kNoCardItem + side_));
        ProgramFailureFlag = 1;
        return;
      }
      // The test of hasDocument is needed beside the comparison, because without a document the
      // header's card says nothing about what was chosen. ApplyCard marks the state as changed
      // itself, which is why this case returns without reaching the end of the method.
      if (!s.hasDocument || out != h.CardId) ApplyCard(out);
      return;
    case kHistoricalNumberField: {
      sys::CString number = h.DocumentNumber;
      RequiredTextField_Handle(0, &number);
      if (ProgramFailureFlag != 0) return;
      // The number is padded before it is compared, so typing a shorter form of the number already
      // there is not taken as a change.
      ZeroPadDigits8(number);
      if (number == h.DocumentNumber) return;
      SalePurchase_CopyText(h.DocumentNumber, kDocumentNumberSize, number.c_str(), sale::kMaxNumberCharacters);
      WarnOfMadeNumberText(side_, h.DocumentNumber);
      break;
    }
    case kHistoricalDateField: {
      DayNumber date = static_cast<DayNumber>(h.Date);
      std::int32_t yearEnd = h.YearEndAdjustment;
      WarnedDateField_Handle(0, &date, &yearEnd);
      if (static_cast<std::int32_t>(date) == h.Date) return;
      // The date is stored only after this check has passed. A date after today is different: it
      // raises a notice, unless the preference turns that off, and is kept all the same.
      ValidateTransactionDate(date, yearEnd != 0, side_ == 1 ? kDateCheckPurchase : kDateCheckSale);
      if (ProgramFailureFlag != 0) return;
      if (date > TodayDayNumber && GetPreferenceFlag(kPrefNoDateAfterTodayCheck) == 0) {
        AlertFromStringList(kHistoricalTexts, kDateAfterTodayItem);
      }
      h.Date = static_cast<std::int32_t>(date);
      s.lastDate = h.Date;
      break;
    }
    case kHistoricalReferenceField: {
      sys::CString text = h.CustomerReference;
      TextField_Handle(0, &text, 1, kReferenceLength);
      text.TrimRight();
      if (text == h.CustomerReference) return;
      SalePurchase_CopyText(h.CustomerReference, kCustomerReferenceSize, text.c_str(), sale::kMaxReferenceCharacters);
      break;
    }
    case kHistoricalMemoField: {
      sys::CString text = h.JournalMemoText.c_str();
      TextField_Handle(0, &text, 1, kMemoLength);
      if (h.JournalMemoText == text.c_str()) return;
      h.JournalMemoText = text.c_str();
      break;
    }
    case kHistoricalTotalField: {
      const double typed = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
      // The typed amount is positive on both sides while the document holds a purchase as
      // negative, so it is signed before the comparison. For a purchase at -107.00, typing 107.00
      // gives -107.00 and nothing is done. This also keeps a tax typed by hand from being worked
      // out again when the user merely passes through the field.
      if (Signed(side_, typed) == h.LinesIncludingTax) return;
      HistoricalDocument_SetTotal(&s.document, typed);
      break;
    }
    case kHistoricalTaxCodeField: {
      std::int32_t code = h.TaxCodeId;
      TaxCodeField_Handle(0, &code);
      if (ProgramFailureFlag != 0) return;
      // An emptied field comes back as 0 and is stored as the not-taxable code. The replacement
      // comes before the comparison, so emptying the field of a document that is already not
      // taxable is no change.
      if (code == 0) code = kTaxCodeNotTaxable;
      if (code == h.TaxCodeId) return;
      SalesDocument_SetTaxCode(&s.document, code);
      s.document.lines[0].TaxCodeId = code;
      SalesDocument_RecalcTotals(&s.document);
      break;
    }
    case kCategoryField: {
      CategoryField_Commit(false);
      const std::int32_t category = CategoryIdForWindow(kCategoryMainSet, CurrentWindow);
      if (ProgramFailureFlag != 0 || !s.hasDocument || category == h.CategoryId) return;
      h.CategoryId = category;
      break;
    }
    case kHistoricalJobField: {
      JobField_Handle(0, s.jobId, 0, &out);
      if (ProgramFailureFlag != 0 || out == s.jobId) return;
      s.jobId = out;
      if (s.hasDocument) s.document.lines[0].JobId = out;
      break;
    }
    default: return;
  }
  // Reached only by the cases that break, which have altered something. Cases that find the value
  // unchanged or refused return earlier, so that walking through the fields does not raise the
  // question about unsaved changes on closing.
  s.changed = true;
}

std::int32_t HistoricalEntryWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  // The category field is handled by its own controls and must be tested first, because its id is
  // not among the three accepted below and the choice would be turned down.
  if (IsCategoryField(CurrentWindow)) {
    CategoryField_Set(value);
    return 1;
  }
  if (slot->editFieldId != kHistoricalCardField && slot->editFieldId != kHistoricalTaxCodeField &&
      slot->editFieldId != kHistoricalJobField) {
    return 0;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

namespace {

// A tax typed in the tax window marks the side's document changed and
// redraws its window.
template <std::int32_t side>
void TaxesTyped() {
  // The tax window calls back without arguments, so the side is built into the function and each
  // side has its own instance. The window may be gone by the time a tax is typed, hence the tests
  // for a missing controller and a negative index.
  HistoricalEntry_State(side).changed = true;
  const WindowController* w = GetKindController(side == 1 ? kHistoricalPurchaseKind : kHistoricalSaleKind);
  const std::int32_t index = w != nullptr ? w->ControllerWindowIndex() : -1;
  if (index >= 0) win::InvalidateRect(AppWindows[index].contentHwnd, nullptr, 1);
}

}  // namespace

// The tax summary arrow: the document's tax summary in the tax window, its
// tax typed over unless the document is shown only or reversed.
bool HistoricalEntryWindow::OpenTaxWindow() {
  HistoricalEntryState& s = State();
  // The field in progress is committed first, so a total just typed is already in the taxes shown.
  // The tax window then works on the document itself, not on a copy, which is why OnClose shuts it
  // before freeing the document.
  if (CommitCurrentField(1) == 0 || !s.hasDocument) return false;
  const bool editable = s.mode != kHistoricalFixed && s.mode != kHistoricalReversal;
  SalePurchase_OpenTaxWindow(&s.document, side_ == 1 ? kHistoricalPurchaseKind : kHistoricalSaleKind, editable,
                             side_ == 1 ? TaxesTyped<1> : TaxesTyped<0>);
  return true;
}

std::int32_t HistoricalEntryWindow::OnFieldHit(std::int32_t fieldIndex) {
  if (CategoryField_Click(fieldIndex)) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (slot->fields[fieldIndex].id != kHistoricalTaxSummaryField) return WindowController::OnFieldHit(fieldIndex);
  // A click on a disabled arrow does nothing but still counts as handled, so it is not passed to
  // the base class as a click on an ordinary field.
  if ((slot->fields[fieldIndex].flags & kFieldEnabled) != 0) OpenTaxWindow();
  return 1;
}

std::int32_t HistoricalEntryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out because its text is in the edit in progress, and painting
    // the state's value would draw the old text over it.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    if (field.id == kHistoricalTaxSummaryField) {
      if ((field.flags & kFieldEnabled) != 0 && CurrentPortDC() != nullptr) {
        DrawZoomArrow(CurrentPortDC(), (rect.left + rect.right) / 2 - 2, (rect.top + rect.bottom) / 2);
      }
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    const bool amount = field.id == kHistoricalTotalField || field.id == kHistoricalBalanceField ||
                        field.id == kHistoricalTaxField;
    DrawTextJustified(HistoricalEntry_FieldText(side_, field.id).c_str(), amount ? 2 : 0, &rect);
  }
  return 1;
}

// The Edit menu's erase command empties a new document, deletes a stored
// one that may change (taking back all it recorded), turns one that may no
// longer change into its reversal and drops a reversal.
std::int32_t HistoricalEntryWindow::SetEraseItemText(sys::CString& text) {
  const HistoricalEntryState& s = State();
  const auto item = static_cast<std::int16_t>(kEraseMenuItem + s.mode + 5 * side_);
  return NameEraseMenuItem(s.hasDocument, kHistoricalTexts, item, text);
}

std::int32_t HistoricalEntryWindow::Revert() {
  HistoricalEntryState& s = State();
  if (!s.hasDocument) return 0;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  switch (s.mode) {
    case kHistoricalChangeable: return DeleteStored() ? 1 : 0;
    case kHistoricalFixed: return PrepareReversal() ? 1 : 0;
    // The reversal has not been recorded yet, so dropping it changes no stored data and the
    // document it was made from remains as it was.
    case kHistoricalReversal:
      s.recordId = 0;
      s.changed = false;
      Close();
      return 1;
    default:
      ClearDocument();
      BeginEditField(kHistoricalCardField);
      return 1;
  }
}

void HistoricalEntryWindow::ClearDocument() {
  HistoricalEntryState& s = State();
  SalePurchase_FreeDocument(&s.document);
  s.hasDocument = false;
  s.changed = false;
  s.cardId = 0;
  s.jobId = 0;
  Refresh();
}

bool HistoricalEntryWindow::DeleteStored() {
  HistoricalEntryState& s = State();
  if (!SalePurchase_RecordDeletion(s.recordId)) {
    // A refused deletion leaves the document on screen in its mode. The failure is cleared so that
    // it does not affect what the user does next.
    ProgramFailureFlag = 0;
    return false;
  }
  PostRefreshWindowsOfKind(kHistoricalSalesListKind + side_);
  // The record is gone, so the state must stop referring to it before the posted close is carried
  // out. With recordId at 0, a refresh arriving in between skips the lookup and does not report
  // the user's own deletion as a missing document.
  s.mode = kHistoricalNew;
  s.recordId = 0;
  s.changed = false;
  Close();
  if (Historical_Totals(side_, 0).difference == 0) AlertKind0(static_cast<std::int16_t>(kBalancedAlert + side_));
  return true;
}

// A stored one that may no longer change is taken back by its reversal: a
// new document of the card with every amount negated, the side's next
// number and a memo naming what it reverses, recorded as any new one. The
// stored one must still be there and still be fixed.
bool HistoricalEntryWindow::PrepareReversal() {
  HistoricalEntryState& s = State();
  // Another user may have deleted the document or made it changeable again since it was loaded. In
  // that case no reversal is made, and the posted refresh leads to OnRefresh, which tells the user
  // what happened.
  const bool stillFixed = GetKey(kRecordTypeDocument, s.recordId) != 0 &&
                          IsTransactionChangeable(kRecordTypeDocument, s.recordId) == 0;
  SalePurchaseDocument reversal;
  const sys::CString memo = GetIndString(kHistoricalTexts, kReversalMemoItem[side_]);
  if (!stillFixed) {
    PostRefreshWindowsOfKind(Kind());
    return false;
  }
  WaitNotice_Open(GetIndString(kHistoricalTexts, kPreparingReversalItem).c_str(), nullptr);
  const bool made = SalePurchase_MakeReversal(s.recordId, s.document, memo.c_str(), &reversal);
  WaitNotice_CloseAfter(kReversalNoticeShownMs);
  if (!made) {
    PostRefreshWindowsOfKind(Kind());
    return false;
  }
  // The reversal is completed in a local while the original is still whole, because
  // SalePurchase_MakeReversal reads the original. Only after it has succeeded is the original
  // freed and replaced, so a failure leaves the window showing the stored document.
  SalesDocument_RecalcTotals(&reversal);
  SalePurchase_CopyText(reversal.header.DocumentNumber, kDocumentNumberSize, SalePurchaseNumber_Next(side_).c_str(),
                        sale::kMaxNumberCharacters);
  SalePurchase_FreeDocument(&s.document);
  s.document = std::move(reversal);
  s.mode = kHistoricalReversal;
  // With recordId at 0 and the mode set to reversal, Record stores this as a new document and does
  // not overwrite the one it reverses. Marking it changed makes closing the window ask first,
  // although nothing has been typed.
  s.recordId = 0;
  s.changed = true;
  Refresh();
  BeginEditField(kHistoricalNumberField);
  return true;
}

// Events 7 and 8: another user deleted or fixed the stored document, or
// deleted or changed the card, closes the window; a tax code no longer
// usable becomes the not-taxable one; a job gone is told once.
std::int32_t HistoricalEntryWindow::OnRefresh() {
  HistoricalEntryState& s = State();
  const std::int32_t kind = Kind();
  if (s.recordId != 0 && (s.mode == kHistoricalChangeable || s.mode == kHistoricalFixed)) {
    if (GetKey(kRecordTypeDocument, s.recordId) == 0) {
      ShowOptionalListMessage(kHistoricalTexts, static_cast<std::int16_t>(kRecordGoneItem + side_), kind, 1);
      return 1;
    }
    // The mode is checked in both directions: a changeable document that became fixed and a fixed
    // one that became changeable both count as conflicts, since the open fields and the buttons
    // would no longer match.
    const bool changeable = IsTransactionChangeable(kRecordTypeDocument, s.recordId) != 0;
    if (changeable != (s.mode == kHistoricalChangeable)) {
      ReportWindowRecordConflict(kHistoricalTexts, static_cast<std::int16_t>(kRecordGoneItem + side_), kind,
                                 changeable ? 1 : 0);
      return 1;
    }
  }
  if (s.cardId == 0) return 1;
  if (!Historical_IsCardOfSide(s.cardId, side_)) {
    ShowOptionalListMessage(kHistoricalTexts, static_cast<std::int16_t>(kCardGoneItem + side_), kind, 1);
    return 1;
  }
  RefreshCategoryOfDocument();
  // The card's currency can have changed since it was chosen. The state follows it, and Refresh
  // redraws the currency labels that depend on it.
  if (CardCurrency(s.cardId) != s.currency.currency) {
    TransactionCurrency_SetCurrency(&s.currency, CardCurrency(s.cardId), true);
    Refresh();
  }
  if (!s.hasDocument) return 1;
  SalePurchaseHeader& h = s.document.header;
  // Codes of 0 or below are not looked up, as they name no tax code record. A positive code whose
  // record is gone is replaced in the header and on the line, the totals are worked out again and
  // the document counts as changed, because its amounts may now differ.
  if (h.TaxCodeId > 0 && !TaxCodeUsable(h.TaxCodeId)) {
    SalesDocument_SetTaxCode(&s.document, kTaxCodeNotTaxable);
    s.document.lines[0].TaxCodeId = kTaxCodeNotTaxable;
    SalesDocument_RecalcTotals(&s.document);
    s.changed = true;
    Refresh();
  }
  if (s.jobId != 0 && !JobUsable(s.jobId)) AlertFromStringList(kJobTexts, kJobGoneItem);
  return 1;
}

// The journal recording would write, as posting builds it.
std::int32_t HistoricalEntryWindow::OnRecap(std::int32_t query) {
  const HistoricalEntryState& s = State();
  const bool shown = s.hasDocument && s.mode != kHistoricalFixed;
  // A query only learns whether a recap is available: there must be a document, and a fixed one
  // has nothing left to record. The journal is built only when the recap is really asked for.
  if (query != 0 || !shown) return shown ? 1 : 0;
  // The journal is built from a copy, so totals worked out for the recap do not alter the document
  // being edited.
  SalePurchaseDocument copy = SalePurchase_CopyDocument(s.document, true);
  SalesDocument_RecalcTotals(&copy);
  const SalePurchaseHeader& h = copy.header;
  const LinkedAccountBlock linked = LinkedAccounts_Construct(s.currency.currency);
  TransactionLine* lines = nullptr;
  double subtotal = 0;
  if (SalePurchase_BuildDocumentLines(copy, 0, linked, &lines, &subtotal)) {
    // The journal kind is IsPurchase + 1, which gives 1 for a sale and 2 for a purchase. Header
    // and lines exist just for the recap and are freed once it has been built; if the lines can't
    // be built, no recap is shown.
    TransactionHeader* header = SalePurchase_NewJournalHeader(h, h.IsPurchase + 1, h.SourceKind,
                                                              &copy.header.JournalMemoText, h.DocumentNumber);
    Recap_BuildFromDocument(header, lines);
    FreeTransaction(&header, &lines);
  }
  return 1;
}

// Records the document, new or over the stored one, through the checks
// before recording; a refusal keeps the window as it was. Recorded, the
// window closes and says when the side's open documents now equal the
// linked account's opening balance.
bool HistoricalEntryWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  // The field is noted before the commit, which ends the edit, so that a refusal further down can
  // put the user back where they were.
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  HistoricalEntryState& s = State();
  if (!s.hasDocument) {
    AlertFromStringList(kHistoricalTexts, static_cast<std::int16_t>(kNoCardItem + side_));
    BeginEditField(kHistoricalCardField);
    return false;
  }
  // A stored document without changes is simply closed, so it is not written again. New documents
  // and reversals go on regardless of the flag, since they are not stored yet.
  if (s.mode != kHistoricalNew && s.mode != kHistoricalReversal && !s.changed) {
    Close();
    return true;
  }
  // A missing job is not an error: when the jobs option calls for one, the user is asked, and may
  // go on without it or be taken to the job field.
  if (s.jobId == 0 && JobsOptionEnabled(true) &&
      !AskQuestionFromList(kJobTexts, kJobRequiredItem, kQuestionStyle, 1)) {
    BeginEditField(kHistoricalJobField);
    return false;
  }
  // The checks receive a copy through a pointer and may alter it. Working on a copy means that a
  // refusal leaves the window's document exactly as typed.
  SalePurchaseDocument copy = SalePurchase_CopyDocument(s.document, true);
  copy.lines[0].JobId = s.jobId;
  RecordCheckOptions options;
  // Only a changeable document names the record it replaces. New documents and reversals pass 0
  // and are added as further records.
  options.storedId = s.mode == kHistoricalChangeable ? s.recordId : 0;
  options.currency = &s.currency;
  options.severalLocations = HasSeveralLocations();
  options.recordMode = s.mode;
  std::int32_t id = 0;
  if (SalePurchase_CheckAndRecord(&copy, s.currency, options, &id) != kRecorded) {
    // The failure is cleared while the field is reopened for editing and then raised again, so
    // that whoever started the recording still sees that it was refused. Clearing it for good
    // would make a refusal look like a success.
    ProgramFailureFlag = 0;
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  }
  s.lastDate = copy.header.Date;
  // Cleared before Close, so that OnClose does not take the document just recorded for one with
  // unsaved changes.
  s.changed = false;
  PostRefreshWindowsOfKind(kHistoricalSalesListKind + side_);
  Close();
  if (Historical_Totals(side_, 0).difference == 0) AlertKind0(static_cast<std::int16_t>(kBalancedAlert + side_));
  return true;
}

}  // namespace

// Any side other than 1 is taken as the sales side, so the index stays within the two states.
HistoricalEntryState& HistoricalEntry_State(std::int32_t side) { return states[side == 1 ? 1 : 0]; }

sys::CString HistoricalEntry_FieldText(std::int32_t side, std::int32_t fieldId) {
  // The texts come in two groups. Name, balance, category label and currencies depend on the card
  // or the currency and are answered before a document exists, as after a hand-over. The rest read
  // the header, so they come after the test for a document and are empty without one.
  const HistoricalEntryState& s = HistoricalEntry_State(side);
  const SalePurchaseHeader& h = s.document.header;
  const std::int32_t card = s.cardId;
  switch (fieldId) {
    case kHistoricalCardField: return card != 0 ? Card_GetName(card) : sys::CString();
    // The balance comes from the card's record, not from the document, so a total being typed is
    // not included. It is turned to the side's sign: a vendor balance of -250.00 is shown as
    // 250.00.
    case kHistoricalBalanceField: return card != 0 ? Money(Signed(side, Historical_CardBalance(card))) : sys::CString();
    case kCategoryLabel: return CategoryLabelText(kCategoryLabel, CurrentWindow).c_str();
    case kHistoricalTotalCurrencyField:
    case kHistoricalBalanceCurrencyField:
    case kHistoricalTaxCurrencyField:
      return IsMultiCurrencyEnabled() ? GetCurrencyText(s.currency.currency, true) : sys::CString();
    default: break;
  }
  if (!s.hasDocument) return sys::CString();
  switch (fieldId) {
    case kHistoricalNumberField: return h.DocumentNumber;
    case kHistoricalTermsField: return TransactionTerms_Text(h);
    case kCategoryField: return h.CategoryId != 0 ? sys::CString(GetCategoryName(h.CategoryId).c_str()) : sys::CString();
    case kHistoricalDateField: return FormatDate(h.Date, h.YearEndAdjustment);
    case kHistoricalReferenceField: return h.CustomerReference;
    case kHistoricalMemoField: return h.JournalMemoText.c_str();
    case kHistoricalTotalField: return Money(HistoricalDocument_ShownTotal(s.document));
    case kHistoricalTaxCodeField:
      return h.TaxCodeId > 0 ? sys::CString(GetTaxCodeName(h.TaxCodeId).c_str()) : sys::CString();
    case kHistoricalTaxField: return Money(Signed(side, h.TaxTotal));
    case kHistoricalJobField: return s.jobId != 0 ? Job_GetText(s.jobId) : sys::CString();
    default: return sys::CString();
  }
}

void RegisterHistoricalEntryWindows() {
  // The list windows are registered along with the entry windows, so one call sets up both. In the
  // registrations that follow, event 16 opens a window for a new document and event 1 opens the
  // document whose id it carries. The controllers are made when an event first arrives, not here.
  RegisterHistoricalListWindows();
  RegisterKindProc(16, kHistoricalSaleKind, [](std::int32_t) { Controller(kHistoricalSaleKind)->OnOpen(); });
  RegisterKindProc(16, kHistoricalPurchaseKind, [](std::int32_t) { Controller(kHistoricalPurchaseKind)->OnOpen(); });
  RegisterKindProc(1, kHistoricalSaleKind,
                   [](std::int32_t id) { Controller(kHistoricalSaleKind)->OnOpenWithRecord(id, 1); });
  RegisterKindProc(1, kHistoricalPurchaseKind,
                   [](std::int32_t id) { Controller(kHistoricalPurchaseKind)->OnOpenWithRecord(id, 1); });
}
