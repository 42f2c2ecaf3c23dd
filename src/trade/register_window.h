// The sales register (kind 183) and the purchases register (kind 184): the
// side's documents by status on seven tabs (radio buttons 40 to 45: every
// document, quotes, orders, open, credits, closed; the recurring templates
// on tab 6, reached by opening the register with 6), filtered by one card
// (pop-up 2, card field 4 with its lookup arrow 5 and the card's zoom
// arrow 3) and by dates (7 from, 8 to; not on the credits and recurring
// tabs); the recurring tab searches its names in field 9. Rows over list
// control 9, 34 cells a row from 4001 of which these are drawn: 0 the
// row's zoom arrow, 1 the date, 2 the number, 4 the card, 5 the total, 6
// the balance due, 7 the status or the tab's other column; cell 33 spans
// the row and selects it. Field 12 says why the list is empty; 71 and 83
// the totals, shown when every row is in one currency (never on tabs 0
// and 6). The buttons act on the selected row (register_actions.h); Print
// prints the tab's report. The
// tab, the filters and the search are kept from one opening to the next;
// closing drops the selection and the totals. With several currencies the
// window takes the chosen card's currency, in which the totals are shown.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"
#include "windows/window_controller.h"

struct AppWindowSlot;

constexpr std::int32_t kSalesRegisterKind = 183;
constexpr std::int32_t kDocumentRegisterColumns = 34;
constexpr std::int32_t kDocumentRegisterFirstTab = 40;
constexpr std::int32_t kDocumentRegisterRecurringTab = 6;
constexpr std::int32_t kDocumentRegisterTabs = 7;
// Fields.
constexpr std::int32_t kDocumentRegisterFilterField = 2;
constexpr std::int32_t kDocumentRegisterCardZoom = 3;
constexpr std::int32_t kDocumentRegisterCardField = 4;
constexpr std::int32_t kDocumentRegisterCardArrow = 5;
constexpr std::int32_t kDocumentRegisterFromField = 7;
constexpr std::int32_t kDocumentRegisterToField = 8;
constexpr std::int32_t kDocumentRegisterSearchField = 9;
constexpr std::int32_t kDocumentRegisterEmptyField = 12;
constexpr std::int32_t kDocumentRegisterTotalField = 71;
constexpr std::int32_t kDocumentRegisterDueTotalField = 83;
// Buttons.
constexpr std::int32_t kDocumentRegisterClose = 10;
constexpr std::int32_t kDocumentRegisterNew = 11;
constexpr std::int32_t kDocumentRegisterPrint = 12;   // the tab's report, through the File menu's print
constexpr std::int32_t kDocumentRegisterConvert = 13;        // a quote or order into an invoice or bill
constexpr std::int32_t kDocumentRegisterToOrder = 14;        // a quote into an order
constexpr std::int32_t kDocumentRegisterErase = 15;          // a quote or a template
constexpr std::int32_t kDocumentRegisterPay = 16;
constexpr std::int32_t kDocumentRegisterRefund = 17;
constexpr std::int32_t kDocumentRegisterApply = 18;
constexpr std::int32_t kDocumentRegisterUseTemplate = 19;
constexpr std::int32_t kDocumentRegisterSchedule = 20;
constexpr std::int32_t kDocumentRegisterReceiveItems = 21;   // purchases: an order's items received
constexpr std::int32_t kDocumentRegisterBillOrder = 22;      // purchases: as 13 on the orders tab
constexpr std::int32_t kDocumentRegisterPayOrder = 23;       // purchases: as 16 on the orders tab
constexpr std::int32_t kDocumentRegisterCopyToPurchase = 24; // sales: a quote's or order's lines into a purchase

// What the register of a side keeps for the run.
struct RegisterSideState {
  std::int32_t tab = 0;
  std::int32_t cardFilter = 0;  // 0 every card, 1 one card
  std::int32_t card = 0;        // the card of the filter, 0 none chosen yet
  std::int32_t selected = 0;    // a document on tabs 0 to 5, a template on tab 6
  DayNumber dateFrom = 0;       // 0: no bound
  DayNumber dateTo = 0;
  bool oneCurrency = false;     // every row in one currency: totals shown
  double totalAmount = 0;
  double totalDue = 0;
  std::string searchText;
};
RegisterSideState& Register_State(std::int32_t side);
// The side's texts: 2800 sales, 2900 purchases.
std::int16_t Register_TextList(std::int32_t side);

// Whether a button shows on the tab of the side.
bool Register_ButtonShown(std::int32_t control, std::int32_t side, std::int32_t tab);

// The register draws the focus of its own fields: the filter pop-up in the
// wide frame (3), the card's zoom and lookup arrows and the current list
// cell in the plain one (0); -1 for a field whose edit draws its own.
constexpr std::int32_t kRegisterNoFocusFrame = -1;
std::int32_t Register_FocusFrameStyle(std::int32_t fieldId);

class RegisterWindow : public WindowController {
 public:
  explicit RegisterWindow(std::int32_t side);

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnRefresh() override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t OnPrint() override;
  std::int32_t OnClose() override;

  // Another tab; chooseField opens the edit on the tab's first field,
  // otherwise nothing is edited (a tab's button keeps the keyboard).
  void SelectTab(std::int32_t tab, bool chooseField = true);
  // The card filter: 0 every card, 1 one card (chosen next in field 4).
  void ChooseFilter(std::int32_t filter);
  void SetCard(std::int32_t card);
  void SetDates(DayNumber from, DayNumber to);
  // Selects the listed row; false beyond the list.
  bool SelectRow(std::int32_t row);
  // The recurring tab's search: the first template whose name begins with
  // the text, from the selected one on when it still matches.
  void Search(const std::string& text);
  std::int32_t SelectedRecord() const;
  std::int32_t RowCount() const;
  // What a visible cell or a controller-drawn field shows.
  sys::CString CellText(std::int32_t cellId) const;
  sys::CString FieldText(std::int32_t fieldId) override;

 private:
  void DrawFocus(const AppWindowSlot& slot);
  void InvalidateFilterFocus() const;
  void Rebuild();
  void RefreshCells(bool redraw);
  void ShowTabControls();
  void ComputeTotals();
  void FollowCardCurrency() const;
  sys::CString TotalText(double total) const;
  void ChooseFirstField();
  std::int32_t RecordOfRow(std::int32_t row) const;

  std::int32_t side_;
  bool filterFramed_ = false;  // the filter's focus frame as last drawn
};

void RegisterRegisterWindowClasses();
