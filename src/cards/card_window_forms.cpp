// The card window's layout and printed form: a customer's or vendor's sale
// (purchase) layout chosen from a pop-up, and the printed form its sales
// (purchases) of that layout print with, typed by name over record list
// 203 or chosen from its lookup list. Both are stored in the card as they
// are chosen; the form's name is the card's text 2.
#include <string>
#include <vector>

#include "cards/card_fields.h"
#include "cards/card_type_change.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/lookup_fields.h"
#include "objects/record_fields.h"
#include "objects/record_list_card_forms.h"
#include "windows/control_drawing.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The layouts' names: item 1 stands for no layout, item layout + 2 for the
// layout; 1715 names no time-billing layout.
constexpr std::int16_t kLayoutNames = 1715;
constexpr std::int16_t kTimeBillingLayoutNames = 1716;
constexpr std::int16_t kTimeBillingLayout = 3;
constexpr std::int16_t kMiscellaneousLayout = 4;
constexpr std::int16_t kMiscellaneousItem = 5;  // of list 1715
constexpr std::int16_t kCardTextFormName = 2;

bool IsCustomerOrVendor(std::int32_t typeIndex) { return typeIndex == 0 || typeIndex == 1; }

// A customer offers the time-billing layout while time billing is available.
bool OffersTimeBilling(std::int32_t typeIndex) { return typeIndex == 0 && TimeBillingAvailable; }

std::vector<std::int16_t> OfferedLayouts(std::int32_t typeIndex) {
  if (OffersTimeBilling(typeIndex)) return {0, 1, 2, kTimeBillingLayout, kMiscellaneousLayout};
  return {0, 1, 2, kMiscellaneousLayout};
}

sys::CString LayoutName(std::int32_t typeIndex, std::int16_t layout) {
  if (OffersTimeBilling(typeIndex) || layout == kTimeBillingLayout)
    return GetIndString(kTimeBillingLayoutNames, layout + 2);
  return GetIndString(kLayoutNames, layout == kMiscellaneousLayout ? kMiscellaneousItem : layout + 2);
}

}  // namespace

void CardWindow::LoadFormChoice() {
  layout_ = 0;
  formIndex_ = -1;
  if (card_ <= 0 || !IsCustomerOrVendor(copy_.typeIndex)) return;
  layout_ = Card_GetShort(card_, card::kLayout);
  CardInfo_BuildFormCatalogue(CardFormKind(copy_.typeIndex));
  CardInfo_SetFormLayout(copy_.typeIndex, layout_);
  formIndex_ = CardFormList_Find(Card_GetTextItem(card_, kCardTextFormName).c_str());
}

sys::CString CardWindow::SellingFieldText(std::int32_t field) const {
  if (field == kLayoutField) return LayoutName(copy_.typeIndex, layout_);
  if (formIndex_ > 0) return CardFormCatalogue_GetName(formIndex_);
  return card_ > 0 ? Card_GetTextItem(card_, kCardTextFormName) : sys::CString();
}

bool CardWindow::IsFormChoiceOpen() const {
  if (!IsCustomerOrVendor(copy_.typeIndex)) return false;
  return (layout_ >= 0 && layout_ < kTimeBillingLayout) || (layout_ == kTimeBillingLayout && TimeBillingAvailable);
}

void CardWindow::ShowFormChoiceStates(std::int32_t own) {
  SetFieldEnabledById(kLayoutField, IsCustomerOrVendor(copy_.typeIndex) ? 1 : 0, 1, own);
  for (const std::int32_t field : {kPrintedFormField, kPrintedFormArrow})
    SetFieldEnabledById(field, IsFormChoiceOpen() ? 1 : 0, 1, own);
}

// A new layout is stored at once; the form named for the old one goes, and
// the list of forms follows the new layout.
void CardWindow::ChooseLayout(std::int32_t fieldIndex) {
  if (CommitCurrentField(1) == 0 || card_ <= 0) return;
  const std::vector<std::int16_t> layouts = OfferedLayouts(copy_.typeIndex);
  const std::int16_t names = OffersTimeBilling(copy_.typeIndex) ? kTimeBillingLayoutNames : kLayoutNames;
  void* list = NewEmptyStringList();
  std::int32_t current = -1;
  for (std::size_t k = 0; k < layouts.size(); ++k) {
    const std::int16_t item = names == kLayoutNames && layouts[k] == kMiscellaneousLayout ? kMiscellaneousItem
                                                                                          : static_cast<std::int16_t>(layouts[k] + 2);
    AppendStringToList(GetIndString(names, item).c_str(), &list);
    if (layouts[k] == layout_) current = static_cast<std::int32_t>(k);
  }
  const gdi::RECT rect = GetFieldRect(fieldIndex, CurrentWindow);
  const std::int32_t chosen = PopupListSelectDefault(&rect, list, current, 0);
  DisposeHandle(list);
  if (chosen >= 0 && chosen < static_cast<std::int32_t>(layouts.size()) && layouts[static_cast<std::size_t>(chosen)] != layout_ &&
      BeginUpdate()) {
    const std::int16_t layout = layouts[static_cast<std::size_t>(chosen)];
    Card_SetLayout246(card_, layout);
    layout_ = Card_AdjustLayoutForType(card_, layout_, layout, copy_.typeIndex, copy_.typeIndex);
    EndUpdate();
    CardInfo_SetFormLayout(copy_.typeIndex, layout_);
    formIndex_ = -1;
    const std::int32_t own = ControllerWindowIndex();
    ShowFormChoiceStates(own);
    RedrawField(kLayoutField);
    RedrawField(kPrintedFormField);
  }
  BeginEditField(IsFormChoiceOpen() ? kPrintedFormField : CardPageFirstField(page_));
}

bool CardWindow::BeginFormEdit() {
  std::int32_t unused = 0;
  FormListField_Handle(1, formIndex_, SellingFieldText(kPrintedFormField), &unused);
  return true;
}

// A form found in the list becomes the card's; an empty text names none;
// the text shown left as it was keeps the card's form.
bool CardWindow::EndFormEdit() {
  std::int32_t chosen = formIndex_;
  FormListField_Handle(0, formIndex_, SellingFieldText(kPrintedFormField), &chosen);
  if (ProgramFailureFlag != 0) return false;
  std::string name;
  if (chosen > 0) {
    formIndex_ = chosen;
    name = CardFormCatalogue_GetName(chosen).c_str();
  } else if (EditString.IsEmpty()) {
    formIndex_ = -1;
  } else {
    return true;
  }
  if (card_ <= 0 || !BeginUpdate()) return ProgramFailureFlag == 0;
  Card_SetFormName(card_, name.c_str());
  EndUpdate();
  return ProgramFailureFlag == 0;
}
