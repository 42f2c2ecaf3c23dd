#include "forms/standard_layouts.h"

#include <cstring>

#include "core/fatal.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "setup/default_fonts_window.h"

namespace {

constexpr std::int32_t kTextFormatsList = 20510;
constexpr std::int32_t kUnknownKindItem = 2;

std::int16_t Int16At(const std::uint8_t* p) {
  std::int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::int32_t Int32At(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

AppRect RectAt(const std::uint8_t* p) { return {Int32At(p), Int32At(p + 4), Int32At(p + 8), Int32At(p + 12)}; }

// One entry as an element; false for a kind the model does not know.
bool EntryToElement(const std::uint8_t* p, std::int16_t font, std::int16_t fontSize, FormElement* element) {
  element->rect = RectAt(p);
  element->item = Int16At(p + 16);
  element->variant = Int16At(p + 18);
  element->flags = static_cast<std::uint32_t>(Int32At(p + 20));
  switch (FormElementKind(*element)) {
    case kFormElementData:
    case kFormElementText:
    case kFormElementBarcode:
      element->font = font;
      element->fontSize = fontSize;
      return true;
    case kFormElementPicture:
      return true;
    case kFormElementRectangle:
    case kFormElementLine:
      element->font = Int16At(p + 24);
      return true;
    default:
      return false;
  }
}

bool SameListEntry(const FormElement& a, const FormElement& b) {
  return a.item == b.item && FormElementBand(a) == FormElementBand(b) && a.variant == b.variant;
}

}  // namespace

bool ParseStandardLayout(const std::uint8_t* data, std::size_t size, std::int16_t font, std::int16_t fontSize,
                         FormLayout* layout, std::int32_t* badKinds) {
  *layout = FormLayout{};
  *badKinds = 0;
  if (data == nullptr || size < static_cast<std::size_t>(kStandardLayoutHeaderSize)) return false;
  const std::int16_t count = Int16At(data + 22);
  if (count < 0 || static_cast<std::size_t>(count) > (size - kStandardLayoutHeaderSize) / kStandardLayoutEntrySize)
    return false;
  layout->form = RectAt(data);
  layout->formsDown = Int16At(data + 16);
  layout->formsAcross = Int16At(data + 18);
  layout->paperSize = Int16At(data + 20);
  for (std::int16_t i = 0; i < count; ++i) {
    FormElement element;
    if (EntryToElement(data + kStandardLayoutHeaderSize + i * kStandardLayoutEntrySize, font, fontSize, &element))
      layout->elements.push_back(element);
    else
      ++*badKinds;
  }
  return true;
}

FormLayout LoadStandardLayout(std::int32_t resourceId) {
  FormLayout layout;
  void* block = GetResource(MakeResType("Cust"), resourceId);
  if (block == nullptr) return layout;
  const FontSetting font = GetFormsFontSetting();
  std::int32_t badKinds = 0;
  ParseStandardLayout(static_cast<const std::uint8_t*>(block), static_cast<std::size_t>(GetHandleSize(block)),
                      font.fontIndex, font.size, &layout, &badKinds);
  ReleaseResource(block);
  if (badKinds > 0) AlertInternalMessage(GetIndString(kTextFormatsList, kUnknownKindItem).c_str());
  return layout;
}

FormLayout LoadStandardLayoutOfSource(std::int32_t formType, std::int32_t source) {
  FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(formType, source));
  if (layout.elements.empty() && source == 1) layout = LoadStandardLayout(StandardLayoutResourceId(formType, 0));
  return layout;
}

std::vector<FormElement> BuildDesignerFieldList(std::int32_t formType) {
  std::vector<FormElement> list;
  for (const std::int32_t source : {0, 1, kLayoutSourceFieldList}) {
    const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(formType, source));
    for (const FormElement& element : layout.elements) {
      const std::uint32_t kind = FormElementKind(element);
      if (kind != kFormElementData && kind != kFormElementBarcode) continue;
      bool listed = false;
      for (const FormElement& entry : list) listed = listed || SameListEntry(entry, element);
      if (!listed) list.push_back(element);
    }
  }
  return list;
}

bool FieldListHasField(const std::vector<FormElement>& list, std::int32_t item, std::uint32_t flags) {
  const std::uint32_t band = (flags >> 12) & 0xF;
  for (const FormElement& entry : list) {
    if (entry.item == item && FormElementBand(entry) == band && FormElementKind(entry) != kFormElementText) return true;
  }
  return false;
}
