// The marks a successful print leaves: the printed bit and the delivery
// status of sales, purchases and payments, nothing for other forms or after
// a failure, and the status each record had when its form was drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "data/data_fixture.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/form_printing.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

class FormMarksTest : public datatest::DataTest {
 protected:
  std::int32_t NewRecordWith(std::int16_t type, std::int32_t size, std::int32_t flagsAt, std::uint32_t flags,
                             std::int16_t delivery) {
    std::vector<std::uint8_t> body(static_cast<std::size_t>(size), 0);
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, 1, &id);
    std::memcpy(&body[8], &id, 4);
    std::memcpy(&body[static_cast<std::size_t>(flagsAt)], &flags, flagsAt == 96 ? 2 : 4);
    std::memcpy(&body[192], &delivery, 2);
    UseRecord(type, id);
    SetRecordHandle(type, id, body.data(), size);
    EndUpdate();
    return id;
  }
  std::int16_t Delivery(std::int16_t type, std::int32_t id) {
    std::int16_t v = 0;
    std::memcpy(&v, UseRecord(type, id) + 192, 2);
    ReleaseRecord(type, id);
    return v;
  }
  std::uint32_t Flags(std::int16_t type, std::int32_t id, std::int32_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, UseRecord(type, id) + at, at == 96 ? 2 : 4);
    ReleaseRecord(type, id);
    return v;
  }
};

TEST_F(FormMarksTest, PrintedSalesMoveTheirDeliveryStatus) {
  struct Case {
    std::int32_t formType;
    std::int16_t before, after;
    bool printedBit;
  };
  const Case cases[] = {{1, 0, 3, true},  {4, 2, 1, true},  {12, 3, 3, true}, {14, 1, 1, true},
                        {5, 0, 0, false}, {8, 2, 2, false}, {17, 0, 0, false}};
  for (const Case& c : cases) {
    const std::int32_t sale = NewRecordWith(kRecordTypeDocument, sale::kSize, sale::kFlags, sale::kFlagYearEnd, c.before);
    ProgramFailureFlag = 0;
    MarkFormRecordsPrinted(c.formType, {sale});
    EXPECT_EQ(Delivery(kRecordTypeDocument, sale), c.after) << c.formType << " from " << c.before;
    EXPECT_EQ(Flags(kRecordTypeDocument, sale, sale::kFlags), sale::kFlagYearEnd | (c.printedBit ? 2u : 0u))
        << c.formType;
  }
}

TEST_F(FormMarksTest, PrintedPaymentsAreMarked) {
  const std::int32_t cheque = NewRecordWith(kRecordTypeJournal, 200, 96, 0x8001, 0);
  const std::int32_t notice = NewRecordWith(kRecordTypeJournal, 200, 96, 0, 2);
  MarkFormRecordsPrinted(0, {cheque});
  MarkFormRecordsPrinted(29, {notice});
  EXPECT_EQ(Flags(kRecordTypeJournal, cheque, 96), 0x8401u);
  EXPECT_EQ(Delivery(kRecordTypeJournal, cheque), 0);
  EXPECT_EQ(Delivery(kRecordTypeJournal, notice), 1);
}

TEST_F(FormMarksTest, AFailedRunMarksNothing) {
  const std::int32_t sale = NewRecordWith(kRecordTypeDocument, sale::kSize, sale::kFlags, 0, 0);
  ProgramFailureFlag = 1;
  MarkFormRecordsPrinted(1, {sale});
  ProgramFailureFlag = 0;
  EXPECT_EQ(Delivery(kRecordTypeDocument, sale), 0);
  EXPECT_EQ(Flags(kRecordTypeDocument, sale, sale::kFlags), 0u);
}

TEST_F(FormMarksTest, RecordsThatCanStillBeFound) {
  const std::int32_t sale = NewRecordWith(kRecordTypeDocument, sale::kSize, sale::kFlags, 0, 0);
  const std::int32_t payment = NewRecordWith(kRecordTypeJournal, 200, 96, 0, 0);
  EXPECT_TRUE(FormRecordExists(1, sale));
  EXPECT_FALSE(FormRecordExists(1, sale + 100));
  EXPECT_TRUE(FormRecordExists(17, 12345));
  EXPECT_TRUE(FormRecordExists(8, 12345));
  // Cheques, receipts, pay stubs and payment notices are journal lines.
  for (const std::int32_t formType : {0, 24, 28, 29, 31}) {
    EXPECT_TRUE(FormRecordExists(formType, payment)) << formType;
    EXPECT_FALSE(FormRecordExists(formType, payment + 100)) << formType;
  }
}

}  // namespace
