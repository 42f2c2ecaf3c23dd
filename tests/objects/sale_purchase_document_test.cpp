// The sale or purchase document over a company file: stored records written
// as the program lays them out, loaded, copied for a new use and cleaned of
// unused lines.
#include "objects/sale_purchase_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"
#include "objects/transaction_currency.h"

namespace {

constexpr std::int16_t kPrefTaxInclusiveLayout = 910;

struct StoredLine {
  std::int32_t position;
  std::int32_t taxCode;
  double quantity;
  double amount;
  const char* description;
};

class SalePurchaseDocumentTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    notTaxable_ = objectstest::MakeTaxCode("N-T", 0);
    gst_ = objectstest::MakeTaxCode("GST", 9, 10);
    vat_ = objectstest::MakeTaxCode("VAT", 9, 20);
    EndUpdate();
    ASSERT_EQ(notTaxable_, kTaxCodeNotTaxable);
  }

  template <typename Fill>
  static std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    ReleaseRecord(type, id);
    return id;
  }

  // A document record with its lines, in an update of its own.
  template <typename Fill>
  static std::int32_t MakeDocument(std::int16_t kind, Fill fill, const std::vector<StoredLine>& lines = {}) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t doc = Make(kRecordTypeDocument, kind, sale::kSize, fill);
    for (const StoredLine& l : lines) {
      Make(kRecordTypeDocumentLine, kind == kKindPurchase ? kKindPurchaseLine : kKindSaleLine, sale_line::kSize,
           [&](std::uint8_t* r) {
             PutField<std::int32_t>(r, sale_line::kDocument, doc);
             PutField<std::int32_t>(r, sale_line::kPosition, l.position);
             PutField<std::int32_t>(r, sale_line::kTaxCode, l.taxCode);
             PutField<double>(r, sale_line::kQuantity, l.quantity);
             PutField<double>(r, sale_line::kAmount, l.amount);
             PutField<double>(r, sale_line::kPreviouslyReceived, l.quantity / 2);
             PutField<std::int32_t>(r, sale_line::kLocation, 40 + l.position);
             const std::int32_t text = SetType2Text(1, kRecordTypeDocumentLine, RecordImageId(r), 0, l.description);
             PutField<std::int32_t>(r, sale_line::kDescriptionText, text);
           });
    }
    EndUpdate();
    return doc;
  }

  static bool HasCode(const SalePurchaseHeader& h, std::int32_t code) {
    return TaxSummary_FindCode(h.TaxSummary, code) >= 0;
  }

  std::int32_t notTaxable_ = 0, gst_ = 0, vat_ = 0;
};

TEST_F(SalePurchaseDocumentTest, InvoiceLoadsItsFieldsTermsTextsAndTheAmountApplied) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t termsId = Make(terms::kRecordType, terms::kKind, terms::kSize, [](std::uint8_t* r) {
    PutField<double>(r, terms::kLateCharge, 1.5);
    PutField<double>(r, terms::kDiscount, 2);
    PutField<std::int16_t>(r, terms::kRule, 2);
    PutField<std::int16_t>(r, terms::kDays1, 10);
    PutField<std::int16_t>(r, terms::kDays2, 30);
  });
  EndUpdate();
  const std::int32_t doc = MakeDocument(kKindSale, [&](std::uint8_t* r) {
    PutField<double>(r, sale::kSubtotal, 100);
    PutField<double>(r, sale::kTaxTotal, 10);
    PutField<double>(r, sale::kFreight, 5);
    PutField<double>(r, sale::kFreightIncludingTax, 5.5);
    PutField<double>(r, sale::kBalanceDue, 65);  // 50 paid against 115
    PutField<std::int32_t>(r, sale::kTerms, termsId);
    PutField<std::int32_t>(r, sale::kCard, 77);
    PutField<std::int32_t>(r, sale::kDate, 45000);
    PutField<std::int16_t>(r, sale::kStatus, kStatusOpen);
    PutField<std::int16_t>(r, sale::kLayout, kLayoutProfessional);
    PutField<std::int16_t>(r, sale::kSourceKind, 26);
    PutField<std::int16_t>(r, sale::kReceiptCode, 5);
    PutField<std::uint32_t>(r, sale::kFlags, sale::kFlagYearEnd | sale::kFlagTaxInclusive);
    PutFieldText(r, sale::kNumber, "00000042", sale::kNumberLength);
    PutFieldText(r, sale::kCustomerReference, "PO 7781", sale::kCustomerReferenceLength);
    const std::int32_t text = SetType27Text(1, kRecordTypeDocument, RecordImageId(r), 0, "12 Dock Road");
    PutField<std::int32_t>(r, sale::kTextRecord, SetType27Text(3, kRecordTypeDocument, RecordImageId(r), text, "Thanks"));
  });
  SalePurchaseDocument d;
  TransactionCurrency currency;
  ASSERT_TRUE(SalePurchase_LoadDocument(doc, &d, &currency));
  const SalePurchaseHeader& h = d.header;
  EXPECT_DOUBLE_EQ(h.AmountApplied, -50);
  EXPECT_EQ(currency.state, kTransactionCurrencyLocked);
  EXPECT_DOUBLE_EQ(h.LinesIncludingTax, 109.5);
  EXPECT_EQ(h.TermsDueType, 2);
  EXPECT_EQ(h.TermsDiscountDays, 10);
  EXPECT_EQ(h.TermsBalanceDueDays, 30);
  EXPECT_DOUBLE_EQ(h.TermsDiscountPercent, 2);
  EXPECT_DOUBLE_EQ(h.TermsLateChargePercent, 1.5);
  EXPECT_EQ(h.ShipToText, "12 Dock Road");
  EXPECT_EQ(h.JournalMemoText, "");
  EXPECT_EQ(h.CommentText, "Thanks");
  EXPECT_STREQ(h.DocumentNumber, "00000042");
  EXPECT_STREQ(h.CustomerReference, "PO 7781");
  EXPECT_EQ(h.DocumentStage, kStageInvoice);
  EXPECT_EQ(h.Uninvoiced, 0);
  EXPECT_EQ(h.YearEndAdjustment, 1);
  EXPECT_EQ(h.TaxInclusive, 1);
  EXPECT_EQ(h.OptionFlag1, 0);
  EXPECT_EQ(h.ReceiptCodeAsLoaded, 5);
  EXPECT_EQ(h.LayoutAsLoaded, kLayoutProfessional);
  EXPECT_EQ(h.IsPurchase, 0);
  EXPECT_NE(h.AuditSnapshot, nullptr);
  EXPECT_EQ(SalePurchase_LastShipTo(false).cardId, 77);
  EXPECT_EQ(SalePurchase_LastShipTo(false).addressNumber, 2);
  EXPECT_TRUE(d.lines.empty());
}

TEST_F(SalePurchaseDocumentTest, MissingRecordLoadsAnEmptyDocument) {
  SalePurchaseDocument d;
  d.lines.resize(2);
  d.header.CardId = 5;
  EXPECT_FALSE(SalePurchase_LoadDocument(999, &d, nullptr));
  EXPECT_TRUE(d.lines.empty());
  EXPECT_EQ(d.header.CardId, 0);
  EXPECT_EQ(d.header.AuditSnapshot, nullptr);
}

TEST_F(SalePurchaseDocumentTest, FreightOnlyQuoteTakesTheFreightCodeAndKeepsNotTaxableOnlyWhereItBelongs) {
  struct Case {
    bool freightTaxed;
    std::int16_t layout;
    std::int16_t sourceKind;
    bool pref910;
    bool keepsNotTaxable;
  };
  const Case cases[] = {
      {false, kLayoutService, 26, false, true},        {false, kLayoutItem, 27, false, true},
      {true, kLayoutItem, 26, false, false},           {false, kLayoutProfessional, 26, false, false},
      {false, kLayoutTimeBilling, 26, false, false},   {false, kLayoutTimeBilling, 26, true, true},
      {false, kLayoutService, 8, false, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceValue(kPrefTaxInclusiveLayout, c.pref910 ? 1 : 0);
    EndUpdate();
    const std::int32_t code = c.freightTaxed ? gst_ : 0;
    const std::int32_t doc = MakeDocument(kKindSale, [&](std::uint8_t* r) {
      PutField<double>(r, sale::kFreight, 20);
      PutField<std::int32_t>(r, sale::kFreightTaxCode, code);
      PutField<std::int16_t>(r, sale::kLayout, c.layout);
      PutField<std::int16_t>(r, sale::kSourceKind, c.sourceKind);
    });
    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_LoadDocument(doc, &d, nullptr));
    const std::string where = "layout " + std::to_string(c.layout) + " kind " + std::to_string(c.sourceKind);
    EXPECT_TRUE(d.lines.empty()) << where;
    EXPECT_EQ(d.header.TaxCodeId, c.freightTaxed ? gst_ : kTaxCodeNotTaxable) << where;
    EXPECT_EQ(HasCode(d.header, kTaxCodeNotTaxable), c.keepsNotTaxable) << where;
    EXPECT_EQ(d.header.DocumentStage, kStageQuote) << where;
    EXPECT_EQ(d.header.Uninvoiced, 1) << where;
  }
}

TEST_F(SalePurchaseDocumentTest, LinesLoadInPositionOrderAndTheLastTaxableCodeBecomesTheDocumentsCode) {
  const std::int32_t doc = MakeDocument(kKindPurchase,
                                        [](std::uint8_t* r) {
                                          PutField<std::int16_t>(r, sale::kStatus, kStatusOrder);
                                          PutField<std::int16_t>(r, sale::kLayout, kLayoutService);
                                        },
                                        {{2, kTaxCodeNotTaxable, -3, -30, "third"},
                                         {0, gst_, -1, -10, "first"},
                                         {1, vat_, -2, -20, "second"}});
  SalePurchaseDocument d;
  ASSERT_TRUE(SalePurchase_LoadDocument(doc, &d, nullptr));
  ASSERT_EQ(d.lines.size(), 3u);
  const char* descriptions[] = {"first", "second", "third"};
  for (std::size_t i = 0; i < 3; ++i) {
    const SalePurchaseLine& line = d.lines[i];
    const double n = -static_cast<double>(i + 1);
    EXPECT_EQ(line.DescriptionText, descriptions[i]);
    EXPECT_DOUBLE_EQ(line.Quantity, n);
    EXPECT_DOUBLE_EQ(line.QuantityAsLoaded, n);
    EXPECT_DOUBLE_EQ(line.PreviouslyReceived, n / 2);
    EXPECT_DOUBLE_EQ(line.AmountAsLoaded, 10 * n);
    EXPECT_EQ(line.LocationId, 40 + static_cast<std::int32_t>(i));
    EXPECT_EQ(line.RecordedLocationId, line.LocationId);
    EXPECT_NE(line.LineRecordId, 0);
  }
  EXPECT_EQ(d.header.TaxCodeId, vat_);
  EXPECT_TRUE(HasCode(d.header, gst_));
  EXPECT_TRUE(HasCode(d.header, vat_));
  EXPECT_TRUE(HasCode(d.header, kTaxCodeNotTaxable));
  EXPECT_EQ(d.header.IsPurchase, 1);
  EXPECT_EQ(d.header.DocumentStage, kStageOrder);
  SalePurchase_FreeDocument(&d);
  EXPECT_TRUE(d.lines.empty());
  EXPECT_EQ(d.header.AuditSnapshot, nullptr);
}

// Stored fields without a terminator stop at their field's end and at the
// characters the header keeps, leaving the fields after them whole.
TEST_F(SalePurchaseDocumentTest, OverlongStoredNumberAndReferenceAreCutToTheirFields) {
  const std::int32_t doc = MakeDocument(kKindSale, [](std::uint8_t* r) {
    std::memset(r + sale::kNumber, 'A', sale::kNumberLength);
    std::memset(r + sale::kCustomerReference, 'B', sale::kCustomerReferenceLength);
  });
  SalePurchaseDocument d;
  ASSERT_TRUE(SalePurchase_LoadDocument(doc, &d, nullptr));
  EXPECT_STREQ(d.header.DocumentNumber, "AAAAAAAA");
  EXPECT_EQ(std::string(d.header.CustomerReference), std::string(20, 'B'));
  EXPECT_EQ(d.header.PaymentNumber[0], '\0');
}

TEST_F(SalePurchaseDocumentTest, CopyTextIsBoundedByItsFieldAndItsLimit) {
  struct Case {
    int size;
    int limit;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {12, 8, "123456789", "12345678"}, {12, 8, "1234", "1234"},  {10, 20, "1234567890123", "123456789"},
      {1, 8, "12", ""},                 {22, 20, "", ""},
  };
  for (const Case& c : cases) {
    char field[24];
    std::memset(field, 'x', sizeof field);
    SalePurchase_CopyText(field, c.size, c.text, c.limit);
    EXPECT_STREQ(field, c.expected) << c.text;
    EXPECT_EQ(field[c.size], 'x') << "wrote past the field: " << c.text;
  }
}

TEST_F(SalePurchaseDocumentTest, CopyForANewUseTakesOutWhatWasAppliedAndPaid) {
  for (bool keepPayment : {false, true}) {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.BalanceDue = 80;
    h.AmountApplied = -20;
    h.PaidToday = 30;
    h.HasJournalLines = 1;
    h.Uninvoiced = 1;
    h.OptionFlag1 = 1;
    h.Layout = kLayoutService;
    h.ShipToText = "ship";
    h.PaymentMemoText = "memo";
    h.PayeeAddressText = "payee";
    std::strcpy(h.PaymentNumber, "1001");
    std::strcpy(h.DocumentNumber, "00000009");
    h.AuditSnapshot = std::make_unique<PostedDocument>();
    d.lines.resize(3);
    d.lines[0].LineRecordId = 11;
    d.lines[0].Amount = 5;
    d.lines[0].DescriptionText = "kept";
    d.lines[2].LineRecordId = 12;  // empty but for its record id: dropped

    const SalePurchaseDocument c = SalePurchase_CopyDocument(d, keepPayment);
    EXPECT_DOUBLE_EQ(c.header.BalanceDue, 70) << keepPayment;  // 80 + 20 - 30
    EXPECT_DOUBLE_EQ(c.header.AmountApplied, 0);
    EXPECT_DOUBLE_EQ(c.header.PaidToday, keepPayment ? 30 : 0);
    EXPECT_EQ(c.header.HasJournalLines, 0);
    EXPECT_EQ(c.header.Uninvoiced, 0);
    EXPECT_EQ(c.header.OptionFlag1, 0);
    EXPECT_EQ(c.header.AuditSnapshot, nullptr);
    EXPECT_EQ(c.header.ShipToText, "ship");
    EXPECT_EQ(c.header.PaymentMemoText, "");
    EXPECT_EQ(c.header.PayeeAddressText, "");
    EXPECT_STREQ(c.header.PaymentNumber, "");
    EXPECT_STREQ(c.header.DocumentNumber, "00000009");
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0].LineRecordId, keepPayment ? 11 : 0);
    EXPECT_EQ(c.lines[0].DescriptionText, "kept");
    EXPECT_DOUBLE_EQ(d.header.BalanceDue, 80) << "the source changed";
    EXPECT_EQ(d.lines.size(), 3u);
  }
}

TEST_F(SalePurchaseDocumentTest, ReversedCopyNegatesAmountsAndQuantitiesAndKeepsZerosPlain) {
  const std::int32_t doc = MakeDocument(kKindSale,
                                        [](std::uint8_t* r) {
                                          PutField<double>(r, sale::kSubtotal, 30.004);
                                          PutField<double>(r, sale::kTaxTotal, 3);
                                          PutField<double>(r, sale::kFreight, 0);
                                          PutField<double>(r, sale::kBalanceDue, 12);
                                          PutField<std::int16_t>(r, sale::kStatus, kStatusOpen);
                                        },
                                        {{0, 0, 2.0004, 30, "widgets"}, {1, 0, 0, 0, "note"}});
  SalePurchaseDocument d;
  ASSERT_TRUE(SalePurchase_LoadDocumentReversed(doc, &d, nullptr));
  EXPECT_DOUBLE_EQ(d.header.BalanceDue, -33);
  EXPECT_DOUBLE_EQ(d.header.Subtotal, -30);
  EXPECT_DOUBLE_EQ(d.header.TaxTotal, -3);
  EXPECT_FALSE(std::signbit(d.header.Freight));
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(d.lines[0].Amount, -30);
  EXPECT_DOUBLE_EQ(d.lines[0].Quantity, -2);
  EXPECT_DOUBLE_EQ(d.lines[0].PreviouslyReceived, -1);
  EXPECT_DOUBLE_EQ(d.lines[0].QuantityAsLoaded, 2.0004) << "the as-loaded figures stay";
  EXPECT_EQ(d.lines[0].DescriptionText, "");
  for (double zero : {d.lines[1].Amount, d.lines[1].Quantity, d.lines[1].PreviouslyReceived, d.lines[1].BaseAmount}) {
    EXPECT_EQ(zero, 0);
    EXPECT_FALSE(std::signbit(zero));
  }
  EXPECT_FALSE(SalePurchase_LoadDocumentReversed(999, &d, nullptr));
}

TEST_F(SalePurchaseDocumentTest, UnusedLinesAreDroppedByLayout) {
  struct Case {
    bool byItem;
    std::int32_t layout;
    std::vector<std::int32_t> left;  // the items of the lines left
  };
  // Lines: item 1; no item (kind 4); item 3 (kind 4); item 4; then two empty lines.
  const Case cases[] = {
      {false, kLayoutService, {1, 0, 3, 4}},
      {false, kLayoutItem, {1, 4}},
      {false, kLayoutTimeBilling, {1, 4}},
      {true, kLayoutItem, {1, 3, 4}},
      {true, kLayoutProfessional, {1, 0, 3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<SalePurchaseLine> lines(6);
    lines[0].ItemId = 1;
    lines[1].LineKind = 4;
    lines[2].ItemId = 3;
    lines[2].LineKind = 4;
    lines[3].ItemId = 4;
    lines[5].HasTaxInclusiveValues = 1;
    EXPECT_TRUE(SalePurchase_DropUnusedLines(c.byItem, c.layout, &lines));
    std::vector<std::int32_t> left;
    for (const SalePurchaseLine& l : lines) left.push_back(l.ItemId);
    EXPECT_EQ(left, c.left) << "layout " << c.layout << " by item " << c.byItem;
  }
  std::vector<SalePurchaseLine> one(1);
  one[0].DescriptionText = "words only";
  EXPECT_FALSE(SalePurchase_DropUnusedLines(false, kLayoutService, &one));
}

}  // namespace

// Stored documents and lines of random bytes, some of their links pointing
// at other records, below zero or nowhere: every one loads (the reversed
// copy too), its fixed texts end inside their fields, and its lines are
// the ones stored for it.
TEST_F(SalePurchaseDocumentTest, RecordsOfRandomBytesLoadWithinTheirFields) {
  std::mt19937 random(47);
  const auto anyLink = [&random](std::int32_t existing) {
    switch (random() % 4) {
      case 0: return existing;
      case 1: return -static_cast<std::int32_t>(1 + random() % 1000);
      case 2: return static_cast<std::int32_t>(random());
      default: return static_cast<std::int32_t>(random() % 8);
    }
  };
  const auto fillRandom = [&random](std::int16_t type, std::int32_t id, int length) {
    std::vector<std::uint8_t> body(static_cast<std::size_t>(length));
    std::memcpy(body.data(), UseRecordAtLeast(type, id, kRecordHeaderSize), kRecordHeaderSize);
    for (std::size_t i = kRecordHeaderSize; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(random());
    return body;
  };
  for (int round = 0; round < 40; ++round) {
    ASSERT_TRUE(BeginUpdate());
    const std::int16_t kind = round % 2 == 0 ? kKindSale : kKindPurchase;
    std::int32_t doc = 0;
    NewRecord(kRecordTypeDocument, kind, &doc);
    std::vector<std::uint8_t> body = fillRandom(kRecordTypeDocument, doc, 14 + static_cast<int>(random() % 260));
    for (int offset : {sale::kTerms, sale::kTextRecord, sale::kCurrencyRecord, sale::kCard, sale::kLinkedDocument}) {
      if (static_cast<std::size_t>(offset + 4) <= body.size()) PutField<std::int32_t>(body.data(), offset, anyLink(doc));
    }
    SetRecordHandle(kRecordTypeDocument, doc, body.data(), static_cast<std::int32_t>(body.size()));
    ReleaseRecord(kRecordTypeDocument, doc);
    const std::size_t lineCount = random() % 4;
    for (std::size_t n = 0; n < lineCount; ++n) {
      std::int32_t line = 0;
      NewRecord(kRecordTypeDocumentLine, kind == kKindPurchase ? kKindPurchaseLine : kKindSaleLine, &line);
      std::vector<std::uint8_t> lineBody =
          fillRandom(kRecordTypeDocumentLine, line, sale_line::kDocument + 4 + static_cast<int>(random() % 120));
      PutField<std::int32_t>(lineBody.data(), sale_line::kDocument, doc);
      if (static_cast<std::size_t>(sale_line::kDescriptionText + 4) <= lineBody.size()) {
        PutField<std::int32_t>(lineBody.data(), sale_line::kDescriptionText, anyLink(line));
      }
      SetRecordHandle(kRecordTypeDocumentLine, line, lineBody.data(), static_cast<std::int32_t>(lineBody.size()));
      ReleaseRecord(kRecordTypeDocumentLine, line);
    }
    EndUpdate();
    for (const bool reversed : {false, true}) {
      SalePurchaseDocument d;
      TransactionCurrency currency;
      ASSERT_TRUE(reversed ? SalePurchase_LoadDocumentReversed(doc, &d, &currency)
                           : SalePurchase_LoadDocument(doc, &d, &currency))
          << round;
      EXPECT_LT(strnlen(d.header.DocumentNumber, kDocumentNumberSize), static_cast<std::size_t>(kDocumentNumberSize));
      EXPECT_LT(strnlen(d.header.CustomerReference, kCustomerReferenceSize),
                static_cast<std::size_t>(kCustomerReferenceSize));
      EXPECT_LT(strnlen(d.header.PaymentNumber, kPaymentNumberSize), static_cast<std::size_t>(kPaymentNumberSize));
      EXPECT_EQ(d.lines.size(), lineCount) << round;
      SalePurchase_FreeDocument(&d);
    }
  }
}
