// The analysis period dialog (kind 47), opened by an analysis window over
// AnalysisPeriodSelection (analysis_periods.h). A click on a period box
// picks that period; except in the balance sheet analysis, dragging along
// the row picks a range. The radio buttons and check box pick the view and
// the sales analysis's rows. OK writes the working copy back and asks the
// analysis window to show it; Cancel leaves the committed copy alone.
#pragma once

#include <cstdint>

#include "analysis/analysis_periods.h"
#include "windows/window_controller.h"

class AnalysisPeriodsWindow : public WindowController {
 public:
  AnalysisPeriodsWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  // The shown row as laid out, for mapping the mouse to a period.
  AnalysisPeriodRow ShownRow() const;
  // Picks the clicked period, then follows the mouse while the button is
  // down.
  void TrackPeriods(std::int32_t field);
  // The steps of a drag: the click on a box picks its period (given back),
  // each mouse position then makes the range from there to the period it
  // points at, start before end.
  std::int32_t PickPeriod(std::int32_t field);
  void DragTo(const AnalysisPeriodRow& row, std::int32_t clicked, gdi::POINT mouse);

 private:
  void LayOutBoxes();
  void ShowRow();
  void SetControls();
  void ChooseRows(std::int32_t rows);
  void ChooseView(std::int32_t view);
  void SelectRange(std::int32_t from, std::int32_t to);
  void DrawBox(std::int32_t field);
  void DrawHeading();
  std::int32_t shownRowFirstField_ = 0;
};

void RegisterAnalysisPeriodsWindow();
