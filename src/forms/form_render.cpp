#include "forms/form_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/code128.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "forms/form_field_text.h"
#include "forms/form_lines.h"
#include "forms/form_run_state.h"
#include "forms/statement_aging.h"
#include "objects/field_dictionary.h"
#include "services/packed_dib.h"

namespace {

constexpr std::int32_t kFieldIdsResource = 4011;
constexpr std::int16_t kStandardTextList = 4012;
constexpr std::int16_t kSampleTextList = 4015;
constexpr std::int16_t kFieldListTexts = 20057;
constexpr std::int16_t kNoBarcodeItem = 14;
constexpr double kModuleInches = 0.015623047119110112;
constexpr double kBarInches = 12 / 25.4;
constexpr double kCaptionDrop = 14 / 25.4;
constexpr double kCaptionHeight = 10 / 25.4;
constexpr double kScreenDotsPerInch = 96;
constexpr std::int32_t kPayrollLineHeight = 333;

class BarOutput : public Code128Encoder {
 public:
  BarOutput(FormOutput* output, std::uint32_t colour) : output_(output), colour_(colour) {}
  void FillBarRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override {
    output_->Fill({static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                   static_cast<double>(bottom)},
                  colour_);
  }

 private:
  FormOutput* output_;
  std::uint32_t colour_;
};

TextFormat ElementFormat(const FormElement& element) {
  TextFormat format;
  format.fontNumber = element.font;
  format.pointSize = element.fontSize > 0 ? element.fontSize : 10;
  format.styleFlags = static_cast<std::uint16_t>(element.fontStyle & 0xF);
  format.justification = static_cast<std::int16_t>(FormElementJustification(element));
  format.colour = element.textColour;
  return format;
}

bool Drawn(const FormElement& element, std::int32_t variant) {
  return !(element.flags & (kFormFlagInactive | kFormFlagHidden)) && (element.variant == 0 || element.variant == variant);
}

bool HasText(const FormElement& element) {
  const std::uint32_t kind = FormElementKind(element);
  return kind == kFormElementData || kind == kFormElementText || kind == kFormElementBarcode;
}

DoubleRect ScaledRect(const FormRenderJob& job, const AppRect& rect) {
  return {static_cast<double>(ScaleFormLength(rect.left, job.scaleX)),
          static_cast<double>(ScaleFormLength(rect.top, job.scaleY)),
          static_cast<double>(ScaleFormLength(rect.right, job.scaleX)),
          static_cast<double>(ScaleFormLength(rect.bottom, job.scaleY))};
}

// The text broken into lines at its line ends and, within a line, between
// words where it passes the width.
std::vector<std::string> WrapText(FormOutput* output, const std::string& text, const TextFormat& format, double width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    std::size_t word = 0;
    while (word <= paragraph.size()) {
      std::size_t next = paragraph.find(' ', word);
      if (next == std::string::npos) next = paragraph.size();
      const std::string piece = paragraph.substr(word, next - word);
      const std::string tried = line.empty() ? piece : line + " " + piece;
      if (!line.empty() && output->TextWidth(tried.c_str(), format) > width) {
        lines.push_back(line);
        line = piece;
      } else {
        line = tried;
      }
      word = next + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

double TextHeight(FormRenderJob* job, const FormElement& element, const std::string& text) {
  const TextFormat format = ElementFormat(element);
  const double line = job->output->LineHeight(format);
  if (text.empty()) return line;
  const DoubleRect box = ScaledRect(*job, element.rect);
  return line * static_cast<double>(WrapText(job->output, text, format, box.Width()).size());
}

void DrawTextLines(FormRenderJob* job, const FormElement& element, const std::string& text, const DoubleRect& box) {
  const TextFormat format = ElementFormat(element);
  const double lineHeight = job->output->LineHeight(format);
  double top = box.top;
  for (const std::string& line : WrapText(job->output, text, format, box.Width())) {
    if (top + lineHeight > box.bottom + 1) break;
    const double width = job->output->TextWidth(line.c_str(), format);
    double left = box.left;
    if (format.justification == kFormJustifyCentre) left = box.left + std::max(0.0, (box.Width() - width) / 2);
    if (format.justification == kFormJustifyRight || format.justification == kFormJustifyDecimal)
      left = std::max(box.left, box.right - width);
    job->output->Text(line.c_str(), {left, top, box.right, top + lineHeight}, format);
    top += lineHeight;
  }
}

void DrawBorder(FormRenderJob* job, const FormElement& element, const DoubleRect& box) {
  const std::uint32_t sides = element.flags & (kFormFlagBorderLeft | kFormFlagBorderRight | kFormFlagBorderTop |
                                               kFormFlagBorderBottom | kFormFlagRounded);
  if (sides == 0) return;
  const double points = std::max<std::int16_t>(element.borderWidth, 1);
  FormOutput* out = job->output;
  const std::uint32_t colour = element.borderColour;
  if (element.flags & kFormFlagRounded ||
      (sides & 0xF0000u) == (kFormFlagBorderLeft | kFormFlagBorderRight | kFormFlagBorderTop | kFormFlagBorderBottom)) {
    out->Frame(box, points, colour);
    return;
  }
  if (sides & kFormFlagBorderLeft) out->Line(box.left, box.top, box.left, box.bottom, points, colour);
  if (sides & kFormFlagBorderRight) out->Line(box.right, box.top, box.right, box.bottom, points, colour);
  if (sides & kFormFlagBorderTop) out->Line(box.left, box.top, box.right, box.top, points, colour);
  if (sides & kFormFlagBorderBottom) out->Line(box.left, box.bottom, box.right, box.bottom, points, colour);
}

void DrawTextElement(FormRenderJob* job, const FormElement& element, const std::string& text, const DoubleRect& box) {
  if (text.empty()) return;
  DrawBorder(job, element, box);
  if (element.fillColour != kWhite) job->output->Fill(box, element.fillColour);
  DrawTextLines(job, element, text, box);
}

void DrawBarcode(FormRenderJob* job, const FormElement& element, const std::string& text, DoubleRect box) {
  const auto module = static_cast<std::int32_t>(job->scaleX * kModuleInches);
  if (module < 1 || text.empty()) {
    DrawTextElement(job, element, GetIndString(kFieldListTexts, kNoBarcodeItem).c_str(), box);
    return;
  }
  BarOutput bars(job->output, element.textColour);
  bars.module = module;
  bars.x = static_cast<std::int32_t>(box.left);
  bars.top = static_cast<std::int32_t>(box.top);
  bars.bottom = static_cast<std::int32_t>(box.top + job->scaleY * kBarInches);
  bars.Code128_Encode(text.c_str());
  box.top += job->scaleY * kCaptionDrop;
  box.bottom = box.top + job->scaleY * kCaptionHeight;
  DrawTextElement(job, element, BarcodeCaption(text, job->toPaperOrPdf), box);
}

void DrawElement(FormRenderJob* job, const FormElement& element, const std::string& text, double offset,
                 double measured, const DoubleRect& form) {
  DoubleRect box = ScaledRect(*job, element.rect);
  box.top += offset;
  box.bottom += offset;
  if (measured > 0 && measured < box.Height()) box.bottom = box.top + measured;
  box = {box.left + form.left, box.top + form.top, box.right + form.left, box.bottom + form.top};
  switch (FormElementKind(element)) {
    case kFormElementData:
    case kFormElementText: DrawTextElement(job, element, text, box); break;
    case kFormElementPicture:
      if (!(element.flags & kFormFlagBackground)) job->output->Picture(element.picture, box, element.item);
      break;
    case kFormElementRectangle: job->output->Frame(box, std::max<std::int16_t>(element.font, 1), element.borderColour); break;
    case kFormElementLine:
      job->output->Line(box.left, box.top, box.right, box.bottom, std::max<std::int16_t>(element.font, 1),
                        element.borderColour);
      break;
    case kFormElementBarcode: DrawBarcode(job, element, text, box); break;
    default: break;
  }
}

void DrawBand(FormRenderJob* job, std::uint32_t band, double offset, std::int32_t row, const DoubleRect& form) {
  const bool lineBand = band == kFormBandLines || band == kFormBandKept || band == kFormBandVoucherLines;
  for (const FormElement& element : job->layout->elements) {
    if (FormElementBand(element) != band || !Drawn(element, job->variant)) continue;
    const std::string text = FormElementText(*job, element, row);
    const double measured = lineBand && HasText(element) ? TextHeight(job, element, text) : 0;
    DrawElement(job, element, text, offset, measured, form);
  }
}

void DrawBackground(FormRenderJob* job, const DoubleRect& form) {
  const auto found = std::find_if(job->layout->elements.begin(), job->layout->elements.end(),
                                  [](const FormElement& e) { return (e.flags & kFormFlagBackground) != 0; });
  if (found == job->layout->elements.end() || found->picture.empty()) return;
  std::int32_t width = 0, height = 0;
  if (!PictureSize(found->picture, &width, &height)) return;
  const double w = ScaleFormLength(width, job->scaleX), h = ScaleFormLength(height, job->scaleY);
  FormOutput* out = job->output;
  switch (found->picturePlacement) {
    case kFormPictureCentred: {
      const double left = form.left + (form.Width() - w) / 2, top = form.top + (form.Height() - h) / 2;
      out->Picture(found->picture, {left, top, left + w, top + h}, found->item);
      break;
    }
    case kFormPictureTiled: {
      const AppRect area{static_cast<std::int32_t>(form.left), static_cast<std::int32_t>(form.top),
                         static_cast<std::int32_t>(form.right), static_cast<std::int32_t>(form.bottom)};
      for (const AppRect& tile : TileRects(area, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)))
        out->Picture(found->picture, {double(tile.left), double(tile.top), double(tile.right), double(tile.bottom)},
                     found->item);
      break;
    }
    case kFormPictureStretched: out->Picture(found->picture, form, found->item); break;
    default: out->Picture(found->picture, {form.left, form.top, form.left + w, form.top + h}, found->item); break;
  }
}

DoubleRect CellRect(const FormRenderJob& job) {
  const DoubleRect scaled = ScaledRect(job, job.layout->form);
  const double dx = job.page.left + job.cell.column * scaled.Width();
  const double dy = job.page.top + job.cell.row * scaled.Height();
  return {scaled.left + dx, scaled.top + dy, scaled.right + dx, scaled.bottom + dy};
}

double LineAreaHeight(const FormRenderJob& job) {
  for (const FormElement& element : job.layout->elements) {
    if (FormElementBand(element) == kFormBandLines) return ScaledRect(job, element.rect).Height();
  }
  return 0;
}

// The sample lines' ids: n down to 1, or n down to 0 for the forms with
// one more line.
std::vector<std::int32_t> SampleLineIds(FormRenderJob* job, double area) {
  const auto count = SampleLineCount(job->formType, static_cast<std::int32_t>(area),
                                     static_cast<std::int32_t>(FormRender_LineHeight(job, 0, kFormBandLines)));
  std::vector<std::int32_t> ids;
  for (std::int32_t id = count - (IsVoucherLineFormType(job->formType) ? 1 : 0); ids.size() < std::size_t(count); --id)
    ids.push_back(id);
  return ids;
}

bool MoveToNextForm(FormRenderJob* job) {
  if (NextFormCell(&job->cell, job->layout->formsAcross, job->layout->formsDown) && !job->output->NextPage())
    return false;
  return ProgramFailureFlag == 0;
}

// A statement's open sales are aged into the working values before any
// band is drawn, so that its buckets and total due are there for the bands.
void AgeStatementLines(const FormRenderJob& job, const std::vector<std::int32_t>& lines) {
  if (job.sample || job.formType != 15) return;
  char value[256];
  for (const std::int32_t line : lines) StatementAgeSaleField(line, value);
}

bool DrawLines(FormRenderJob* job, std::int32_t record, const std::vector<std::int32_t>& lines, double area,
               DoubleRect* form) {
  if (IsVoucherLineFormType(job->formType)) {
    double lineOffset = 0, voucherOffset = 0;
    for (const std::int32_t line : lines) {
      DrawBand(job, kFormBandLines, lineOffset, line, *form);
      DrawBand(job, kFormBandVoucherLines, voucherOffset, line, *form);
      lineOffset += FormRender_LineHeight(job, line, kFormBandLines);
      voucherOffset += FormRender_LineHeight(job, line, kFormBandVoucherLines);
    }
    return true;
  }
  std::vector<std::int32_t> heights;
  for (const std::int32_t line : lines) heights.push_back(static_cast<std::int32_t>(FormRender_LineHeight(job, line, kFormBandLines)));
  const std::vector<PlacedLine> placed = PlaceFormLines(heights, static_cast<std::int32_t>(area), job->sample);
  std::int32_t form_ = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (placed[i].form != form_) {
      form_ = placed[i].form;
      if (!MoveToNextForm(job)) return false;
      *form = CellRect(*job);
      DrawBand(job, kFormBandBody, 0, record, *form);
    }
    DrawBand(job, kFormBandLines, placed[i].offset, lines[i], *form);
  }
  return true;
}

bool DrawBands(FormRenderJob* job, std::int32_t record, const std::vector<std::int32_t>& lines, double area) {
  DoubleRect form = CellRect(*job);
  DrawBackground(job, form);
  DrawBand(job, kFormBandFirst, 0, record, form);
  DrawBand(job, kFormBandBody, 0, record, form);
  if (!DrawLines(job, record, lines, area, &form)) return false;
  DrawBand(job, kFormBandFoot, 0, record, form);
  return ProgramFailureFlag == 0;
}

}  // namespace

bool PictureSize(const std::vector<std::uint8_t>& dib, std::int32_t* width, std::int32_t* height) {
  PackedDibLayout layout;
  if (!PackedDibLayoutOf(dib.data(), dib.size(), &layout)) return false;
  std::int32_t xPels = 0, yPels = 0;
  std::memcpy(&xPels, dib.data() + 24, 4);
  std::memcpy(&yPels, dib.data() + 28, 4);
  const double dpiX = xPels > 0 ? xPels * 0.0254 : kScreenDotsPerInch;
  const double dpiY = yPels > 0 ? yPels * 0.0254 : kScreenDotsPerInch;
  *width = static_cast<std::int32_t>(layout.width * 1000 / dpiX);
  *height = static_cast<std::int32_t>(std::abs(layout.height) * 1000 / dpiY);
  return true;
}

std::vector<std::int16_t> LoadFormFieldIds() { return LoadCountedInt16List("Ints", kFieldIdsResource); }

bool IsLayoutPrintable(const FormLayout& layout, const std::vector<PaperSize>& papers) {
  return IsPaperIndexValid(papers, layout.paperSize) && layout.formsAcross >= 1 && layout.formsDown >= 1;
}

bool FormRender_SetScale(FormRenderJob* job, const std::vector<PaperSize>& papers) {
  if (!IsPaperIndexValid(papers, job->layout->paperSize)) return false;
  const PaperSize& paper = papers[static_cast<std::size_t>(job->layout->paperSize)];
  job->scaleX = job->page.Width() * 1000 / paper.width;
  job->scaleY = job->page.Height() * 1000 / paper.height;
  return true;
}

std::string FormElementText(const FormRenderJob& job, const FormElement& element, std::int32_t row) {
  const std::uint32_t kind = FormElementKind(element);
  if (kind == kFormElementText) {
    if (element.flags & kFormFlagOwnText) return element.text.value_or("");
    return GetIndString(kStandardTextList, element.item).c_str();
  }
  if (kind != kFormElementData && kind != kFormElementBarcode) return "";
  if (element.item < 1 || static_cast<std::size_t>(element.item) > job.fieldIds.size()) return "";
  if (job.sample) return GetIndString(kSampleTextList, element.item).c_str();
  return FormFieldText(row, job.fieldIds[static_cast<std::size_t>(element.item - 1)], job.formType, job.currency,
                       (element.flags & kFormFlagPrintZero) != 0);
}

double FormRender_LineHeight(FormRenderJob* job, std::int32_t row, std::uint32_t band) {
  if (job->formType == 18) return ScaleFormLength(kPayrollLineHeight, job->scaleY);
  double height = 0;
  for (const FormElement& element : job->layout->elements) {
    if (FormElementBand(element) != band || !HasText(element) ||
        (element.flags & kFormFlagInactive) || (element.variant != 0 && element.variant != job->variant))
      continue;
    std::string text;
    if (FormElementKind(element) == kFormElementData) {
      const std::size_t item = static_cast<std::size_t>(element.item);
      const bool textField = element.item >= 1 && item <= job->fieldIds.size() && LookupReportField(job->fieldIds[item - 1]) &&
                             IsTextFieldFormat(LookupReportField(job->fieldIds[item - 1])->format);
      if (textField || job->sample) text = FormElementText(*job, element, row);
    }
    height = std::max(height, TextHeight(job, element, text));
  }
  return height;
}

bool FormRender_DrawLayout(FormRenderJob* job, std::int32_t record) {
  const double area = LineAreaHeight(*job);
  const std::vector<std::int32_t> lines =
      job->sample ? SampleLineIds(job, area) : FormLineIds(job->formType, record, static_cast<std::int16_t>(job->variant));
  AgeStatementLines(*job, lines);
  // A statement's rows show their sales' balances on its date only while
  // it is drawn.
  CurrentFormRun().drawingStatement = !job->sample && (job->formType == 15 || job->formType == 16);
  const bool drawn = DrawBands(job, record, lines, area);
  CurrentFormRun().drawingStatement = false;
  return drawn;
}
