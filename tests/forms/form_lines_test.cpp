// The lines a form repeats: a payment's journal lines without the lines
// marked left out or the empty ones of flags bit 14, which a paycheque's
// cheque keeps; a sale's lines with its order's; a statement's sales; and
// the cheque's variant by the window that wrote the payment.
#include "forms/form_lines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/data_fixture.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/form_layout.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

struct Line {
  std::uint16_t flags;
  std::int32_t tie;  // byte 44; bytes 52 and 128 stay 0
};

class FormLinesTest : public datatest::DataTest {
 protected:
  std::int32_t Sale(std::int32_t card, std::int16_t status, std::int16_t layout, std::int32_t set) {
    std::vector<std::uint8_t> body(sale::kSize, 0);
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, 22, &id);
    std::memcpy(&body[8], &id, 4);
    std::memcpy(&body[sale::kCard], &card, 4);
    std::memcpy(&body[sale::kStatus], &status, 2);
    std::memcpy(&body[sale::kLayout], &layout, 2);
    std::memcpy(&body[sale::kSetId], &set, 4);
    UseRecord(kRecordTypeDocument, id);
    SetRecordHandle(kRecordTypeDocument, id, body.data(), sale::kSize);
    EndUpdate();
    return id;
  }
  std::int32_t LineOf(std::int32_t sale) {
    std::vector<std::uint8_t> body(sale_line::kSize, 0);
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocumentLine, 24, &id);
    std::memcpy(&body[8], &id, 4);
    std::memcpy(&body[sale_line::kDocument], &sale, 4);
    UseRecord(kRecordTypeDocumentLine, id);
    SetRecordHandle(kRecordTypeDocumentLine, id, body.data(), sale_line::kSize);
    EndUpdate();
    return id;
  }
  // The transaction's lines, line 0 first, written by the window kind.
  std::vector<std::int32_t> Payment(std::int32_t set, std::int16_t source, const std::vector<Line>& lines) {
    std::vector<std::int32_t> ids;
    EXPECT_TRUE(BeginUpdate());
    for (std::size_t n = 0; n < lines.size(); ++n) {
      std::vector<std::uint8_t> body(journal::kSize, 0);
      std::int32_t id = 0;
      NewRecord(kRecordTypeJournal, 1, &id);
      const auto number = static_cast<std::int32_t>(n);
      std::memcpy(&body[8], &id, 4);
      std::memcpy(&body[journal::kSetId], &set, 4);
      std::memcpy(&body[journal::kLineNumber], &number, 4);
      std::memcpy(&body[44], &lines[n].tie, 4);
      std::memcpy(&body[journal::kFlags], &lines[n].flags, 2);
      std::memcpy(&body[106], &source, 2);
      UseRecord(kRecordTypeJournal, id);
      SetRecordHandle(kRecordTypeJournal, id, body.data(), journal::kSize);
      ids.push_back(id);
    }
    EndUpdate();
    return ids;
  }
};

TEST_F(FormLinesTest, PaymentLinesLeaveOutMarkedAndEmptyOnes) {
  // Lines: 0 plain, 1 marked left out, 2 empty of bit 14, 3 bit 14 tied to
  // an applied payment.
  const std::vector<Line> lines = {{0, 0}, {0x8000, 0}, {0x4000, 0}, {0x4000, 7}};
  const std::vector<std::int32_t> ids = Payment(501, 22, lines);
  struct Case {
    std::int32_t formType;
    std::int16_t variant;
    std::vector<std::size_t> kept;
  };
  const Case cases[] = {{0, 1, {0, 3}}, {0, 4, {0, 2, 3}}, {24, 0, {0, 3}}, {29, 0, {0, 3}},
                        {31, 4, {0, 3}}, {28, 0, {0, 3}},   {17, 0, {}},     {15, 0, {}}};
  for (const Case& c : cases) {
    std::vector<std::int32_t> expected;
    for (const std::size_t n : c.kept) expected.push_back(ids[n]);
    EXPECT_EQ(FormLineIds(c.formType, ids[2], c.variant), expected) << c.formType << " variant " << c.variant;
  }
  EXPECT_TRUE(FormLineIds(0, 0, 1).empty());
}

TEST_F(FormLinesTest, ChequeVariantsByTheirWindow) {
  struct Case {
    std::int16_t source, variant;
  };
  const Case cases[] = {{113, 4}, {31, 2}, {32, 3}, {22, 1}, {30, 1}};
  std::int32_t set = 600;
  for (const Case& c : cases) {
    const std::int32_t cheque = Payment(++set, c.source, {{0, 0}})[0];
    EXPECT_EQ(FormVariantOf(0, cheque), c.variant) << c.source;
    EXPECT_EQ(FormVariantOf(24, cheque), 0);
  }
  EXPECT_EQ(FormVariantOf(0, 99999), 1);
}

// An item invoice adds the lines of the order it came from as negative ids
// (an order does not, nor does a packing slip); an invoice statement walks
// the customer's open sales and credits, not the closed ones.
TEST_F(FormLinesTest, SaleLinesAndStatementRows) {
  const std::int32_t order = Sale(7, kStatusOrder, kLayoutItem, 900);
  const std::int32_t invoice = Sale(7, kStatusOpen, kLayoutItem, 900);
  const std::int32_t credit = Sale(7, kStatusCredit, kLayoutService, 901);
  Sale(7, kStatusClosed, kLayoutService, 902);
  Sale(8, kStatusOpen, kLayoutService, 903);
  const std::int32_t ordered = LineOf(order), invoiced = LineOf(invoice);
  EXPECT_EQ(FormLineIds(2, invoice, 0), (std::vector<std::int32_t>{invoiced, -ordered}));
  EXPECT_EQ(FormLineIds(6, invoice, 0), (std::vector<std::int32_t>{invoiced}));
  EXPECT_EQ(FormLineIds(2, order, 0), (std::vector<std::int32_t>{ordered}));
  EXPECT_EQ(FormLineIds(15, 7, 0), (std::vector<std::int32_t>{invoice, credit}));
}

}  // namespace
