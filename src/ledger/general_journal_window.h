// The general journal window (kind 19): the ID number (field 101), date
// (102) and memo (103) of the entry above a grid of lines (list control 9,
// eleven cells a row: account number, its arrow, account name, account by
// name, its arrow, debit, credit, currency, job, its arrow, line memo), the
// totals (104 debit, 105 credit, 106 out of balance) and the buttons of the
// mode: ids (mode + 1) * 10 + 0 record and + 3 cancel; 11 Save as Recurring,
// 12 Use Recurring, the current line's tax code (110, with its lookup
// button 111 and the tax window's button 56), and with multiple currencies
// the entry's currency (107 and the currency controls 16390 to 16392).
//
// Opened plainly it takes a new entry; opened with a positive parameter it
// loads the posted entry of that first journal line, for change when it
// may still be changed, else for review (and reversal through Edit item 7).
// Minus a recurring template's id makes a new entry from the template when
// the Use Recurring flag was set, else edits the template's lines.
#pragma once

#include <cstdint>

#include "ledger/category_allocation.h"
#include "windows/window_controller.h"

constexpr std::int32_t kGeneralJournalColumns = 11;
constexpr std::int32_t kJournalNumberField = 101;
constexpr std::int32_t kJournalDateField = 102;
constexpr std::int32_t kJournalMemoField = 103;
constexpr std::int32_t kJournalSaveRecurringButton = 11;
constexpr std::int32_t kJournalUseRecurringButton = 12;
// The tax code of the current line: shown in field 110 beside the grid,
// edited through its lookup button 111; button 56 opens the tax window.
constexpr std::int32_t kJournalTaxCodeField = 110;
constexpr std::int32_t kJournalTaxLookupButton = 111;
constexpr std::int32_t kJournalTaxWindowButton = 56;
// The entry's category, shown while categories are tracked: the group 996
// holds the category's name (997) and the arrow (998) that opens the
// categories' list on it; 999 labels it.
constexpr std::int32_t kJournalCategoryGroup = 996;
constexpr std::int32_t kJournalCategoryField = 997;
constexpr std::int32_t kJournalCategoryArrow = 998;
constexpr std::int32_t kJournalCategoryLabel = 999;
// With multiple currencies: the entry's currency on three controls that open
// the transaction currency window: its code over field 107, and "Total
// (EUR)" and "Amounts in EUR" placed in the bottom row after Save as
// Recurring and Use Recurring.
constexpr std::int32_t kJournalCurrencyCode = 16390;
constexpr std::int32_t kJournalCurrencyTotal = 16391;
constexpr std::int32_t kJournalCurrencyButton = 16392;
// While a recurring template's lines are edited: Save Template (60) and
// the template's schedule (14).
constexpr std::int32_t kJournalSaveTemplateButton = 60;
constexpr std::int32_t kJournalTemplateScheduleButton = 14;

enum JournalColumn : std::int32_t {
  kColumnAccountNumber = 0,
  kColumnAccountNumberArrow = 1,
  kColumnAccountName = 2,
  kColumnAccountByName = 3,
  kColumnAccountByNameArrow = 4,
  kColumnDebit = 5,
  kColumnCredit = 6,
  kColumnCurrency = 7,
  kColumnJob = 8,
  kColumnJobArrow = 9,
  kColumnMemo = 10,
};

class GeneralJournalWindow : public WindowController {
 public:
  GeneralJournalWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  // Tab onto a cell of the grid starts editing it.
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  // Coming to the front the currency controls follow the settings, which
  // another window may have changed meanwhile.
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override;
  // The entry's journal for the recap window (query: whether there is one).
  std::int32_t OnRecap(std::int32_t query) override;

  // What a header field or a visible grid cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // The cell of a line's column while the line is in view, else 0.
  std::int32_t CellOf(std::int32_t line, std::int32_t column) const;
  // Starts editing a line's cell, scrolling it into view.
  bool EditCell(std::int32_t line, std::int32_t column);
  // Record, Cancel and Edit item 7 as their buttons and menu item do.
  bool Record();
  void Cancel();
  bool EditErase();
  // Save as Recurring hands the entry's lines to the Save as Recurring
  // window; Use Recurring opens the templates of this window to choose one.
  bool SaveAsRecurring();
  bool UseRecurring();
  // Button 111: starts editing the current line's tax code and opens the
  // tax codes' lookup list.
  bool EditLineTaxCode();
  // Button 56: the tax window over the entry's tax summary.
  bool OpenTaxWindow();
  // Button 60: the edited lines replace the template's, which keeps its
  // name and schedule; the window closes.
  bool SaveTemplate();
  // The currency button: the transaction currency window for a new entry.
  bool ChooseCurrency();
  // The entry started again in the currency just chosen: the memo stays.
  void RestartInNewCurrency();

 private:
  void ShowNewEntry();
  void ShowStoredEntry(std::int32_t id);
  std::int32_t TakeOverForOpener();
  // A new entry made from the template, or (editing) its lines to change.
  std::int32_t OpenFromTemplate(std::int32_t templateId, bool editing);
  void RefreshRows(bool redraw = true);
  void RefreshButtons();
  void LayOutBottomRow();
  void ScrollToLine(std::int32_t line);
  std::int32_t LineOfCell(std::int32_t cellId) const;
  sys::CString CellText(std::int32_t line, std::int32_t column) const;
  sys::CString HeaderText(std::int32_t fieldId) const;
  void CommitCell(std::int32_t column, std::int32_t line);
  void CommitLineTaxCode();
  void CommitCategory();
  void RefreshCategoryField();
  void CheckCategory();
  // The recorded entry whose category the window shows; empty for a new one.
  CategoryRecordRef CategoryRef() const;
  void SetTitleForMode();
};

void RegisterGeneralJournalProcedures();
// Menu command of the journal (and the command centre's button).
void OpenGeneralJournal();
