// The picture window (kind 39): the picture of one item (opened with its id)
// or card (opened with the card id negated), shown in field 1 with the
// file's size in field 2. Choose picks an image file, Remove empties the
// choice, OK stores it (copying the file into the pictures folder) and
// closes, Cancel closes. A stored name that is not a plain file name is
// refused with a message and shows no picture.
#pragma once

#include <cstdint>
#include <string>

#include "windows/window_controller.h"

constexpr std::int32_t kPictureWindowKind = 39;

class PictureWindow : public WindowController {
 public:
  PictureWindow() : WindowController(kPictureWindowKind, 1, 2) {}
  std::int32_t OnOpenWithRecord(std::int32_t owner, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnClose() override;

  // Takes a file as the choice when it is an image; false (with the
  // message) otherwise.
  bool ChooseFile(const std::string& path);
  void Remove();
  // Stores the choice; false when it could not be stored.
  bool Store();
  const std::string& ChosenName() const { return chosenName_; }

  static constexpr std::int32_t kOkButton = 0;
  static constexpr std::int32_t kCancelButton = 1;
  static constexpr std::int32_t kRemoveButton = 2;
  static constexpr std::int32_t kChooseButton = 3;

 private:
  void UpdateRemoveButton();
  void Redraw();

  std::int16_t recordType_ = 0;
  std::int32_t recordId_ = 0;
  std::string storedName_, storedPath_, chosenName_, chosenPath_;
};

void RegisterPictureWindowProcedures();
