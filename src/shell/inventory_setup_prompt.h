// The inventory set-up prompt (kind 240): shown before the first inventory
// window while preference 1023 is off, it lists the steps of setting up
// inventory, each with a link to its help topic and a help button, and a
// check box to stop showing it. Continue closes it and opens the window the
// command asked for; closing it opens nothing.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kInventorySetupPromptKind = 240;
constexpr std::int32_t kSetupPromptDontShowBox = 101;
constexpr std::int32_t kSetupPromptContinueButton = 0x4001;
constexpr std::int32_t kSetupPromptCloseButton = 0x4000;
constexpr std::int32_t kSetupPromptFirstHelpButton = 90;
constexpr std::int16_t kPrefNoInventoryPrompt = 1023;

class InventorySetupPrompt : public WindowController {
 public:
  InventorySetupPrompt();

  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  // The text a caption, link or bullet field shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // The help topic of a row's caption field (102, 104, ... 112).
  static sys::CString RowTopic(std::int32_t captionField);
};

void RegisterInventorySetupPromptClass();
