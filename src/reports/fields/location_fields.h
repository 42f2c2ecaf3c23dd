// Inventory location fields: whether a report is split by location, the
// location or item a sale or purchase line is reported under, its quantity
// at the line's location, and a location's texts and address lines
// (record type 41).
#pragma once

#include <cstdint>

// The quantity of the item at the location: the first quantity record of
// the pair; 0 without one.
double ItemQuantityAtLocation(std::int32_t item, std::int32_t location);

// The report's location split choice: 0 split by location, 1 show
// locations without splitting.
std::int32_t GetLocationSplitOption();
// Rows are shown by location: several locations are in use and the report
// shows locations without splitting.
bool IsLocationView();

// Field routines.
void LocationViewFlagField(std::int32_t id, char* out);
void SplitByLocationFlagField(std::int32_t id, char* out);
void SeveralLocationsFlagField(std::int32_t id, char* out);
// The caption of a location-split report's location column (first and
// second heading): by location when it is split, else all locations.
template <std::int32_t Heading>
void LocationSplitCaptionField(std::int32_t id, char* out);  // 26245, 26246
void LocationCodeInLocationViewField(std::int32_t id, char* out);
void LineLocationOrItemField(std::int32_t id, char* out);
void LineItemOrLocationField(std::int32_t id, char* out);
void LineLocationQuantityField(std::int32_t id, char* out);
template <std::int32_t N>
void LocationTextField(std::int32_t id, char* out);
template <std::int32_t Line>
void LocationAddressLineField(std::int32_t id, char* out);
