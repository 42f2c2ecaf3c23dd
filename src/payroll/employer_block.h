// The employer as the year-end form windows show it beside their
// identification numbers: the company's name, then its address from the
// next line on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "gfx/gdi.h"

// The name and the address, a line break before each address line.
std::string EmployerNameAndAddress();
// Draws them in the rectangle on the current port, a line for each.
void DrawEmployerNameAndAddress(const gdi::RECT* rect);
// Gives the window's fields that show the employer the company's record,
// so that a change of the company information draws them again.
void ShowEmployerFieldsOfCompany(std::int32_t windowIndex, std::initializer_list<std::int32_t> fields);
