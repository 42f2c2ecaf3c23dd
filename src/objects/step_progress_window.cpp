// The step progress window (step_progress_window.h).
//
// Design notes. States: closed; open (exclusive access held unless opened
// as the payroll host); each round trip: a step elsewhere sets the done
// count and posts event 13 for kind 138 -> the bar strip between the old
// and the new done count is invalidated and field 4 marked changed -> the
// draw posts {0, 0} and then event 13 for the follow-up kind. The follow-up
// parameter is cleared once posted, and never set for the payroll host,
// whose recording runs in one procedure: an event 13 for kind 208 would
// open Process Payroll again after its run was recorded. Whether exclusive access was taken is
// kept apart from it, so that closing ends only what the opening began.
#include "objects/step_progress_window.h"

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/resource_layouts.h"
#include "data/updates.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kHeadingField = 1;
constexpr std::int32_t kMessageField = 2;
constexpr std::int32_t kBarField = 3;
constexpr std::int32_t kRedrawField = 4;
constexpr std::int32_t kCancelControl = 1;
constexpr int kProgressPattern = 23;
constexpr int kFrameGrowth = 2;
constexpr std::int32_t kJustifyCentre = 1;
constexpr std::int32_t kJustifyLeft = 0;
constexpr std::int32_t kCancelStep = -1;

struct StepProgressState {
  sys::CString heading;
  sys::CString message;
  std::int64_t total = 0;
  std::int64_t done = 0;
  std::int64_t previousDone = 0;
  std::int32_t followUp = 0;  // the kind event 13 opens after the next draw
  // The windowless import runner told of Cancel (StepProgress_SetRunner).
  std::int32_t runner = 0;
  bool ownsExclusiveAccess = false;
};

StepProgressState progress;

std::int32_t ProgressWindow() { return FindWindowSlot(kStepProgressKind); }

bool NeedsExclusiveAccess(std::int32_t parameter) { return parameter != kStepProgressPayrollHost; }

// The payroll host draws a progress object over the window and has no
// step of its own to be called back for.
bool HasFollowUpStep(std::int32_t parameter) { return parameter != kStepProgressPayrollHost; }

bool HidesCancel(std::int32_t parameter) {
  return parameter == kStepProgressPayrollHost || parameter == kStepProgressNoCancel;
}

// Invalidates the part of the bar between the right ends of the previous
// and the current done counts.
void InvalidateNewlyFilled(std::int32_t window) {
  const win::RECT bar = GetFieldRectById(kBarField, window);
  const std::int32_t from = StepProgress_BarRight(bar.left, bar.right, progress.previousDone, progress.total);
  const std::int32_t to = StepProgress_BarRight(bar.left, bar.right, progress.done, progress.total);
  if (from == to) return;
  const win::RECT strip{from < to ? from : to, bar.top, from < to ? to : from, bar.bottom};
  win::InvalidateRect(AppWindows[window].hwnd, &strip, 0);
}

void DrawBar(std::int32_t window) {
  const win::RECT bar = GetFieldRectById(kBarField, window);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc != nullptr) {
    gdi::HBRUSH frame = gdi::CreateSolidBrush(0);
    for (int line = 0; line < 2; ++line) {
      const gdi::RECT outline{bar.left - kFrameGrowth + line, bar.top - kFrameGrowth + line,
                              bar.right + kFrameGrowth - line, bar.bottom + kFrameGrowth - line};
      gdi::FrameRect(dc, &outline, frame);
    }
    gdi::DeleteObject(frame);
  }
  if (release) ReleasePortDC(dc);
  const gdi::RECT filled{bar.left, bar.top, StepProgress_BarRight(bar.left, bar.right, progress.done, progress.total),
                         bar.bottom};
  if (filled.right > filled.left) {
    Pattern pattern{};
    GetIndPattern(&pattern, kProgressPattern);
    FillRectPattern(&filled, pattern);
  }
}

class StepProgressWindow : public WindowController {
 public:
  StepProgressWindow() : WindowController(kStepProgressKind) {}

  std::int32_t OnOpen() override { return Open(0); }

  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t /*doOpen*/) override {
    progress.followUp = HasFollowUpStep(parameter) ? parameter : 0;
    Open(parameter);
    const std::int32_t window = ProgressWindow();
    if (window < 0) return 0;
    if (ProgramFailureFlag == 0 && progress.done != progress.previousDone) InvalidateNewlyFilled(window);
    if (HidesCancel(parameter)) win::ShowWindow(win::GetDlgItem(AppWindows[window].hwnd, kCancelControl), win::SW_HIDE);
    MarkFieldChangedInKindWindow(kStepProgressKind, kRedrawField, 0);
    return 1;
  }

  std::int32_t OnPaintExtra(std::int32_t queryOnly) override {
    if (queryOnly != 0) return 1;
    const std::int32_t window = ProgressWindow();
    if (window < 0) return 0;
    const gdi::RECT heading = GetFieldRectById(kHeadingField, window);
    const gdi::RECT message = GetFieldRectById(kMessageField, window);
    EraseRect(&heading);
    DrawTextJustified(progress.heading.c_str(), kJustifyCentre, &heading);
    EraseRect(&message);
    DrawTextJustified(progress.message.c_str(), kJustifyLeft, &message);
    DrawBar(window);
    // Waiting messages (a click on Cancel) go first, then the next step.
    PostAppEvent(0, 0, 0);
    if (progress.followUp != 0) {
      PostAppEvent(13, progress.followUp, 0);
      progress.followUp = 0;
    }
    return 1;
  }

  std::int32_t OnItemHit(win::HWND control) override {
    if (HandleCommonWindowButton(control) != 0) return 1;
    if (GetControlId(control) != kCancelControl) return 0;
    PostAppEvent(2, kStepProgressKind, 0);
    if (progress.runner == kImportRunnerKind || FindWindowSlot(kImportRunnerKind) >= 0) {
      PostAppEvent(13, kImportRunnerKind, kCancelStep);
    }
    return 1;
  }

  std::int32_t OnClose() override {
    progress.heading.Empty();
    progress.message.Empty();
    progress.total = progress.done = progress.previousDone = 0;
    progress.followUp = 0;
    progress.runner = 0;
    if (progress.ownsExclusiveAccess) {
      progress.ownsExclusiveAccess = false;
      EndExclusiveAccess();
    }
    return WindowController::OnClose();
  }

 private:
  // Takes exclusive access for a new window (not for the payroll host) and
  // opens or fronts the window.
  std::int32_t Open(std::int32_t parameter) {
    const bool isNew = ProgressWindow() < 0;
    if (isNew && NeedsExclusiveAccess(parameter)) {
      if (BeginExclusiveAccess() == 0) {
        ProgramFailureFlag = 1;
        return 0;
      }
      progress.ownsExclusiveAccess = true;
    }
    const std::int32_t result = WindowController::OnOpen();
    if (result == 0 && isNew && progress.ownsExclusiveAccess && ProgressWindow() < 0) {
      progress.ownsExclusiveAccess = false;
      EndExclusiveAccess();
    }
    return result;
  }
};

}  // namespace

void StepProgress_SetRunner(std::int32_t kind) { progress.runner = kind; }

void StepProgress_SetHeading(const sys::CString& text) {
  progress.heading = text;
  MarkFieldChangedInKindWindow(kStepProgressKind, kHeadingField, 0);
}

void StepProgress_SetMessage(const sys::CString& text) {
  progress.message = text;
  MarkFieldChangedInKindWindow(kStepProgressKind, kMessageField, 0);
}

void StepProgress_SetTotal(std::int64_t total) {
  progress.total = total;
  MarkFieldChangedInKindWindow(kStepProgressKind, kBarField, 0);
}

void StepProgress_SetDone(std::int64_t done) {
  progress.previousDone = progress.done;
  progress.done = done;
}

std::int32_t StepProgress_BarRight(std::int32_t left, std::int32_t right, std::int64_t done, std::int64_t total) {
  const std::int64_t width = static_cast<std::int64_t>(right) - left;
  if (width <= 0) return right;
  if (total <= 0 || done <= 0) return left;
  if (done >= total) return right;
  const std::int64_t filled = ScaleHorizontal(static_cast<std::int32_t>(done * width / total));
  return filled < width ? static_cast<std::int32_t>(left + filled) : right;
}

std::int32_t OpenStatusWindow(std::int32_t caller) {
  ProcTable_Dispatch(kStepProgressKind, caller);
  return ProgressWindow();
}

bool StepProgress_HoldsExclusiveAccess() { return progress.ownsExclusiveAccess; }

void RegisterStepProgressClass() {
  RegisterControllerClass(kStepProgressKind, [](std::int32_t) -> WindowController* { return new StepProgressWindow(); });
}
