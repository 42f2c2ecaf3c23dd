// Redrawing the fields that show one field of one record.
#pragma once

#include <cstdint>

// Marks for redrawing every field of the open windows that shows the field
// of the record, and posts the update procedures linked to it. A field id
// that is a multiple of 525 (the whole record) visits every field of the
// record type; any other id visits that field and then the whole-record key.
// The field id -1 (Refresh All) redraws every field of every open window.
// The current window and port are restored afterwards.
constexpr std::int32_t kAllFieldsOfAllRecords = -1;
void RedrawFieldOfRecord(std::int32_t fieldId, std::int32_t recordId);
