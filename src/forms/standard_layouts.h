// The standard layouts: 'Cust' resources of the resource files read into
// form layouts, and the field list of a form type (the data fields and
// barcodes its standard layouts offer), which the designer lists and the
// layout file upgrade keeps.
//
// A 'Cust' resource, as the resource reader delivers it: the form
// rectangle (4 x int32), forms down, forms across and the paper size
// (int16 each), an int16 count, then 28-byte entries of rectangle
// (4 x int32), item number, variant (int16 each), flags (uint32) and 4
// bytes: the pen width of rectangles and lines, the picture number of a
// picture, nothing for the others, which take the forms font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/form_layout.h"

constexpr std::int32_t kStandardLayoutHeaderSize = 24;
constexpr std::int32_t kStandardLayoutEntrySize = 28;

// The layout held in a 'Cust' block; false (and the layout without
// elements) when the block is shorter than its count says. Entries of a
// kind above 5 are left out; badKinds counts them.
bool ParseStandardLayout(const std::uint8_t* data, std::size_t size, std::int16_t font, std::int16_t fontSize,
                         FormLayout* layout, std::int32_t* badKinds);
// The standard layout of the resource id; without elements when the
// resource is missing or broken.
FormLayout LoadStandardLayout(std::int32_t resourceId);
// The form type's standard layout of the source: a source-1 layout the
// resource files lack is the form type's source-0 layout, as it prints.
FormLayout LoadStandardLayoutOfSource(std::int32_t formType, std::int32_t source);
// The data fields and barcodes of the form type's standard layouts of
// sources 0, 1 and 3, each once per item number, band and variant.
std::vector<FormElement> BuildDesignerFieldList(std::int32_t formType);
// True when the list holds an element of the item number and of the band
// of the flags that is not a text field.
bool FieldListHasField(const std::vector<FormElement>& list, std::int32_t item, std::uint32_t flags);
