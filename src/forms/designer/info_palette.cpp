// The designer's info palette's rules (info_palette.h).
#include "forms/designer/info_palette.h"

#include <algorithm>

namespace {

// Changes a private copy of one form element and later writes that copy, or the values saved at
// the start, into the layout. BeginInfoPalette fills both copies from the same element, and the
// setters touch the working one alone. ApplyInfoPalette is where the layout changes, and it first
// compares the element there with the saved copy, so that copy must stay as it was when editing
// began.
constexpr std::uint32_t kBorderSides =
    kFormFlagBorderLeft | kFormFlagBorderRight | kFormFlagBorderTop | kFormFlagBorderBottom;
constexpr std::uint32_t kBorderBits = kBorderSides | kFormFlagRounded;

// Edges are relative to the form rectangle and may be negative: with the form at 500, an edge at
// -500 lies on the paper's edge (500 - 500 = 0), while -501 is refused.
bool OnPage(std::int32_t edge, std::int32_t from, std::int32_t to) {
  return edge + from >= 0 && edge + to <= kElementPageLimit;
}

bool RectOnPage(const AppRect& form, const AppRect& rect) {
  return OnPage(form.top, rect.top, rect.bottom) && OnPage(form.left, rect.left, rect.right);
}

bool MovesWithItsBand(const FormElement& element) {
  const std::uint32_t band = FormElementBand(element);
  return band == kFormBandLines || band == kFormBandKept || band == kFormBandVoucherLines;
}

void GiveBandTheRow(FormLayout* layout, std::size_t index, std::int16_t shownVariant, const AppRect& row) {
  const std::uint32_t band = FormElementBand(layout->elements[index]);
  for (std::size_t k = 0; k < layout->elements.size(); ++k) {
    FormElement& other = layout->elements[k];
    // Left and right are not copied, so each element of the band keeps its own column.
    if (k == index || FormElementBand(other) != band || other.variant != shownVariant) continue;
    other.rect.top = row.top;
    other.rect.bottom = row.bottom;
  }
}

void PutBackSaved(FormElement* element, const FormElement& saved) {
  element->rect = saved.rect;
  element->text = saved.text;
  element->borderWidth = saved.borderWidth;
  element->borderColour = saved.borderColour;
  element->fillColour = saved.fillColour;
  // Flags outside the border bits keep the element's present state.
  element->flags = (element->flags & ~kBorderBits) | (saved.flags & kBorderBits);
}

}  // namespace

InfoPaletteWork BeginInfoPalette(const FormElement& element) { return InfoPaletteWork{element, element}; }

std::int32_t PaletteMeasureValue(const FormElement& element, PaletteMeasure measure) {
  const AppRect& r = element.rect;
  switch (measure) {
    case PaletteMeasure::kTop: return r.top;
    case PaletteMeasure::kLeft: return r.left;
    case PaletteMeasure::kHeight: return r.bottom - r.top;
    default: return r.right - r.left;
  }
}

bool SetPaletteMeasure(InfoPaletteWork* work, const AppRect& form, PaletteMeasure measure, std::int32_t value) {
  FormElement& element = work->working;
  const bool barcode = FormElementKind(element) == kFormElementBarcode;
  AppRect moved = element.rect;
  switch (measure) {
    case PaletteMeasure::kTop:
      // The bottom shifts first because the shift needs the old top: top 1000, bottom 1500 and a
      // typed 1200 give bottom 1700, then top 1200.
      moved.bottom += value - moved.top;
      moved.top = value;
      break;
    case PaletteMeasure::kLeft:
      moved.right += value - moved.left;
      moved.left = value;
      break;
    case PaletteMeasure::kHeight:
      moved.bottom = moved.top + (barcode ? std::max(value, kBarcodeLeastHeight) : value);
      break;
    case PaletteMeasure::kWidth:
      moved.right = moved.left + (barcode ? std::max(value, kBarcodeLeastWidth) : value);
      break;
  }
  // A negative height or width appears here as crossed edges and is refused; for a barcode it was
  // already raised to the least size.
  if (moved.bottom < moved.top || moved.right < moved.left || !RectOnPage(form, moved)) return false;
  element.rect = moved;
  return true;
}

void SetPaletteText(InfoPaletteWork* work, const std::string& typed) {
  if (typed == work->working.text.value_or(std::string())) return;
  if (typed.empty())
    work->working.text.reset();
  else
    work->working.text = typed;
}

void TogglePaletteBorder(InfoPaletteWork* work, std::uint32_t bit) {
  std::uint32_t& flags = work->working.flags;
  flags ^= bit;
  // The sides are added before the next test, which would otherwise clear the rounded bit again.
  // When left is then turned off, that test drops the rounded bit and the other three sides stay.
  if (bit == kFormFlagRounded && (flags & kFormFlagRounded) != 0) flags |= kBorderSides;
  if ((flags & kFormFlagRounded) != 0 && (flags & kBorderSides) != kBorderSides) flags &= ~kFormFlagRounded;
}

ElementEditResult ApplyInfoPalette(FormLayout* layout, std::int32_t index, const InfoPaletteWork& work, bool accept,
                                   std::int16_t shownVariant) {
  if (!ElementStillAt(*layout, index, work.saved)) return ElementEditResult::kDropped;
  const auto at = static_cast<std::size_t>(index);
  FormElement& element = layout->elements[at];
  if (!accept) {
    // The copy lets Cancel report a change only when putting the values back altered the element.
    const FormElement before = element;
    PutBackSaved(&element, work.saved);
    return element == before ? ElementEditResult::kUnchanged : ElementEditResult::kApplied;
  }
  if (work.working == element) return ElementEditResult::kUnchanged;
  const bool rowChanged = work.working.rect.top != element.rect.top || work.working.rect.bottom != element.rect.bottom;
  if (MovesWithItsBand(element) && rowChanged) GiveBandTheRow(layout, at, shownVariant, work.working.rect);
  layout->elements[at] = work.working;
  return ElementEditResult::kApplied;
}
