// The customise-form chooser (kind 200), opened by the Customize Forms
// menu for one of its templates: the layout to customise (fields 1 and 4
// pick it from the catalogue's layouts of the form type), the template's
// option (one of the pop-up fields 6 to 11), a preview picture (13) and a
// description of the choice (5). Customise stores the choices for the
// signed-on user when they changed and asks the form designer for the
// chosen layout; Cancel closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/designer/form_choices.h"
#include "windows/window_controller.h"

constexpr std::int32_t kCustomizeFormChooserKind = 200;

class CustomizeFormChooser : public WindowController {
 public:
  CustomizeFormChooser();
  std::int32_t OnOpen() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  std::int32_t FormType() const;
  // The chosen layout's position in the main catalogue, 0 for none.
  std::int32_t ChosenLayout() const { return chosen_; }
  std::int32_t Option() const;
  // The item of string list 4070 the description shows.
  std::int16_t Description() const { return description_; }
  // The steps behind the window's fields and buttons.
  void ChooseLayout(std::int32_t position);
  void ChooseOption(std::int32_t value);
  // False, with the chooser left open, when no layout is chosen.
  bool Customise();

 private:
  void SelectLayoutOfFormType();
  void UpdateDescription();
  void PickLayout(std::int32_t fieldIndex);
  void PickOption(std::int32_t fieldIndex);
  std::int32_t ChosenSource() const;
  void DrawLayoutName(std::int32_t own);
  void DrawOption(std::int32_t own);
  void DrawPreview(std::int32_t own);

  FormChoices choices_;
  std::int32_t chosen_ = 0;
  std::int16_t description_ = 0;
};

// A choice list for a pop-up (a count, then each text ended by a zero
// byte) of the texts, in a new block the caller disposes of.
char* NewChoiceList(const std::vector<std::string>& texts);
// Opens the chooser for the template (0 to 12); when it is open for another
// template already it says so and comes to the front.
void OpenCustomizeFormChooser(std::int32_t chooserTemplate);
// The template the chooser was last opened for (the designer reopens it).
std::int32_t CustomizeFormChooserTemplate();
void RegisterCustomizeFormChooser();
