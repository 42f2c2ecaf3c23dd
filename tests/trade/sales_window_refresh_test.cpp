// Refreshing an open sale or purchase after its records changed: the
// losses that close the window with their message, the lesser ones that
// are dropped and told once, and a document without a card, which only its
// stored transaction can close.
#include "trade/sales_window_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_window_state.h"

namespace {

class SalesRefresh : public tradetest::ItemDocumentsTest {
 protected:
  static void Put16(std::int16_t type, std::int32_t id, int size, int offset, std::int16_t value) {
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int16_t>(UseRecordAtLeast(type, id, size), offset, value);
    ReleaseRecord(type, id);
    EndUpdate();
  }
  static void Delete(std::int16_t type, std::int32_t id) {
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(type, id);
    EndUpdate();
  }
  std::int32_t NewJob() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeJob, job::kKind, &id);
    UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
    ReleaseRecord(kRecordTypeJob, id);
    EndUpdate();
    return id;
  }
  // A new service sale (or purchase) of two lines on the income account.
  SalePurchaseDocument ServiceDocument(bool purchase) const {
    SalePurchaseDocument d = NewDocument(purchase, kStageInvoice);
    d.header.Layout = kLayoutService;
    for (int i = 0; i < 2; ++i) {
      SalePurchaseLine line;
      line.AccountId = accounts_[kIncome];
      line.Amount = purchase ? -10 : 10;
      d.lines.push_back(line);
    }
    return d;
  }
  static bool Told(const SalesRefreshOutcome& out, std::int16_t item) {
    return std::count(out.alerts.begin(), out.alerts.end(), item) == 1;
  }
};

struct CloseCase {
  const char* what;
  bool purchase;
  int change;  // 0 card deleted, 1 card of the other side, 2 item no longer traded
  std::int16_t item;
};

TEST_F(SalesRefresh, LossesThatLeaveTheTransactionMeaninglessCloseTheWindow) {
  const CloseCase cases[] = {
      {"the customer deleted", false, 0, 48},
      {"the supplier made a customer", true, 1, 49},
      {"the item no longer sold", false, 2, 61},
  };
  std::size_t k = 0;
  for (const CloseCase& c : cases) {
    SalePurchaseDocument d = NewDocument(c.purchase, kStageInvoice);
    ASSERT_TRUE(BeginUpdate());
    const std::int16_t kind = c.purchase ? card::kVendor : card::kCustomer;
    NewRecord(kRecordTypeCard, kind, &d.header.CardId);
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeCard, d.header.CardId, card::kSize), card::kType, kind);
    ReleaseRecord(kRecordTypeCard, d.header.CardId);
    EndUpdate();
    SalePurchaseLine line;
    line.ItemId = items_[k++];
    line.Quantity = 1;
    d.lines.push_back(line);
    const std::int32_t card = d.header.CardId;
    if (c.change == 0) Delete(kRecordTypeCard, card);
    if (c.change == 1) Put16(kRecordTypeCard, card, card::kSize, card::kType, card::kCustomer);
    if (c.change == 2) Put16(kRecordTypeItem, line.ItemId, item::kSize, c.purchase ? item::kBought : item::kSold, 0);
    const SalesRefreshOutcome out = SalesDocument_Refresh(c.purchase ? 1 : 0, &d, kRecordModeNew, 0, true, false);
    EXPECT_EQ(out.closeItem, c.item) << c.what;
    EXPECT_EQ(out.closeReason, c.change == 2 ? 2 : 1) << c.what;
  }
}

TEST_F(SalesRefresh, AStoredTransactionGoneClosesTheWindowEvenWithoutACard) {
  SalePurchaseDocument d = ServiceDocument(false);
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
  SalePurchaseDocument shown = ServiceDocument(false);
  shown.header.CardId = 0;
  shown.lines[0].JobId = NewJob();
  Delete(kRecordTypeJob, shown.lines[0].JobId);
  SalesRefreshOutcome out = SalesDocument_Refresh(0, &shown, kRecordModeFixed, id, true, false);
  EXPECT_EQ(out.closeItem, 0);
  EXPECT_FALSE(out.dropped) << "without a card the lines are not looked at";
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeDocument, id);
  EndUpdate();
  out = SalesDocument_Refresh(0, &shown, kRecordModeFixed, id, true, false);
  EXPECT_EQ(out.closeItem, 50);
  out = SalesDocument_Refresh(0, &shown, kRecordModeNew, 0, false, false);
  EXPECT_EQ(out.closeItem, 0) << "a new service sale needs no time billing";
  shown.header.Layout = kLayoutTimeBilling;
  out = SalesDocument_Refresh(0, &shown, kRecordModeNew, 0, false, false);
  EXPECT_EQ(out.closeItem, 50);
  EXPECT_EQ(out.closeReason, 6);
}

TEST_F(SalesRefresh, LesserLossesAreDroppedAndToldOnceEach) {
  SalePurchaseDocument d = ServiceDocument(false);
  const std::int32_t first = NewJob(), second = NewJob(), kept = NewJob();
  d.lines[0].JobId = first;
  d.lines[1].JobId = second;
  d.lines.push_back(d.lines[0]);
  d.lines.push_back(d.lines[0]);
  d.lines[2].JobId = 0;
  d.lines[2].AccountId = MakeAccount();
  d.lines[3].JobId = kept;
  Put16(kRecordTypeJob, first, job::kSize, job::kInactive, 1);
  Delete(kRecordTypeJob, second);
  Put16(kRecordTypeAccount, d.lines[2].AccountId, account::kSize, account::kHeader, 1);
  // The document's tax code, its freight's and two lines' are deleted (code
  // 1 stands for not taxable, so the fixture's first code is not used).
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t vat = CreateTaxCode("VAT", 2);
  EndUpdate();
  ASSERT_GT(vat, kTaxCodeNotTaxable);
  d.header.TaxCodeId = vat;
  d.header.FreightTaxCodeId = vat;
  d.lines[0].TaxCodeId = d.lines[1].TaxCodeId = vat;
  d.lines[0].Tax[2] = d.lines[1].Tax[2] = 1;
  Delete(kRecordTypeTaxCode, vat);

  const SalesRefreshOutcome out = SalesDocument_Refresh(0, &d, kRecordModeNew, 0, true, false);
  EXPECT_EQ(out.closeItem, 0);
  EXPECT_TRUE(out.dropped);
  EXPECT_TRUE(Told(out, 62)) << "two jobs, one alert";
  EXPECT_TRUE(Told(out, 63));
  EXPECT_TRUE(Told(out, 73)) << "four tax codes, one alert";
  EXPECT_EQ(d.lines[0].JobId, 0);
  EXPECT_EQ(d.lines[1].JobId, 0);
  EXPECT_EQ(d.lines[3].JobId, kept);
  EXPECT_EQ(d.lines[2].AccountId, 0);
  EXPECT_EQ(d.header.TaxCodeId, kTaxCodeNotTaxable);
  EXPECT_EQ(d.header.FreightTaxCodeId, 0);
  for (int i : {0, 1}) {
    EXPECT_EQ(d.lines[static_cast<std::size_t>(i)].TaxCodeId, 0) << i;
    EXPECT_EQ(d.lines[static_cast<std::size_t>(i)].Tax[2], 0) << i;
  }
  EXPECT_DOUBLE_EQ(d.header.TaxTotal, 0);
}

}  // namespace
