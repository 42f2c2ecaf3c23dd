// Recurring sale and purchase templates: what is saved comes back when the
// template is loaded, line for line; saving over a template reuses and
// trims its line records; the stage and the number of locations decide
// the lines' locations; a time-billing template without its company
// preference drops freight, ship-to and stock lines; deleting takes every
// record the template owns and the terms nothing else uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/card_terms.h"
#include "core/rounding.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "item_documents_fixture.h"
#include "ledger/recurring_cards_window.h"
#include "ledger/recurring_recording.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "objects/document_numbers.h"
#include "trade/sale_templates.h"

namespace {

using tradetest::ItemDocumentsTest;

// Record type under which payment terms are counted in the deletion test.
constexpr std::int16_t kTermsType = 29;

// Adds an activity item and a second customer to the item fixture, and offers a sample document
// and a schedule to save. The tests compare record counts with a baseline taken first, because the
// company file already holds records of its own.
class SaleTemplatesTest : public ItemDocumentsTest {
 protected:
  void SetUp() override {
    ItemDocumentsTest::SetUp();
    // A fixed session date. The schedules below start on the same day, so a template saved here is
    // due at once, and a loaded document is expected to carry this date.
    TodayDayNumber = 46100;
    ASSERT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeItem, kKindActivityRecord, &activity_);
    UseRecordAtLeast(kRecordTypeItem, activity_, item::kSize);
    ReleaseRecord(kRecordTypeItem, activity_);
    // The second customer gets a name but no address, which is why a ship-to text built from this
    // card is expected to be the name alone.
    NewRecord(kRecordTypeCard, card::kCustomer, &otherCustomer_);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, otherCustomer_, card::kSize);
    std::snprintf(reinterpret_cast<char*>(r + card::kName), card::kCompanyNameLength, "%s", "Harbor Cafe");
    ReleaseRecord(kRecordTypeCard, otherCustomer_);
    EndUpdate();
  }

  // The source kind given here is that of a sale. Purchases use the same helper, because saving
  // stores the kind that fits the document.
  static RecurringSchedule Schedule(const char* name) {
    RecurringSchedule s = NewRecurringSchedule(26, name, 46100);
    s.frequency = kFrequencyMonthly;
    return s;
  }

  // A document of three lines: an item line, an account line with a job
  // and a description, and a header line; freight with its tax code.
  SalePurchaseDocument Sample(bool purchase, std::int32_t stage, std::int32_t layout) const {
    SalePurchaseDocument d = NewDocument(purchase, stage);
    SalePurchaseHeader& h = d.header;
    // Purchases carry negative quantities and amounts, while prices and percentages stay positive.
    // Multiplying by the sign lets one sample serve both sides.
    const double sign = purchase ? -1 : 1;
    h.Layout = layout;
    h.SalespersonId = 7;
    h.ShipViaId = 3;
    h.ReferralSourceId = 4;
    h.CategoryId = 0;
    h.Freight = sign * 12.5;
    h.FreightIncludingTax = sign * 12.5;  // the fixture's tax code has no rate
    h.FreightTaxCodeId = gst_;
    h.TaxCodeId = gst_;
    h.TaxInclusive = 1;
    h.YearEndAdjustment = 1;
    h.CardOptionWord = 5;
    h.TermsDueType = 2;
    h.TermsDiscountDays = 10;
    h.TermsBalanceDueDays = 30;
    h.TermsDiscountPercent = 2;
    h.ShipToText = "12 Dock Road";
    h.JournalMemoText = "Monthly supplies";
    h.CommentText = "Thank you";
    // 4 x 25 gives the base amount of 100, and the 10 percent discount leaves 90. The amounts have
    // to agree with each other because they are compared one by one after loading.
    SalePurchaseLine item;
    item.Quantity = sign * 4;
    item.Price = 25;
    item.DiscountPercent = 10;
    item.Amount = sign * 90;
    item.AmountIncludingTax = sign * 90;
    item.PriceIncludingTax = 25;
    item.BaseAmount = sign * 100;
    item.ItemId = items_[0];
    item.LocationId = 5;
    item.TaxCodeId = gst_;
    item.PriceLevel = 2;
    item.HasTaxInclusiveValues = 1;
    SalePurchaseLine service;
    service.Amount = sign * 40.25;
    service.AmountIncludingTax = sign * 40.25;
    service.AccountId = accounts_[kIncome];
    service.JobId = 9;
    // This line is not taxable, which leaves the item line as the only one with a real tax code.
    // The header's code on loading is expected to come from there.
    service.TaxCodeId = kTaxCodeNotTaxable;
    service.DescriptionText = "Fitting, two hours";
    service.LineDate = 46050;
    SalePurchaseLine heading;
    // A line of kind 1 carries just its text, with no amount, item or account, so it adds nothing
    // to the subtotal.
    heading.LineKind = 1;
    heading.DescriptionText = "Parts";
    d.lines = {item, service, heading};
    return d;
  }

  // An id of 0 creates a template, and any other id saves over that one and returns it again. The
  // check on BeginUpdate is EXPECT rather than ASSERT because ASSERT cannot be used in a function
  // that returns a value.
  std::int32_t Save(std::int32_t id, const SalePurchaseDocument& d, const RecurringSchedule& s) const {
    EXPECT_TRUE(BeginUpdate());
    id = SaleTemplate_Save(id, d, s);
    EndUpdate();
    return id;
  }

  static std::int32_t CountOf(std::int16_t type) { return GetRecordCount(type); }

  std::int32_t activity_ = 0, otherCustomer_ = 0;
};

// Values are compared exactly, since a save and load should not change them. The location and the
// quantity previously received are left out: they depend on the stage and are checked by the tests
// that vary it.
void ExpectSameLine(const SalePurchaseLine& saved, const SalePurchaseLine& loaded, const std::string& what) {
  EXPECT_EQ(loaded.Quantity, saved.Quantity) << what;
  EXPECT_EQ(loaded.Price, saved.Price) << what;
  EXPECT_EQ(loaded.DiscountPercent, saved.DiscountPercent) << what;
  EXPECT_EQ(loaded.Amount, saved.Amount) << what;
  EXPECT_EQ(loaded.BaseAmount, saved.BaseAmount) << what;
  EXPECT_EQ(loaded.PriceIncludingTax, saved.PriceIncludingTax) << what;
  EXPECT_EQ(loaded.ItemId, saved.ItemId) << what;
  EXPECT_EQ(loaded.AccountId, saved.AccountId) << what;
  EXPECT_EQ(loaded.JobId, saved.JobId) << what;
  EXPECT_EQ(loaded.TaxCodeId, saved.TaxCodeId) << what;
  EXPECT_EQ(loaded.DescriptionText, saved.DescriptionText) << what;
  EXPECT_EQ(loaded.LineDate, saved.LineDate) << what;
  EXPECT_EQ(loaded.LineKind, saved.LineKind) << what;
  EXPECT_EQ(loaded.PriceLevel, saved.PriceLevel) << what;
  EXPECT_EQ(loaded.HasTaxInclusiveValues, saved.HasTaxInclusiveValues) << what;
}

// freightTaxed chooses between the sample's tax code and not taxable for the freight, so both are
// seen to come back unchanged.
struct RoundTripCase {
  const char* what;
  bool purchase;
  std::int32_t stage;
  std::int32_t layout;
  bool freightTaxed;
};

// The four cases cross sale and purchase with different stages and layouts. All of them are saved
// into the same company file, so each load also shows that a template finds its own lines among
// those of the others.
TEST_F(SaleTemplatesTest, ATemplateSavedAndLoadedGivesBackItsLinesAndHeader) {
  const RoundTripCase cases[] = {
      {"sales invoice, item layout", false, kStageInvoice, kLayoutItem, true},
      {"sales order, untaxed freight", false, kStageOrder, kLayoutService, false},
      {"purchase bill, item layout", true, kStageInvoice, kLayoutItem, true},
      {"purchase quote, professional layout", true, kStageQuote, kLayoutProfessional, false},
  };
  for (const RoundTripCase& c : cases) {
    SalePurchaseDocument saved = Sample(c.purchase, c.stage, c.layout);
    if (!c.freightTaxed) saved.header.FreightTaxCodeId = kTaxCodeNotTaxable;
    RecurringSchedule s = Schedule(c.what);
    // The schedule holds a number of its own, which the loaded document must carry instead of the
    // next one from the counter.
    s.useGivenNumber = true;
    s.useNextNumber = false;
    s.numberText = "R-17";
    const std::int32_t id = Save(0, saved, s);
    ASSERT_NE(id, 0) << c.what;
    SalePurchaseDocument loaded;
    ASSERT_TRUE(SaleTemplate_Load(id, &loaded, nullptr)) << c.what;
    const SalePurchaseHeader& h = loaded.header;
    EXPECT_EQ(h.IsPurchase, c.purchase ? 1 : 0) << c.what;
    EXPECT_EQ(h.DocumentStage, c.stage) << c.what;
    EXPECT_EQ(h.Uninvoiced, c.stage == kStageInvoice ? 0 : 1) << c.what;
    EXPECT_EQ(h.Layout, c.layout) << c.what;
    EXPECT_EQ(h.Date, 46100) << c.what << ": dated today";
    EXPECT_EQ(h.CardId, saved.header.CardId) << c.what;
    EXPECT_EQ(h.SalespersonId, 7) << c.what;
    EXPECT_EQ(h.ShipViaId, 3) << c.what;
    EXPECT_EQ(h.ReferralSourceId, 4) << c.what;
    EXPECT_EQ(h.Freight, saved.header.Freight) << c.what;
    EXPECT_EQ(h.FreightTaxCodeId, saved.header.FreightTaxCodeId) << c.what;
    EXPECT_EQ(h.TaxCodeId, gst_) << c.what << ": the taxed line's code, whatever the freight's";
    EXPECT_EQ(h.TaxInclusive, 1) << c.what;
    EXPECT_EQ(h.YearEndAdjustment, 1) << c.what;
    EXPECT_EQ(h.CardOptionWord, 5) << c.what;
    EXPECT_EQ(h.TermsDueType, 2) << c.what;
    EXPECT_EQ(h.TermsDiscountDays, 10) << c.what;
    EXPECT_EQ(h.TermsBalanceDueDays, 30) << c.what;
    EXPECT_EQ(h.TermsDiscountPercent, 2) << c.what;
    EXPECT_EQ(h.ShipToText, "12 Dock Road") << c.what;
    EXPECT_EQ(h.JournalMemoText, "Monthly supplies") << c.what;
    EXPECT_EQ(h.CommentText, "Thank you") << c.what;
    EXPECT_STREQ(h.DocumentNumber, "R-17") << c.what << ": the number the schedule gives";
    ASSERT_EQ(loaded.lines.size(), saved.lines.size()) << c.what;
    for (std::size_t i = 0; i < saved.lines.size(); ++i) {
      ExpectSameLine(saved.lines[i], loaded.lines[i], std::string(c.what) + " line " + std::to_string(i));
    }
    // Only a purchase at the invoice stage counts its quantity as received, here -4 with the
    // purchase sign. For sales and for the purchase quote it is 0.
    const double received = c.purchase && c.stage == kStageInvoice ? saved.lines[0].Quantity : 0;
    EXPECT_EQ(loaded.lines[0].PreviouslyReceived, received) << c.what << ": a bill receives what it bills";
    // The subtotal is worked out again on loading: 90 + 40.25 = 130.25 for a sale and -130.25 for
    // a purchase. Freight is not part of it.
    EXPECT_EQ(h.Subtotal, RoundToDecimals(2, saved.lines[0].Amount + saved.lines[1].Amount)) << c.what;
    RecurringSchedule stored;
    // Schedules are found by the negative of a sale template's id. The positive id belongs to the
    // calls that take the template itself.
    ASSERT_TRUE(LoadRecurringSchedule(-id, &stored)) << c.what;
    // The longest case name has 35 characters and comes back as "purchase quote, professional l".
    EXPECT_EQ(stored.name, std::string(c.what).substr(0, 30)) << "names keep 30 characters";
    // The schedule was made with 26 in all cases, so 27 for purchases shows that saving sets the
    // kind from the document.
    EXPECT_EQ(stored.sourceKind, c.purchase ? 27 : 26) << c.what;
    EXPECT_EQ(stored.frequency, kFrequencyMonthly) << c.what;
    EXPECT_EQ(stored.nextDate, 46100u) << c.what;
    EXPECT_TRUE(stored.useGivenNumber) << c.what;
  }
}

// The next number is asked for after loading and is still the one the loaded document shows, so
// loading a template does not use a number.
TEST_F(SaleTemplatesTest, ATemplateWithoutAGivenNumberTakesTheNextNumber) {
  const std::int32_t id = Save(0, Sample(false, kStageInvoice, kLayoutItem), Schedule("Next"));
  SalePurchaseDocument loaded;
  ASSERT_TRUE(SaleTemplate_Load(id, &loaded, nullptr));
  EXPECT_EQ(std::string(loaded.header.DocumentNumber), SalePurchaseNumber_Next(0));
}

TEST_F(SaleTemplatesTest, SavingAShorterDocumentOverATemplateDeletesTheSurplusLinesAndTheirDescriptions) {
  SalePurchaseDocument d = Sample(false, kStageInvoice, kLayoutItem);
  // Counts taken before the first save, so that only this template's records are measured.
  const std::int32_t lines = CountOf(stpl_line::kRecordType);
  const std::int32_t texts = CountOf(2);
  const std::int32_t id = Save(0, d, Schedule("Trim"));
  EXPECT_EQ(CountOf(stpl_line::kRecordType), lines + 3);
  EXPECT_EQ(CountOf(2), texts + 2) << "the two lines with a description";
  // Keeps the item line alone, which has no description. The two lines removed are the two with
  // texts, so the text count has to fall back to where it started.
  d.lines.erase(d.lines.begin() + 1, d.lines.end());
  // Getting the same id back shows that the template was replaced in place and not added a second
  // time.
  EXPECT_EQ(Save(id, d, Schedule("Trim")), id) << "saved over itself";
  EXPECT_EQ(CountOf(stpl_line::kRecordType), lines + 1);
  EXPECT_EQ(CountOf(2), texts);
  SalePurchaseDocument loaded;
  ASSERT_TRUE(SaleTemplate_Load(id, &loaded, nullptr));
  ASSERT_EQ(loaded.lines.size(), 1u);
  ExpectSameLine(d.lines[0], loaded.lines[0], "the line kept");
}

// Expected locations of the item line and of the account line after loading. The sample gives the
// item line location 5 and the account line none.
struct LocationCase {
  const char* what;
  std::int32_t stage;
  bool severalLocations;
  std::int32_t itemLine, accountLine;
};

// The order of the cases matters. The first one with a single location deletes the others from the
// file, and they stay deleted for the cases after it, so those needing several locations have to
// come first.
TEST_F(SaleTemplatesTest, LinesTakeTheirLocationsByStageAndByTheNumberOfLocations) {
  const LocationCase cases[] = {
      {"order, several locations", kStageOrder, true, 5, 0},
      {"quote, several locations: none stored", kStageQuote, true, 0, 0},
      {"quote, one location: the primary one for stock", kStageQuote, false, 1, 0},
      {"invoice, one location", kStageInvoice, false, 1, 0},
  };
  for (const LocationCase& c : cases) {
    if (!c.severalLocations) {
      ASSERT_TRUE(BeginUpdate());
      // The ids are gathered before anything is deleted, so the walk from one record to the next
      // never starts from a record that is gone.
      std::vector<std::int32_t> locations;
      for (std::int32_t id = FirstRecordId(kRecordTypeLocation, 1); id != 0; id = NextRecordId(kRecordTypeLocation, 1)) {
        locations.push_back(id);
      }
      // Starting at index 1 keeps the first location, which is the one expected on the item line
      // afterwards. If just one is left, the loop does nothing.
      for (std::size_t i = 1; i < locations.size(); ++i) DeleteRecord(kRecordTypeLocation, locations[i]);
      EndUpdate();
    }
    const std::int32_t id = Save(0, Sample(false, c.stage, kLayoutItem), Schedule(c.what));
    SalePurchaseDocument loaded;
    ASSERT_TRUE(SaleTemplate_Load(id, &loaded, nullptr)) << c.what;
    EXPECT_EQ(loaded.lines[0].LocationId, c.itemLine) << c.what;
    EXPECT_EQ(loaded.lines[1].LocationId, c.accountLine) << c.what;
  }
}

// The same document is saved once without and once with the preference, so every difference in the
// loaded result comes from that setting.
TEST_F(SaleTemplatesTest, ATimeBillingTemplateKeepsFreightShipToAndStockLinesOnlyWithItsPreference) {
  for (const bool preference : {false, true}) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceValue(910, preference ? 1 : 0);
    EndUpdate();
    SalePurchaseDocument d = Sample(false, kStageInvoice, kLayoutTimeBilling);
    // With the preference on, freight is kept and a missing tax code comes back as not taxable.
    // With it off there is no freight to tax, and the code stays none.
    d.header.FreightTaxCodeId = kTaxCodeNone;
    // Turns the account line into an activity line. That gives the document one stock line, one
    // activity and one heading, of which only the stock line should depend on the preference.
    d.lines[1].ItemId = activity_;
    const std::int32_t id = Save(0, d, Schedule("Hours"));
    SalePurchaseDocument loaded;
    ASSERT_TRUE(SaleTemplate_Load(id, &loaded, nullptr));
    const SalePurchaseHeader& h = loaded.header;
    const std::string what = preference ? "with the preference" : "without it";
    EXPECT_EQ(h.Freight, preference ? d.header.Freight : 0) << what;
    EXPECT_EQ(h.ShipViaId, preference ? 3 : 0) << what;
    EXPECT_EQ(h.ShipToText, preference ? "12 Dock Road" : "") << what;
    EXPECT_EQ(h.FreightTaxCodeId, preference ? kTaxCodeNotTaxable : kTaxCodeNone) << what;
    // Without the preference the stock line is left out, so the activity line moves up to index 0
    // and the heading follows it.
    ASSERT_EQ(loaded.lines.size(), preference ? 3u : 2u) << what;
    EXPECT_EQ(loaded.lines[0].ItemId, preference ? items_[0] : activity_) << what << ": the stock line goes";
  }
}

// The optional last argument of the load replaces the template's card. For a sale the ship-to text
// is then built from the new customer, while a purchase keeps the stored one, as that is where the
// goods are to go.
TEST_F(SaleTemplatesTest, ASaleLoadedForAnotherCustomerShipsToThatCustomer) {
  const std::int32_t sale = Save(0, Sample(false, kStageInvoice, kLayoutService), Schedule("Sale"));
  const std::int32_t purchase = Save(0, Sample(true, kStageInvoice, kLayoutService), Schedule("Purchase"));
  SalePurchaseDocument loaded;
  ASSERT_TRUE(SaleTemplate_Load(sale, &loaded, nullptr, otherCustomer_));
  EXPECT_EQ(loaded.header.CardId, otherCustomer_);
  EXPECT_EQ(loaded.header.ShipToText, "Harbor Cafe");
  // The same document object is loaded into a second time, so the purchase's text also shows that
  // nothing of the sale is left in it.
  ASSERT_TRUE(SaleTemplate_Load(purchase, &loaded, nullptr, otherCustomer_));
  EXPECT_EQ(loaded.header.ShipToText, "12 Dock Road") << "a purchase keeps its ship-to address";
}

// Every kind of record that a template owns is counted before saving and again after deleting. The
// schedule and document fields are not looked at; a record left behind would show as a count above
// its baseline.
TEST_F(SaleTemplatesTest, DeletingATemplateTakesItsRecordsAndTheTermsNothingElseUses) {
  const std::int32_t templates = CountOf(stpl::kRecordType);
  const std::int32_t lines = CountOf(stpl_line::kRecordType);
  const std::int32_t texts = CountOf(2);
  const std::int32_t headerTexts = CountOf(27);
  const std::int32_t terms = CountOf(kTermsType);
  const std::int32_t id = Save(0, Sample(false, kStageInvoice, kLayoutItem), Schedule("Gone"));
  // Saving adds one terms record. Without this check, the later return to the baseline would also
  // hold if no terms had ever been stored.
  EXPECT_EQ(CountOf(kTermsType), terms + 1);
  ASSERT_TRUE(BeginUpdate());
  SaleTemplate_Delete(id);
  EndUpdate();
  EXPECT_EQ(CountOf(stpl::kRecordType), templates);
  EXPECT_EQ(CountOf(stpl_line::kRecordType), lines);
  EXPECT_EQ(CountOf(2), texts);
  EXPECT_EQ(CountOf(27), headerTexts);
  EXPECT_EQ(CountOf(kTermsType), terms);
  SalePurchaseDocument loaded;
  // Loading a deleted template reports failure and leaves the document without lines.
  EXPECT_FALSE(SaleTemplate_Load(id, &loaded, nullptr));
  EXPECT_TRUE(loaded.lines.empty());

  // Terms another template uses stay.
  const std::int32_t first = Save(0, Sample(false, kStageInvoice, kLayoutItem), Schedule("One"));
  const std::int32_t second = Save(0, Sample(false, kStageInvoice, kLayoutItem), Schedule("Two"));
  ASSERT_TRUE(BeginUpdate());
  SaleTemplate_Delete(first);
  EndUpdate();
  // One terms record remains above the baseline after the first template is gone, and the load
  // below shows that the second template can still read its 30 days from it.
  EXPECT_EQ(CountOf(kTermsType), terms + 1);
  ASSERT_TRUE(SaleTemplate_Load(second, &loaded, nullptr));
  EXPECT_EQ(loaded.header.TermsBalanceDueDays, 30);
}

// The copy asks for the whole quantity, 1 delivered + 3 on back order = 4, and works out both
// amounts again: 4 x 25 less 10 percent is 90, and 4 x 27.50 less 10 percent is 99. The original
// document is passed in and stays available for comparison.
TEST_F(SaleTemplatesTest, BackOrdersJoinTheQuantitiesOfTheCopySavedAsRecurring) {
  SalePurchaseDocument d = Sample(false, kStageInvoice, kLayoutItem);
  d.header.PaidToday = -50;
  d.lines[0].Quantity = 1;
  d.lines[0].BackorderQuantity = 3;
  // Different from the price without tax, so the two amounts of the copy cannot be mistaken for
  // each other.
  d.lines[0].PriceIncludingTax = 27.5;
  const SalePurchaseDocument copy = SaleTemplate_CopyForSaving(d);
  EXPECT_EQ(copy.lines[0].Quantity, 4);
  EXPECT_EQ(copy.lines[0].BackorderQuantity, 0);
  EXPECT_EQ(copy.lines[0].Amount, 90) << "(100 - 10)% of 25 x 4";
  EXPECT_EQ(copy.lines[0].AmountIncludingTax, 99) << "(100 - 10)% of 27.50 x 4";
  EXPECT_EQ(copy.header.PaidToday, 0) << "the payment stays behind";
  EXPECT_EQ(copy.lines[1].Amount, d.lines[1].Amount) << "a line without back order is as it was";
}

struct CopyNameCase {
  const char* name;
  const char* expected;
};

// With a suffix, the name gives way: 25 characters are kept and " Copy" fills the remaining 5.
// With a card name, the name is first cut to 15 characters, so "Monthly cleaning" loses its last
// letter even though the result has only 27. The joined text is then cut at 30, which shortens a
// long card name.
TEST(RecurringCopyNames, ACopysNameKeepsThirtyCharactersWithItsSuffixOrCardName) {
  const CopyNameCase single[] = {
      {"Rent", "Rent Copy"},
      {"Monthly cleaning of all offices", "Monthly cleaning of all o Copy"},
      {"", " Copy"},
  };
  for (const CopyNameCase& c : single) EXPECT_EQ(RecurringCopyName(c.name, "Copy"), c.expected) << c.name;
  const CopyNameCase perCard[] = {
      {"Rent", "Rent-Acme Stores"},
      {"Monthly cleaning", "Monthly cleanin-Acme Stores"},
  };
  for (const CopyNameCase& c : perCard) {
    EXPECT_EQ(RecurringCopyNameForCard(c.name, "Acme Stores"), c.expected) << c.name;
  }
  EXPECT_EQ(RecurringCopyNameForCard("Rent", "A card with a very long name indeed").size(), 30u);
}

// recorded is both the expected result of the run and the amount by which the document count and
// the number counter should move.
struct DueCase {
  const char* what;
  bool accountTakesPostings;
  bool recorded;
};

// A template due for automatic recording becomes a sale dated the session
// date, numbered and posted like one typed, and its schedule moves on so
// that the next run leaves it; a template the checks refuse records
// nothing, keeps its schedule and uses no number.
TEST_F(SaleTemplatesTest, ADueTemplateIsRecordedAutomaticallyOnceOrLeftAsItWas) {
  InstallSaleTemplateHooks();
  const DueCase cases[] = {
      {"a service sale", true, true},
      {"its account can no longer take postings", false, false},
  };
  for (const DueCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t account = MakeAccount();
    // Marking the account as a header account is what makes it unable to take postings, and the
    // checks then refuse the template. Both cases create their own account, so the journal can be
    // read per case.
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, account, account::kSize), account::kHeader,
                           c.accountTakesPostings ? 0 : 1);
    ReleaseRecord(kRecordTypeAccount, account);
    EndUpdate();
    SalePurchaseDocument d = NewDocument(false, kStageInvoice);
    d.header.Layout = kLayoutService;
    SalePurchaseLine line;
    line.AccountId = account;
    line.Amount = line.AmountIncludingTax = 100;
    line.TaxCodeId = kTaxCodeNotTaxable;
    d.lines = {line};
    RecurringSchedule s = Schedule("Monthly service");
    // Automatic recording is switched on without an end, so the schedule can move to its next date
    // after this one.
    s.automatic = true;
    s.indefinitely = true;
    const std::int32_t id = Save(0, d, s);
    ASSERT_NE(id, 0);
    // Taken again in each case, because the sale recorded in the first case is still in the file
    // during the second.
    const std::int32_t documents = CountOf(kRecordTypeDocument);
    const std::int32_t counter = GetSalePurchaseCounter(0);
    // The list holds template ids in their negative form, the same form that recording takes. It
    // is searched rather than compared whole, since other templates may be due as well.
    const std::vector<std::int32_t> due = CollectDueRecurringTemplates(TodayDayNumber);
    EXPECT_NE(std::find(due.begin(), due.end(), -id), due.end()) << "due today";

    EXPECT_EQ(RecordRecurringTemplateOnce(-id, true, TodayDayNumber), c.recorded);
    RecurringSchedule after;
    ASSERT_TRUE(LoadRecurringSchedule(-id, &after));
    EXPECT_EQ(CountOf(kRecordTypeDocument), documents + (c.recorded ? 1 : 0));
    EXPECT_EQ(GetSalePurchaseCounter(0), counter + (c.recorded ? 1 : 0));
    // A refused template must stay due on the same date, so that it can be recorded once its
    // account is put right. The checks after this block apply only to a recorded sale.
    if (!c.recorded) {
      EXPECT_EQ(after.nextDate, s.nextDate);
      EXPECT_EQ(Journal()[account], 0);
      continue;
    }
    EXPECT_GT(after.nextDate, TodayDayNumber) << "the schedule moves on";
    // The line of 100 is a credit on its income account, so it appears as -10000 cents.
    EXPECT_EQ(Journal()[account], -10000);
    std::int32_t recorded = 0;  // the newest document
    for (std::int32_t i = FirstRecordId(kRecordTypeDocument, 1); i != 0; i = NextRecordId(kRecordTypeDocument, 1)) {
      // Takes the highest id as the newest document, which relies on later documents getting
      // higher ids.
      recorded = std::max(recorded, i);
    }
    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(recorded, &stored, nullptr));
    EXPECT_EQ(stored.header.Date, TodayDayNumber);
    EXPECT_EQ(stored.header.CardId, customer_);
    // A second run on the same day finds the next date already past today and records nothing, so
    // starting the automatic recording twice does not double the sale.
    EXPECT_FALSE(RecordRecurringTemplateOnce(-id, true, TodayDayNumber)) << "not due again";
    EXPECT_EQ(CountOf(kRecordTypeDocument), documents + 1);
  }
}

}  // namespace
