// The lines a payment's forms repeat: the journal lines of its transaction,
// without the lines marked left out or the empty ones of flags bit 14,
// which a paycheque's cheque keeps; and the cheque's variant by the window
// that wrote the payment.
#include "forms/form_lines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/data_fixture.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/form_layout.h"
#include "objects/record_fields.h"

namespace {

struct Line {
  std::uint16_t flags;
  std::int32_t tie;  // byte 44; bytes 52 and 128 stay 0
};

class FormLinesTest : public datatest::DataTest {
 protected:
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

}  // namespace
