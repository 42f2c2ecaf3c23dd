#include "forms/form_layout.h"

namespace {

bool SameRect(const AppRect& a, const AppRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

bool FormElement::operator==(const FormElement& other) const {
  return SameRect(rect, other.rect) && item == other.item && variant == other.variant &&
         picturePlacement == other.picturePlacement && flags == other.flags && borderWidth == other.borderWidth &&
         reserved == other.reserved && borderColour == other.borderColour && fillColour == other.fillColour &&
         textColour == other.textColour && font == other.font && fontSize == other.fontSize &&
         fontStyle == other.fontStyle && picture == other.picture && text == other.text;
}

bool FormLayout::operator==(const FormLayout& other) const {
  return SameRect(form, other.form) && formsDown == other.formsDown && formsAcross == other.formsAcross &&
         paperSize == other.paperSize && elements == other.elements;
}

std::uint32_t FormElementKind(const FormElement& element) { return element.flags & 0xF; }

std::uint32_t FormElementJustification(const FormElement& element) { return (element.flags >> 4) & 0x3; }

std::uint32_t FormElementBand(const FormElement& element) { return (element.flags >> 12) & 0xF; }

void SetFormElementKind(FormElement* element, std::uint32_t kind) {
  element->flags = (element->flags & ~0xFu) | (kind & 0xF);
}

void SetFormElementBand(FormElement* element, std::uint32_t band) {
  element->flags = (element->flags & ~0xF000u) | ((band & 0xF) << 12);
}

bool FormElementHasFont(const FormElement& element) {
  const std::uint32_t kind = FormElementKind(element);
  return kind == kFormElementData || kind == kFormElementText || kind == kFormElementBarcode;
}

std::int32_t FormGroupOfType(std::int32_t formType) {
  if (formType >= 1 && formType <= 11) return 1;
  if (formType >= 12 && formType <= 14) return 2;
  if (formType == 15 || formType == 16) return 3;
  if (formType == 17) return 4;
  if (formType == 18 || formType == 19) return 6;
  if (formType == 20 || formType == 21 || formType == 33) return 7;
  if (formType == 24) return 8;
  if (formType == 28) return 10;
  if (formType >= 29 && formType <= 31) return 11;
  if (formType == 32) return 12;
  return 0;
}

bool IsSalesFormType(std::int32_t formType) { return FormGroupOfType(formType) == 1; }

bool IsPurchaseFormType(std::int32_t formType) { return FormGroupOfType(formType) == 2; }

bool IsSalesOrPurchaseFormType(std::int32_t formType) { return IsSalesFormType(formType) || IsPurchaseFormType(formType); }

std::int32_t FormTypeForLayout(bool isPurchase, std::int32_t layout) {
  if (isPurchase) return layout >= 0 && layout <= 2 ? layout + 12 : -1;
  return layout >= 0 && layout <= 3 ? layout + 1 : -1;
}

bool FormGroupAcceptsType(std::int32_t group, std::int32_t formType) {
  struct Span {
    std::int32_t first, last;
  };
  // The form types a layout file of each group may hold; groups 5 and 9 none.
  static constexpr Span kSpans[kFormGroupCount] = {{0, 0},   {1, 11},  {12, 14}, {15, 16}, {17, 17},
                                                   {-1, -2}, {18, 20}, {20, 21}, {24, 24}, {-1, -2},
                                                   {28, 28}, {29, 31}, {32, 32}};
  if (group < 0 || group >= kFormGroupCount) return false;
  return formType >= kSpans[group].first && formType <= kSpans[group].last;
}

std::int32_t StandardLayoutResourceId(std::int32_t formType, std::int32_t source) {
  if (formType < 30) return 4000 + formType + 30 * source;
  return 4970 + formType + 100 * source;
}

bool IsOptionalFormElement(const FormElement& element) {
  const std::uint32_t kind = FormElementKind(element);
  if (kind == kFormElementData) return element.item == 719 || element.item == 720;
  if (kind == kFormElementText && !(element.flags & kFormFlagOwnText)) return element.item == 492 || element.item == 493;
  return false;
}
