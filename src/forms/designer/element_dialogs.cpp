// The picture, line and rectangle dialogs (element_dialogs.h).
#include "forms/designer/element_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_parse.h"
#include "core/pictures.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/disk_space.h"
#include "forms/designer/clipboard_dib.h"
#include "forms/designer/dialog_caption_bar.h"
#include "forms/designer/picture_proportions.h"
#include "services/packed_dib.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "win/window.h"
#include "windows/dialog_manager.h"

namespace {

// Runs the modal dialogs that edit a picture, line or rectangle element and hands the result back
// to the layout. EditElementProperties copies the element, turns it into values and opens the
// dialog of its kind; a FieldDialogRun carries pointers to those values into FieldDialogProc. Fill
// shows them, a measurement is corrected when its field loses the focus, and OK reads the fields
// back through TakeFields. Values are thousandths in memory and display units in the fields, with
// ParseMeasurement and FormatMeasurement between them.
constexpr int kFirstUnit = 1098;
constexpr int kLastUnit = 1101;
constexpr int kTopEdit = 1162;
constexpr int kLeftEdit = 1163;
constexpr int kHeightEdit = 1164;
constexpr int kWidthEdit = 1165;
constexpr int kHorizontal = 1056;
constexpr int kVertical = 1057;
constexpr int kOrientationPicture = 1110;
constexpr std::int16_t kDesignerTexts = 20071;
constexpr std::int16_t kHorizontalPictureItem = 135;
constexpr std::int16_t kVerticalPictureItem = 136;
constexpr int kFirstSize = 1065;
constexpr int kLastSize = 1070;
constexpr int kFirstSampleLine = 1111;
constexpr int kLastSampleLine = 1116;
constexpr int kPictureSize = 1118;
constexpr int kPreview = 1083;
constexpr int kLoadPicture = 1034;
constexpr int kPastePicture = 1033;
constexpr int kHelpButton = 1028;
constexpr int kPictureHelp = 20124;
constexpr int kLineHelp = 20126;
constexpr int kRectangleHelp = 20125;
constexpr int kInchesString = 323;
constexpr int kCentimetresString = 324;
constexpr int kUnknownDisplayDepth = 24;

enum class DialogKind { kPicture, kLine, kRectangle };

// What one dialog works on. The pointers belong to the caller and must outlive the modal run;
// lineSize is null for a picture, and picture is null for a line or rectangle. The ratio stays 0
// until a picture is loaded or pasted, and while it is 0 height and width change independently.
struct FieldDialogRun {
  DialogKind kind = DialogKind::kRectangle;
  ElementPropertyValues* values = nullptr;
  std::int32_t* lineSize = nullptr;
  std::vector<std::uint8_t>* picture = nullptr;
  double ratio = 0;
};

// A field's text in display units; 0 when it does not parse.
double TypedValue(win::HWND dialog, int id) {
  char text[65] = {};
  win::GetDlgItemText(dialog, id, text, sizeof text);
  sys::CString typed = text;
  // The parser leaves its result in the global ParsedNumberValue, so it is read straight after the
  // call that succeeded.
  return ParseFractionNumber(typed, 3) != 0 ? ParsedNumberValue : 0;
}

TypedMeasurements TypedFields(win::HWND dialog) {
  return {TypedValue(dialog, kTopEdit), TypedValue(dialog, kLeftEdit), TypedValue(dialog, kHeightEdit),
          TypedValue(dialog, kWidthEdit)};
}

void ShowThousandths(win::HWND dialog, int id, double thousandths) {
  win::SetDlgItemText(dialog, id, FormatMeasurement(thousandths, 3).c_str());
}

// The page's length in display units: 20 in or 50.8 cm.
double PageLimit() {
  // The limit is formatted and parsed again so that it goes through the same unit conversion and
  // rounding as a typed number and can be compared with one.
  sys::CString text = FormatMeasurement(kElementPageLimit, 3);
  return ParseFractionNumber(text, 3) != 0 ? ParsedNumberValue : 20.0;
}

// The other dialogs have no orientation, so for them the answer is false without asking the
// buttons.
bool HorizontalChecked(win::HWND dialog, const FieldDialogRun& run) {
  return run.kind == DialogKind::kLine && win::IsDlgButtonChecked(dialog, kHorizontal) != 0;
}

// The line dialog's picture of its orientation, by the icon names of the
// designer's texts, read once.
void ShowOrientation(win::HWND dialog, bool vertical) {
  static const std::string names[] = {GetIndString(kDesignerTexts, kHorizontalPictureItem).c_str(),
                                      GetIndString(kDesignerTexts, kVerticalPictureItem).c_str()};
  win::SetDlgItemText(dialog, kOrientationPicture, names[vertical ? 1 : 0].c_str());
}

std::int32_t DisplayDepth(win::HWND dialog) {
  gdi::HDC screen = win::GetDC(dialog);
  if (screen == nullptr) return kUnknownDisplayDepth;
  const std::int32_t depth = gdi::GetDeviceCaps(screen, gdi::BITSPIXEL);
  win::ReleaseDC(dialog, screen);
  // This also covers a device that reports no depth, so the size is worked out with a positive
  // number of bits.
  return depth > 0 ? depth : kUnknownDisplayDepth;
}

// The preview drawn again and the size the picture takes as a bitmap of
// the display; nothing for a block that holds no picture.
void ShowPictureSize(win::HWND dialog, const std::vector<std::uint8_t>& picture) {
  PackedDibLayout layout;
  if (!PackedDibLayoutOf(picture.data(), picture.size(), &layout)) return;
  win::InvalidateRect(win::GetDlgItem(dialog, kPreview), nullptr, 1);
  char text[32];
  std::snprintf(text, sizeof text, "%d KB", PictureKilobytes(layout.width, layout.height, DisplayDepth(dialog)));
  win::SetDlgItemText(dialog, kPictureSize, text);
}

// Each line size's sample made as many pixels high as the size, about its
// laid-out middle, the odd pixel going below.
void StretchSampleLines(win::HWND dialog) {
  for (int id = kFirstSampleLine; id <= kLastSampleLine; ++id) {
    win::HWND sample = win::GetDlgItem(dialog, id);
    if (sample == nullptr) continue;
    win::RECT r{};
    win::GetWindowRect(sample, &r);
    win::POINT corner{r.left, r.top};
    win::ScreenToClient(dialog, &corner);
    const int height = r.bottom - r.top;
    const int grow = (id - kFirstSampleLine + 1) - height;
    // The third sample, laid out 8 high, should be 3: grow is -5, and grow / 2 truncates to -2, so
    // it moves down 2 and becomes 3 high, leaving 2 pixels free above and 3 below.
    win::MoveWindow(sample, corner.x, corner.y - grow / 2, r.right - r.left, height + grow, 1);
  }
}

// The picture on the window colour over the preview area, stretched to its
// proportions from the area's top-left; false without a picture, which
// leaves the area to paint as the other labels.
bool PaintPreview(gdi::HDC dc, win::HWND area, const std::vector<std::uint8_t>& picture) {
  PackedDibLayout dib;
  if (!PackedDibLayoutOf(picture.data(), picture.size(), &dib)) return false;
  // A DIB stored top-down has a negative height; its size is needed both for the ratio and for the
  // source rectangle. A zero height is refused below because the ratio divides by it.
  const std::int32_t height = std::abs(dib.height);
  if (dib.width <= 0 || height == 0) return false;
  win::RECT client{};
  win::GetClientRect(area, &client);
  // The fitted picture may leave part of the area uncovered, so the whole area is filled first;
  // this also clears the picture shown before.
  gdi::FillRect(dc, &client, win::GetSysColorBrush(win::COLOR_WINDOW));
  const AppRect fitted = FitRectToPictureRatio(AppRect{client.left, client.top, client.right, client.bottom},
                                               static_cast<double>(dib.width) / height);
  gdi::StretchDIBits(dc, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top, 0, 0,
                     dib.width, height, picture.data() + dib.bitsOffset,
                     reinterpret_cast<const gdi::BITMAPINFO*>(picture.data()), gdi::DIB_RGB_COLORS, gdi::SRCCOPY);
  return true;
}

void EnablePaste(win::HWND dialog) {
  // These are the two formats ClipboardPicture can read, so the button is enabled just when one of
  // them is there.
  const bool held = win::IsClipboardFormatAvailable(win::CF_DIB) != 0 ||
                    win::IsClipboardFormatAvailable(win::CF_BITMAP) != 0;
  if (win::HWND paste = win::GetDlgItem(dialog, kPastePicture)) win::EnableWindow(paste, held ? 1 : 0);
}

void Fill(win::HWND dialog, FieldDialogRun& run) {
  ElementPropertyValues& v = *run.values;
  ShowCaptionTitle(dialog, v.title);
  const std::string unit = ElementDialogString(UsesMetric() != 0 ? kCentimetresString : kInchesString);
  for (int id = kFirstUnit; id <= kLastUnit; ++id) win::SetDlgItemText(dialog, id, unit.c_str());
  if (run.kind == DialogKind::kLine) {
    const bool vertical = LineOpensVertical(v);
    if (!vertical) v.height = v.width;
    win::CheckRadioButton(dialog, kHorizontal, kVertical, vertical ? kVertical : kHorizontal);
    ShowOrientation(dialog, vertical);
  }
  ShowThousandths(dialog, kTopEdit, v.top);
  ShowThousandths(dialog, kLeftEdit, v.left);
  ShowThousandths(dialog, kHeightEdit, v.height);
  ShowThousandths(dialog, kWidthEdit, v.width);
  if (run.kind == DialogKind::kPicture) {
    ShowPictureSize(dialog, *run.picture);
    EnablePaste(dialog);
    // The picture dialog stops here because its run has no line size, and the code below reads
    // through that pointer.
    return;
  }
  StretchSampleLines(dialog);
  // Sizes run from 1 to 6, so a stored 0 selects 1 and a stored 9 selects 6. Size 3 checks button
  // 1065 + 3 - 1 = 1067.
  const int size = std::clamp(*run.lineSize, 1, kLastSize - kFirstSize + 1);
  win::CheckRadioButton(dialog, kFirstSize, kLastSize, kFirstSize + size - 1);
}

// A picture's height or width changed by hand takes the other along.
void KeepPictureShape(win::HWND dialog, FieldDialogRun& run, int id, double kept) {
  ElementPropertyValues& v = *run.values;
  const bool heightTyped = id == kHeightEdit;
  const double stored = heightTyped ? v.height : v.width;
  // Comparing in thousandths lets a field be left without a change and without recomputing the
  // other side, so rounding does not creep in with each visit.
  if (run.ratio == 0 || ParseMeasurement(kept) == stored) return;
  const TypedMeasurements typed = TypedFields(dialog);
  const ProportionalSize size =
      KeepPictureProportions(v, typed.left, typed.top, kept, heightTyped, run.ratio, PageLimit());
  // Both sides are stored as well as shown; the next loss of focus then finds its number equal to
  // the stored one and does nothing.
  const std::int32_t own = ParseMeasurement(size.typed);
  const std::int32_t other = ParseMeasurement(size.other);
  (heightTyped ? v.height : v.width) = own;
  (heightTyped ? v.width : v.height) = other;
  ShowThousandths(dialog, heightTyped ? kWidthEdit : kHeightEdit, other);
  ShowThousandths(dialog, id, own);
}

void KeepOnPage(win::HWND dialog, FieldDialogRun& run, int id) {
  // The edit ids follow each other in the order top, left, height, width, so 1162 to 1165 become 0
  // to 3. MeasurementField must keep that order.
  const auto field = static_cast<MeasurementField>(id - kTopEdit);
  const double kept =
      KeepMeasurementOnPage(*run.values, TypedFields(dialog), field, HorizontalChecked(dialog, run), PageLimit());
  // The corrected number is written back even when nothing changed, which also puts the typed text
  // into the standard format.
  ShowThousandths(dialog, id, ParseMeasurement(kept));
  // Proportions come after the page rule, as they start from the number that rule kept.
  if (run.kind == DialogKind::kPicture && (id == kHeightEdit || id == kWidthEdit)) KeepPictureShape(dialog, run, id, kept);
}

// A new picture: its proportions, and the size fields fitted to them.
void TakePicture(win::HWND dialog, FieldDialogRun& run, std::vector<std::uint8_t> picture) {
  // An empty block means nothing was chosen or readable; the picture, ratio and sizes stay as they
  // were.
  if (picture.empty()) return;
  *run.picture = std::move(picture);
  run.ratio = PictureRatioOf(*run.picture);
  const TypedMeasurements t = TypedFields(dialog);
  const std::int32_t left = ParseMeasurement(t.left), top = ParseMeasurement(t.top);
  // A negative width or height counts as 0, so the rectangle handed to the fitting never has its
  // sides the wrong way round.
  const AppRect typed{left, top, left + ParseMeasurement(std::max(0.0, t.width)),
                      top + ParseMeasurement(std::max(0.0, t.height))};
  const AppRect fitted = FitRectToPictureRatio(typed, run.ratio);
  // The stored size is set together with the fields, so leaving one of them afterwards does not
  // count as a change by hand.
  run.values->height = fitted.bottom - fitted.top;
  run.values->width = fitted.right - fitted.left;
  ShowThousandths(dialog, kHeightEdit, run.values->height);
  ShowThousandths(dialog, kWidthEdit, run.values->width);
}


// Gives the clipboard's picture as a packed DIB, empty when the clipboard cannot be opened or
// holds neither format. A DIB is preferred, since it is copied without a conversion.
std::vector<std::uint8_t> ClipboardPicture(win::HWND dialog) {
  if (win::OpenClipboard(dialog) == 0) return {};
  std::vector<std::uint8_t> dib;
  if (win::IsClipboardFormatAvailable(win::CF_DIB) != 0) {
    // The handle stays the clipboard's property: it is copied, not freed, and that must happen
    // before CloseClipboard.
    dib = CopyClipboardDib(static_cast<sys::HGLOBAL>(win::GetClipboardData(win::CF_DIB)));
  } else if (win::IsClipboardFormatAvailable(win::CF_BITMAP) != 0) {
    auto* bitmap = static_cast<gdi::HBITMAP>(win::GetClipboardData(win::CF_BITMAP));
    auto* palette = static_cast<gdi::HPALETTE>(win::GetClipboardData(win::CF_PALETTE));
    void* block = nullptr;
    if (bitmap != nullptr && BitmapToDib(bitmap, palette, &block) && block != nullptr) {
      dib = CopyPackedDib(static_cast<const std::uint8_t*>(block), static_cast<std::size_t>(GetHandleSize(block)));
      // Unlike the clipboard's handles, the converted block belongs to this function and is
      // disposed of once copied.
      DisposeHandle(block);
    }
  }
  // Every path after a successful open comes through here; a clipboard left open would keep other
  // programs out of it.
  win::CloseClipboard();
  return dib;
}

void TakeFields(win::HWND dialog, FieldDialogRun& run) {
  ElementPropertyValues& v = *run.values;
  if (run.kind == DialogKind::kPicture) {
    // Enter presses OK without taking the focus from the edit, so a number just typed may not have
    // been corrected yet. Height goes first, and width is tried only when the height is unchanged,
    // because correcting one side can rewrite the other.
    if (ParseMeasurement(TypedValue(dialog, kHeightEdit)) != v.height)
      KeepOnPage(dialog, run, kHeightEdit);
    else if (ParseMeasurement(TypedValue(dialog, kWidthEdit)) != v.width)
      KeepOnPage(dialog, run, kWidthEdit);
  }
  // The fields are read again here because the correction above may have changed their text.
  v.top = ParseMeasurement(TypedValue(dialog, kTopEdit));
  v.left = ParseMeasurement(TypedValue(dialog, kLeftEdit));
  v.height = ParseMeasurement(TypedValue(dialog, kHeightEdit));
  v.width = ParseMeasurement(TypedValue(dialog, kWidthEdit));
  // The height field holds the line's length, so it is passed as the length whichever orientation
  // is checked.
  if (run.kind == DialogKind::kLine) SetLineOrientation(&v, HorizontalChecked(dialog, run), v.height);
  if (run.kind == DialogKind::kPicture) return;
  // Button 1065 gives size 1 and 1070 gives 6; with none checked the caller's size stays as it
  // was.
  for (int id = kFirstSize; id <= kLastSize; ++id) {
    if (win::IsDlgButtonChecked(dialog, id) != 0) {
      *run.lineSize = id - kFirstSize + 1;
      break;
    }
  }
}

int HelpCommand(DialogKind kind) {
  switch (kind) {
    case DialogKind::kPicture: return kPictureHelp;
    case DialogKind::kLine: return kLineHelp;
    default: return kRectangleHelp;
  }
}

// The picture dialog's own messages: the preview asking for its colours
// (answered by drawing the picture), and Paste following the clipboard
// whenever the dialog comes to the front.
bool PictureDialogMessage(win::HWND dialog, const FieldDialogRun& run, win::UINT message, win::WPARAM wParam,
                          win::LPARAM lParam, std::intptr_t* answer) {
  const auto area = reinterpret_cast<win::HWND>(lParam);
  // For this message lParam is the asking control and wParam its device context. The picture is
  // drawn during the request, before the label paints itself.
  if (message == win::WM_CTLCOLORSTATIC && area == win::GetDlgItem(dialog, kPreview)) {
    const bool drawn = PaintPreview(reinterpret_cast<gdi::HDC>(wParam), area, *run.picture);
    *answer = drawn ? reinterpret_cast<std::intptr_t>(gdi::GetStockObject(gdi::NULL_BRUSH)) : 0;
    // The null brush keeps the label from painting over the picture just drawn, while 0 leaves the
    // label to its default colours.
    return true;
  }
  // Another program may have filled or emptied the clipboard meanwhile. The message still goes on
  // to the default handling, as false is returned.
  if (message == win::WM_ACTIVATE && win::LOWORD(wParam) != win::WA_INACTIVE) EnablePaste(dialog);
  return false;
}

std::intptr_t FieldDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Held between messages for the one modal dialog running. Windows sends some messages before
  // WM_INITDIALOG, and these find it null, which is why the code below tests it.
  static FieldDialogRun* run = nullptr;
  if (message == win::WM_INITDIALOG) {
    run = reinterpret_cast<FieldDialogRun*>(lParam);
    // Without a run there is nothing to show or fill, so the dialog ends as cancelled.
    if (run == nullptr) {
      win::EndDialog(dialog, win::IDCANCEL);
      return 1;
    }
    Fill(dialog, *run);
    return 1;
  }
  if (message == win::WM_DESTROY) {
    run = nullptr;  // the run ends with its dialog; the next dialog's first messages come before its own
    return 0;
  }
  std::intptr_t answer = 0;
  // The caption bar looks the same in all three dialogs and is answered before the picture
  // dialog's own messages.
  if (message == win::WM_CTLCOLORSTATIC &&
      CaptionBarColours(dialog, reinterpret_cast<gdi::HDC>(wParam), reinterpret_cast<win::HWND>(lParam), &answer))
    return answer;
  if (run != nullptr && run->kind == DialogKind::kPicture &&
      PictureDialogMessage(dialog, *run, message, wParam, lParam, &answer))
    return answer;
  if (message != win::WM_COMMAND || run == nullptr) return 0;
  const int id = win::LOWORD(wParam);
  switch (id) {
    case kTopEdit: case kLeftEdit: case kHeightEdit: case kWidthEdit:
      // Correcting on loss of focus, not on each keystroke, lets a number be half typed without
      // being rewritten.
      if (win::HIWORD(wParam) == win::EN_KILLFOCUS) KeepOnPage(dialog, *run, id);
      return 0;
    case kHorizontal: case kVertical:
      if (win::HIWORD(wParam) == win::BN_CLICKED && run->kind == DialogKind::kLine)
        ShowOrientation(dialog, id == kVertical);
      return 0;
    case kLoadPicture:
      // A cancelled choice gives an empty block, which TakePicture ignores; the size line and
      // preview are then just refreshed from the current picture.
      TakePicture(dialog, *run, ChosenPictureFile());
      ShowPictureSize(dialog, *run->picture);
      return 1;
    case kPastePicture:
      TakePicture(dialog, *run, ClipboardPicture(dialog));
      ShowPictureSize(dialog, *run->picture);
      return 1;
    case win::IDOK:
      TakeFields(dialog, *run);
      win::EndDialog(dialog, win::IDOK);
      return 1;
    // The run's values may already have been altered by corrections, so a caller must ignore them
    // when the dialog is cancelled.
    case win::IDCANCEL:
      win::EndDialog(dialog, win::IDCANCEL);
      return 1;
    case kHelpButton:
      // The command is posted to the main window, so it is handled after this procedure has
      // returned.
      win::PostMessage(FrameWindow, win::WM_COMMAND, HelpCommand(run->kind), 0);
      return 1;
    default: return 0;
  }
}

bool RunFieldDialog(std::int32_t templateId, win::HWND owner, FieldDialogRun* run) {
  return RunProgramDialog(templateId, owner, FieldDialogProc, reinterpret_cast<win::LPARAM>(run)) == win::IDOK;
}

}  // namespace

std::vector<std::uint8_t> ChosenPictureFile() {
  void* block = ChoosePictureFileAsDIB();
  // The program-wide failure flag is cleared whatever the chooser did, so a failed or cancelled
  // choice does not count as a failure of the caller.
  ProgramFailureFlag = 0;
  if (block == nullptr) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  // The bytes are copied into a vector first, as disposing of the block ends their life.
  std::vector<std::uint8_t> dib = CopyPackedDib(bytes, static_cast<std::size_t>(GetHandleSize(block)));
  DisposeHandle(block);
  return dib;
}

bool LineFieldDialog(win::HWND owner, ElementPropertyValues* values, std::int32_t* lineSize) {
  // The members not named keep their defaults: no picture and a ratio of 0.
  FieldDialogRun run{DialogKind::kLine, values, lineSize};
  return RunFieldDialog(kLineDialogTemplate, owner, &run);
}

bool RectangleFieldDialog(win::HWND owner, ElementPropertyValues* values, std::int32_t* lineSize) {
  FieldDialogRun run{DialogKind::kRectangle, values, lineSize};
  return RunFieldDialog(kRectangleDialogTemplate, owner, &run);
}

bool PictureFieldDialog(win::HWND owner, ElementPropertyValues* values, std::vector<std::uint8_t>* picture) {
  // The dialog works on a copy, so Cancel leaves the caller's picture untouched; OK moves the copy
  // over it.
  std::vector<std::uint8_t> current = *picture;
  FieldDialogRun run{DialogKind::kPicture, values, nullptr, &current};
  if (!RunFieldDialog(kPictureDialogTemplate, owner, &run)) return false;
  *picture = std::move(current);
  return true;
}

ElementEditResult EditElementProperties(win::HWND owner, FormLayout* layout, std::int32_t index,
                                        const FormElement& posted) {
  // The element is checked against the one the request was posted for, since the layout may have
  // changed between the posting and this call.
  if (!ElementStillAt(*layout, index, posted)) return ElementEditResult::kDropped;
  // This is a copy, not a reference: messages are handled while the dialog runs, and a change to
  // the elements could leave a reference dangling. ApplyElementEdit later gets it beside the
  // edited element.
  const FormElement opened = layout->elements[static_cast<std::size_t>(index)];
  const std::uint32_t kind = FormElementKind(opened);
  ElementPropertyValues values = ElementValuesOf(*layout, opened);
  FormElement edited = opened;
  // Lines and rectangles keep their line size in the font member; a picture's font is left alone
  // below.
  std::int32_t lineSize = opened.font;
  // An element of another kind opens no dialog, so this stays false and the result is kUnchanged.
  bool ok = false;
  if (kind == kFormElementPicture) ok = PictureFieldDialog(owner, &values, &edited.picture);
  else if (kind == kFormElementLine) ok = LineFieldDialog(owner, &values, &lineSize);
  else if (kind == kFormElementRectangle) ok = RectangleFieldDialog(owner, &values, &lineSize);
  if (!ok) return ElementEditResult::kUnchanged;
  edited.rect = ElementRectOf(values);
  if (kind != kFormElementPicture) edited.font = static_cast<std::int16_t>(lineSize);
  return ApplyElementEdit(layout, index, opened, edited);
}
