// The Adjust Inventory window (kind 35): an inventory adjustment typed as
// a bookkeeper takes stock in or writes it off. Above, the journal number
// (field 101; empty takes the next inventory number when recorded), the
// date (102) and the memo (103); below, the lines over list control 9,
// eighteen cells a row from 4001: item (column 0 with one location, 1 with
// several), location (2), quantity (3), unit cost (4), amount (5), account
// (6), job (7) and line memo (8), with list arrows for the item (13 or
// 14), location (15), account (16) and job (17). While categories are
// tracked the adjustment's category (997, its list arrow 998, its label
// 999) goes onto every journal line it records.
//
// Button 1 records through the adjustment's recording, 0 cancels. Opened
// plainly it takes a new adjustment; opened with 0 the lines a count
// handed over; opened with a journal line it shows
// that recorded adjustment, which Edit item 7 deletes when it may still be
// changed and otherwise turns into its reversal. A refused recording
// leaves the window and its lines as they were.
#pragma once

#include <cstdint>

#include "inventory/adjustment_recording.h"
#include "windows/window_controller.h"

constexpr std::int32_t kAdjustInventoryWindowKind = 35;
constexpr std::int32_t kAdjustColumns = 18;

enum AdjustColumn : std::int32_t {
  kAdjustColumnItem = 0,
  kAdjustColumnItemWithLocation = 1,
  kAdjustColumnLocation = 2,
  kAdjustColumnQuantity = 3,
  kAdjustColumnUnitCost = 4,
  kAdjustColumnAmount = 5,
  kAdjustColumnAccount = 6,
  kAdjustColumnJob = 7,
  kAdjustColumnMemo = 8,
  kAdjustColumnItemArrow = 13,
  kAdjustColumnItemArrowWithLocation = 14,
  kAdjustColumnLocationArrow = 15,
  kAdjustColumnAccountArrow = 16,
  kAdjustColumnJobArrow = 17,
};

constexpr std::int32_t kAdjustNumberField = 101;
constexpr std::int32_t kAdjustDateField = 102;
constexpr std::int32_t kAdjustMemoField = 103;
constexpr std::int32_t kAdjustRecordButton = 1;
constexpr std::int32_t kAdjustCancelButton = 0;

class AdjustInventoryWindow : public WindowController {
 public:
  AdjustInventoryWindow();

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

  // What a header field or a visible row cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Starts editing a line's cell, scrolling it into view.
  bool EditCell(std::int32_t line, std::int32_t column);
  // Record and Cancel as their buttons do; Edit item 7 for the mode.
  bool Record();
  void Cancel();
  bool EditCommand();
  bool Changed() const { return changed_; }

 private:
  void ShowNew();
  void ShowRecorded(std::int32_t firstLine);
  std::int32_t OpenWithCountLines();
  void TakeCountLines();
  void AppendEmptyLine();
  void RefreshAll();
  void RefreshRows(bool redraw = true);
  void ScrollToLine(std::int32_t line);
  std::int32_t LineOfCell(std::int32_t cellId) const;
  std::int32_t CellOf(std::int32_t line, std::int32_t column) const;
  std::int32_t ItemColumn() const;
  bool CellEnabled(std::int32_t line, std::int32_t column) const;
  sys::CString HeaderText(std::int32_t fieldId) const;
  sys::CString CellText(std::int32_t line, std::int32_t column) const;
  void CommitHeader(std::int32_t fieldId);
  void CommitCell(std::int32_t line, std::int32_t column);
  void PrepareReversal();

  bool severalLocations_ = false;
  bool changed_ = false;
  bool closeAfterRecording_ = false;
  std::int32_t currentLine_ = 0;
  DayNumber savedDate_ = 0;
};

// The adjustment the window shows.
InventoryAdjustment& ShownInventoryAdjustment();

void RegisterAdjustInventoryClass();
