// Random layouts printed to PDF and read back with pdftotext -bbox, against
// a model of the renderer and the print loop written apart from the code
// (printed_layouts_model.py): item invoices of random sales and item
// orders of random purchases, each with random lines, mailing labels of
// random cards, invoice statements of random customers with their open
// sales and credits as rows, and checks and receipts of random kinds of
// payment with their lines (some marked left out), each printing the
// elements of its own variant, on random layouts of every kind and band
// and of several forms across and down: the document's number (the card's
// name on labels and statements) in data fields and barcodes of the bands
// above and below the lines, pictures in every band and a background
// picture of every placement, a sale's lines overflowing onto further
// forms and sheets, a check's lines in both its line bands. Every word
// the model prints is found inside its element's rectangle on the model's
// page and cell, nothing else is printed, the page counts match; each
// picture's colour fills the middle of the model's rectangle and no colour
// of a picture lies outside them (the pages rendered with pdftoppm); each
// page's barcodes read back (zbarimg) as the model's values, their
// captions under them; and each layout written to a layout file reads back
// equal, also through the loader of the forms folder. The seed is
// ZORV_SEED when set, else random, and is shown on failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/form_file.h"
#include "forms/form_test_sales.h"
#include "forms/model_output.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "printed_forms_fixture.h"
#include "rendered_page.h"
#include "reports/computed_field_reading.h"
#include "scoped_env.h"
#include "services/pdf_device.h"
#include "sys/paths.h"

namespace {

using formstest::PdfWord;

constexpr std::int32_t kDescriptionField = 25760;
constexpr std::int32_t kNumberField = 7904;
constexpr std::int32_t kNameAndAddressField = 25388;
constexpr std::int32_t kMailingLabels = 17;
constexpr std::int32_t kPaymentNumberField = 3707;
constexpr std::int32_t kChecks = 0;
constexpr std::int32_t kStatements = 15;
constexpr std::int32_t kReceipts = 24;
// The windows payments are entered in: spend money, receive money, pay
// bills, customer refunds, pay employees.
constexpr std::int16_t kPaymentSources[] = {22, 30, 31, 32, 113};
constexpr std::int16_t kRecordTypeLine = 16;
constexpr int kPaymentSourceKind = 106;  // of a journal line
constexpr std::int16_t kSizes[] = {9, 10, 12};
constexpr int kRounds = 24;
constexpr double kSlack = 4;  // thousandths of an inch the PDF words may stand off
constexpr int kRowHeight = 330;
// Each line band's strip: three lines of the largest font and the
// element's extra height.
constexpr int kLineStripHeight = 1000;
constexpr std::uint32_t kLineLeftOut = 1u << 15;  // a journal line's flag
// A barcode's row holds its bars, 12 mm, and its caption, 14 mm down and
// 10 mm high; its bars start far enough from either side of the form for
// the quiet zones a reader needs.
constexpr int kBarcodeRowHeight = 1000;
constexpr int kBarcodeMargin = 200;
constexpr int kBarcodeLongest = 1500;
// Pictures are solid colours told apart on the rendered page: an
// element's picture red, the background a pale yellow that barcodes still
// read on.
constexpr int kPixelsPerInch = 40;
constexpr int kBarcodePixelsPerInch = 200;
constexpr int kPelsPerMeter = 3937;  // 100 pixels an inch
struct PictureColour {
  const char* name;
  std::uint8_t red, green, blue;
  int width, height;  // pixels
};
constexpr PictureColour kElementPicture{"red", 255, 0, 0, 8, 6};
constexpr PictureColour kBackgroundPicture{"yellow", 255, 255, 150, 50, 40};

// A record's lines: the text each shows (a sale's or purchase's line's
// description, a payment's line's reference, a statement's sale's
// number), a payment's line marked left out, a statement's sale's status.
struct RecordLine {
  std::string text;
  bool leftOut = false;
  std::int16_t status = kStatusOpen;
};
struct LineRecords {
  std::vector<RecordLine> lines;
};

enum class Records { kSales, kPurchases, kLabels, kChecks, kStatements, kReceipts };

struct PrintJob {
  FormLayout layout;
  Records kind = Records::kSales;
  std::int32_t copies = 1;
  std::vector<LineRecords> records;
  std::vector<std::string> numbers;  // of the records (the cards' names), once written
  std::vector<std::int16_t> sources;  // checks: each payment's window
};

struct ModelWord {
  std::string text;
  int page = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A packed bitmap of one colour, 24 bits a pixel, 100 pixels an inch.
std::vector<std::uint8_t> SolidPicture(const PictureColour& colour) {
  const int stride = (colour.width * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> dib(40 + static_cast<std::size_t>(stride * colour.height), 0);
  auto put32 = [&](std::size_t at, std::int32_t v) { std::memcpy(&dib[at], &v, 4); };
  put32(0, 40);
  put32(4, colour.width);
  put32(8, colour.height);
  const std::int16_t planes = 1, bits = 24;
  std::memcpy(&dib[12], &planes, 2);
  std::memcpy(&dib[14], &bits, 2);
  put32(20, stride * colour.height);
  put32(24, kPelsPerMeter);
  put32(28, kPelsPerMeter);
  for (int y = 0; y < colour.height; ++y) {
    for (int x = 0; x < colour.width; ++x) {
      std::uint8_t* pixel = &dib[40 + static_cast<std::size_t>(y * stride + x * 3)];
      pixel[0] = colour.blue;
      pixel[1] = colour.green;
      pixel[2] = colour.red;
    }
  }
  return dib;
}

// A page rendered in colour, three bytes a pixel.
struct ColourPage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  bool Is(int x, int y, const PictureColour& c) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 3)];
    return std::abs(p[0] - c.red) < 40 && std::abs(p[1] - c.green) < 40 && std::abs(p[2] - c.blue) < 40;
  }
};

ColourPage ReadColourPage(const std::string& path) {
  formstest::RenderedPage page = formstest::ReadRenderedPage(path);
  if (page.channels != 3) return {};
  return ColourPage{page.width, page.height, std::move(page.pixels)};
}

class PrintedLayoutsProperty : public formstest::PrintedFormsTest {
 protected:
  void SetUp() override {
    PrintedFormsTest::SetUp();
    if (IsSkipped()) return;
    fieldIds_ = LoadFormFieldIds();
    for (std::size_t i = 0; i < fieldIds_.size(); ++i) {
      if (fieldIds_[i] == kDescriptionField) descriptionItem_ = static_cast<std::int32_t>(i + 1);
      if (fieldIds_[i] == kNumberField) numberItem_ = static_cast<std::int32_t>(i + 1);
      if (fieldIds_[i] == kNameAndAddressField) nameItem_ = static_cast<std::int32_t>(i + 1);
      if (fieldIds_[i] == kPaymentNumberField) paymentNumberItem_ = static_cast<std::int32_t>(i + 1);
    }
    ASSERT_GT(paymentNumberItem_, 0);
    ASSERT_GT(nameItem_, 0);
    ASSERT_GT(descriptionItem_, 0);
    ASSERT_GT(numberItem_, 0);
    MeasureLineHeights();
  }
  // The PDF device's height of one line at each size the layouts use.
  void MeasureLineHeights() {
    PdfDevice device;
    ASSERT_TRUE(device.Open());
    device.NewPage();
    for (const std::int16_t size : kSizes) {
      TextFormat format;
      format.pointSize = size;
      lineHeights_.push_back(device.LineHeightForFormat(format));
    }
    device.Close();
  }
  double LineHeightOf(std::int16_t size) const {
    for (std::size_t i = 0; i < std::size(kSizes); ++i)
      if (kSizes[i] == size) return lineHeights_[i];
    return 0;
  }

  // A kind of element for a slot of the band: a text or a data field more
  // often than the others; the lines band holds no barcode, whose caption
  // would run into the next line.
  static std::uint32_t RandomKind(std::mt19937* random, std::uint32_t band) {
    const std::uint32_t kinds[] = {kFormElementText, kFormElementText,    kFormElementData,   kFormElementRectangle,
                                   kFormElementLine, kFormElementPicture, kFormElementBarcode};
    const std::uint32_t kind = kinds[Pick(random, 0, 6)];
    const bool lineBand = band == kFormBandLines || band == kFormBandVoucherLines;
    return kind == kFormElementBarcode && lineBand ? kFormElementData : kind;
  }

  // An element of the kind and band in the slot of the form: a random
  // part of the slot's width, one line of its font and a little more high
  // (a barcode the slot's height). Elements never share a slot, so that no
  // two words run together on the page.
  FormElement RandomElement(std::mt19937* random, std::uint32_t kind, std::uint32_t band, const AppRect& slot) {
    FormElement e;
    // A line's field shows in the lines band, the document's number in the
    // other bands: each is handed its own record.
    SetFormElementKind(&e, kind);
    SetFormElementBand(&e, band);
    e.fontSize = kSizes[Pick(random, 0, 2)];
    const int tall = static_cast<int>(std::ceil(LineHeightOf(e.fontSize))) + Pick(random, 4, 120);
    const int wide = Pick(random, 500, slot.right - slot.left);
    const int left = slot.left + Pick(random, 0, slot.right - slot.left - wide);
    e.rect = {left, slot.top, left + wide, slot.top + tall};
    if (kind == kFormElementBarcode) {
      const int barsLeft = Pick(random, slot.left + kBarcodeMargin, slot.right - kBarcodeLongest);
      e.rect = {barsLeft, slot.top, Pick(random, barsLeft + 500, slot.right), slot.bottom - 20};
    }
    e.flags |= static_cast<std::uint32_t>(Pick(random, 0, 2)) << 4;
    if (Pick(random, 0, 7) == 0) e.flags |= kFormFlagInactive;
    if (Pick(random, 0, 7) == 0) e.flags |= kFormFlagHidden;
    if (Pick(random, 0, 7) == 0) e.variant = static_cast<std::int16_t>(Pick(random, 1, 4));
    if (kind == kFormElementText) {
      e.flags |= kFormFlagOwnText;
      e.text = "w" + std::to_string(++words_);
    }
    // A picture element now and then has no bitmap and draws nothing; its
    // font fields hold its bitmap.
    if (kind == kFormElementPicture) {
      e.fontSize = 0;
      if (Pick(random, 0, 5) > 0) e.picture = SolidPicture(kElementPicture);
    }
    const bool lineBand = band == kFormBandLines || band == kFormBandVoucherLines;
    if (kind == kFormElementData) e.item = lineBand ? descriptionItem_ : numberItem_;
    if (kind == kFormElementBarcode) e.item = numberItem_;
    return e;
  }

  // The picture under the whole form, of a random placement.
  static FormElement BackgroundPicture(std::mt19937* random) {
    FormElement e;
    SetFormElementKind(&e, kFormElementPicture);
    SetFormElementBand(&e, kFormBandBody);
    e.flags |= kFormFlagBackground;
    e.picturePlacement = static_cast<std::int16_t>(Pick(random, kFormPictureNatural, kFormPictureStretched));
    e.rect = {0, 0, 500, 500};
    e.picture = SolidPicture(kBackgroundPicture);
    return e;
  }

  // The lines band side by side in three columns at the top of the form:
  // first the line area, a description field its lines are measured by,
  // holding one to three lines; the other bands in rows beneath, a
  // barcode's row taller.
  PrintJob RandomJob(std::mt19937* random) {
    PrintJob job;
    FormLayout& layout = job.layout;
    layout.formsAcross = static_cast<std::int16_t>(Pick(random, 1, 3));
    layout.formsDown = static_cast<std::int16_t>(Pick(random, 1, 3));
    const int left = Pick(random, 0, 200), top = Pick(random, 0, 200);
    const int width = Pick(random, 2700, (8500 - left) / layout.formsAcross);
    const int height = Pick(random, 3600, (11000 - top) / layout.formsDown);
    layout.form = {left, top, left + width, top + height};
    const int column = width / 3;
    const int areaTop = Pick(random, 0, 400);
    std::vector<FormElement> lineBand;
    for (int n = Pick(random, 1, 3), c = 0; c < n; ++c)
      lineBand.push_back(RandomElement(random, RandomKind(random, kFormBandLines), kFormBandLines,
                                       {c * column, areaTop, (c + 1) * column - 50, height}));
    FormElement& area = lineBand[0];
    SetFormElementKind(&area, kFormElementData);
    area.item = descriptionItem_;
    area.flags &= ~(kFormFlagInactive | kFormFlagHidden);
    area.variant = 0;
    area.text.reset();
    area.picture.clear();
    if (area.fontSize == 0) area.fontSize = kSizes[0];
    double lineHeight = 0;
    for (const FormElement& e : lineBand)
      if ((FormElementKind(e) == kFormElementData || FormElementKind(e) == kFormElementText) &&
          !(e.flags & kFormFlagInactive) && e.variant == 0)
        lineHeight = std::max(lineHeight, LineHeightOf(e.fontSize));
    area.rect.bottom = areaTop + static_cast<int>(lineHeight * (Pick(random, 1, 3) + 0.5));
    // A check's second line band in a strip of its own under the first;
    // other forms leave it out.
    const int voucherTop = areaTop + kLineStripHeight;
    for (int n = Pick(random, 0, 3), c = 0; c < n; ++c)
      lineBand.push_back(RandomElement(random, RandomKind(random, kFormBandVoucherLines), kFormBandVoucherLines,
                                       {c * column, voucherTop, (c + 1) * column - 50, height}));
    const std::uint32_t bands[] = {kFormBandFirst, kFormBandBody, kFormBandFoot};
    int rowTop = voucherTop + kLineStripHeight;
    for (int n = Pick(random, 1, 6), row = 0; row < n; ++row) {
      const std::uint32_t band = bands[Pick(random, 0, 2)];
      const std::uint32_t kind = RandomKind(random, band);
      const int rowHeight = kind == kFormElementBarcode ? kBarcodeRowHeight : kRowHeight;
      if (rowTop + rowHeight > height) break;
      layout.elements.push_back(RandomElement(random, kind, band, {0, rowTop, width, rowTop + rowHeight}));
      rowTop += rowHeight;
    }
    if (Pick(random, 0, 2) == 0)
      layout.elements.insert(layout.elements.begin() + Pick(random, 0, static_cast<int>(layout.elements.size())),
                             BackgroundPicture(random));
    const auto at = static_cast<std::ptrdiff_t>(Pick(random, 0, static_cast<int>(layout.elements.size())));
    layout.elements.insert(layout.elements.begin() + at, lineBand.begin(), lineBand.end());
    // A picture's item is its running number among the layout's pictures
    // that have a bitmap.
    std::int32_t pictures = 0;
    for (FormElement& e : layout.elements)
      if (FormElementKind(e) == kFormElementPicture) e.item = e.picture.empty() ? 0 : pictures++;
    job.kind = static_cast<Records>(Pick(random, 0, 5));
    const bool cards = job.kind == Records::kLabels || job.kind == Records::kStatements;
    const bool payments = job.kind == Records::kChecks || job.kind == Records::kReceipts;
    // A label or statement shows its card's name where a document shows
    // its number, a check or receipt its payment's number. A line of a
    // payment shows its reference, a statement's row its sale's number.
    for (FormElement& e : layout.elements) {
      if (FormElementKind(e) == kFormElementData && e.item == descriptionItem_) {
        if (payments) e.item = paymentNumberItem_;
        if (job.kind == Records::kStatements) e.item = numberItem_;
        continue;
      }
      const bool showsNumber = FormElementKind(e) == kFormElementData || FormElementKind(e) == kFormElementBarcode;
      if (!showsNumber || e.item != numberItem_) continue;
      if (cards) e.item = nameItem_;
      if (payments) e.item = paymentNumberItem_;
    }
    job.copies = Pick(random, 1, 2);
    for (int r = Pick(random, 1, 3); r > 0; --r) {
      LineRecords record;
      if (job.kind == Records::kSales || job.kind == Records::kPurchases)
        for (int n = Pick(random, 1, 7); n > 0; --n) record.lines.push_back({"d" + std::to_string(++words_)});
      // A check's lines never overflow: no more than its strip holds.
      if (payments)
        for (int n = Pick(random, 0, 3); n > 0; --n)
          record.lines.push_back({"r" + std::to_string(++words_), Pick(random, 0, 4) == 0});
      if (job.kind == Records::kStatements)
        for (int n = Pick(random, 0, 4); n > 0; --n)
          record.lines.push_back(
              {"T" + std::to_string(++words_), false, Pick(random, 0, 1) ? kStatusOpen : kStatusCredit});
      if (payments)
        job.sources.push_back(kPaymentSources[Pick(random, 0, static_cast<int>(std::size(kPaymentSources)) - 1)]);
      job.records.push_back(record);
    }
    return job;
  }

  std::string ModelInput(const PrintJob& job) const {
    const FormLayout& l = job.layout;
    std::ostringstream json;
    json.precision(17);
    json << "{\"form\":[" << l.form.left << "," << l.form.top << "," << l.form.right << "," << l.form.bottom
         << "],\"across\":" << l.formsAcross << ",\"down\":" << l.formsDown << ",\"copies\":" << job.copies
         << ",\"lineHeight\":{";
    for (std::size_t i = 0; i < std::size(kSizes); ++i)
      json << (i ? "," : "") << Quoted(std::to_string(kSizes[i])) << ":" << lineHeights_[i];
    json << "},\"elements\":[";
    for (std::size_t i = 0; i < l.elements.size(); ++i) {
      const FormElement& e = l.elements[i];
      json << (i ? "," : "") << "{\"kind\":" << FormElementKind(e) << ",\"band\":" << FormElementBand(e)
           << ",\"rect\":[" << e.rect.left << "," << e.rect.top << "," << e.rect.right << "," << e.rect.bottom
           << "],\"variant\":" << e.variant << ",\"inactive\":" << ((e.flags & kFormFlagInactive) != 0)
           << ",\"hidden\":" << ((e.flags & kFormFlagHidden) != 0) << ",\"size\":" << e.fontSize
           << ",\"text\":" << (e.text ? Quoted(*e.text) : "null")
           << ",\"description\":" << (FormElementKind(e) == kFormElementData && IsLineBand(e))
           << ",\"number\":"
           << ((FormElementKind(e) == kFormElementData || FormElementKind(e) == kFormElementBarcode) &&
               (e.item == numberItem_ || e.item == nameItem_ || e.item == paymentNumberItem_))
           << ",\"background\":" << ((e.flags & kFormFlagBackground) != 0) << ",\"placement\":" << e.picturePlacement
           << ",\"picture\":" << PictureJson(e) << "}";
    }
    json << "],\"walk\":" << Quoted(WalkOf(job.kind))
         << ",\"vouchers\":" << (job.kind == Records::kChecks || job.kind == Records::kReceipts)
         << ",\"records\":[";
    for (std::size_t r = 0; r < job.records.size(); ++r) {
      json << (r ? "," : "") << "[";
      const std::vector<RecordLine>& lines = job.records[r].lines;
      for (std::size_t n = 0; n < lines.size(); ++n)
        json << (n ? "," : "") << "{\"text\":" << Quoted(lines[n].text) << ",\"leftOut\":" << lines[n].leftOut
             << ",\"status\":" << lines[n].status << "}";
      json << "]";
    }
    json << "],\"numbers\":[";
    for (std::size_t r = 0; r < job.numbers.size(); ++r) json << (r ? "," : "") << Quoted(job.numbers[r]);
    json << "],\"sources\":";
    // Only a check has a variant.
    if (job.kind != Records::kChecks) json << "null";
    for (std::size_t r = 0; job.kind == Records::kChecks && r < job.sources.size(); ++r)
      json << (r ? "," : "[") << job.sources[r];
    if (job.kind == Records::kChecks) json << "]";
    json << "}";
    return json.str();
  }

  static bool IsLineBand(const FormElement& e) {
    return FormElementBand(e) == kFormBandLines || FormElementBand(e) == kFormBandVoucherLines;
  }
  static const char* WalkOf(Records kind) {
    switch (kind) {
      case Records::kSales:
      case Records::kPurchases: return "document";
      case Records::kChecks:
      case Records::kReceipts: return "payment";
      case Records::kStatements: return "statement";
      default: return "none";
    }
  }

  // The picture's colour and natural size in thousandths of an inch, null
  // without a bitmap.
  static std::string PictureJson(const FormElement& e) {
    if (FormElementKind(e) != kFormElementPicture || e.picture.empty()) return "null";
    const PictureColour& c = (e.flags & kFormFlagBackground) ? kBackgroundPicture : kElementPicture;
    const auto natural = [](int pixels) { return std::to_string(pixels * 1000 / 100); };
    return "[" + Quoted(c.name) + "," + natural(c.width) + "," + natural(c.height) + "]";
  }

  static bool ParseModelAnswer(const std::string& answer, int* pages, std::vector<ModelWord>* words) {
    std::istringstream parts(answer);
    std::string part;
    if (!std::getline(parts, part, '|') || std::sscanf(part.c_str(), "pages %d", pages) != 1) return false;
    while (std::getline(parts, part, '|')) {
      std::istringstream fields(part);
      ModelWord w;
      if (!(fields >> w.text >> w.page >> w.left >> w.top >> w.right >> w.bottom)) return false;
      words->push_back(w);
    }
    return true;
  }

  // The job's sales, purchases or cards, their numbers (names) kept in the
  // job.
  std::vector<std::int32_t> WriteRecords(PrintJob* job) {
    if (job->kind == Records::kLabels || job->kind == Records::kStatements) return WriteCards(job);
    if (job->kind == Records::kChecks || job->kind == Records::kReceipts) return WriteCheques(job);
    std::vector<std::int32_t> sales;
    job->numbers.clear();
    const bool purchases = job->kind == Records::kPurchases;
    for (const LineRecords& record : job->records) {
      const std::string number = (purchases ? "P" : "S") + std::to_string(++sales_);
      job->numbers.push_back(number);
      const std::int32_t sale = fieldreading::Make(kRecordTypeDocument, 20, sale::kSize, [&](std::uint8_t* r) {
        Put<std::int16_t>(r, sale::kLayout, kLayoutItem);
        Put<std::int16_t>(r, sale::kSourceKind, purchases ? 27 : 26);
        Put(r, sale::kStatus, kStatusOpen);
        std::strcpy(reinterpret_cast<char*>(r + sale::kNumber), number.c_str());
      });
      for (std::size_t n = 0; n < record.lines.size(); ++n) WriteLine(sale, n + 1, record.lines[n].text);
      sales.push_back(sale);
    }
    return sales;
  }
  std::vector<std::int32_t> WriteCards(PrintJob* job) {
    std::vector<std::int32_t> cards;
    job->numbers.clear();
    for (std::size_t k = 0; k < job->records.size(); ++k) {
      const std::string name = "L" + std::to_string(++sales_);
      job->numbers.push_back(name);
      cards.push_back(fieldreading::Make(kRecordTypeCard, card::kCustomer, card::kSize, [&](std::uint8_t* r) {
        std::memcpy(r + card::kName, name.data(), name.size());
      }));
      for (const RecordLine& line : job->records[k].lines) WriteStatementSale(cards.back(), line);
    }
    return cards;
  }
  // A sale of the statement's customer, of the line's status, its number
  // the line's text, each later than the one before.
  void WriteStatementSale(std::int32_t card, const RecordLine& line) {
    ++sales_;
    fieldreading::Make(kRecordTypeDocument, 20, sale::kSize, [&](std::uint8_t* r) {
      Put(r, sale::kCard, card);
      Put(r, sale::kDate, static_cast<DayNumber>(40000 + sales_));
      Put<std::int16_t>(r, sale::kSourceKind, 26);
      Put(r, sale::kStatus, line.status);
      std::strcpy(reinterpret_cast<char*>(r + sale::kNumber), line.text.c_str());
    });
  }
  // Each check (receipt) the first journal line of a payment of its
  // window, its number the payment's reference, followed by the payment's
  // other lines, each with its own reference, some marked left out.
  std::vector<std::int32_t> WriteCheques(PrintJob* job) {
    std::vector<std::int32_t> cheques;
    job->numbers.clear();
    for (std::size_t k = 0; k < job->sources.size(); ++k) {
      const std::string number = "C" + std::to_string(++sales_);
      job->numbers.push_back(number);
      const std::int32_t set = 5000 + sales_;
      cheques.push_back(WritePaymentLine(set, 0, job->sources[k], number, false));
      const std::vector<RecordLine>& lines = job->records[k].lines;
      for (std::size_t n = 0; n < lines.size(); ++n)
        WritePaymentLine(set, static_cast<std::int32_t>(n + 1), job->sources[k], lines[n].text, lines[n].leftOut);
    }
    return cheques;
  }
  static std::int32_t WritePaymentLine(std::int32_t set, std::int32_t number, std::int16_t source,
                                       const std::string& reference, bool leftOut) {
    return fieldreading::Make(kRecordTypeJournal, 1, journal::kSize, [&](std::uint8_t* r) {
      Put(r, journal::kSetId, set);
      Put(r, journal::kLineNumber, number);
      Put<std::int16_t>(r, kPaymentSourceKind, source);
      if (leftOut) Put<std::uint32_t>(r, journal::kFlags, kLineLeftOut);
      std::strncpy(reinterpret_cast<char*>(r + journal::kReference), reference.c_str(), journal::kReferenceLength);
    });
  }
  static void WriteLine(std::int32_t sale, std::size_t position, const std::string& description) {
    const std::int32_t line = fieldreading::Make(kRecordTypeLine, 24, sale_line::kSize, [&](std::uint8_t* r) {
      Put(r, sale_line::kQuantity, 1.0);
      Put(r, sale_line::kDocument, sale);
      Put(r, sale_line::kPosition, static_cast<std::int32_t>(position));
    });
    formstest::DescribeSaleLine(line, description);
  }

  static int Pick(std::mt19937* random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(*random);
  }

  std::vector<std::int16_t> fieldIds_;
  std::int32_t descriptionItem_ = 0;
  std::int32_t numberItem_ = 0;
  std::int32_t nameItem_ = 0;
  std::int32_t paymentNumberItem_ = 0;
  std::vector<double> lineHeights_;
  int words_ = 0;
  int sales_ = 0;
};

std::int32_t FormTypeOf(Records kind) {
  switch (kind) {
    case Records::kLabels: return kMailingLabels;
    case Records::kChecks: return kChecks;
    case Records::kStatements: return kStatements;
    case Records::kReceipts: return kReceipts;
    default: return FormTypeForLayout(kind == Records::kPurchases, kLayoutItem);
  }
}

bool Inside(const PdfWord& word, const ModelWord& box) {
  return word.left >= box.left - kSlack && word.right <= box.right + kSlack && word.top >= box.top - kSlack &&
         word.bottom <= box.bottom + kSlack;
}

int PageCount(const std::string& path) {
  const std::string info = formstest::CommandOutput("pdfinfo '" + path + "'");
  int pages = -1;
  const std::size_t at = info.find("Pages:");
  if (at != std::string::npos) std::sscanf(info.c_str() + at, "Pages: %d", &pages);
  return pages;
}

// The model's words, pictures (text "@colour") and barcodes' bars (text
// "#value") apart.
struct ModelPrint {
  std::vector<ModelWord> words, pictures, bars;
};

ModelPrint SplitModelPrint(const std::vector<ModelWord>& printed) {
  ModelPrint split;
  for (const ModelWord& w : printed) {
    if (w.text[0] == '@') {
      split.pictures.push_back(w);
      split.pictures.back().text.erase(0, 1);
    } else if (w.text[0] == '#') {
      split.bars.push_back(w);
      split.bars.back().text.erase(0, 1);
    } else {
      split.words.push_back(w);
    }
  }
  return split;
}

int ToPixels(double thousandths) { return static_cast<int>(std::floor(thousandths * kPixelsPerInch / 1000)); }

bool NearAny(const std::vector<const ModelWord*>& boxes, int x, int y) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const ModelWord* b) {
    return x >= ToPixels(b->left) - 2 && x <= ToPixels(b->right) + 2 && y >= ToPixels(b->top) - 2 &&
           y <= ToPixels(b->bottom) + 2;
  });
}

// The pictures of the colour on the page: some of them shows where no
// picture drawn over them lies, an element's picture fills the middle of
// its box, and the colour lies nowhere outside its boxes.
void ExpectPicturesOnPage(const ColourPage& page, int number, const std::vector<ModelWord>& pictures,
                          const PictureColour& colour, const PictureColour* drawnOver) {
  std::vector<const ModelWord*> boxes, over;
  for (const ModelWord& p : pictures) {
    if (p.page == number && p.text == colour.name) boxes.push_back(&p);
    if (p.page == number && drawnOver != nullptr && p.text == drawnOver->name) over.push_back(&p);
  }
  bool shows = false, uncovered = false;
  for (const ModelWord* b : boxes) {
    for (int y = ToPixels(b->top) + 1; y < ToPixels(b->bottom) - 1; ++y) {
      for (int x = ToPixels(b->left) + 1; x < ToPixels(b->right) - 1; ++x) {
        if (NearAny(over, x, y)) continue;
        uncovered = true;
        shows = shows || page.Is(x, y, colour);
      }
    }
    if (drawnOver == nullptr) {
      const int x = ToPixels((b->left + b->right) / 2), y = ToPixels((b->top + b->bottom) / 2);
      EXPECT_TRUE(page.Is(x, y, colour)) << colour.name << " picture not at " << b->left << "," << b->top
                                         << " on page " << number;
    }
  }
  if (uncovered) EXPECT_TRUE(shows) << colour.name << " picture missing from page " << number;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (page.Is(x, y, colour) && !NearAny(boxes, x, y)) {
        ADD_FAILURE() << colour.name << " at " << x * 1000 / kPixelsPerInch << "," << y * 1000 / kPixelsPerInch
                      << " on page " << number << ", outside every picture the model draws";
        return;
      }
    }
  }
}

// The values the barcodes of one page of the file read as (the reader
// tells one value once however often it stands on the page).
std::set<std::string> BarcodesOnPage(const std::string& path, const std::string& base, int page) {
  const std::string number = std::to_string(page + 1);
  formstest::CommandOutput("pdftoppm -r " + std::to_string(kBarcodePixelsPerInch) + " -gray -png -f " + number +
                           " -l " + number + " -singlefile '" + path + "' '" + base + "'");
  std::istringstream lines(formstest::CommandOutput("zbarimg -q --raw '" + base + ".png'"));
  std::set<std::string> values;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) values.insert(line);
  return values;
}

// The pictures and barcodes of each page of the file are the model's.
void ExpectPicturesAndBarcodes(const std::string& path, const std::string& base, int pages, const ModelPrint& model) {
  for (int page = 0; page < pages; ++page) {
    const std::string number = std::to_string(page + 1);
    formstest::CommandOutput("pdftoppm -r " + std::to_string(kPixelsPerInch) + " -f " + number + " -l " + number +
                             " -singlefile '" + path + "' '" + base + "'");
    const ColourPage rendered = ReadColourPage(base + ".ppm");
    ASSERT_GT(rendered.width, 0) << "page " << page;
    // Element pictures are drawn over the background.
    ExpectPicturesOnPage(rendered, page, model.pictures, kElementPicture, nullptr);
    ExpectPicturesOnPage(rendered, page, model.pictures, kBackgroundPicture, &kElementPicture);
    std::set<std::string> bars;
    for (const ModelWord& b : model.bars)
      if (b.page == page) bars.insert(b.text);
    EXPECT_EQ(BarcodesOnPage(path, base + "-bars", page), bars) << "barcodes of page " << page;
  }
}

// The layout file at path holds the layout.
bool ReadsBackEqual(const std::string& path, std::int32_t formType, const FormLayout& layout) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  FormFileHeader header;
  FormLayout read;
  return ParseFormFileHeader(bytes.data(), bytes.size(), &header) &&
         CheckFormFileHeader(&header, formType, true) == 0 &&
         DecodeFormFile(bytes.data(), bytes.size(), header, &read) && read == layout;
}

TEST_F(PrintedLayoutsProperty, EveryWordLandsInTheModelsCellOnTheModelsPage) {
  const std::uint32_t seed = formsmodel::ModelSeed();
  SCOPED_TRACE("ZORV_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  TempFolder files;
  TempFolder data;
  ScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
  const std::string forms = GetFormsFolder(true, false);
  ASSERT_FALSE(forms.empty());
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PrintJob job = RandomJob(&random);
    const std::int32_t formType = FormTypeOf(job.kind);
    const std::vector<std::int32_t> documents = WriteRecords(&job);
    const std::string input = ModelInput(job);
    SCOPED_TRACE(input);
    const std::vector<std::string> answers = formsmodel::ModelAnswers("printed_layouts_model.py", {input});
    ASSERT_EQ(answers.size(), 1u);
    int modelPages = 0;
    std::vector<ModelWord> modelPrinted;
    ASSERT_TRUE(ParseModelAnswer(answers[0], &modelPages, &modelPrinted)) << answers[0];
    const ModelPrint model = SplitModelPrint(modelPrinted);

    const std::string path = files.Native("round" + std::to_string(round) + ".pdf");
    ASSERT_TRUE(PrintFormsToPdf({formType, documents, &job.layout, job.copies, fieldIds_}, path));
    EXPECT_EQ(PageCount(path), modelPages);
    std::vector<PdfWord> printed = formstest::PdfWords(path);
    for (const ModelWord& want : model.words) {
      auto found = std::find_if(printed.begin(), printed.end(), [&](const PdfWord& w) {
        return w.text == want.text && w.page == want.page && Inside(w, want);
      });
      if (found == printed.end()) {
        ADD_FAILURE() << want.text << " not on page " << want.page << " inside " << want.left << "," << want.top
                      << " " << want.right << "," << want.bottom;
        continue;
      }
      printed.erase(found);
    }
    for (const PdfWord& extra : printed)
      ADD_FAILURE() << extra.text << " printed on page " << extra.page << " at " << extra.left << "," << extra.top;
    ExpectPicturesAndBarcodes(path, files.Native("round" + std::to_string(round)), modelPages, model);

    const std::string name = "round" + std::to_string(round);
    const std::string file = forms + "/" + name + ".frm";
    ASSERT_TRUE(FormFile_Save(formType, &job.layout, file, "Random"));
    EXPECT_TRUE(ReadsBackEqual(sys::NativePath(file.c_str()), formType, job.layout));
    FormLayout loaded;
    ASSERT_TRUE(FormFile_Load(formType, &loaded, name));
    EXPECT_TRUE(loaded == job.layout) << "loaded from the forms folder";
  }
}

}  // namespace
