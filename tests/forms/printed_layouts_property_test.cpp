// Random layouts printed to PDF and read back with pdftotext -bbox, against
// a model of the renderer and the print loop written apart from the code
// (printed_layouts_model.py): item invoices of random sales and item
// orders of random purchases, each with random lines, mailing labels of
// random cards, invoice statements of random customers, receipts, and
// checks of random kinds of payment, each printing the elements of its own
// variant, on random layouts of every band and of
// several forms across and down, the document's number (the card's name
// on labels and statements) in data fields of the bands above and below the lines, the
// lines overflowing onto further forms and sheets. Every
// word the model prints is found inside its element's rectangle on the
// model's page and cell, nothing else is printed, the page counts match,
// and each layout written to a layout file reads back equal, also through
// the loader of the forms folder. The seed is
// ZORV_SEED when set, else random, and is shown on failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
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

struct LineRecords {
  std::vector<std::string> descriptions;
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

  // An element of the band in the slot of the form: a random part of the
  // slot's width, one line of its font and a little more high. Elements
  // never share a slot, so that no two words run together on the page.
  FormElement RandomElement(std::mt19937* random, std::uint32_t band, const AppRect& slot) {
    FormElement e;
    const std::uint32_t kinds[] = {kFormElementText, kFormElementText, kFormElementData, kFormElementRectangle,
                                   kFormElementLine};
    // A line's field shows in the lines band, the document's number in the
    // other bands: each is handed its own record.
    SetFormElementKind(&e, kinds[Pick(random, 0, 4)]);
    SetFormElementBand(&e, band);
    e.fontSize = kSizes[Pick(random, 0, 2)];
    const int tall = static_cast<int>(std::ceil(LineHeightOf(e.fontSize))) + Pick(random, 4, 120);
    const int wide = Pick(random, 500, slot.right - slot.left);
    const int left = slot.left + Pick(random, 0, slot.right - slot.left - wide);
    e.rect = {left, slot.top, left + wide, slot.top + tall};
    e.flags |= static_cast<std::uint32_t>(Pick(random, 0, 2)) << 4;
    if (Pick(random, 0, 7) == 0) e.flags |= kFormFlagInactive;
    if (Pick(random, 0, 7) == 0) e.flags |= kFormFlagHidden;
    if (Pick(random, 0, 7) == 0) e.variant = static_cast<std::int16_t>(Pick(random, 1, 4));
    if (FormElementKind(e) == kFormElementText) {
      e.flags |= kFormFlagOwnText;
      e.text = "w" + std::to_string(++words_);
    }
    if (FormElementKind(e) == kFormElementData) e.item = band == kFormBandLines ? descriptionItem_ : numberItem_;
    return e;
  }

  // The lines band side by side in three columns at the top of the form:
  // first the line area, a description field its lines are measured by,
  // holding one to three lines; the other bands in rows beneath.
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
      lineBand.push_back(RandomElement(random, kFormBandLines, {c * column, areaTop, (c + 1) * column - 50, height}));
    FormElement& area = lineBand[0];
    SetFormElementKind(&area, kFormElementData);
    area.item = descriptionItem_;
    area.flags &= ~(kFormFlagInactive | kFormFlagHidden);
    area.variant = 0;
    area.text.reset();
    double lineHeight = 0;
    for (const FormElement& e : lineBand)
      if ((FormElementKind(e) == kFormElementData || FormElementKind(e) == kFormElementText) &&
          !(e.flags & kFormFlagInactive) && e.variant == 0)
        lineHeight = std::max(lineHeight, LineHeightOf(e.fontSize));
    area.rect.bottom = areaTop + static_cast<int>(lineHeight * (Pick(random, 1, 3) + 0.5));
    const std::uint32_t bands[] = {kFormBandFirst, kFormBandBody, kFormBandFoot};
    const int rowsTop = areaTop + 1000;
    for (int n = Pick(random, 1, 6), row = 0; row < n; ++row) {
      const int rowTop = rowsTop + row * 330;
      layout.elements.push_back(RandomElement(random, bands[Pick(random, 0, 2)], {0, rowTop, width, rowTop + 330}));
    }
    const auto at = static_cast<std::ptrdiff_t>(Pick(random, 0, static_cast<int>(layout.elements.size())));
    layout.elements.insert(layout.elements.begin() + at, lineBand.begin(), lineBand.end());
    job.kind = static_cast<Records>(Pick(random, 0, 5));
    const bool cards = job.kind == Records::kLabels || job.kind == Records::kStatements;
    const bool payments = job.kind == Records::kChecks || job.kind == Records::kReceipts;
    // A label or statement shows its card's name where a document shows
    // its number, a check or receipt its payment's number. The lines of a
    // payment or a statement are not sale lines, which the line fields
    // read: their lines band prints nothing.
    for (FormElement& e : layout.elements) {
      if ((payments || job.kind == Records::kStatements) && FormElementBand(e) == kFormBandLines)
        e.flags |= kFormFlagHidden;
      if (FormElementKind(e) != kFormElementData || e.item != numberItem_) continue;
      if (cards) e.item = nameItem_;
      if (payments) e.item = paymentNumberItem_;
    }
    job.copies = Pick(random, 1, 2);
    for (int r = Pick(random, 1, 3); r > 0; --r) {
      LineRecords record;
      if (job.kind == Records::kSales || job.kind == Records::kPurchases)
        for (int n = Pick(random, 1, 7); n > 0; --n) record.descriptions.push_back("d" + std::to_string(++words_));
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
           << ",\"description\":" << (FormElementKind(e) == kFormElementData && e.item == descriptionItem_)
           << ",\"number\":"
           << (FormElementKind(e) == kFormElementData &&
               (e.item == numberItem_ || e.item == nameItem_ || e.item == paymentNumberItem_))
           << "}";
    }
    json << "],\"records\":[";
    for (std::size_t r = 0; r < job.records.size(); ++r) {
      json << (r ? "," : "") << "[";
      const std::vector<std::string>& lines = job.records[r].descriptions;
      for (std::size_t n = 0; n < lines.size(); ++n) json << (n ? "," : "") << Quoted(lines[n]);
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
      for (std::size_t n = 0; n < record.descriptions.size(); ++n) WriteLine(sale, n + 1, record.descriptions[n]);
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
    }
    return cards;
  }
  // Each check (receipt) the first journal line of a payment of its
  // window, its number the payment's reference.
  std::vector<std::int32_t> WriteCheques(PrintJob* job) {
    std::vector<std::int32_t> cheques;
    job->numbers.clear();
    for (const std::int16_t source : job->sources) {
      const std::string number = "C" + std::to_string(++sales_);
      job->numbers.push_back(number);
      cheques.push_back(fieldreading::Make(kRecordTypeJournal, 1, journal::kSize, [&](std::uint8_t* r) {
        Put(r, journal::kSetId, 5000 + sales_);
        Put<std::int16_t>(r, kPaymentSourceKind, source);
        std::strncpy(reinterpret_cast<char*>(r + journal::kReference), number.c_str(), journal::kReferenceLength);
      }));
    }
    return cheques;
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
    std::vector<ModelWord> expected;
    ASSERT_TRUE(ParseModelAnswer(answers[0], &modelPages, &expected)) << answers[0];

    const std::string path = files.Native("round" + std::to_string(round) + ".pdf");
    ASSERT_TRUE(PrintFormsToPdf({formType, documents, &job.layout, job.copies, fieldIds_}, path));
    EXPECT_EQ(PageCount(path), modelPages);
    std::vector<PdfWord> printed = formstest::PdfWords(path);
    for (const ModelWord& want : expected) {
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
