// The controller base of the windows that show one numbered record list in
// their list control 9: one row per record id of the list, a current row and
// a selected record that move together, selection by keys and scrolling, and
// opening the selected record in the kind's detail window.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kListControl = 9;
constexpr std::int32_t kKeyPageUp = 0x121;
constexpr std::int32_t kKeyPageDown = 0x122;
constexpr std::int32_t kKeyEnd = 0x123;
constexpr std::int32_t kKeyHome = 0x124;
constexpr std::int32_t kKeyUp = 0x126;
constexpr std::int32_t kKeyDown = 0x128;

class ListWindowController : public WindowController {
 public:
  ListWindowController(std::int32_t listNumber, std::int32_t detailKind);

  std::int32_t OnOpen() override { return OpenList(-1); }
  std::int32_t OnOpenWithRecord(std::int32_t listNumber, std::int32_t /*flag*/) override { return OpenList(listNumber); }
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnFocusOutOfView() override;

  // 1 for the keys handled (Page Up/Down, End, Home, Up, Down), else 0.
  virtual std::int32_t OnKey(std::int32_t code);
  std::int32_t OnKey(KeyEvent key) override { return OnKey(key.character); }
  // Whether id is now the selected record.
  virtual bool SelectRecord(std::int32_t id);
  virtual std::int32_t SelectRow(std::int32_t row, bool scroll);
  virtual std::int32_t OpenSelected();

  std::int32_t OpenList(std::int32_t listNumber);
  std::int32_t CurrentRecordId() const;
  std::int32_t RecordIdAtVisibleRow(std::int32_t visibleRow) const;
  std::int32_t CurrentVisibleRow() const;
  std::int32_t FindRowOfRecord(std::int32_t id) const;
  bool IsListRowVisible(std::int32_t row) const;
  void ScrollRowIntoView(std::int32_t row);
  std::int32_t MaxTopRow() const;
  bool HandSelectedToOpener();

  std::int32_t SelectedRecord() const { return selectedRecord_; }
  std::int32_t CurrentRow() const { return currentRow_; }
  std::int32_t ListNumber() const { return listNumber_; }
  std::int32_t TopRow() const;

 private:
  std::int32_t RowCount() const;
  std::int32_t VisibleRows() const;
  std::int32_t ListRecordCount() const;
  // Sets the top row, clamped to the list; true when it changed.
  bool SetTopRow(std::int32_t top);

  std::int32_t selectedRecord_ = 0;
  std::int32_t currentRow_ = -1;
  std::int32_t listNumber_;
  std::int32_t detailKind_;
  std::int32_t openerKind_ = -1;
};
