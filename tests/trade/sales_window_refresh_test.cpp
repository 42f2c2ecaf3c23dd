// Refreshing an open sale or purchase after its records changed: the
// losses that close the window with their message, the lesser ones that
// are dropped and told once, and a document without a card, which only its
// stored transaction can close.
#include "trade/sales_window_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/preferences.h"
#include "objects/change_rules.h"
#include "objects/transaction_currency.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_window_state.h"

namespace {

// Fixture for refreshing a document held in memory. Its helpers change stored records the way
// another window or user would, each in an update of its own, and Refresh then runs
// SalesDocument_Refresh on the document without opening a window. The tests read the result from
// the returned outcome and from the document, which the refresh edits in place.
class SalesRefresh : public tradetest::ItemDocumentsTest {
 protected:
  // Opens and ends its own update, so the tests call it outside their own BeginUpdate blocks. A
  // failed ASSERT_TRUE returns from this helper only; the calling test goes on.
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
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot
    // stand in a function that returns an id.
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeJob, job::kKind, &id);
    UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
    ReleaseRecord(kRecordTypeJob, id);
    EndUpdate();
    return id;
  }
  // The currency is the id of a currency record; the account is made and given it within one
  // update.
  static std::int32_t MakeAccountIn(std::int32_t currency) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = MakeAccount();
    PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeAccount, id, account::kSize), account::kCurrency, currency);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
    return id;
  }
  // A new service sale (or purchase) of two lines on the income account.
  SalePurchaseDocument ServiceDocument(bool purchase) const {
    // The tests that want a document without a card clear header.CardId themselves afterwards.
    SalePurchaseDocument d = NewDocument(purchase, kStageInvoice);
    d.header.Layout = kLayoutService;
    for (int i = 0; i < 2; ++i) {
      SalePurchaseLine line;
      line.AccountId = accounts_[kIncome];
      // Purchases hold their amounts negated, so the same two lines come to 20 on a sale and -20
      // on a purchase.
      line.Amount = purchase ? -10 : 10;
      d.lines.push_back(line);
    }
    return d;
  }
  // True only for exactly one occurrence, so a true result shows both that the alert was raised
  // and that it was not repeated. A false result can mean none or several.
  static bool Told(const SalesRefreshOutcome& out, std::int16_t item) {
    return std::count(out.alerts.begin(), out.alerts.end(), item) == 1;
  }
  // Side 0 is a sale and 1 a purchase. Whether several currencies are in use is read from the
  // preferences at each call, while the window's currency and rate keep their defaults; tests that
  // need those fill a SalesRefreshContext themselves.
  static SalesRefreshOutcome Refresh(std::int32_t side, SalePurchaseDocument* d, std::int32_t mode, std::int32_t id,
                                     bool timeBilling = true, bool severalLocations = false) {
    SalesRefreshContext c;
    c.side = side;
    c.recordMode = mode;
    c.recordId = id;
    c.timeBillingAvailable = timeBilling;
    c.severalLocations = severalLocations;
    c.multiCurrency = IsMultiCurrencyEnabled();
    return SalesDocument_Refresh(c, d);
  }
  static std::int32_t NewRecordOf(std::int16_t type, std::int16_t kind, int size) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    UseRecordAtLeast(type, id, size);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }
  // The kind goes in twice, as the record's kind and in the card::kType field. The field is what a
  // test changes to move a card to the other side, so it has to start out right.
  std::int32_t CardOf(std::int16_t kind) {
    const std::int32_t id = NewRecordOf(kRecordTypeCard, kind, card::kSize);
    Put16(kRecordTypeCard, id, card::kSize, card::kType, kind);
    return id;
  }
  // Put16 for a field of any width. Name T at the call: left to deduction, a plain 2 would be an
  // int and write four bytes where the location's field takes one.
  template <typename T>
  static void Put(std::int16_t type, std::int32_t id, int size, int offset, T value) {
    ASSERT_TRUE(BeginUpdate());
    PutField<T>(UseRecordAtLeast(type, id, size), offset, value);
    ReleaseRecord(type, id);
    EndUpdate();
  }
  // An item sale (or purchase) of one line of the first item at the location.
  SalePurchaseDocument ItemDocument(bool purchase, std::int32_t location) {
    SalePurchaseDocument d = NewDocument(purchase, kStageInvoice);
    // The card is of the document's own side; a customer on a purchase would close the window
    // before the line's location could be judged.
    d.header.CardId = CardOf(purchase ? card::kVendor : card::kCustomer);
    SalePurchaseLine line;
    line.ItemId = items_[0];
    line.Quantity = 1;
    line.LocationId = location;
    d.lines.push_back(line);
    return d;
  }
};

// One loss and the message expected in closeItem. The expected closeReason is not listed, since it
// follows from the change.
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
  // Each case takes the next fixture item, so clearing the sold flag of one item cannot disturb
  // another case.
  std::size_t k = 0;
  for (const CloseCase& c : cases) {
    SalePurchaseDocument d = NewDocument(c.purchase, kStageInvoice);
    ASSERT_TRUE(BeginUpdate());
    const std::int16_t kind = c.purchase ? card::kVendor : card::kCustomer;
    // The new card's id is written straight into the document's header, so the document refers to
    // the card before the loss is made.
    NewRecord(kRecordTypeCard, kind, &d.header.CardId);
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeCard, d.header.CardId, card::kSize), card::kType, kind);
    ReleaseRecord(kRecordTypeCard, d.header.CardId);
    EndUpdate();
    SalePurchaseLine line;
    line.ItemId = items_[k++];
    line.Quantity = 1;
    d.lines.push_back(line);
    const std::int32_t card = d.header.CardId;
    // The loss comes after the document has taken its ids, as when a record changes under an open
    // window.
    if (c.change == 0) Delete(kRecordTypeCard, card);
    // This changes something only on a purchase, whose card was made a vendor; a sale's card
    // already is a customer.
    if (c.change == 1) Put16(kRecordTypeCard, card, card::kSize, card::kType, card::kCustomer);
    // Only the flag of the document's own side is cleared: kBought for a purchase, kSold for a
    // sale.
    if (c.change == 2) Put16(kRecordTypeItem, line.ItemId, item::kSize, c.purchase ? item::kBought : item::kSold, 0);
    const SalesRefreshOutcome out = Refresh(c.purchase ? 1 : 0, &d, kRecordModeNew, 0);
    EXPECT_EQ(out.closeItem, c.item) << c.what;
    // A deleted card and one of the other side share reason 1 and differ only in their message, 48
    // against 49; a lost item gives reason 2.
    EXPECT_EQ(out.closeReason, c.change == 2 ? 2 : 1) << c.what;
  }
}

TEST_F(SalesRefresh, AStoredTransactionGoneClosesTheWindowEvenWithoutACard) {
  SalePurchaseDocument d = ServiceDocument(false);
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
  SalePurchaseDocument shown = ServiceDocument(false);
  // Without a card, the stored transaction is the only thing left that can close the window.
  shown.header.CardId = 0;
  // A job deleted while a line still names it would be dropped if the lines were examined, so the
  // dropped flag staying false shows that they were not.
  shown.lines[0].JobId = NewJob();
  Delete(kRecordTypeJob, shown.lines[0].JobId);
  SalesRefreshOutcome out = Refresh(0, &shown, kRecordModeFixed, id);
  EXPECT_EQ(out.closeItem, 0);
  EXPECT_FALSE(out.dropped) << "without a card the lines are not looked at";
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeDocument, id);
  EndUpdate();
  // The same document and mode as before; only the stored record has gone in between, so message
  // 50 comes from that alone.
  out = Refresh(0, &shown, kRecordModeFixed, id);
  EXPECT_EQ(out.closeItem, 50);
  // A new transaction has no stored record to miss, so id 0 does not close the window even with
  // time billing unavailable.
  out = Refresh(0, &shown, kRecordModeNew, 0, false);
  EXPECT_EQ(out.closeItem, 0) << "a new service sale needs no time billing";
  // The layout alone now makes time billing necessary. The message is 50 again, as for a deleted
  // transaction, so the reason, 6, is checked as well.
  shown.header.Layout = kLayoutTimeBilling;
  out = Refresh(0, &shown, kRecordModeNew, 0, false);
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
  // One job is made inactive and the other deleted; both count as lost and share alert 62.
  Put16(kRecordTypeJob, first, job::kSize, job::kInactive, 1);
  Delete(kRecordTypeJob, second);
  // The account still exists, but as a header account it can no longer stand on a line.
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
  // A tax amount that is not zero, so that the check below can tell a cleared amount from one that
  // was never set.
  d.lines[0].Tax[2] = d.lines[1].Tax[2] = 1;
  Delete(kRecordTypeTaxCode, vat);

  const SalesRefreshOutcome out = Refresh(0, &d, kRecordModeNew, 0);
  EXPECT_EQ(out.closeItem, 0);
  EXPECT_TRUE(out.dropped);
  EXPECT_TRUE(Told(out, 62)) << "two jobs, one alert";
  EXPECT_TRUE(Told(out, 63));
  EXPECT_TRUE(Told(out, 73)) << "four tax codes, one alert";
  EXPECT_EQ(d.lines[0].JobId, 0);
  EXPECT_EQ(d.lines[1].JobId, 0);
  EXPECT_EQ(d.lines[3].JobId, kept);
  EXPECT_EQ(d.lines[2].AccountId, 0);
  // The document's own code falls back to not taxable, while the codes of the freight and the
  // lines become 0.
  EXPECT_EQ(d.header.TaxCodeId, kTaxCodeNotTaxable);
  EXPECT_EQ(d.header.FreightTaxCodeId, 0);
  for (int i : {0, 1}) {
    EXPECT_EQ(d.lines[static_cast<std::size_t>(i)].TaxCodeId, 0) << i;
    EXPECT_EQ(d.lines[static_cast<std::size_t>(i)].Tax[2], 0) << i;
  }
  EXPECT_DOUBLE_EQ(d.header.TaxTotal, 0);
}

// A stored record changed after the window loaded it, with the message and reason expected. The
// status or the layout is altered, never both.
struct StoredCase {
  const char* what;
  bool purchase;
  std::int32_t mode;
  std::int16_t storedStatus;  // written over the stored one; -1 keeps it
  bool otherLayout;
  std::int16_t item;  // 0 keeps the window open
  std::int16_t reason;
};

// A stored quote or order that another user made an invoice, or an
// invoice that became an order, no longer reads as the window shows it;
// nor does a stored transaction of another layout.
TEST_F(SalesRefresh, AStoredTransactionOfAnotherStageOrLayoutClosesTheWindow) {
  // In these cases status 0 is a quote, 1 an order and 2 an invoice or bill. The first row is the
  // control: stored and loaded status are both 1, so the window stays open.
  const StoredCase cases[] = {
      {"an order shown as one, still one", false, kRecordModeStoredOrder, 1, false, 0, 0},
      {"an order made an invoice", false, kRecordModeStoredOrder, 2, false, 55, 3},
      {"a purchase order made a bill", true, kRecordModeStoredOrder, 2, false, 56, 3},
      {"a quote (status 0) made an order", false, kRecordModeStoredOrder, 1, false, 55, 3},
      {"an invoice of another layout now", false, kRecordModeChangeable, -1, true, 57, 4},
      {"a bill of another layout now", true, kRecordModeChangeable, -1, true, 58, 4},
  };
  for (const StoredCase& c : cases) {
    SalePurchaseDocument d = ServiceDocument(c.purchase);
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded) << c.what;
    SalePurchaseDocument shown = ServiceDocument(c.purchase);
    shown.header.CardId = 0;
    shown.header.LayoutAsLoaded = kLayoutService;
    // The loaded status is taken from the wording of the case: a text containing "quote" gives 0,
    // any other gives 1. Rewording a case can therefore change what it tests.
    shown.header.StatusAsLoaded = std::string(c.what).find("quote") != std::string::npos ? 0 : 1;
    // The mark for keeping the status is negative because 0 is itself a status, that of a quote.
    if (c.storedStatus >= 0) Put16(kRecordTypeDocument, id, sale::kSize, sale::kStatus, c.storedStatus);
    if (c.otherLayout) Put16(kRecordTypeDocument, id, sale::kSize, sale::kLayout, kLayoutProfessional);
    const SalesRefreshOutcome out = Refresh(c.purchase ? 1 : 0, &shown, c.mode, id);
    EXPECT_EQ(out.closeItem, c.item) << c.what;
    EXPECT_EQ(out.closeReason, c.reason) << c.what;
    EXPECT_FALSE(out.conflict) << c.what;
  }
}

// The header's list entries: a shipping method gone is dropped on any
// transaction, the payment method and referral source of a new sale only.
TEST_F(SalesRefresh, ListEntriesGoneAreDroppedAndToldOnce) {
  // The three flags say which entries the refresh is expected to drop and report in that window.
  struct Case {
    const char* what;
    std::int32_t side, mode;
    bool shipVia, payment, referral;
  };
  const Case cases[] = {
      {"a new sale", 0, kRecordModeNew, true, true, true},
      {"a stored sale", 0, kRecordModeChangeable, true, false, false},
      {"a new purchase", 1, kRecordModeNew, true, false, false},
  };
  for (const Case& c : cases) {
    SalePurchaseDocument d = ServiceDocument(c.side == 1);
    d.header.CardId = CardOf(c.side == 1 ? card::kVendor : card::kCustomer);
    std::int32_t id = 0;
    std::int32_t mode = c.mode;
    if (c.mode != kRecordModeNew) {
      SalePurchaseDocument stored = ServiceDocument(c.side == 1);
      ASSERT_EQ(SalePurchase_Record(&stored, TransactionCurrency{}, &id), kRecorded);
      // The loaded layout has to match the stored one, or the refresh would close the window for a
      // changed layout before the list entries could be checked.
      d.header.LayoutAsLoaded = stored.header.Layout;
      // Whether a stored sale may change depends on the preferences in force, so the mode follows
      // them; the expected drops are the same either way.
      if (IsTransactionChangeable(kRecordTypeDocument, id) == 0) mode = kRecordModeFixed;
    }
    const std::int32_t kept = NewRecordOf(20, 1, 40);
    d.header.ShipViaId = NewRecordOf(20, 1, 40);
    d.header.PaymentMethodId = NewRecordOf(20, 1, 40);
    // The referral source starts on an entry that still exists and is deleted only before the
    // second refresh, so its alert, 93, is tested apart from 59 and 92.
    d.header.ReferralSourceId = kept;
    Delete(20, d.header.ShipViaId);
    Delete(20, d.header.PaymentMethodId);
    SalesRefreshOutcome out = Refresh(c.side, &d, mode, id);
    EXPECT_EQ(out.closeItem, 0) << c.what;
    EXPECT_EQ(d.header.ShipViaId, 0) << c.what;
    EXPECT_TRUE(Told(out, 59)) << c.what;
    // Where the payment method is not dropped, the header goes on holding the id of the deleted
    // entry.
    EXPECT_EQ(d.header.PaymentMethodId == 0, c.payment) << c.what;
    EXPECT_EQ(Told(out, 92), c.payment) << c.what;
    EXPECT_EQ(d.header.ReferralSourceId, kept) << c.what;
    Delete(20, kept);
    // The first refresh set ShipViaId to 0, so the second has nothing to report for it and alert
    // 59 must not come again.
    out = Refresh(c.side, &d, mode, id);
    EXPECT_EQ(Told(out, 93), c.referral) << c.what;
    EXPECT_FALSE(Told(out, 59)) << c.what << ": nothing left to drop";
  }
}

struct LocationCase {
  const char* what;
  bool purchase;
  std::int32_t mode;
  bool severalLocations;
  int change;  // 0 the location deleted, 1 barred from sales, 2 the item no longer inventoried
  std::int32_t location;  // after the refresh: 5 the line keeps its own, 1 the primary one, 0 none
  std::int16_t alert;     // 0: none
};

TEST_F(SalesRefresh, LineLocationsFollowTheLocationsAndTheirItems) {
  // With several locations a lost one leaves the line without any and is told; with one left the
  // line moves to it silently. A bar on sales affects neither a purchase nor a reversal, and an
  // item no longer stocked loses its location in both setups but is told only with several.
  const LocationCase cases[] = {
      {"a location deleted", false, kRecordModeNew, true, 0, 0, 99},
      {"a location deleted, one left", false, kRecordModeNew, false, 0, 1, 0},
      {"a sale's location barred from sales", false, kRecordModeNew, true, 1, 0, 101},
      {"a purchase's location barred from sales", true, kRecordModeNew, true, 1, 5, 0},
      {"a reversal's location barred from sales", false, kRecordModeReversal, true, 1, 5, 0},
      {"the item no longer stocked", false, kRecordModeNew, true, 2, 0, 116},
      {"the item no longer stocked, one location", false, kRecordModeNew, false, 2, 0, 0},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t location = NewRecordOf(kRecordTypeLocation, 1, 64);
    SalePurchaseDocument d = ItemDocument(c.purchase, location);
    // A fresh item for each case, since one change clears its inventoried flag. It is marked sold
    // and bought as well, so that the refresh does not close the window over an item no longer
    // traded.
    d.lines[0].ItemId = NewRecordOf(kRecordTypeItem, kKindItemRecord, item::kSize);
    for (const int field : {item::kInventoried, item::kSold, item::kBought}) {
      Put16(kRecordTypeItem, d.lines[0].ItemId, item::kSize, field, 1);
    }
    if (c.change == 0) Delete(kRecordTypeLocation, location);
    if (c.change == 1) Put<std::uint8_t>(kRecordTypeLocation, location, 64, 62, 2);
    if (c.change == 2) Put16(kRecordTypeItem, d.lines[0].ItemId, item::kSize, item::kInventoried, 0);
    const SalesRefreshOutcome out = Refresh(c.purchase ? 1 : 0, &d, c.mode, 0, true, c.severalLocations);
    EXPECT_EQ(out.closeItem, 0);
    // 5 is a mark meaning the line's own location, not an id; 1 and 0 are compared as they stand.
    EXPECT_EQ(d.lines[0].LocationId, c.location == 5 ? location : c.location);
    EXPECT_EQ(out.alerts.empty(), c.alert == 0);
    if (c.alert != 0) EXPECT_TRUE(Told(out, c.alert));
    EXPECT_EQ(out.locationsReset, c.location != 5);
  }
}

struct RateCase {
  const char* what;
  bool purchase;
  bool foreignWindow;  // false: the window is in the local currency
  double applied;      // the stored balance due beyond the document's own amounts
  double windowRate;
  bool windowFixed;
  SalesRateChange change;
  bool told;
};

// A stored foreign sale or purchase with payments applied takes the rate
// it was recorded with, told when the window had another; with nothing
// applied (to the cent) a fixed rate is freed; a local window has no rate.
TEST_F(SalesRefresh, AppliedPaymentsFixTheStoredExchangeRate) {
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  const std::int32_t euro = NewRecordOf(kRecordTypeCurrency, 1, 64);
  // What counts as paid is judged to the cent: 0.01 fixes the rate, 0.004 does not. Fixing is
  // reported even when the window's rate was fixed already, but the user is told only if the rates
  // differ, as 1.4 does from the stored 1.25. A purchase's 25 paid is -25, in line with its
  // negated amounts.
  const RateCase cases[] = {
      {"a sale paid in part, same rate", false, true, 25, 1.25, false, SalesRateChange::kFix, false},
      {"a sale paid in part, another rate", false, true, 25, 1.4, false, SalesRateChange::kFix, true},
      {"a sale paid a cent, already fixed", false, true, 0.01, 1.25, true, SalesRateChange::kFix, false},
      {"a sale unpaid, rate fixed", false, true, 0.004, 1.4, true, SalesRateChange::kFree, false},
      {"a sale unpaid, rate free", false, true, 0, 1.4, false, SalesRateChange::kNone, false},
      {"a purchase paid in part, another rate", true, true, -25, 1.1, false, SalesRateChange::kFix, true},
      {"a purchase unpaid, rate fixed", true, true, 0, 1.25, true, SalesRateChange::kFree, false},
      {"a local sale paid in part", false, false, 25, 1.0, false, SalesRateChange::kNone, false},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.what);
    SalePurchaseDocument d = ServiceDocument(c.purchase);
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    TransactionCurrency recorded;
    recorded.currency = euro;
    recorded.rate = 1.25;
    ASSERT_TRUE(BeginUpdate());
    // The document was recorded in the local currency; the euro record at 1.25 is attached to it
    // here, within the same update that sets its balance.
    const std::int32_t currencyRecord = TransactionCurrency_SaveFor(&recorded, kRecordTypeDocument, id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<std::int32_t>(r, sale::kCurrencyRecord, currencyRecord);
    // The balance is set to the document's own amounts plus the applied figure. Amounts of 20 with
    // 25 applied give a balance of 45, and that difference is what reads as a payment.
    PutField<double>(r, sale::kBalanceDue, GetField<double>(r, sale::kSubtotal) + GetField<double>(r, sale::kTaxTotal) +
                                               GetField<double>(r, sale::kFreight) + c.applied);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
    ASSERT_NE(currencyRecord, 0);
    SalePurchaseDocument shown = ServiceDocument(c.purchase);
    shown.header.CardId = 0;
    shown.header.LayoutAsLoaded = kLayoutService;
    SalesRefreshContext context;
    context.side = c.purchase ? 1 : 0;
    context.recordMode = IsTransactionChangeable(kRecordTypeDocument, id) != 0 ? kRecordModeChangeable : kRecordModeFixed;
    context.recordId = id;
    context.multiCurrency = true;
    // The last case leaves the window in the local currency although the stored sale carries a
    // euro record, so no rate change may result.
    context.currency = c.foreignWindow ? euro : 0;
    context.rate = c.windowRate;
    context.rateFixed = c.windowFixed;
    const SalesRefreshOutcome out = SalesDocument_Refresh(context, &shown);
    EXPECT_EQ(out.closeItem, 0);
    EXPECT_EQ(out.rateChange, c.change);
    EXPECT_EQ(out.rateDiffers, c.told);
    if (c.change == SalesRateChange::kFix) EXPECT_DOUBLE_EQ(out.storedRate, 1.25);
  }
  SetPreferenceFlag(kPrefMultiCurrency, 0);
}

// With several currencies: a line account whose currency record is gone
// closes the window; a foreign account without its exchange account is
// named; a card kept in another currency takes the window to it and
// empties the lines typed in the old one.
TEST_F(SalesRefresh, CurrenciesOfTheCardAndTheLineAccounts) {
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  const std::int32_t euro = NewRecordOf(34, 1, 64);
  const std::int32_t yen = NewRecordOf(34, 1, 64);
  SalePurchaseDocument d = ServiceDocument(false);
  d.header.CardId = CardOf(card::kCustomer);
  // The id is kept in a variable because the first refresh empties the line, and the later steps
  // need the same account again.
  const std::int32_t foreign = d.lines[1].AccountId = MakeAccountIn(euro);
  SalesRefreshContext c;
  c.multiCurrency = true;
  c.currency = 0;
  SalesRefreshOutcome out = SalesDocument_Refresh(c, &d);
  EXPECT_EQ(out.closeItem, 0);
  EXPECT_EQ(d.lines[1].AccountId, 0) << "a euro account is not used on a sale in the local currency";
  EXPECT_TRUE(Told(out, 63));

  c.currency = euro;
  d.lines[1].AccountId = foreign;
  // Card and window are now both in euros, so the currency does not change and only the account's
  // missing exchange account is left to report.
  Put<std::int32_t>(kRecordTypeCard, d.header.CardId, card::kSize, card::kCurrency, euro);
  out = SalesDocument_Refresh(c, &d);
  EXPECT_EQ(out.closeItem, 0);
  EXPECT_FALSE(out.currencyChanged);
  EXPECT_EQ(out.exchangeAccount, foreign);
  EXPECT_TRUE(std::count(out.alerts.begin(), out.alerts.end(), 69) == 1);

  // The line still holds the euro account, whose currency record no longer exists; that closes the
  // window with message 68.
  Delete(34, euro);
  out = SalesDocument_Refresh(c, &d);
  EXPECT_EQ(out.closeItem, 68);

  Put<std::int32_t>(kRecordTypeCard, d.header.CardId, card::kSize, card::kCurrency, yen);
  // The line leaves the euro account first, otherwise the deleted currency would close the window
  // again before the card's move to yen could be seen.
  d.lines[1].AccountId = accounts_[kIncome];
  // An amount paid that is not zero, to show that the change of currency clears it along with the
  // lines.
  d.header.PaidToday = 5;
  out = SalesDocument_Refresh(c, &d);
  EXPECT_EQ(out.closeItem, 0);
  EXPECT_TRUE(out.currencyChanged);
  EXPECT_EQ(out.cardCurrency, yen);
  // The two lines give way to a single empty one.
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_EQ(d.lines[0].AccountId, 0);
  EXPECT_DOUBLE_EQ(d.header.Subtotal, 0);
  EXPECT_DOUBLE_EQ(d.header.PaidToday, 0);
  SetPreferenceFlag(kPrefMultiCurrency, 0);
}

}  // namespace
