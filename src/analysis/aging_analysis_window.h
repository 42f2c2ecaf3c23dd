// The receivables analysis (kind 52) and the payables analysis (kind 53):
// the open sales or purchases aged as at the side's date. View 0 lists the
// cards with open documents, view 1 the documents of one card, view 2 the
// journal lines of one document (record lists 38 and 39); each row's
// total and four columns, the window's totals under them and each
// column's share of the total. A row's zoom arrow, a double click or Open
// (0x4005) shows the card's documents, the document's lines, or a line's
// transaction in its own window; the radio buttons All (0x4020), Card
// (0x4021) and Document (0x4022) go back to a view; Options (0x4023) opens
// the side's options (kinds 54 and 55); Print (0x401F) prints the side's
// aging summary, or for one card or document the card's aging detail, as
// at the aging date; Close (0x4000). Texts: string
// lists 1250 and 1350, and 2101 for a card or document deleted meanwhile.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kReceivablesAnalysisKind = 52;
constexpr std::int32_t kPayablesAnalysisKind = 53;

class AgingAnalysisWindow : public ListWindowController {
 public:
  explicit AgingAnalysisWindow(std::int32_t side);
  std::int32_t OnOpen() override;
  // A negative parameter shows the documents of the card it negates, a
  // positive one the lines of that document.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // A chosen card that is gone or no longer of the side's kind, or a
  // chosen document that is gone, is said and the window closes; else the
  // rows are listed afresh.
  std::int32_t OnRefresh() override;
  std::int32_t OnPrint() override;
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t ZoomColumn() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // Views 1 and 2 need their card or document; false when it is missing.
  bool SelectView(std::int32_t view);
  // After the options changed: the rows again, listed afresh when which
  // documents a card's list holds changed.
  void ShowOptions(bool listChanged);

 private:
  void ShowState();
  std::int32_t side_;
};

void RegisterAgingAnalysisWindows();
