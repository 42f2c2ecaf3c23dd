// Fields about the report being run rather than a stored record: tests on
// the report's working values and the head entry of the company's list
// chain.
#pragma once

#include <cstdint>

// Field routines.
void NegativeRowValue2SetField(std::int32_t id, char* out);
void Value2SetField(std::int32_t id, char* out);
void NegatedValue0MagnitudeField(std::int32_t id, char* out);
void ChainHeadNameField(std::int32_t id, char* out);
template <std::int16_t N>
void ChainHeadTextField(std::int32_t id, char* out);
