// The form designer window (kind 65): the layout of the designer's request
// on a canvas at screen scale, with rulers, the form's grid, the tools and
// the buttons. Insert Fields adds a field the form type offers; the
// context menu's Fill Color fills the selected fields. A click of
// the select tool picks, toggles (Shift), drags or resizes elements; the
// other tools draw a new element; the arrow keys move the selection and
// Delete removes it; Page Up and Page Down scroll the canvas down the
// sheet, with Ctrl across it. Done closes, asking first when the layout
// changed, and the designer returns to the window it came from.
#pragma once

#include <cstdint>

#include "forms/designer/info_palette.h"
#include "windows/window_controller.h"

class FormDesignerWindow : public WindowController {
 public:
  FormDesignerWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptsKeys(std::int32_t /*ask*/) override { return 1; }
  std::int32_t OnKey(KeyEvent key) override;
  std::int32_t OnSelectAll(std::int32_t flag) override;

  // The steps behind the buttons.
  bool Save();
  // Save Form As opened on a copy of the layout.
  void SaveAs();
  // The font dialog for the selected data and text fields; one undo step.
  void ChooseFont();
  void Done();
  // The property dialog of the element at the index; its change is one
  // undo step.
  void EditElement(std::int32_t index);
  void OpenSetup();
  // The info palette's OK (accept) or Cancel for the element at the index;
  // a change is one undo step.
  void ApplyInfo(std::int32_t index, const InfoPaletteWork& work, bool accept);
  void ChooseTool(std::int32_t tool);
  // Insert Fields: a field the form type offers, chosen by name, inserted.
  void InsertFields();
  // The context menu's fill colour: the colour dialog, starting from the
  // selection's colour, fills the selected data and text fields.
  void FillSelectedFields();
  // Edit-menu item 7 of a custom layout: its file deleted, the designer
  // closed.
  void DeleteForm();
  // Undo (2), Cut, Copy, Paste and Clear (3 to 6) of the Edit menu.
  void EditMenuCommand(std::int32_t command);
  // Scrolls the canvas by whole steps of a quarter inch, within the sheet.
  void Scroll(std::int32_t stepsAcross, std::int32_t stepsDown);

 private:
  void ClickCanvasAt(gdi::POINT point);
  void Track(std::int32_t result, std::int32_t position, std::int32_t handle, double ratio, gdi::POINT start);
  void UpdateButtons();
  void PlaceCanvas();

  std::int32_t scrollAcross_ = 0;  // the canvas's scroll positions, in steps
  std::int32_t scrollDown_ = 0;
};

// The info palette's result handed to the open designer.
void ApplyDesignerInfoPalette(std::int32_t index, const InfoPaletteWork& work, bool accept);

// Registers kind 65's open procedure and class.
void RegisterFormDesignerWindow();
