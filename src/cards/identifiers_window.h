// The card identifiers window (kind 178): the 26 identifiers of one card as
// check boxes, each set or cleared at once in an update of its own; an
// eleventh is refused, and a lock that could not be had is said as such.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kIdentifiersWindowKind = 178;
constexpr std::int32_t kFirstIdentifierBox = 27;
constexpr std::int32_t kIdentifiersCloseButton = 53;
constexpr std::int32_t kIdentifiersNameField = 103;

class IdentifiersWindow : public WindowController {
 public:
  IdentifiersWindow();
  std::int32_t OnOpenWithRecord(std::int32_t card, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

 private:
  void ShowSet();
  std::int32_t card_ = 0;
};
