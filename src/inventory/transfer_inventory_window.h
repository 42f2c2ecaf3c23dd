// The Transfer Inventory window (kind 36): a transfer typed as a bookkeeper
// builds an item from its components or moves stock between items or
// locations. Above, the journal number (field 101; empty takes the next
// inventory number when recorded), the date (102) and the memo (103);
// below, the lines over list control 9, seventeen cells a row from 4001:
// item and quantity (columns 0 and 1 with one location; 2 and 3 with
// several, the location in 4), unit cost (5), amount (6), job (7) and line
// memo (8), with list arrows for the item (13 or 14), job (15) and
// location (16). Field 104 shows the total of the amounts, which must be
// zero to record. While categories are tracked the transfer's category
// (997, its list arrow 998, its label 999) goes onto every journal line
// it records.
//
// Button 1 records through the transfer's recording, 0 cancels, 2 opens
// the transaction journal. Opened plainly it takes a new transfer; opened
// with a journal line it shows that recorded transfer, which Edit item 7
// deletes when it may still be changed and otherwise turns into its
// reversal; opened with 0 it takes the lines handed over to it (an item
// to build and its components). A refused recording leaves the window and
// its lines as they were and puts the editor on the line to mend.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"
#include "inventory/inventory_lines.h"
#include "windows/window_controller.h"

struct InventoryTransfer;

constexpr std::int32_t kTransferInventoryColumns = 17;

enum TransferColumn : std::int32_t {
  kTransferInventoryColumnItem = 0,
  kTransferInventoryColumnQuantity = 1,
  kTransferInventoryColumnItemWithLocation = 2,
  kTransferInventoryColumnQuantityWithLocation = 3,
  kTransferInventoryColumnLocation = 4,
  kTransferInventoryColumnUnitCost = 5,
  kTransferInventoryColumnAmount = 6,
  kTransferInventoryColumnJob = 7,
  kTransferInventoryColumnMemo = 8,
  kTransferInventoryColumnItemArrow = 13,
  kTransferInventoryColumnItemArrowWithLocation = 14,
  kTransferInventoryColumnJobArrow = 15,
  kTransferInventoryColumnLocationArrow = 16,
};

constexpr std::int32_t kTransferInventoryNumberField = 101;
constexpr std::int32_t kTransferInventoryDateField = 102;
constexpr std::int32_t kTransferInventoryMemoField = 103;
constexpr std::int32_t kTransferInventoryTotalField = 104;
constexpr std::int32_t kTransferInventoryRecordButton = 1;
constexpr std::int32_t kTransferInventoryCancelButton = 0;
constexpr std::int32_t kTransferInventoryJournalButton = 2;
constexpr std::int32_t kTransferInventoryRegisterButton = 3;

class TransferInventoryWindow : public WindowController {
 public:
  TransferInventoryWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  // The journal the transfer would post, for the recap window.
  std::int32_t OnRecap(std::int32_t query) override;

  // What a header field or a visible row cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Starts editing a line's cell, scrolling it into view.
  bool EditCell(std::int32_t line, std::int32_t column);
  // Record and Cancel as their buttons do; Edit item 7 for the state.
  bool Record();
  void Cancel();
  bool EditCommand();
  bool Changed() const { return changed_; }

 private:
  void ShowNew();
  void ShowRecorded(std::int32_t firstLine);
  void ShowHandedLines();
  void StartEditing();
  void AppendEmptyLine();
  void RefreshAll();
  void RefreshRows(bool redraw = true);
  void ShowHeadings();
  void ScrollToLine(std::int32_t line);
  std::int32_t LineOfCell(std::int32_t cellId) const;
  std::int32_t CellOf(std::int32_t line, std::int32_t column) const;
  std::int32_t ItemColumn() const;
  std::int32_t QuantityColumn() const;
  bool CellEnabled(std::int32_t line, std::int32_t column) const;
  sys::CString HeaderText(std::int32_t fieldId) const;
  sys::CString CellText(std::int32_t line, std::int32_t column) const;
  void CommitHeader(std::int32_t fieldId);
  void CommitCell(std::int32_t line, std::int32_t column);
  void GiveDefaultLocation(TransferLine* line) const;
  void PointAtRefusal(std::int32_t editField);
  bool LinesWithoutJobConfirmed();

  bool severalLocations_ = false;
  bool changed_ = false;
  bool closeAfterRecording_ = false;
  std::int32_t currentLine_ = 0;
  DayNumber savedDate_ = 0;
};

// The transfer the window shows.
InventoryTransfer& ShownInventoryTransfer();

// Lines prepared elsewhere (an item to build and its components) for the
// window to take over when it is next opened with 0; opening it without
// taking them over drops them.
void TransferInventory_HandOverLines(std::vector<TransferLine> lines);

void RegisterTransferInventoryClass();
