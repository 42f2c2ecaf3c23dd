// An analysis window that may show a chart in its list's place: the chart
// is made afresh with the rows on every refresh and goes with the window.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"
#include "services/chart_values.h"

class ChartAnalysisWindow : public ListWindowController {
 public:
  using ListWindowController::ListWindowController;
  std::int32_t OnRefresh() override;
  std::int32_t OnClose() override;

 protected:
  // Makes the chart of the display shown afresh, or removes it for a list.
  virtual void BuildChart() = 0;

  ChartValueList* chartValues_ = nullptr;
};
