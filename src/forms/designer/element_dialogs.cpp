// The line and rectangle dialogs (element_dialogs.h).
#include "forms/designer/element_dialogs.h"

#include <algorithm>

#include "core/intl_settings.h"
#include "core/number_parse.h"
#include "core/toolbox_windows.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "windows/dialog_manager.h"

namespace {

constexpr int kTitle = 1097;
constexpr int kFirstUnit = 1098;
constexpr int kLastUnit = 1101;
constexpr int kTopEdit = 1162;
constexpr int kLeftEdit = 1163;
constexpr int kHeightEdit = 1164;
constexpr int kWidthEdit = 1165;
constexpr int kHorizontal = 1056;
constexpr int kVertical = 1057;
constexpr int kFirstSize = 1065;
constexpr int kLastSize = 1070;
constexpr int kHelpButton = 1028;
constexpr int kLineHelp = 20126;
constexpr int kRectangleHelp = 20125;
constexpr int kInchesString = 323;
constexpr int kCentimetresString = 324;

struct FieldDialogRun {
  ElementPropertyValues* values = nullptr;
  std::int32_t* lineSize = nullptr;
  bool line = false;
};

// A field's text in display units; 0 when it does not parse.
double TypedValue(win::HWND dialog, int id) {
  char text[65] = {};
  win::GetDlgItemText(dialog, id, text, sizeof text);
  sys::CString typed = text;
  return ParseFractionNumber(typed, 3) != 0 ? ParsedNumberValue : 0;
}

void ShowThousandths(win::HWND dialog, int id, double thousandths) {
  win::SetDlgItemText(dialog, id, FormatMeasurement(thousandths, 3).c_str());
}

// The page's length in display units: 20 in or 50.8 cm.
double PageLimit() {
  sys::CString text = FormatMeasurement(kElementPageLimit, 3);
  return ParseFractionNumber(text, 3) != 0 ? ParsedNumberValue : 20.0;
}

bool HorizontalChecked(win::HWND dialog, const FieldDialogRun& run) {
  return run.line && win::IsDlgButtonChecked(dialog, kHorizontal) != 0;
}

void Fill(win::HWND dialog, FieldDialogRun& run) {
  ElementPropertyValues& v = *run.values;
  win::SetDlgItemText(dialog, kTitle, v.title.c_str());
  const std::string unit = ElementDialogString(UsesMetric() != 0 ? kCentimetresString : kInchesString);
  for (int id = kFirstUnit; id <= kLastUnit; ++id) win::SetDlgItemText(dialog, id, unit.c_str());
  if (run.line) {
    const bool vertical = LineOpensVertical(v);
    if (!vertical) v.height = v.width;
    win::CheckRadioButton(dialog, kHorizontal, kVertical, vertical ? kVertical : kHorizontal);
  }
  ShowThousandths(dialog, kTopEdit, v.top);
  ShowThousandths(dialog, kLeftEdit, v.left);
  ShowThousandths(dialog, kHeightEdit, v.height);
  ShowThousandths(dialog, kWidthEdit, v.width);
  const int size = std::clamp(*run.lineSize, 1, kLastSize - kFirstSize + 1);
  win::CheckRadioButton(dialog, kFirstSize, kLastSize, kFirstSize + size - 1);
}

void KeepOnPage(win::HWND dialog, const FieldDialogRun& run, int id) {
  const TypedMeasurements typed{TypedValue(dialog, kTopEdit), TypedValue(dialog, kLeftEdit),
                                TypedValue(dialog, kHeightEdit), TypedValue(dialog, kWidthEdit)};
  const auto field = static_cast<MeasurementField>(id - kTopEdit);
  const double kept = KeepMeasurementOnPage(*run.values, typed, field, HorizontalChecked(dialog, run), PageLimit());
  ShowThousandths(dialog, id, ParseMeasurement(kept));
}

void TakeFields(win::HWND dialog, FieldDialogRun& run) {
  ElementPropertyValues& v = *run.values;
  v.top = ParseMeasurement(TypedValue(dialog, kTopEdit));
  v.left = ParseMeasurement(TypedValue(dialog, kLeftEdit));
  v.height = ParseMeasurement(TypedValue(dialog, kHeightEdit));
  v.width = ParseMeasurement(TypedValue(dialog, kWidthEdit));
  if (run.line) SetLineOrientation(&v, HorizontalChecked(dialog, run), v.height);
  for (int id = kFirstSize; id <= kLastSize; ++id) {
    if (win::IsDlgButtonChecked(dialog, id) != 0) {
      *run.lineSize = id - kFirstSize + 1;
      break;
    }
  }
}

std::intptr_t FieldDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  static FieldDialogRun* run = nullptr;
  if (message == win::WM_INITDIALOG) {
    run = reinterpret_cast<FieldDialogRun*>(lParam);
    if (run == nullptr) {
      win::EndDialog(dialog, win::IDCANCEL);
      return 1;
    }
    Fill(dialog, *run);
    return 1;
  }
  if (message != win::WM_COMMAND || run == nullptr) return 0;
  const int id = win::LOWORD(wParam);
  switch (id) {
    case kTopEdit: case kLeftEdit: case kHeightEdit: case kWidthEdit:
      if (win::HIWORD(wParam) == win::EN_KILLFOCUS) KeepOnPage(dialog, *run, id);
      return 0;
    case win::IDOK:
      TakeFields(dialog, *run);
      win::EndDialog(dialog, win::IDOK);
      return 1;
    case win::IDCANCEL:
      win::EndDialog(dialog, win::IDCANCEL);
      return 1;
    case kHelpButton:
      win::PostMessage(FrameWindow, win::WM_COMMAND, run->line ? kLineHelp : kRectangleHelp, 0);
      return 1;
    default: return 0;
  }
}

bool RunFieldDialog(std::int32_t templateId, win::HWND owner, ElementPropertyValues* values, std::int32_t* lineSize) {
  FieldDialogRun run{values, lineSize, templateId == kLineDialogTemplate};
  return RunProgramDialog(templateId, owner, FieldDialogProc, reinterpret_cast<win::LPARAM>(&run)) == win::IDOK;
}

}  // namespace

bool LineFieldDialog(win::HWND owner, ElementPropertyValues* values, std::int32_t* lineSize) {
  return RunFieldDialog(kLineDialogTemplate, owner, values, lineSize);
}

bool RectangleFieldDialog(win::HWND owner, ElementPropertyValues* values, std::int32_t* lineSize) {
  return RunFieldDialog(kRectangleDialogTemplate, owner, values, lineSize);
}

ElementEditResult EditLineOrRectangle(win::HWND owner, FormLayout* layout, std::int32_t index,
                                      const FormElement& posted) {
  if (!ElementStillAt(*layout, index, posted)) return ElementEditResult::kDropped;
  const FormElement opened = layout->elements[static_cast<std::size_t>(index)];
  const std::uint32_t kind = FormElementKind(opened);
  if (kind != kFormElementLine && kind != kFormElementRectangle) return ElementEditResult::kUnchanged;
  ElementPropertyValues values = ElementValuesOf(*layout, opened);
  std::int32_t lineSize = opened.font;
  const bool ok = kind == kFormElementLine ? LineFieldDialog(owner, &values, &lineSize)
                                           : RectangleFieldDialog(owner, &values, &lineSize);
  if (!ok) return ElementEditResult::kUnchanged;
  FormElement edited = opened;
  edited.rect = ElementRectOf(values);
  edited.font = static_cast<std::int16_t>(lineSize);
  return ApplyElementEdit(layout, index, opened, edited);
}
