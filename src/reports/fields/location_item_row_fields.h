// The fields of the item-by-location reports over their rows: an
// item-location quantity record and the item and location it names, the
// (item, location) pair a row number stands for (the pair table that the
// report's list fills), the reports' two column headings, a location's
// issuing word and the item an audit-log entry names.
//
// A pair number outside the table leaves the caller's buffer as it is;
// number 0 gives 0 or the empty text.
#pragma once

#include <cstdint>

// Over an item id.
void ItemNameOfIdField(std::int32_t item, char* out);        // 27258, 27410
void ItemOnHandOfIdField(std::int32_t item, char* out);      // 27259
// Over an item-location quantity record.
void QuantityRecordAmountField(std::int32_t record, char* out);   // 27256
void QuantityRecordUnitField(std::int32_t record, char* out);     // 26236
// Over a pair number.
void PairViewRecordField(std::int32_t number, char* out);     // 26077
void PairViewCaptionField(std::int32_t number, char* out);    // 27378
void PairStockValueField(std::int32_t number, char* out);     // 27383
void EntryItemField(std::int32_t number, char* out);          // 26239
void EntryLocationField(std::int32_t number, char* out);      // 26240
void EntryItemNameField(std::int32_t number, char* out);      // 25718
void EntryLocationNameField(std::int32_t number, char* out);  // 25719
void EntryItemNumberField(std::int32_t number, char* out);    // 25720
void EntryLocationCodeField(std::int32_t number, char* out);  // 25721
void EntryQuantityField(std::int32_t number, char* out);      // 25722
void EntryUnitField(std::int32_t number, char* out);          // 25723
// String 2 to 5 of the entry item's text record.
template <std::int16_t String>
void EntryItemTextField(std::int32_t number, char* out);      // 27337-27339, 26237
template <std::int32_t List>
void EntryItemListEntryField(std::int32_t number, char* out);  // 27334-27336
// The location code when the report runs location by location, else the
// item number.
void EntryRowCodeField(std::int32_t number, char* out);       // 26238
// The report's first and second column headings.
template <std::int32_t Column>
void PairReportHeadingField(std::int32_t id, char* out);      // 27260, 27261
// Whether stock is issued from the location, in words (string list 622).
void LocationIssuingWordField(std::int32_t location, char* out);  // 27210
// The name and number of the item an audit-log entry names.
void AuditItemNameField(std::int32_t entry, char* out);       // 26241
void AuditItemNumberField(std::int32_t entry, char* out);     // 26242
