// The form preview (kind 83): the pages a print would give, recorded by
// the print in preview mode and played into page frames one under another
// at the zoom of field 104 (up to 500 percent), with the printable area
// framed in grey inside each page and a shadow along its bottom and right.
// Lists 9 and 10 scroll the pages down and across.
//
// It shows either a stored request for a record (Print prints it for real
// and closes the preview; Print Setup runs the print dialog and records the
// pages again; a record deleted meanwhile is said to be gone instead) or one
// form of a layout filled with its sample texts, as the form designer asks
// with FormPreview_ShowLayout, where Print is hidden.
#pragma once

#include <cstdint>

#include "forms/form_layout.h"
#include "forms/form_preview_frames.h"

constexpr std::int32_t kFormPreviewKind = 83;
constexpr std::int32_t kPreviewZoomField = 104;
constexpr std::int32_t kPreviewPagesList = 9;
constexpr std::int32_t kPreviewAcrossList = 10;
constexpr std::int32_t kFormPreviewPrintButton = 0x4003;
constexpr std::int32_t kFormPreviewSetupButton = 0x4006;
constexpr std::int16_t kPreviewTexts = 4050;
constexpr std::int16_t kZoomTooLargeItem = 2;
constexpr std::int16_t kRecordGoneItem = 3;

// Stores the record's form to preview: the next opening of the preview
// shows it.
void FormPreview_SetRequest(std::int32_t formType, std::int32_t record, std::int32_t layoutSource,
                            std::int32_t cataloguePosition, std::int32_t copies, std::int32_t followOnCopies,
                            std::int32_t secondFollowOnCopies);
// Opens the preview on one sample form of the layout (a copy is kept).
void FormPreview_ShowLayout(std::int32_t formType, const FormLayout& layout);

// What the open preview shows, for its callers and tests.
std::int32_t FormPreview_PageCount();
double FormPreview_Zoom();
const FormPreviewFrames& FormPreview_CurrentFrames();

void RegisterFormPreviewWindow();
