// Drawing a window's display items (display_items.h).
#include "windows/display_items.h"

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Paints the current window slot's items in stored order: decorations as frames and boxes, the
// rest as labels with optional highlight and band backgrounds. DrawDisplayItems runs the loop,
// hands decorations to DrawDecoration and has FitLabel narrow a label's rectangle before its text
// is drawn. The port's font and colours are read first, changed during the loop and put back at
// the end.
constexpr gdi::COLORREF kNormalText = 0x000000;
constexpr gdi::COLORREF kNormalBack = 0xFFFFFF;
constexpr gdi::COLORREF kHighlightText = 0xFFFFFF;
constexpr gdi::COLORREF kHighlightBack = MakeColour(0, 96, 96);
constexpr gdi::COLORREF kBandText = 0x000000;
constexpr gdi::COLORREF kBandBack = MakeColour(232, 232, 232);
constexpr gdi::COLORREF kHighlightBandBack = MakeColour(0, 128, 128);
constexpr std::int32_t kLabelSlack = 5;

// The text matters only to types 22 to 24; the other types draw a bare shape, and an unlisted type
// draws nothing.
void DrawDecoration(const DisplayItemEntry& item, const sys::CString& text) {
  const gdi::RECT* rect = &item.rect;
  switch (ItemType(item)) {
    case 0:
    case 5:
    case 21: FrameRectInColour(rect); break;
    case 1: DrawBevelBox(rect, true); break;
    case 2: DrawBevelBox(rect, false); break;
    case 6: DrawShadowBox(rect); break;
    case 3: DrawInsetFrame(rect, 1); break;
    case 4: DrawInsetFrame(rect, 2); break;
    case 22: DrawGroupBox(text.c_str(), rect); break;
    case 23:
    case 24: DrawCaptionedBox(text.c_str(), rect, item.style == 1, ItemType(item) == 24); break;
    default: break;
  }
}

// The label's rectangle shrunk to its text (plus slack), placed by the
// justification.
gdi::RECT FitLabel(const DisplayItemEntry& item, const sys::CString& text, std::int32_t justification) {
  gdi::RECT rect = item.rect;
  const std::int32_t width = TextWidth(text.c_str(), false) + kLabelSlack;
  const std::int32_t room = rect.right - rect.left;
  // A text that needs the full width or more keeps the whole rectangle, which leaves DrawTextBox
  // the most room to wrap it.
  if (width >= room) return rect;
  if (justification == 0) {
    rect.right = rect.left + width;
  } else if (justification == 1) {
    // With room 100 and width 45 the left edge moves by 27, and the right edge then follows at
    // left + 45.
    rect.left += (room - width) / 2;
    rect.right = rect.left + width;
  } else {
    rect.left = rect.right - width;
  }
  return rect;
}

}  // namespace

void DrawDisplayItems() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  std::int16_t font = 0, size = 0;
  std::uint16_t style = 0;
  GetPortTextState(CurrentPortKey(), &font, &style, &size);
  gdi::COLORREF savedText = 0, savedBack = 0;
  SavePortColours(&savedText, &savedBack);
  SetPortColours(kNormalText, kNormalBack);
  bool highlighted = false;
  bool filledBand = false;
  std::int32_t bandedSeen = 0;
  std::int16_t lastFont = -1;
  std::int32_t lastStyle = -1;
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    const DisplayItemEntry& item = slot->items[i];
    if ((item.flags & kItemShown) == 0) continue;
    const sys::CString text = item.id == 0 ? sys::CString() : GetIndString(slot->labelsResourceId, item.id);
    // Decorations leave before the highlight and band handling, so they do not advance the
    // alternation of banded rows.
    if ((item.flags & kItemDecoration) != 0) {
      DrawDecoration(item, text);
      continue;
    }
    const bool highlight = (item.flags & kItemHighlight) != 0;
    if (highlight != highlighted) {
      highlighted = highlight;
      SetPortColours(highlight ? kHighlightText : kNormalText, highlight ? kHighlightBack : kNormalBack);
    }
    const bool banded = (item.flags & kItemBanded) != 0;
    if (banded && ColourDrawing) {
      // Hidden items and decorations never reach this toggle, so among the banded labels the
      // first, third and fifth are filled, whatever stands between them.
      filledBand = !filledBand;
      if (filledBand) {
        SetPortColours(kBandText, highlight ? kHighlightBandBack : kBandBack);
        FillRectInColour(&item.rect);
      } else {
        SetPortColours(highlight ? kHighlightText : kNormalText, highlight ? kHighlightBack : kNormalBack);
      }
    }
    if (!text.IsEmpty()) {
      // Style is set only when font or style differs from the last label drawn; the point size is
      // the same for all labels.
      if (item.font != lastFont || item.style != lastStyle) {
        SetTextStyle(item.font, item.style, LabelFont.pointSize);
        lastFont = item.font;
        lastStyle = item.style;
      }
      const std::int32_t justification = item.justification > 2 ? 2 : item.justification;
      gdi::RECT rect = FitLabel(item, text, justification);
      if (item.containerId != 0) {
        DrawTextJustifiedInControl(text.c_str(), justification, &rect, item.containerId);
      } else {
        const gdi::UINT format = justification == 0 ? gdi::DT_LEFT : (justification == 1 ? gdi::DT_CENTER : gdi::DT_RIGHT);
        DrawTextBox(text.c_str(), text.GetLength(), &rect, format | gdi::DT_WORDBREAK);
      }
    }
    // Without colour the fill comes after the text and falls on the second, fourth and later even
    // banded labels. The counter advances only on this path, because the tests before it
    // short-circuit.
    if (banded && !ColourDrawing && bandedSeen++ % 2 == 1) FillRectInColour(&item.rect);
  }
  SetTextStyle(font, style, size);
  SetPortColours(savedText, savedBack);
}
