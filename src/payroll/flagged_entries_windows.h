// The flagged entries windows: the list of the entries of record list 260
// (kind 137), the company's second name-ordered chain of list entries, each
// row with its zoom arrow, its selection cell, its name and whether its
// flag (bit 0 of its byte at 28) is set; and the window of one entry (kind
// 99), which shows its name and flag and changes nothing. Open, a double
// click on the chosen row or its zoom arrow show the chosen entry, New the
// window with none. Nothing makes, changes or deletes these entries here:
// the Edit menu's delete item deletes nothing, and an entry gone from the
// file only refreshes the list.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"
#include "windows/window_controller.h"

constexpr std::int32_t kFlaggedEntriesKind = 137;
constexpr std::int32_t kFlaggedEntryKind = 99;
constexpr std::int16_t kFlaggedEntriesList = 260;
constexpr std::int16_t kFlaggedEntryTexts = 7310;
constexpr std::int32_t kFlaggedEntryNameField = 1;
constexpr std::int32_t kFlaggedEntryFlagField = 2;

// Whether the entry is in the file; whether its flag is set.
bool FlaggedEntry_Exists(std::int32_t entry);
bool FlaggedEntry_IsFlagged(std::int32_t entry);
// The text of the entry's flag: item 5 of list 7310 when set, 6 when clear.
sys::CString FlaggedEntry_FlagText(std::int32_t entry);

class FlaggedEntriesWindow : public ListWindowController {
 public:
  FlaggedEntriesWindow();
  // The first entry is the chosen one.
  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t ZoomColumn() override { return 0; }
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
};

class FlaggedEntryWindow : public WindowController {
 public:
  FlaggedEntryWindow();
  // Shows the entry, or none for 0.
  std::int32_t OnOpenWithRecord(std::int32_t entry, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Shown() const { return shown_; }

 private:
  std::int32_t shown_ = 0;
};

void RegisterFlaggedEntriesWindows();
