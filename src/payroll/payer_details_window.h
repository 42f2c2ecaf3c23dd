// The 1099 payer details window (kind 191), the first step of printing
// 1099s: the company as payer, its federal identification text (2) and,
// for the 1096, the contact details the 1096 prints (7 to 12). The pop-up
// (1) chooses between the 1099 and the 1096 (user option 799); the contact
// fields are typed into only for the 1096. Next opens the print batch of
// 1099s.
//
// Opened with 0 from the Purchases menu (the choice last made), with 20 or
// 21 for the 1099 or the 1096.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kPayerDetailsKind = 191;
constexpr std::int32_t kPayerDetailsChoiceField = 1;
constexpr std::int32_t kPayerDetailsFederalIdField = 2;
constexpr std::int32_t kPayerDetailsCompanyField = 5;
constexpr std::int32_t kPayerDetailsFirstContactField = 7;  // contact texts 1 to 6: 7-12
constexpr std::int32_t kPayerDetailsCompanyButton = 0;
constexpr std::int32_t kPayerDetailsNextButton = 10;
constexpr std::int32_t kPayerDetails1099 = 0;
constexpr std::int32_t kPayerDetails1096 = 1;

class PayerDetailsWindow : public WindowController {
 public:
  PayerDetailsWindow();
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Choice() const { return choice_; }
  void Choose(std::int32_t choice);
  void Next();

 private:
  void ApplyChoice();
  std::int32_t choice_ = kPayerDetails1099;
};

// Opens the window with the parameter described above.
void ShowPayerDetailsWindow(std::int32_t parameter);
void RegisterPayerDetailsWindow();
