// The sales and purchases information lists window (kind 115): one of the
// four lists at a time on the tabs 11 to 14 (comments, shipping methods,
// referral sources, payment methods), its entries in record list 74 over
// list control 9 (open arrow, name, and on the payment methods' tab the
// payment type), the column headings 201 and 202. Edit (button 1) opens
// the selected entry in its entry window, Close (2) closes, New (3) opens
// a blank entry; the Edit menu erases the selected entry.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kInfoListsFirstTab = 11;
constexpr std::int32_t kInfoListsEditButton = 1;
constexpr std::int32_t kInfoListsCloseButton = 2;
constexpr std::int32_t kInfoListsNewButton = 3;

class InfoListsWindow : public ListWindowController {
 public:
  InfoListsWindow();

  std::int32_t OnOpen() override;
  // Opens on a tab (0 to 3); any other tab does nothing.
  std::int32_t OnOpenWithRecord(std::int32_t tab, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OpenSelected() override;
  // The selection marks the name and the payment type together.
  ColumnRange SelectionBand() override { return {1, 2}; }

  std::int32_t Tab() const { return tab_; }
  void SwitchTab(std::int32_t tab);
  // Erases the selected entry as the Edit menu does; true when erased.
  bool EraseSelected();

 private:
  void ShowTab();
  std::int32_t tab_ = 0;
};

InfoListsWindow* InfoListsController();
void RegisterInfoListsClass();
