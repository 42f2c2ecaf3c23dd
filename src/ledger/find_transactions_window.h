// The find-transactions window (kind 57): eight tabs choose what to search
// (an account, card, item, sale, purchase, category, job or payroll
// category); the search-by pop-up chooses one record or all of them; the
// record and the date range are typed; the result list (record list 41)
// shows the matching journal lines with the summary figures under it, and a
// row opens its transaction in its own entry window; Print (3) prints the
// report of the search type over the criteria. Every change of the
// criteria rebuilds the list. The criteria outlive the window
// (transaction_search.h).
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kFindTransactionsKind = 57;
constexpr std::int32_t kFindCriteriaKind = 167;
constexpr std::int32_t kFindSearchByField = 12;
constexpr std::int32_t kFindRecordField = 21;
constexpr std::int32_t kFindFromField = 22;
constexpr std::int32_t kFindToField = 23;
constexpr std::int32_t kFindNameField = 41;
constexpr std::int32_t kFindCriteriaButton = 2;
constexpr std::int32_t kFindFirstTabButton = 11;
constexpr std::int32_t kFindColumns = 9;

class FindTransactionsWindow : public ListWindowController {
 public:
  FindTransactionsWindow();
  std::int32_t OnOpen() override { return Open(0); }
  std::int32_t OnOpenWithRecord(std::int32_t record, std::int32_t /*doOpen*/) override { return Open(record); }
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // Prints the search type's report over the window's criteria: the typed
  // text is taken first.
  std::int32_t OnPrint() override;
  std::int32_t OpenSelected() override;
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t Revert() override { return 1; }
  // The list's keys apply while no field is being typed into.
  std::int32_t AcceptsKeys(std::int32_t ask) override;
  // After changes of records: a searched record that vanished (or an item
  // no longer tracked in stock) closes the window with its message;
  // otherwise the list is built again.
  std::int32_t OnRefresh() override;
  std::int32_t RefreshList(std::int32_t flag) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // The steps of the window's open: the requested type and preset dates,
  // then the window over the rebuilt list.
  std::int32_t Open(std::int32_t record);
  void SwitchSearchType(std::int32_t type);
  void SetSearchBy(std::int32_t choice);
  // Takes the record and rebuilds the list.
  void ChooseRecord(std::int32_t record);
  void SetDates(DayNumber from, std::int32_t fromFlag, DayNumber to, std::int32_t toFlag);
  void Rebuild();

 private:
  void DrawSummary();
  void DrawNoRowsText();
};

// The transaction a journal line belongs to, as its entry window opens it:
// the kind and the record id (the first line, or the sale or purchase).
struct TransactionOpening {
  std::int32_t kind;
  std::int32_t id;
};
TransactionOpening TransactionOfLine(std::int32_t line);
// The searched record's text: for drawing, or for the edit.
sys::CString FindTransactions_RecordText(std::int32_t record, bool forEdit);
sys::CString FindTransactions_RecordTextOf(std::int32_t type, std::int32_t searchBy, std::int32_t record, bool forEdit);
// The search type's record field: mode 1 shows the record in the edit, mode
// 0 resolves the typed text into out (or opens the lookup list and fails).
void FindTransactions_HandleRecordField(std::int32_t type, std::int32_t mode, std::int32_t record, std::int32_t* out);

// A click on a typed field: the field takes the keyboard focus (so that Tab
// moves on from it) and its edit starts.
void FocusAndEditField(WindowController* controller, std::int32_t fieldId);

void RegisterFindTransactionsProcedures();
