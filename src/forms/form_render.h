// The form renderer: one record's forms drawn from the layout on a form
// output, band by band: band 5, band 0, the record's lines in band 1 (and
// band 4 for cheques and receipts), spread over further forms and sheets
// when they pass the line area, then band 2. Data fields and barcodes take
// their values through the report field dictionary ('Ints' 4011 turns an
// element's item number into the field id), texts their own words or the
// standard texts of list 4012; a sample print shows the sample texts of
// list 4015 instead of a record.
//
// Policy: the layout may hold anything. An item number outside its list
// prints nothing; a background picture of no size is not tiled; a paper
// index outside the paper table has no scale, and the layout is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/output_context.h"
#include "forms/form_geometry.h"
#include "forms/form_layout.h"
#include "forms/form_output.h"

struct FormRenderJob {
  const FormLayout* layout = nullptr;
  std::int32_t formType = 0;
  std::int32_t variant = 0;
  bool sample = false;
  bool toPaperOrPdf = true;
  FormOutput* output = nullptr;
  DoubleRect page;  // the printable page in device units
  double scaleX = 1000;  // device units per inch of the paper
  double scaleY = 1000;
  FormCell cell;
  std::int32_t currency = 0;
  std::vector<std::int16_t> fieldIds;  // 'Ints' 4011: item n is entry n - 1
};

// The data-field table of 'Ints' 4011.
std::vector<std::int16_t> LoadFormFieldIds();
// The natural size of a picture in thousandths of an inch, from its
// resolution or the screen's; false when it is no picture.
bool PictureSize(const std::vector<std::uint8_t>& dib, std::int32_t* width, std::int32_t* height);
// True when the layout's paper is in the table and it places at least one
// form across and down: the renderer refuses any other.
bool IsLayoutPrintable(const FormLayout& layout, const std::vector<PaperSize>& papers);
// The scale for the layout's paper on the job's page; false for a paper
// index the table does not hold.
bool FormRender_SetScale(FormRenderJob* job, const std::vector<PaperSize>& papers);
// Draws the record's forms (record 0 in sample mode), starting in the job's
// cell; the cell is left on the last form drawn. False when the output
// could not start a sheet.
bool FormRender_DrawLayout(FormRenderJob* job, std::int32_t record);
// The text an element shows for the row's record; empty for an element of
// no text or an item number outside its list.
std::string FormElementText(const FormRenderJob& job, const FormElement& element, std::int32_t row);
// The scaled height one line of the line band (band 1, or a check's second
// line band 4) takes for the row.
double FormRender_LineHeight(FormRenderJob* job, std::int32_t row, std::uint32_t band);
