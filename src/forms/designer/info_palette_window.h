// The designer's info palette (kind 201): one data field, text field or
// barcode of the designer's layout on two pages. The size page edits the
// element's text (text fields), top, left, height and width and its fill
// colour, and hands the element to the text format dialog; the border page
// its border sides, rounded corners, border width and colour, with a
// sample. Every change goes to a working copy; OK writes it into the
// layout as one undo step, Cancel keeps what the layout holds.
#pragma once

#include <cstdint>

#include "forms/designer/info_palette.h"
#include "windows/window_controller.h"

constexpr std::int32_t kInfoPaletteKind = 201;
constexpr std::int16_t kInfoPaletteTexts = 4080;

enum InfoPaletteId : std::int32_t {
  kPaletteSizeTab = 2,
  kPaletteBorderTab = 3,
  kPaletteName = 5,
  kPaletteText = 6,
  kPaletteTop = 7,
  kPaletteLeft = 8,
  kPaletteHeight = 9,
  kPaletteWidth = 10,
  kPaletteTopPicture = 11,  // 11 to 14: the pictures of top, left, height and width
  kPaletteWidthPicture = 14,
  kPaletteBorderWidth = 16,
  kPaletteSample = 17,
  kPaletteOkButton = 0,
  kPaletteCancelButton = 1,
  kPaletteProperties = 4,
  kPaletteBorderLeft = 5,
  kPaletteBorderRight = 6,
  kPaletteRounded = 7,
  kPaletteBorderTop = 8,
  kPaletteBorderBottom = 9,
  kPaletteBorderColour = 23,
  kPaletteFillColour = 24,
};

class InfoPaletteWindow : public WindowController {
 public:
  InfoPaletteWindow();
  // Opens on the designer's element at the index; an open palette is only
  // brought to the front and keeps its element.
  std::int32_t OpenWith(std::int32_t index);
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  const InfoPaletteWork& Work() const { return work_; }
  std::int32_t Index() const { return index_; }
  void SelectPage(std::int32_t page);
  // A typed text or measurement as an edit ends; false (with the
  // too-large message) when it was refused.
  bool TakeTyped(std::int32_t fieldId, const std::string& typed);
  void ToggleBorder(std::uint32_t bit);
  bool Confirm();
  void Cancel();

 private:
  void ShowPageControls();
  void PickBorderWidth(std::int32_t fieldIndex);
  void DrawSample(std::int32_t own);
  void DrawMeasurePictures(std::int32_t own);

  InfoPaletteWork work_;
  std::int32_t index_ = -1;
};

void RegisterInfoPaletteWindow();
