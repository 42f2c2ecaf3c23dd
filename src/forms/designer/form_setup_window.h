// The form setup window (kind 81), opened by the form designer on the
// layout it holds. Page 12 edits the forms on a sheet (forms per sheet, or
// rows and columns of labels), the form rectangle's top, left, height and
// width and the paper size; page 13 the background picture, its placement
// with a preview, and the designer's grid switches and grid spacing, which
// take effect at once (the spacing is kept for the user; Cancel leaves it). The layout's page settings and background change only on OK, which
// hands the changed layout to the designer.
#pragma once

#include <cstdint>
#include <functional>

#include "forms/designer/form_setup.h"
#include "forms/form_geometry.h"
#include "windows/window_controller.h"

constexpr std::int32_t kFormSetupKind = 81;
constexpr std::int16_t kFormSetupTexts = 4030;
constexpr std::int16_t kPicturePlacementList = 1062;
constexpr std::int16_t kPaperSizeNames = 536;
// The grid spacings offered: centimetres when the system measures metric,
// else inches.
constexpr std::int16_t kMetricGridSpacings = 1060;
constexpr std::int16_t kInchGridSpacings = 1061;
// The designer's grid switches: shown and snapped to.
constexpr std::int16_t kPrefShowGrid = 968;
constexpr std::int16_t kPrefSnapToGrid = 969;

enum FormSetupId : std::int32_t {
  kSetupFormsDown = 1,
  kSetupLabelRows = 2,
  kSetupLabelColumns = 3,
  kSetupTop = 4,
  kSetupLeft = 5,
  kSetupHeight = 6,
  kSetupWidth = 7,
  kSetupPaper = 11,
  kSetupLayoutPage = 12,
  kSetupPicturePage = 13,
  kSetupGridSpacing = 15,
  kSetupPlacement = 16,
  kSetupPreview = 17,
  kSetupTopPicture = 51,  // the pictures of top, left, height and width
  kSetupWidthPicture = 54,
  kSetupOkButton = 1,
  kSetupCancelButton = 2,
  kSetupChoosePicture = 17,
  kSetupRemovePicture = 18,
  kSetupShowGrid = 19,
  kSetupSnapToGrid = 20,
};

// Called on OK with the layout as the window changed it, only when its page
// settings, form rectangle or background changed.
using FormSetupConfirmed = std::function<void(const FormLayout& changed)>;

class FormSetupWindow : public WindowController {
 public:
  FormSetupWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  const FormSetupWork& Work() const { return work_; }
  std::int32_t Page() const { return page_; }
  void SelectPage(std::int32_t page);
  // The typed text of a count or measurement field, as an edit ends; false
  // (with the window's message) when it was refused.
  bool TakeTyped(std::int32_t fieldId, const std::string& typed);
  void ChoosePlacement(std::int16_t placement);
  void ChoosePicture(std::vector<std::uint8_t> picture);
  // Stores the grid spacing (an item from 0 of the spacing list) for the
  // user and redraws the designer on it.
  void ChooseGridSpacing(std::int16_t index);
  bool Confirm();
  void Cancel();

 private:
  void ShowPageControls();
  void DrawPreview(std::int32_t own);
  void DrawPopup(std::int32_t own, std::int32_t fieldId, const sys::CString& text);
  void PickPaper(std::int32_t fieldIndex);
  void PickPlacement(std::int32_t fieldIndex);
  void PickGridSpacing(std::int32_t fieldIndex);
  void FlipPreference(std::int16_t number, std::int32_t controlId);

  FormSetupWork work_;
  std::vector<PaperSize> papers_;
  std::int32_t page_ = kSetupLayoutPage;
  std::int32_t gridShownAtOpening_ = 0;
  std::int32_t gridSnapAtOpening_ = 0;
};

// True for the label form types, which count rows and columns of labels.
bool IsLabelFormType(std::int32_t formType);
// The paper size's text: its width and height in inches (or centimetres),
// or the text of a size the table has not.
sys::CString PaperSizeText(const std::vector<PaperSize>& papers, std::int32_t index);
// Opens the window on a copy of the designer's layout of the form type.
void OpenFormSetup(std::int32_t formType, const FormLayout& layout, FormSetupConfirmed confirmed);
void RegisterFormSetupWindow();
