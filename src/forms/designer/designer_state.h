// The form designer's shared state (the request its caller stored is
// CurrentDesignerRequest()): the layout being designed, the selection, the
// current tool and variant, the undo copies, the changed mark and the
// screen scale of the canvas. One
// designer exists at a time; its dialogs (element properties, the info
// palette, form setup, Save Form As) reach the open layout through
// TheDesigner(). The designer's clipboard outlives the window, so elements
// can be pasted into another form's layout later in the same run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/form_catalogue.h"
#include "forms/form_layout.h"
#include "win/window.h"

// Tools (the tool fields 3 to 7 less 3).
constexpr std::int32_t kDesignerToolSelect = 0;
constexpr std::int32_t kDesignerToolText = 1;
constexpr std::int32_t kDesignerToolPicture = 2;
constexpr std::int32_t kDesignerToolRectangle = 3;
constexpr std::int32_t kDesignerToolLine = 4;

// The sheet every element stays on, in thousandths of an inch.
constexpr std::int32_t kDesignerSheetLimit = 20000;

// The grid and the canvas scale the placement rules read.
struct DesignerGrid {
  bool show = false;       // preference 968
  bool snap = false;       // preference 969
  std::int16_t index = 0;  // of string list 1060 (metric) or 1061 (inches)
  bool metric = false;     // the system's measurement setting
};

struct DesignerState {
  // The layout being designed.
  std::int32_t formType = 0;
  std::int32_t layoutSource = 0;
  FormLayoutEntry entry;  // name: the file's base name; formName: the name stored in it
  std::optional<FormLayout> layout;
  std::vector<FormElement> fieldList;
  // The layout as loaded or last saved, which the changed mark is held
  // against; none while the layout was not loaded.
  std::optional<FormLayout> savedLayout;

  std::int16_t currentVariant = 0;
  bool variantPopupDisabled = false;
  std::int32_t currentTool = kDesignerToolSelect;
  std::int32_t selectionCount = 0;
  bool changed = false;  // set exactly while the layout differs from the saved one

  // Undo: the copy of the last snapshot and the one before it.
  std::optional<FormLayout> undoCurrent;
  std::optional<FormLayout> undoPrevious;
  bool undoUnavailable = true;
  std::int32_t snapshotsSuppressed = 0;

  // The canvas: pixels per inch of the screen, the scroll origins and the
  // form rectangle's top-left in canvas pixels.
  std::int16_t ppiX = 96;
  std::int16_t ppiY = 96;
  std::int32_t scrollX = 0;
  std::int32_t scrollY = 0;
  std::int32_t formLeftPixels = 0;
  std::int32_t formTopPixels = 0;
  // The window drawing the canvas and the canvas field's rectangle; no
  // window while the layout is edited without one.
  win::HWND canvasWindow = nullptr;
  AppRect canvasRect{0, 0, 0, 0};

  DesignerGrid grid;
};

DesignerState& TheDesigner();
// The elements Copy or Cut left, each with its own picture and text.
std::vector<FormElement>& DesignerClipboard();
// True while a designer window is open with a layout.
bool DesignerHasLayout(const DesignerState& state);
