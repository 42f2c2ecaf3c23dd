// The combine cards window (kind 231): the card to keep (the card selected
// in the cards list) and the card to remove, each typed or chosen from the
// cards' lookup list (the card to remove among the cards of the kept
// card's type). Combine checks the pair, asks (naming what the two cards'
// tax codes, tax ID numbers and accounts differ in), and moves everything
// of the card to remove to the card to keep; a refused pair is said and the
// window stays open.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kCombineCardsWindowKind = 231;
constexpr std::int32_t kCombineRemoveField = 31;
constexpr std::int32_t kCombineKeepField = 36;

class CombineCardsWindow : public WindowController {
 public:
  CombineCardsWindow();
  std::int32_t OnOpenWithRecord(std::int32_t keep, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Keep() const { return keep_; }
  std::int32_t Remove() const { return remove_; }

 private:
  void Combine();

  std::int32_t keep_ = 0;
  std::int32_t remove_ = 0;
};
