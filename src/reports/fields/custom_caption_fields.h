// Headings and captions that follow the company's own naming or the
// report's options: the captions the company gave its custom lists and
// custom fields (three per card kind), the texts of the company record's
// caption texts, and report headings chosen by the request's ledger side,
// variant, date option and catalogue index.
#pragma once

#include <cstdint>

// Caption k (1 to 3) of the custom lists or custom fields for the request's
// card kind, or the default caption; catalogue indexes 66 and 76 add a ":".
// Empty when the company record cannot be read.
void CustomListCaption(std::int32_t rowId, std::int32_t k, char* out);
void CustomFieldCaption(std::int32_t rowId, std::int32_t k, char* out);

template <std::int32_t K>
void CustomListCaptionField(std::int32_t rowId, char* out) {
  CustomListCaption(rowId, K, out);
}
template <std::int32_t K>
void CustomFieldCaptionField(std::int32_t rowId, char* out) {
  CustomFieldCaption(rowId, K, out);
}

// String n of the custom-field, custom-list or third caption text as stored.
void CustomFieldTextString(std::int32_t n, char* out);
void CustomListTextString(std::int32_t n, char* out);
void CaptionTextString(std::int32_t n, char* out);

template <std::int32_t N>
void CustomFieldTextField(std::int32_t /*rowId*/, char* out) {
  CustomFieldTextString(N, out);
}
template <std::int32_t N>
void CustomListTextField(std::int32_t /*rowId*/, char* out) {
  CustomListTextString(N, out);
}
template <std::int32_t N>
void CaptionTextField(std::int32_t /*rowId*/, char* out) {
  CaptionTextString(N, out);
}
// String selection + 7 of the third caption text (string 8 for no selection).
void SelectionCaptionField(std::int32_t rowId, char* out);  // 26399

void SideHeadingField(std::int32_t rowId, char* out);            // 25345
void CatalogueSideHeadingField(std::int32_t rowId, char* out);   // 25365
void SideOrRowHeadingField(std::int32_t rowId, char* out);       // 25766
void SideHeadingWithSuffixField(std::int32_t rowId, char* out);  // 25289
void SideHeadingWithNoteField(std::int32_t rowId, char* out);    // 25765
void VariantHeadingField(std::int32_t rowId, char* out);         // 26609
void DateOptionHeadingField(std::int32_t rowId, char* out);      // 25341
void FirstCashFlowHeadingField(std::int32_t rowId, char* out);   // 27326
