// The form layout: one printed form's page description. A layout holds the
// rectangle of one form on the sheet, how many forms fit across and down,
// the paper size and its positioned elements (data fields, fixed texts,
// pictures, rectangles, lines and barcodes). Lengths are thousandths of an
// inch on the sheet from its top-left corner, y downward.
//
// Form types (0 to 33) name the printed forms; form groups (0 to 12) gather
// them for the catalogue and for batch printing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "windows/dialog_manager.h"

// Element kinds (flags bits 0-3).
constexpr std::uint32_t kFormElementData = 0;
constexpr std::uint32_t kFormElementText = 1;
constexpr std::uint32_t kFormElementPicture = 2;
constexpr std::uint32_t kFormElementRectangle = 3;
constexpr std::uint32_t kFormElementLine = 4;
constexpr std::uint32_t kFormElementBarcode = 5;

// Justification (flags bits 4-5).
constexpr std::uint32_t kFormJustifyLeft = 0;
constexpr std::uint32_t kFormJustifyCentre = 1;
constexpr std::uint32_t kFormJustifyRight = 2;
constexpr std::uint32_t kFormJustifyDecimal = 3;

constexpr std::uint32_t kFormFlagInactive = 1u << 6;
constexpr std::uint32_t kFormFlagOwnText = 1u << 7;
constexpr std::uint32_t kFormFlagSelected = 1u << 8;
constexpr std::uint32_t kFormFlagHidden = 1u << 9;
constexpr std::uint32_t kFormFlagPrintZero = 1u << 10;
constexpr std::uint32_t kFormFlagBackground = 1u << 11;
constexpr std::uint32_t kFormFlagBorderLeft = 1u << 16;
constexpr std::uint32_t kFormFlagBorderRight = 1u << 17;
constexpr std::uint32_t kFormFlagBorderTop = 1u << 18;
constexpr std::uint32_t kFormFlagBorderBottom = 1u << 19;
constexpr std::uint32_t kFormFlagRounded = 1u << 20;

// Bands (flags bits 12-15), drawn 5, 0, 1 per line, 4 per line (cheques), 2.
constexpr std::uint32_t kFormBandBody = 0;
constexpr std::uint32_t kFormBandLines = 1;
constexpr std::uint32_t kFormBandFoot = 2;
constexpr std::uint32_t kFormBandKept = 3;
constexpr std::uint32_t kFormBandVoucherLines = 4;
constexpr std::uint32_t kFormBandFirst = 5;

// Background picture placement.
constexpr std::int16_t kFormPictureNatural = 0;
constexpr std::int16_t kFormPictureCentred = 1;
constexpr std::int16_t kFormPictureTiled = 2;
constexpr std::int16_t kFormPictureStretched = 3;

// Cheque variants.
constexpr std::int16_t kChequeVariantSpendMoney = 1;
constexpr std::int16_t kChequeVariantBillPayment = 2;
constexpr std::int16_t kChequeVariantRefund = 3;
constexpr std::int16_t kChequeVariantPaycheque = 4;

constexpr std::int32_t kFormTypeCount = 34;
constexpr std::int32_t kFormGroupCount = 13;
constexpr std::int32_t kFormElementSize = 54;  // an element's size in the layout's memory form
constexpr std::int32_t kLayoutSourceCustom = 2;
constexpr std::int32_t kLayoutSourceFieldList = 3;

constexpr std::uint32_t kWhite = 0x00FFFFFF;

struct FormElement {
  AppRect rect{0, 0, 0, 0};
  std::int32_t item = 0;
  std::int16_t variant = 0;
  std::int16_t picturePlacement = 0;
  std::uint32_t flags = 0;
  std::int16_t borderWidth = 1;
  std::int16_t reserved = 0;
  std::uint32_t borderColour = 0;
  std::uint32_t fillColour = kWhite;
  std::uint32_t textColour = 0;
  // Data, text and barcode elements: the company font number; rectangles
  // and lines: the pen width in points.
  std::int16_t font = 0;
  std::int16_t fontSize = 0;
  std::int16_t fontStyle = 0;
  // A picture's packed device-independent bitmap; empty when it has none.
  std::vector<std::uint8_t> picture;
  // A text field's own text; none when it holds no text block.
  std::optional<std::string> text;

  bool operator==(const FormElement& other) const;
};

struct FormLayout {
  AppRect form{0, 0, 0, 0};
  std::int16_t formsDown = 1;
  std::int16_t formsAcross = 1;
  std::int16_t paperSize = 0;
  std::vector<FormElement> elements;

  bool operator==(const FormLayout& other) const;
};

std::uint32_t FormElementKind(const FormElement& element);
std::uint32_t FormElementJustification(const FormElement& element);
std::uint32_t FormElementBand(const FormElement& element);
void SetFormElementKind(FormElement* element, std::uint32_t kind);
void SetFormElementBand(FormElement* element, std::uint32_t band);
// True for data, text and barcode elements: their field 11 is a font.
bool FormElementHasFont(const FormElement& element);

// The form group of a form type; 0 for a form type of no group.
std::int32_t FormGroupOfType(std::int32_t formType);
bool IsSalesFormType(std::int32_t formType);
bool IsPurchaseFormType(std::int32_t formType);
bool IsSalesOrPurchaseFormType(std::int32_t formType);
// The form type of a sale (or purchase) by its layout; -1 for layout 4,
// which has no printed form, and for a layout out of range.
std::int32_t FormTypeForLayout(bool isPurchase, std::int32_t layout);
// True when a form of the type belongs to the group (the layout-file check).
bool FormGroupAcceptsType(std::int32_t group, std::int32_t formType);
// The 'Cust' resource id of a form type's standard layout of source 0, 1
// (or 3, the designer's further fields).
std::int32_t StandardLayoutResourceId(std::int32_t formType, std::int32_t source);
// Data fields 719 and 720 and standard texts 492 and 493 are offered only
// while the optional-fields switch is on.
bool IsOptionalFormElement(const FormElement& element);
