// The cost-layer conversion prices a purchase order's lines by what they
// received when its receipts are posted, and the sales area works the
// order's taxes and totals again; an order without posted receipts keeps
// its lines.
#include "trade/received_order_recalculation.h"

#include <gtest/gtest.h>

#include "data/record_access.h"
#include "data/updates.h"
#include "inventory/cost_layer_conversion.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"

namespace {

class ReceivedOrderRecalculation : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    CreateTaxCode("N-T", 4);
    gst_ = CreateTaxCode("GST", 2);
    SetTaxCodeRate(gst_, 10);
    EndUpdate();
    SetReceivedOrderRecalculator(SalePurchase_RecalculateReceivedOrder);
  }
  void TearDown() override {
    SetReceivedOrderRecalculator(nullptr);
    objectstest::ObjectsTest::TearDown();
  }

  // A purchase order of 10 at 5 with 10% tax, 4 received, 3 paid ahead.
  std::int32_t Order(std::int16_t receiptCode, std::int32_t* line) const {
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, 23, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<std::int16_t>(r, sale::kStatus, kStatusOrder);
    PutField<std::int16_t>(r, sale::kReceiptCode, receiptCode);
    PutField<std::int16_t>(r, sale::kSourceKind, 27);
    PutField<double>(r, sale::kSubtotal, -50);
    PutField<double>(r, sale::kTaxTotal, -5);
    PutField<double>(r, sale::kBalanceDue, -52);
    ReleaseRecord(kRecordTypeDocument, id);
    NewRecord(kRecordTypeDocumentLine, kKindPurchaseLine, line);
    r = UseRecordAtLeast(kRecordTypeDocumentLine, *line, sale_line::kSize);
    PutField<std::int32_t>(r, sale_line::kDocument, id);
    PutField<double>(r, sale_line::kQuantity, -10);
    PutField<double>(r, sale_line::kUnitPrice, 5);
    PutField<double>(r, sale_line::kAmount, -50);
    PutField<double>(r, sale_line::kPreviouslyReceived, -4);
    PutField<std::int32_t>(r, sale_line::kTaxCode, gst_);
    ReleaseRecord(kRecordTypeDocumentLine, *line);
    return id;
  }

  static double Field(std::int16_t type, std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(type, id, sale::kSize);
    const double value = r != nullptr ? GetField<double>(r, offset) : 0;
    if (r != nullptr) ReleaseRecord(type, id);
    return value;
  }

  std::int32_t gst_ = 0;
};

struct RecalcCase {
  const char* what;
  std::int16_t receiptCode;
  double amount, subtotal, tax, balance;
};

TEST_F(ReceivedOrderRecalculation, AnOrderWithPostedReceiptsIsPricedByWhatItReceived) {
  const RecalcCase cases[] = {
      {"receipts posted", 2, -20, -20, -2, -19},
      {"nothing posted", 1, -50, -50, -5, -52},
  };
  for (const RecalcCase& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t line = 0;
    const std::int32_t order = Order(c.receiptCode, &line);
    RecalculateAfterLayerConversion();
    EndUpdate();
    EXPECT_DOUBLE_EQ(Field(kRecordTypeDocumentLine, line, sale_line::kAmount), c.amount) << c.what;
    EXPECT_DOUBLE_EQ(Field(kRecordTypeDocument, order, sale::kSubtotal), c.subtotal) << c.what;
    EXPECT_DOUBLE_EQ(Field(kRecordTypeDocument, order, sale::kTaxTotal), c.tax) << c.what;
    EXPECT_DOUBLE_EQ(Field(kRecordTypeDocument, order, sale::kBalanceDue), c.balance) << c.what;
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(kRecordTypeDocumentLine, line);
    DeleteRecord(kRecordTypeDocument, order);
    EndUpdate();
  }
}

}  // namespace
