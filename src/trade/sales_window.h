// The sales window (kind 26) and the purchases window (kind 27): one sale
// or purchase typed as a bookkeeper fills in an invoice or a bill. Above,
// the card (214), ship-to address (215), number (216), date (218), the
// card's reference (219) and terms (236), with the stage pop-up (251) on a
// band in the stage's colour; below, the lines over list control 9, sixteen
// cells a row from 4001, one column per meaning (SalesColumn), shown in the
// layouts that have it; then comment (221), journal memo (227) and the
// totals: subtotal (246), freight (224) with its taxable mark (225), tax
// code (226) and tax (231), total (232), paid today (229), balance due
// (233). Money moves only through the line changes of sales_lines.h.
//
// Buttons: 10 records an order, invoice or bill, 60 saves a quote, 20
// closes a stored transaction that cannot change, 11 cancels, 7 chooses
// the layout; check box 12 enters amounts with their tax. A transaction is
// recorded through SalePurchase_CheckAndRecord (the checks before
// recording, the credit limit, the payment with it); a refusal or a
// failure keeps every line, and a bad reference the checks report is
// named with the editor on its field. An invoice's back orders are
// recorded as an order of their own (sales_backorders.h). A stored
// transaction opens from its record id: a quote or order may change stage
// (an order becomes an invoice in its place); an invoice changeable where
// the change rules allow records over itself; either is deleted from the
// Edit menu; an invoice that may not change is shown only and the Edit
// menu reverses it; a conversion document (the copy of a received order as
// recorded, or its reversal) is shown only, and the Edit menu deletes it
// with its pair. While a stored transaction is
// shown, new ones take its date; leaving it gives back the date in use
// before. The Edit menu's line commands delete the current line or insert
// a line, a header line or a subtotal line above it. The comment is typed
// or chosen from the comments list; the ship-to address is typed or one of
// the card's addresses (on a purchase also the company's own) is chosen
// from the pop-up under its label (253). A card chosen for a new
// transaction that has quotes or orders open offers them in a list; one
// picked there opens in the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trade/sales_backorders.h"
#include "trade/record_check_options.h"
#include "trade/sales_window_state.h"
#include "windows/window_controller.h"

constexpr std::int32_t kSalesColumns = 16;

enum SalesColumn : std::int32_t {
  kSalesColumnQuantity = 0,
  kSalesColumnSecondQuantity = 1,  // back order on a sales invoice, received now when receiving items
  kSalesColumnItem = 2,
  kSalesColumnLocation = 3,
  kSalesColumnItemDescription = 4,
  kSalesColumnPrice = 5,
  kSalesColumnDiscount = 6,
  kSalesColumnAmount = 7,
  kSalesColumnJob = 8,
  kSalesColumnTax = 9,
  kSalesColumnDate = 10,
  kSalesColumnDescription = 11,
  kSalesColumnDatedDescription = 12,
  kSalesColumnAccount = 13,
  kSalesColumnHours = 14,
  kSalesColumnActivity = 15,
};

constexpr std::int32_t kSalesCardField = 214;
constexpr std::int32_t kSalesShipToField = 215;
constexpr std::int32_t kSalesNumberField = 216;
constexpr std::int32_t kSalesDateField = 218;
constexpr std::int32_t kSalesReferenceField = 219;
constexpr std::int32_t kSalesCommentField = 221;
constexpr std::int32_t kSalesFreightField = 224;
constexpr std::int32_t kSalesFreightTaxField = 225;
constexpr std::int32_t kSalesTaxCodeField = 226;
constexpr std::int32_t kSalesMemoField = 227;
constexpr std::int32_t kSalesPaidTodayField = 229;
constexpr std::int32_t kSalesTaxField = 231;
constexpr std::int32_t kSalesTotalField = 232;
constexpr std::int32_t kSalesBalanceField = 233;
constexpr std::int32_t kSalesTermsField = 236;
// The zoom arrow beside the tax that opens the tax summary.
constexpr std::int32_t kSalesTaxZoomField = 237;
constexpr std::int32_t kSalesSalespersonField = 220;
constexpr std::int32_t kSalesPromisedDateField = 223;
constexpr std::int32_t kSalesReferralField = 228;
constexpr std::int32_t kSalesSubtotalField = 246;
constexpr std::int32_t kSalesStagePopupField = 251;
constexpr std::int32_t kSalesStageField = 252;
// The pop-up arrow under "Ship to:" that chooses which address it shows.
constexpr std::int32_t kSalesShipToPopupField = 253;
// The pop-up of the transaction's delivery (list 1728: to be printed, to be
// e-mailed, both, already printed or sent), which the forms batch lists it by.
constexpr std::int32_t kSalesDeliveryPopupField = 254;

// Whether a column is part of the layout at the stage on the side.
bool SalesColumn_InLayout(std::int32_t column, std::int32_t side, std::int32_t layout, std::int32_t stage,
                          bool severalLocations);

// The title drawn over a column of the layout on the side.
sys::CString SalesColumn_Title(std::int32_t column, std::int32_t side, std::int32_t layout);

class SpellChecker;
struct SalesRefreshOutcome;

class SalesWindow : public WindowController {
 public:
  explicit SalesWindow(std::int32_t kind);

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t OnLineCommand(std::int32_t item) override;
  std::int32_t OnRecap(std::int32_t query) override;
  std::int32_t OnRefresh() override;

  // What a header field or a visible row cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Starts editing a line's cell, scrolling it into view.
  bool EditCell(std::int32_t line, std::int32_t column);
  // The buttons: record (a quote is saved), cancel; the layout and stage
  // choices and the taxable marks as their clicks make them.
  bool Record();
  void Cancel();
  // The Edit menu's delete command: deletes the stored transaction shown.
  bool DeleteShown();
  // The Edit menu's reverse command: a stored transaction that may not
  // change gives way to its reversal, recorded as a new transaction.
  bool ReverseShown();
  // The Edit menu's erase command on a new transaction or an unrecorded
  // reversal: the window starts again, empty.
  void EraseShown();
  void ChooseLayout(std::int32_t layout);
  // Recurring templates: a new transaction from a template (use) or the
  // template itself to change (edit); the buttons Save as Recurring and
  // Use Recurring; Save Template, which writes an edited template back.
  std::int32_t OpenFromTemplate(std::int32_t templateId, bool use);
  bool SaveAsRecurring();
  bool UseRecurring();
  bool SaveTemplate();
  // A new transaction's stage, or the conversion of a stored quote or order.
  void ChooseStage(std::int32_t stage);
  void ToggleLineTaxable(std::int32_t line);
  void ToggleFreightTaxable();
  void ToggleTaxInclusive();
  void ToggleToBePrinted();
  // The delivery pop-up's choice (0 to 3) for the transaction.
  void ChooseDelivery(std::int32_t delivery);
  // The send-to pop-up under its button, whose item n is action n + 1.
  void SendTo(win::HWND button);
  // Sends by the action (1 e-mail, 2 printer, 3 PDF file) the stored
  // transaction, recorded first when the window holds changes and the user
  // agrees.
  void SendBy(std::int32_t action);
  // The stored transaction an action of the send-to pop-up acts on: the
  // one shown unchanged, or the window's changes recorded; 0 (nothing to
  // act on, said) for a new transaction with nothing typed, a refusal or a
  // recording that did not go.
  std::int32_t RecordBeforeSending(std::int32_t action);
  // The tax zoom: the document's tax summary in the tax window, its taxes
  // typed over while the transaction may change.
  bool OpenTaxWindow();
  // Spell-checks the line descriptions through the correction dialog; unless
  // silent, says when nothing was wrong.
  void SpellCheckLines(bool silent);
  // Before a recording button acts: with the spelling preference on, checks
  // the lines (or says the checker is missing).
  void SpellCheckBeforeRecording();
  // The Bill Expenses button: the billing window for the sale's customer.
  void BillJobExpenses();
  // The Bill Slips button of a time-billing sale: the bill customer slips
  // window for the sale's customer.
  void BillCustomerSlips();
  // An item of the ship-to pop-up: the card's address of that number (on
  // a purchase item 1 is the company's own, item n the card's address
  // n - 1), with the card's name, becomes the ship-to text.
  void ShipToAddress(std::int32_t choice);
  // The ship-to pop-up's last item: another card's address, from the list
  // of every card.
  void ChooseShipToCard();

 private:
  void CorrectLines(SpellChecker* checker, bool silent);
  SalesWindowState& State() const { return SalesWindow_State(side_); }
  SalePurchaseDocument& Document() const { return State().document; }
  void ShowNew();
  void KeepEditOnUsableField();
  void RefreshCategory(bool enabled);
  void ShowLabel(std::int32_t id, bool shown);
  void RefreshCategoryOfTransaction();
  void TakeAppliedRate(const SalesRefreshOutcome& out);
  void ShowGoneTransaction(std::int32_t id);
  std::string CardShipTo(std::int32_t card) const;
  void ChangeStoredStage(std::int32_t stage);
  void TakeItemLocations(SalePurchaseDocument* d) const;
  std::int32_t ReceiptCheckStage() const;
  void ChooseShipTo(std::int32_t fieldIndex);
  bool DeleteConversionShown();
  void LeaveDeleted();
  void RefreshAll();
  void RefreshEraseItem();
  void RefreshButtons();
  void RefreshCommandButtons();
  bool CommandAllowed(std::int32_t id) const;
  void RefreshHeader();
  void RefreshRows();
  void SetTitleForState();
  bool CellEnabled(std::int32_t line, std::int32_t column) const;
  std::int32_t LineOfCell(std::int32_t cellId) const;
  std::int32_t CellOf(std::int32_t line, std::int32_t column) const;
  sys::CString HeaderText(std::int32_t fieldId) const;
  sys::CString CellText(std::int32_t line, std::int32_t column) const;
  void BeginHeader(std::int32_t fieldId);
  void BeginCell(std::int32_t line, std::int32_t column);
  void CommitHeader(std::int32_t fieldId);
  void CommitCell(std::int32_t line, std::int32_t column);
  void ApplyCard(std::int32_t card);
  bool CustomerMaySell(std::int32_t card) const;
  void TakeCardLayout(std::int32_t card);
  void TakeCardTaxCodeWhenUntaxed();
  bool AnyLineTyped() const;
  void OfferOpenDocuments();
  bool LinesReadyToRecord();
  std::int32_t RecordWithBackorders(SalePurchaseDocument* copy, const RecordCheckOptions& options,
                                    std::int32_t* id);
  std::int32_t RecordReceipts(SalePurchaseDocument* copy, const RecordCheckOptions& options, std::int32_t* id);
  std::int32_t AskAboutReceipts(const SalePurchaseDocument& copy) const;
  bool ShowCheckReport();
  void TakeHandedBackorders();
  void TakeHandedOrder();
  void TakeHandedExpenses();
  void TakeHandedSaleLines();
  void TakeHandedSlipBilling();
  void DropPendingSlipBillings();
  void AppendLineWhenLastUsed();
  bool TabToNextCell(std::int32_t line, std::int32_t column);
  std::int32_t CellRows() const;
  void DrawColumnTitles();
  void DrawColumnLines();
  void MarkChanged();
  // A typed amount or quantity with the side's sign.
  double Signed(double typed) const { return side_ == 1 ? -typed : typed; }

  std::int32_t side_;
  bool severalLocations_ = false;
  // The transaction the last recording wrote.
  std::int32_t recordedId_ = 0;
  // A quote or order picked from the card's list replaces a new
  // transaction with nothing typed but its card, without the question.
  bool giveWayUnasked_ = false;
};

// The windows' texts (labels first, then column titles, layout and stage
// names, titles and messages), one list per window.
std::int16_t SalesWindow_TextList(std::int32_t side);

// The sale or purchase a print, preview or send-to action (kSendDocument...)
// of the window of the kind acts on: a new or changed transaction is
// recorded first when the user agrees; 0 when there is none or the user
// stopped. Without that window open, the record its side's state holds.
std::int32_t SalesWindow_RecordBeforeAction(std::int32_t kind, std::int32_t action);

// What other windows hand over, taken when they open the window of the
// side for the value 0: back orders for the open sale (a sales window that
// is not open drops them), items to order as a new purchase order.
struct ReorderEntry {
  double quantity = 0;  // in buying units
  std::int32_t item = 0;
  std::int32_t location = 0;
};
void SalesWindow_HandBackorders(std::vector<BackorderEntry> entries);
void PurchasesWindow_HandOrder(std::vector<ReorderEntry> entries);
// A register's hand-over: the stored quote or order the window of the side
// opens next by its record id turns into that stage (1 an order, 2 an
// invoice or bill, 3 a purchase order's items received).
void SalesWindow_HandConversion(std::int32_t side, std::int32_t stage);
// A sale's lines handed to the purchases window, taken when it opens for
// the value 0: a new purchase order in the sale's layout, to the items'
// supplier when they all name the same one.
void PurchasesWindow_HandSaleLines(std::int32_t layout, std::vector<SalePurchaseLine> lines);

// Opens the purchases window at a stage (3 receives items), as the
// Inventory menu and the registers do.
void OpenPurchasesWindowAtStage(std::int32_t stage);
void OpenSalesWindowAtStage(std::int32_t stage);

// Registers the sales and purchases windows and the historical sale and
// purchase windows that enter one document as its total.
void RegisterSalesWindowClasses();
