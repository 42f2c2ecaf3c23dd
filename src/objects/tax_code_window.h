// The tax code information window (kind 100): one tax code's code,
// description, type, rate, linked accounts and card, threshold and, for a
// consolidated code, its components and their total rate. The components
// are the rows of list control 9 (record list 140), each typed by code,
// with an empty row after the last for a new one; the list scrolls, so a
// code may have any number of them. Accounts, cards and component codes
// are typed by number, name or code, or chosen from their lookup lists;
// zoom arrows open the linked accounts and card, and the list arrows
// beside them open their lookup lists. There is no save button:
// every committed field is written at once in its own update. A blank
// window creates its code when a new code text is committed; typing an
// existing code opens it. A code is left (for another, New or Close) only
// when it has the linked accounts its type uses and, when consolidated, a
// component. The Edit menu's delete command deletes the shown code under
// the deletion checks.
#pragma once

#include <cstdint>

#include "core/field_text.h"
#include "objects/tax_code_edits.h"
#include "windows/window_controller.h"

class TaxCodeWindow : public WindowController {
 public:
  static constexpr std::int32_t kKind = 100;
  static constexpr std::int32_t kCodeField = 1;
  static constexpr std::int32_t kDescriptionField = 2;
  static constexpr std::int32_t kTypeField = 3;
  static constexpr std::int32_t kRateField = 4;
  static constexpr std::int32_t kSalesLabelField = 6;
  static constexpr std::int32_t kPurchasesLabelField = 8;
  static constexpr std::int32_t kSalesAccountField = 9;
  static constexpr std::int32_t kSalesNameField = 13;
  static constexpr std::int32_t kPurchasesAccountField = 18;
  static constexpr std::int32_t kPurchasesNameField = 22;
  static constexpr std::int32_t kCardLabelField = 26;
  static constexpr std::int32_t kCardField = 27;
  // The zoom arrows that open the sales-side and purchases-side accounts
  // and the card.
  static constexpr std::int32_t kSalesZoomField = 7;
  static constexpr std::int32_t kPurchasesZoomField = 16;
  static constexpr std::int32_t kCardZoomField = 25;
  // The list arrows beside the accounts and the card: a click opens the
  // field's lookup list.
  static constexpr std::int32_t kSalesListArrow = 10;
  static constexpr std::int32_t kPurchasesListArrow = 19;
  static constexpr std::int32_t kCardListArrow = 28;
  static constexpr std::int32_t kComponentsField = 31;
  static constexpr std::int32_t kThresholdField = 38;
  static constexpr std::int32_t kTypeButton = 3;
  // The component list; its cells, row by row: the component's code
  // (typed), its description and its rate.
  static constexpr std::int32_t kComponentList = 9;
  static constexpr std::int32_t kComponentColumns = 3;
  static constexpr std::int32_t kComponentCodeColumn = 0;
  static constexpr std::int32_t kComponentDescriptionColumn = 1;
  static constexpr std::int32_t kComponentRateColumn = 2;

  TaxCodeWindow() : WindowController(kKind, kCodeField, kThresholdField, 30) {}

  std::int32_t OnOpen() override { return OnOpenWithRecord(0, 1); }
  // Above 0 the code to show; 0 a blank window for a new code.
  std::int32_t OnOpenWithRecord(std::int32_t code, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  // An account, card or component code chosen in a lookup list is stored
  // as typing its text would store it.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnFocusOutOfView() override;
  std::int32_t OnTabKey() override;
  std::int32_t OnClose() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;

  // Shows a code (0: a blank window) after the shown one passes its
  // completeness check; false when that check keeps the shown code.
  bool ShowCode(std::int32_t code);
  // Commits a field's text as the field edit would; false when refused.
  bool StoreField(std::int32_t fieldId, const sys::CString& text);
  // Changes the shown code's type to the one at the position of the type
  // pop-up (1-based, in the order of string list 1700).
  bool ChooseTypeAt(std::int32_t position);
  bool DeleteShown();
  // Whether the shown code may be left: it needs the linked accounts its
  // type uses, and a consolidated code a component. Alerts and sets the
  // failure flag when not.
  bool CheckComplete();

  std::int32_t Shown() const { return state_.code; }
  // The code cell of component row (0-based; the row after the last is the
  // empty one), scrolled into view; 0 when there is no such row.
  std::int32_t ComponentCell(std::int32_t row);
  // The component row of a cell, -1 for other fields.
  std::int32_t RowOfCell(std::int32_t fieldId) const;

 private:
  void ApplyFieldStates();
  bool RefuseMissingAccount(std::int32_t fieldId);
  // The account or card a zoom arrow opens, 0 for none; its window kind.
  std::int32_t ZoomedRecord(std::int32_t zoomField) const;
  bool IsEnabledForType(std::int32_t fieldId, std::int16_t type) const;
  bool StoreLink(std::int32_t fieldId, const sys::CString& text);
  std::int32_t EditFieldId() const;
  std::int32_t TopRow() const;
  std::int32_t VisibleRows() const;
  std::int32_t ComponentRowCount() const;
  void ScrollToRow(std::int32_t row);
  sys::CString ComponentText(std::int32_t fieldId) const;
  std::int16_t ShownType() const;

  TaxCodeEditState state_;
  double rememberedThreshold_ = 0;
  // The last link refused because its text named no single record: the
  // lookup list was asked for.
  bool lookingUp_ = false;
};

// The type numbers of the type pop-up, in its order; the default type.
std::int16_t TaxCodeTypeAtPosition(std::int32_t position);
std::int32_t TaxCodeTypePosition(std::int16_t type);

void RegisterTaxCodeWindowProcedures();
