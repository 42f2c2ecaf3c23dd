// The designer's Insert Fields dialog (the program file's dialog template
// 2006): the data fields and barcodes the form type's layouts may hold in
// the variant shown, listed by name in alphabetical order. The field chosen
// (OK, Return or a double click) is handed back by its 1-based position in
// the form type's field list, which is what inserting takes.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/form_layout.h"
#include "win/window.h"

constexpr std::int32_t kInsertFieldsTemplate = 2006;

// The 1-based positions of the field list's entries of the variant, in the
// list's order.
std::vector<std::int32_t> InsertableFieldPositions(const std::vector<FormElement>& fieldList, std::int16_t variant);
// Runs the dialog modally over the owner; the chosen field's position, 0
// when cancelled or when the variant offers no field.
std::int32_t ChooseFieldToInsert(win::HWND owner, const std::vector<FormElement>& fieldList, std::int16_t variant);
