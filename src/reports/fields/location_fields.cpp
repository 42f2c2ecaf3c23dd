// Inventory location fields (location_fields.h).
#include "reports/fields/location_fields.h"

#include <cstring>

#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/record_texts.h"
#include "reports/fields/card_company_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kLineType = 16;
constexpr std::int16_t kLocationType = 41;
constexpr std::int16_t kItemLocationType = 42;
constexpr std::int16_t kItemLocationsByPair = 2;
constexpr int kLineItem = 60;
constexpr int kLineLocation = 136;
constexpr int kLocationText = 58;
constexpr int kLocationAddressText = 66;
constexpr int kQuantity = 24;
constexpr std::int32_t kItemViewReport = 20;
constexpr std::int32_t kAddressWidth = 40;

sys::CString LineLocationCode(const RecordImage& line) {
  const std::int32_t location = line.IdAt(kLineLocation);
  return location != 0 ? Location_GetCode(location) : sys::CString();
}

sys::CString LineItemNumber(const RecordImage& line) {
  const std::int32_t item = line.IdAt(kLineItem);
  return item != 0 ? Item_GetNumber(item) : sys::CString();
}

}  // namespace

// The quantity of the item at the location: the first quantity record of
// the pair; 0 without one.
double ItemQuantityAtLocation(std::int32_t item, std::int32_t location) {
  std::uint8_t key[8];
  std::memcpy(key, &item, 4);
  std::memcpy(key + 4, &location, 4);
  std::uint8_t* r = FindRecord(kItemLocationType, kItemLocationsByPair, key, 8, kRelationEqual);
  if (r == nullptr) return 0;
  double quantity = 0;
  if (GetRecordSize(r) >= kQuantity + 8) std::memcpy(&quantity, r + kQuantity, 8);
  ReleaseRecord(kItemLocationType, RecordImageId(r));
  return quantity;
}

std::int32_t GetLocationSplitOption() {
  const ReportRequest& request = CurrentReportRequest;
  return request.reportId == kItemViewReport ? request.reportChoice2 : request.reportMode;
}

bool IsLocationView() { return HasSeveralLocations() && GetLocationSplitOption() == 1; }

void LocationViewFlagField(std::int32_t /*id*/, char* out) { WriteFlagValue(IsLocationView(), out); }

void SplitByLocationFlagField(std::int32_t /*id*/, char* out) {
  WriteFlagValue(HasSeveralLocations() && GetLocationSplitOption() == 0, out);
}

void SeveralLocationsFlagField(std::int32_t /*id*/, char* out) { WriteFlagValue(HasSeveralLocations(), out); }

template <std::int32_t Heading>
void LocationSplitCaptionField(std::int32_t /*id*/, char* out) {
  // "By location" headings of list 993 from item 272, "all locations" of
  // list 992 from item 59.
  constexpr std::int16_t kSplitWords = 993;
  constexpr std::int16_t kFirstSplitItem = 272;
  constexpr std::int16_t kWholeWords = 992;
  constexpr std::int16_t kFirstWholeItem = 59;
  const bool split = HasSeveralLocations() && GetLocationSplitOption() == 0;
  WriteTextValue(split ? GetIndString(kSplitWords, static_cast<std::int16_t>(kFirstSplitItem + Heading))
                       : GetIndString(kWholeWords, static_cast<std::int16_t>(kFirstWholeItem + Heading)),
                 out);
}
template void LocationSplitCaptionField<0>(std::int32_t, char*);
template void LocationSplitCaptionField<1>(std::int32_t, char*);

void LocationCodeInLocationViewField(std::int32_t id, char* out) {
  if (id > 0 && IsLocationView()) WriteTextValue(Location_GetCode(id), out);
}

void LineLocationOrItemField(std::int32_t id, char* out) {
  const RecordImage line(kLineType, id);
  WriteTextValue(IsLocationView() ? LineLocationCode(line) : LineItemNumber(line), out);
}

void LineItemOrLocationField(std::int32_t id, char* out) {
  const RecordImage line(kLineType, id);
  const bool byLocation = HasSeveralLocations() && GetLocationSplitOption() != 1;
  WriteTextValue(byLocation ? LineLocationCode(line) : LineItemNumber(line), out);
}

void LineLocationQuantityField(std::int32_t id, char* out) {
  const RecordImage line(kLineType, id);
  WriteMoneyValue(line.Exists() ? ItemQuantityAtLocation(line.IdAt(kLineItem), line.IdAt(kLineLocation)) : 0, out);
}

template <std::int32_t N>
void LocationTextField(std::int32_t id, char* out) {
  const std::int32_t text = RecordImage(kLocationType, id).IdAt(kLocationText);
  if (text != 0) WriteTextValue(GetNthFieldDefault(GetType2Text(1, text), N), out);
}
template void LocationTextField<1>(std::int32_t, char*);
template void LocationTextField<2>(std::int32_t, char*);

template <std::int32_t Line>
void LocationAddressLineField(std::int32_t id, char* out) {
  const std::int32_t text = RecordImage(kLocationType, id).IdAt(kLocationAddressText);
  if (text == 0) return;
  WriteTextValue(NotesLine(LineBreaksToSpaces(GetType2Text(1, text)).c_str(), kAddressWidth, Line), out);
}
template void LocationAddressLineField<1>(std::int32_t, char*);
template void LocationAddressLineField<2>(std::int32_t, char*);
template void LocationAddressLineField<3>(std::int32_t, char*);
template void LocationAddressLineField<4>(std::int32_t, char*);
