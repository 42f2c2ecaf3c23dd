// The step list of the set-up pages (the general and accounts set-up
// pages): down the left side, a bullet and a label for each step; the
// current step's label is bold, a step not visited yet is grey, and the
// bullet is filled for the current step, ringed for a visited one and
// hollow for one not visited. A click on a step's label or bullet asks for
// that step.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"
#include "win/window.h"

constexpr int kMaxSteps = 9;
// Where the step list ends and the step's own controls begin.
constexpr int kStepContentLeft = 200;

struct StepList {
  std::int16_t labels = 0;  // string list: item n + firstLabel labels step n
  std::int16_t firstLabel = 1;
  int count = 0;
  int current = -1;
  bool visited[kMaxSteps] = {};
};

// The font of the step labels of the given height, bold for the current
// step; made once and kept.
gdi::HFONT StepLabelFont(bool bold, int height);

void StepList_Reset(StepList& steps, std::int16_t labels, int count);
void StepList_Paint(const StepList& steps, win::HWND window);
// The step whose label or bullet holds the point (client coordinates);
// -1 for none.
int StepList_StepAt(const StepList& steps, int x, int y);
// Marks the step current and visited and redraws the list.
void StepList_Enter(StepList& steps, win::HWND window, int step);
