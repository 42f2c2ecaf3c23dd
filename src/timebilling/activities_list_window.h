// The activities list (window kind 154): every activity of the company
// file in record list 111, in identifier order, each row with its
// identifier, name, type (hourly or not) and status (chargeable or not).
// Edit (or a double click) opens the selected activity in the activity
// information window, New opens that window on a new activity, Print
// prints the Activities List report of the activities listed. Texts are
// list 11100.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kActivitiesListKind = 154;
constexpr std::int16_t kActivitiesListRecords = 111;
constexpr std::int32_t kActivitiesPrintButton = 16390;

class ActivitiesListWindow : public ListWindowController {
 public:
  ActivitiesListWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { RebuildShownList(true); }
  std::int32_t OnRefresh() override {
    RebuildShownList(true);
    return 1;
  }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPrint() override;
};

// The texts of an activity's row: identifier, name, type and status.
struct ActivityRowTexts {
  bool found = false;
  sys::CString texts[4];
};
ActivityRowTexts ActivityRow(std::int32_t activity);

void InstallActivitiesListCase();
void RegisterActivitiesListWindow();
