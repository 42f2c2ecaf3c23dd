// The company information window (window kind 2), Setup > Company
// Information: the company's name and its address and contact lines, each
// stored in its own update when its field is left, and the financial-year
// settings shown beside them. Close (or Escape) ends the field in edit and
// closes the window.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kCompanyInformationKind = 2;
// Fields 1 to 7 of the company information are controls 101 to 107 (field
// 8 is not used); the financial-year lines are 109 to 112.
constexpr int kCompanyFieldBase = 100;
constexpr int kCompanyInformationClose = 150;

void OpenCompanyInformationWindow(std::int32_t unused);
void CloseCompanyInformationWindow();
win::HWND CompanyInformationWindowHandle();
// Stores a field's text (1 to 7) as leaving the field does; false when the
// update could not begin.
bool StoreCompanyField(int field, const char* text);
