// Recording a stored sale or purchase again over itself: the record keeps
// its id, an order's quantities on orders follow its new lines, an order
// with a deposit that becomes an invoice moves the deposit onto it, and a
// failure leaves the stored document as it was. Deleting one: the books
// are as before it, unless a payment is applied to it; the audit trail
// notes it and the item detail lists are told.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/failure.h"
#include "data/preferences.h"
#include "inventory/item_locations.h"
#include "objects/audit_log.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "windows/event_queues.h"

namespace {

// Runs sales and purchases through recording, recording over and deletion against a test company,
// then checks the stored records and the journal totals. The fixture links one extra account, used
// for deposits, on both the sale and the purchase side. A typical test records a document, loads
// it back by its id, alters the copy in memory and hands that copy with the same id to
// SalePurchase_RecordChange. Purchase lines carry negative quantities and amounts, sale lines
// positive ones. Journal() gives totals in cents with credits negative, while record fields hold
// plain amounts. ProgramFailureFlag is shared program state, so tests that provoke a refusal reset
// it.
class SalePurchaseChange : public tradetest::ItemDocumentsTest {
 protected:
  void SetUp() override {
    tradetest::ItemDocumentsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    deposits_ = MakeAccount();
    SetCompanyLinkedAccount(9, deposits_);
    SetCompanyLinkedAccount(16, deposits_);
    EndUpdate();
  }

  // An order of the first item at location 5.
  std::int32_t RecordOrder(bool purchase, double quantity, double amount, double paid) {
    // Quantity, amount and paid are passed through unchanged, so the caller supplies the signs: a
    // purchase order of 4 is -4 with a negative amount, and a deposit of 50 on a sales order is
    // -50. A failed recording does not stop the test here, because EXPECT_EQ lets the helper
    // return whatever id it has.
    SalePurchaseDocument d = NewDocument(purchase, kStageOrder);
    SalePurchaseLine line;
    line.ItemId = items_[0];
    line.LocationId = 5;
    line.Quantity = quantity;
    line.Amount = amount;
    d.lines.push_back(line);
    d.header.Subtotal = amount;
    d.header.PaidToday = paid;
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }

  // Reads one figure of the item's record for location 5, the location the order helper uses. An
  // item without such a record counts as 0, so a missing record and a zero figure look alike to
  // the caller.
  static double LocationFigure(std::int32_t item, int offset) {
    const std::int32_t id = FindItemLocationRecord(item, 5);
    return id == 0 ? 0 : Read<double>(kRecordTypeItemLocation, id, offset);
  }

  std::int32_t deposits_ = 0;
};

struct OrderCase {
  const char* what;
  bool purchase;
  double before, after;  // the line's quantity, with the side's sign
  // The stored figure has the opposite sign of the line's quantity on both sides: a sales line of
  // 6 gives -6, a purchase line of -1 gives 1.
  double onOrders;       // committed (sale) or on order (purchase) afterwards
};

class ChangedOrders : public SalePurchaseChange, public ::testing::WithParamInterface<OrderCase> {};

// The old line's quantity has to be taken back before the new one is added. For the raised order,
// 4 becoming 6 must end at -6; adding the new line alone would give -10. The item's total and its
// figure at the location are kept separately, so both are checked.
TEST_P(ChangedOrders, TheQuantitiesOnOrdersFollowTheNewLines) {
  const OrderCase& c = GetParam();
  const std::int32_t id = RecordOrder(c.purchase, c.before, c.before * 5, 0);
  SalePurchaseDocument d;
  ASSERT_TRUE(SalePurchase_LoadDocument(id, &d, nullptr));
  d.lines[0].Quantity = c.after;
  // Keeps the unit price at 5 and the header's subtotal equal to the line, so that quantity,
  // amount and subtotal still agree after the change.
  d.lines[0].Amount = c.after * 5;
  d.header.Subtotal = c.after * 5;
  ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, id, 1, 2), kRecorded) << c.what;
  const int itemOffset = c.purchase ? item::kOnOrderQuantity : item::kCommittedQuantity;
  const int locationOffset = c.purchase ? item_location::kOnOrder : item_location::kCommitted;
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], itemOffset), c.onOrders) << c.what;
  EXPECT_DOUBLE_EQ(LocationFigure(items_[0], locationOffset), c.onOrders) << c.what;
  EXPECT_EQ(GetRecordCount(kRecordTypeDocument), 1) << c.what;
  EXPECT_EQ(GetRecordCount(kRecordTypeDocumentLine), 1) << c.what << ": the old line record is gone";
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeDocument, id, sale::kSubtotal), c.after * 5) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedOrders,
                         ::testing::Values(OrderCase{"a sales order raised", false, 4, 6, -6},
                                           OrderCase{"a sales order lowered", false, 4, 1.5, -1.5},
                                           OrderCase{"a purchase order lowered", true, -4, -1, 1}));

// Follows one deposit through both stages. As an order the document posts just the 50 received, as
// a credit to the deposits account. As an invoice it posts the sale of 60, and the deposit is
// cleared and set against what the customer owes.
TEST_F(SalePurchaseChange, AnOrderWithADepositBecomingAnInvoiceMovesTheDepositOntoIt) {
  // 3 items (3 units of 1 item) in stock first, so the invoice can take them.
  SalePurchaseDocument bill = NewDocument(true, kStageInvoice);
  SalePurchaseLine bought;
  bought.ItemId = items_[0];
  bought.LocationId = 5;
  // Purchases are counted in buying units: one bought puts 3 units into stock, exactly what the
  // sale of 3 needs.
  bought.Quantity = -1;
  bought.Amount = -30;
  bill.lines.push_back(bought);
  std::int32_t billId = 0;
  ASSERT_EQ(SalePurchase_Record(&bill, TransactionCurrency{}, &billId), kRecorded);

  const std::int32_t id = RecordOrder(false, 3, 60, -50);  // 50 paid as a deposit
  EXPECT_EQ(Journal()[deposits_], -5000);
  SalePurchaseDocument d;
  ASSERT_TRUE(SalePurchase_LoadDocument(id, &d, nullptr));
  d.header.DocumentStage = kStageInvoice;
  // The stage and this flag are changed together. A document with Uninvoiced set builds no journal
  // of its own, so the income of 60 expected below depends on clearing it.
  d.header.Uninvoiced = 0;
  ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, id, 1, 5), kRecorded);

  tradetest::Cents j = Journal();
  EXPECT_EQ(j[deposits_], 0) << "the deposit has moved onto the invoice";
  // The customer owes the invoice of 60 less the 50 already paid, which is 1000 cents here and the
  // balance due of 10 on the document record below.
  EXPECT_EQ(j[accounts_[kOwedToUs]], 6000 - 5000);
  EXPECT_EQ(j[accounts_[kIncome]], -6000);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kCommittedQuantity), 0) << "no longer on order";
  // One buying unit gave 3 units and the invoice sells 3, so 0 on hand shows that the change moved
  // stock, which the order alone had not done.
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kOnHand), 0) << "the invoice took the items";
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeDocument, id, sale::kBalanceDue), 10);
}

// Both copies of the document matter after a failure. The stored order must still show 4 units,
// and the copy in memory must keep its edits and its original line id, since the retry at the end
// uses that same object.
TEST_F(SalePurchaseChange, AFailedChangeLeavesTheStoredDocumentAsItWas) {
  const std::int32_t id = RecordOrder(false, 4, 20, 0);
  SalePurchaseDocument d;
  ASSERT_TRUE(SalePurchase_LoadDocument(id, &d, nullptr));
  const std::int32_t line = d.lines[0].LineRecordId;
  d.lines[0].Quantity = 9;
  d.lines[0].DescriptionText = "Nine now";
  // A summary entry without a tax code cannot be stored: the rewrite fails.
  d.header.TaxSummary.assign(kTaxLineEntrySize, 0);
  // A non-zero use count on an otherwise zeroed entry leaves its code at 0, which is the condition
  // that makes storing fail.
  PutField<std::int32_t>(d.header.TaxSummary.data(), tax_entry::kUseCount, 1);
  EXPECT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, id, 1, 2), kRecordFailed);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kCommittedQuantity), -4);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeDocumentLine, line, sale_line::kQuantity), 4);
  EXPECT_EQ(d.lines[0].LineRecordId, line) << "the document keeps its line ids for a retry";
  EXPECT_EQ(d.lines[0].DescriptionText, "Nine now");
  // Reset by hand before going on, because the flag belongs to the program and not to the document
  // that failed.
  ProgramFailureFlag = 0;
  d.header.TaxSummary.clear();
  ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, id, 1, 2), kRecorded);
  // The result is -9, not -13: the failed attempt left nothing behind, and the retry took back the
  // original 4 before adding 9.
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kCommittedQuantity), -9);
  EXPECT_EQ(GetRecordCount(kRecordTypeDocumentLine), 1);
}

// The 5 paid on recording counts as a payment applied to the sale of 70, which is enough to refuse
// deletion. The refusal has to come without side effects, so the whole journal is compared with a
// copy taken beforehand, as well as the record counts.
TEST_F(SalePurchaseChange, ASaleWithAPaymentAppliedIsNotDeleted) {
  SalePurchaseDocument sale = NewDocument(false, kStageInvoice);
  SalePurchaseLine line;
  line.AccountId = accounts_[kIncome];
  line.Amount = 70;
  sale.lines.push_back(line);
  sale.header.Subtotal = 70;
  sale.header.PaidToday = -5;
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&sale, TransactionCurrency{}, &id), kRecorded);
  const tradetest::Cents before = Journal();
  EXPECT_FALSE(SalePurchase_RecordDeletion(id));
  ProgramFailureFlag = 0;
  EXPECT_EQ(Journal(), before);
  EXPECT_EQ(GetRecordCount(kRecordTypeDocument), 1);
  EXPECT_EQ(GetRecordCount(kRecordTypeDocumentLine), 1);
}

// The bill comes first so that there are stock and postings for the deletion to return to; with
// empty books a wrong reversal of cost could go unnoticed.
TEST_F(SalePurchaseChange, DeletingTheOnlySaleLeavesTheBooksAsBeforeIt) {
  SalePurchaseDocument bill = NewDocument(true, kStageInvoice);
  SalePurchaseLine bought;
  bought.ItemId = items_[0];
  bought.LocationId = 5;
  bought.Quantity = -2;
  bought.Amount = -30;
  bill.lines.push_back(bought);
  std::int32_t billId = 0;
  ASSERT_EQ(SalePurchase_Record(&bill, TransactionCurrency{}, &billId), kRecorded);
  const tradetest::Cents afterBill = Journal();
  SalePurchaseDocument sale = NewDocument(false, kStageInvoice);
  // Copying the bought line keeps the same item and location. Quantity and amount are then
  // replaced by positive ones, as a sale needs.
  SalePurchaseLine line = bought;
  line.Quantity = 4;
  line.Amount = 70;
  line.DescriptionText = "Four of them";
  sale.lines.push_back(line);
  sale.header.Subtotal = 70;
  sale.header.CommentText = "Thanks";
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&sale, TransactionCurrency{}, &id), kRecorded);
  ASSERT_TRUE(SalePurchase_RecordDeletion(id));
  EXPECT_EQ(Journal(), afterBill);
  // Two buying units of 3 make 6 units worth 30. The sale took 4, leaving 2, and the deletion must
  // return both the units and their value, in the item's total and at the location.
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kOnHand), 6);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeItem, items_[0], item::kValue), 30);
  EXPECT_DOUBLE_EQ(LocationFigure(items_[0], item_location::kOnHand), 6);
  // The one document and one line left are the bill's.
  EXPECT_EQ(GetRecordCount(kRecordTypeDocument), 1);
  EXPECT_EQ(GetRecordCount(kRecordTypeDocumentLine), 1);
}

// A recorded invoice changed and recorded over itself writes the audit
// entries of what changed: its number and a line's amount; recorded again
// unchanged it writes none.
TEST_F(SalePurchaseChange, ChangingARecordedInvoiceIsAudited) {
  SetFlag(kPrefAuditTrail, 1);
  SalePurchaseDocument sale = NewDocument(false, kStageInvoice);
  sale.header.Layout = kLayoutService;
  SalePurchaseLine line;
  line.AccountId = accounts_[kIncome];
  line.Amount = 70;
  sale.lines.push_back(line);
  sale.header.Subtotal = 70;
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&sale, TransactionCurrency{}, &id), kRecorded);
  // The cases run in this order on the same stored invoice. The first proves that recording over
  // without a change adds no entry, so the second can count exactly its own two. The subtotal
  // changes too, but gets no entry of its own.
  const struct {
    const char* what;
    const char* number;
    double amount;
    std::int32_t entries;
  } cases[] = {{"unchanged", sale.header.DocumentNumber, 70, 0}, {"number and amount", "A-79", 95, 2}};
  for (const auto& c : cases) {
    SalePurchaseDocument d;
    ASSERT_TRUE(SalePurchase_LoadDocument(id, &d, nullptr)) << c.what;
    std::snprintf(d.header.DocumentNumber, sizeof d.header.DocumentNumber, "%s", c.number);
    d.lines[0].Amount = c.amount;
    d.header.Subtotal = c.amount;
    // Counted afresh for each case, so entries from earlier recordings do not enter the
    // comparison.
    const std::int32_t audits = GetRecordCount(kRecordTypeAudit);
    ASSERT_EQ(SalePurchase_RecordChange(&d, TransactionCurrency{}, id, 0, 2), kRecorded) << c.what;
    EXPECT_EQ(GetRecordCount(kRecordTypeAudit), audits + c.entries) << c.what;
    if (c.entries == 0) continue;
    const std::int32_t last = LastRecordId(kRecordTypeAudit, 1);
    const std::uint8_t* r = UseRecord(kRecordTypeAudit, last);
    ASSERT_NE(r, nullptr);
    // The newest entry must carry the new number, A-79, rather than the one the invoice had before
    // the change.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + kAuditReferenceOffset)), c.number) << c.what;
    ReleaseRecord(kRecordTypeAudit, last);
  }
}

TEST_F(SalePurchaseChange, DeletingAnItemSaleIsAuditedAndTellsTheItemDetailLists) {
  SetFlag(kPrefAuditTrail, 1);
  SalePurchaseDocument bill = NewDocument(true, kStageInvoice);
  SalePurchaseLine bought;
  bought.ItemId = items_[0];
  bought.LocationId = 5;
  bought.Quantity = -2;
  bought.Amount = -30;
  bill.lines.push_back(bought);
  std::int32_t billId = 0;
  ASSERT_EQ(SalePurchase_Record(&bill, TransactionCurrency{}, &billId), kRecorded);
  SalePurchaseDocument sale = NewDocument(false, kStageInvoice);
  const std::string number = sale.header.DocumentNumber;
  SalePurchaseLine line = bought;
  line.Quantity = 4;
  line.Amount = 70;
  sale.lines.push_back(line);
  sale.header.Subtotal = 70;
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&sale, TransactionCurrency{}, &id), kRecorded);
  const std::int32_t audits = GetRecordCount(kRecordTypeAudit);
  // Recording the bill and the sale may have queued events as well; emptying the queues here means
  // that a match found below comes from the deletion.
  ClearAppEventQueues();
  ASSERT_TRUE(SalePurchase_RecordDeletion(id));
  ASSERT_EQ(GetRecordCount(kRecordTypeAudit), audits + 1) << "one entry: the deletion";
  const std::int32_t last = LastRecordId(kRecordTypeAudit, 1);
  const std::uint8_t* r = UseRecord(kRecordTypeAudit, last);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + kAuditReferenceOffset)), number);
  ReleaseRecord(kRecordTypeAudit, last);
  bool told = false;
  // Looks for event 43 anywhere in queue 3, since its position among other events is not part of
  // what is promised.
  for (std::int32_t i = 0; i < CountAppEvents(3); ++i) told = told || GetAppEvent(3, i).first == 43;
  EXPECT_TRUE(told);
  ClearAppEventQueues();
}

}  // namespace
