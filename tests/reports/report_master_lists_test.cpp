// The card, item, job, inventory, location and audit report lists on a
// small company file. Each table row sets the report's request and names
// the ids the list must hold, in order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cards/card_services.h"
#include "core/dates.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "inventory/item_locations.h"
#include "objects/card_updates.h"
#include "objects/field_dictionary.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/job_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/report_selection_tests.h"
#include "objects/sale_purchase_records.h"
#include "reports/engine/report_master_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/item_location_pairs.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Ids;
using reportlisttest::Make;
using reportlisttest::Built;
using reportlisttest::Day;

constexpr std::int16_t kRecordTypeAudit = 40;

struct ItemFacts {
  const char* number;
  const char* name;
  bool bought, sold, inventoried;
  double onHand;
};

class ReportMasterLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportMasterLists();
    LoadPatternWildcards();
    CurrentReportRequest = ReportRequest{};
    ASSERT_TRUE(BeginUpdate());
    able_ = Card(15, "Able");
    vic_ = Card(16, "Vic");
    eve_ = Card(17, "Eve");
    baker_ = Card(15, "Baker");
    filer_ = Card(17, "Fay");
    TaxReferences(filer_);
    TaxReferences(eve_, false);
    detailA_ = Make(kRecordTypeAccount, kKindAccount, 600, [](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kDetail, 1);
      PutField<std::int16_t>(r, account::kClassification, 3);
    });
    detailB_ = Make(kRecordTypeAccount, kKindAccount, 600, [](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kDetail, 1);
      PutField<std::int16_t>(r, account::kClassification, 1);
    });
    Make(kRecordTypeAccount, kKindAccount, 600, [](std::uint8_t*) {});
    form2024_ = Make(38, 0, 48, [](std::uint8_t* r) { PutField<std::int32_t>(r, 16, 2024); PutField<std::int32_t>(r, 40, 1); });
    Make(38, 0, 48, [](std::uint8_t* r) { PutField<std::int32_t>(r, 16, 2025); });
    widget_ = Item({"A-100", "Zeta widget", true, false, true, 5});
    service_ = Item({"B-200", "Alpha service", false, true, false, 0});
    spare_ = Item({"C-300", "Spare part", true, false, true, 0});
    job1_ = Job("100", able_);
    job2_ = Job("200", baker_);
    Make(kRecordTypeJob, kKindCategory, job::kSize, [](std::uint8_t* r) { PutFieldText(r, job::kNumber, "050", job::kNumberLength); });
    billable_ = Activity("ACT-1", 1);
    unbillable_ = Activity("ACT-2", 0);
    usd_ = Currency("USD");
    cad_ = Currency("CAD");
    ableApril_ = Contact(able_, Day(4, 5));
    ableMarch1_ = Contact(able_, Day(3, 1));
    bakerMarch_ = Contact(baker_, Day(3, 10));
    ableMarch20_ = Contact(able_, Day(3, 20));
    audit1_ = Audit(212, Day(3, 1), 1, "Changed sale 1001");
    audit2_ = Audit(213, Day(3, 2), 2, "Changed card Able");
    Audit(212, Day(4, 1), 1, "Changed sale 1002");
    widgetPart_ = Make(kRecordTypeItemComponent, 60, 40, [&](std::uint8_t* r) { PutField<std::int32_t>(r, 24, widget_); });
    sparePart_ = Make(kRecordTypeItemComponent, 60, 40, [&](std::uint8_t* r) { PutField<std::int32_t>(r, 24, spare_); });
    SetAssetAccount(widget_, 900);
    SetAssetAccount(spare_, 800);
    itemAudit_ = Make(kRecordTypeAudit, 221, 72, [&](std::uint8_t* r) {
      PutField<DayNumber>(r, 16, Day(3, 3));
      PutField<std::int32_t>(r, 68, widget_);
    });
    warehouse_ = Location("WH2");
    main_ = Location("MAIN");
    widgetMain_ = Stock(widget_, main_, 3);
    Stock(widget_, warehouse_, 0);
    spareWarehouse_ = Stock(spare_, warehouse_, 2);
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n : {kReportCardsList, kReportContactLogList, kReportItemsList, kReportJobsList, kReportActivitiesList,
                           kPricedItemsList, kPricedItemsList2, kItemComponentsList, kItemsByAssetAccountList,
                           kItemAuditEntriesList, kDetailWordAccountsList, kReportEmployeesList, kFormRecordsList,
                           kReportCurrenciesList,
                           kInventoriedItemsList, kAuditEntriesList, kReportLocationsList, kItemLocationQuantitiesList,
                           kItemLocationPairsReportList, kItemsOrLocationPairsList, kItemLocationTableList,
                           kCardsOrItemsWithHistoryList})
      SetRecordListCase(n, nullptr);
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static void TaxReferences(std::int32_t id, bool both = true) {
    std::uint8_t* r = UseRecord(kRecordTypeCard, id);
    PutField<std::int32_t>(r, card::kTaxRef308, 1);
    PutField<std::int32_t>(r, card::kTaxRef312, both ? 1 : 0);
    MarkRecordChanged(kRecordTypeCard * 525, id);
    ReleaseRecord(kRecordTypeCard, id);
  }

  static std::int32_t Card(std::int16_t kind, const char* name) {
    return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, kind);
      PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    });
  }

  static std::int32_t Item(const ItemFacts& f) {
    return Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, f.number, item::kTextLength);
      PutFieldText(r, item::kName, f.name, item::kTextLength);
      PutField<std::int16_t>(r, item::kBought, f.bought ? 1 : 0);
      PutField<std::int16_t>(r, item::kSold, f.sold ? 1 : 0);
      PutField<std::int16_t>(r, item::kInventoried, f.inventoried ? 1 : 0);
      PutField<double>(r, item::kOnHand, f.onHand);
    });
  }

  static void PutWord(std::int16_t type, std::int32_t id, int offset, std::int32_t value) {
    PutField<std::int32_t>(UseRecord(type, id), offset, value);
    ReleaseRecord(type, id);
  }

  // Able carries identifiers A and B and is on entry 7 of custom list 2;
  // Baker carries A.
  void MarkCards() const {
    PutWord(kRecordTypeCard, able_, 180, 0x03);
    PutWord(kRecordTypeCard, baker_, 180, 0x01);
    PutWord(kRecordTypeCard, able_, 196, 7);
  }

  static void SetAssetAccount(std::int32_t id, std::int32_t account) {
    std::uint8_t* r = UseRecord(kRecordTypeItem, id);
    PutField<std::int32_t>(r, item::kAssetAccount, account);
    MarkRecordChanged(kRecordTypeItem * 525, id);
    ReleaseRecord(kRecordTypeItem, id);
  }

  static std::int32_t Activity(const char* number, std::int16_t word500) {
    return Make(kRecordTypeItem, kKindActivityRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, number, item::kTextLength);
      PutField<std::int16_t>(r, 500, word500);
    });
  }

  static std::int32_t Currency(const char* code) {
    return Make(kRecordTypeCurrency, 65, 160, [&](std::uint8_t* r) { PutFieldText(r, 116, code, 32); });
  }

  static std::int32_t Job(const char* number, std::int32_t customer) {
    return Make(kRecordTypeJob, job::kKind, job::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, job::kNumber, number, job::kNumberLength);
      PutField<std::int32_t>(r, job::kCustomer, customer);
      PutField<std::int16_t>(r, job::kLevel, 1);
    });
  }

  static std::int32_t Contact(std::int32_t card, DayNumber day) {
    return Make(kRecordTypeContactLog, kKindContactLog, 40, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 16, card);
      PutField<DayNumber>(r, 24, day);
    });
  }

  static std::int32_t Audit(std::int16_t kind, DayNumber day, std::int32_t user, const char* text) {
    return Make(kRecordTypeAudit, kind, 72, [&](std::uint8_t* r) {
      PutField<DayNumber>(r, 16, day);
      PutField<std::int32_t>(r, 24, user);
      PutFieldText(r, 36, text, 32);
    });
  }

  static std::int32_t Location(const char* code) {
    return Make(kRecordTypeLocation, 124, 72, [&](std::uint8_t* r) {
      PutFieldText(r, location::kCode, code, location::kCodeLength);
    });
  }

  static std::int32_t Stock(std::int32_t item, std::int32_t at, double quantity) {
    return Make(kRecordTypeItemLocation, kKindItemLocation, item_location::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, item_location::kItem, item);
      PutField<std::int32_t>(r, item_location::kLocation, at);
      PutField<double>(r, item_location::kOnHand, quantity);
    });
  }

 public:
  std::int32_t able_ = 0, vic_ = 0, eve_ = 0, baker_ = 0;
  std::int32_t widget_ = 0, service_ = 0, spare_ = 0, job1_ = 0, job2_ = 0;
  std::int32_t ableApril_ = 0, ableMarch1_ = 0, bakerMarch_ = 0, ableMarch20_ = 0, audit1_ = 0, audit2_ = 0;
  std::int32_t filer_ = 0, detailA_ = 0, detailB_ = 0, form2024_ = 0;
  std::int32_t widgetPart_ = 0, sparePart_ = 0, itemAudit_ = 0;
  std::int32_t billable_ = 0, unbillable_ = 0, usd_ = 0, cad_ = 0;
  std::int32_t warehouse_ = 0, main_ = 0, widgetMain_ = 0, spareWarehouse_ = 0;
};

using T = ReportMasterLists;
using R = ReportRequest;

struct Case {
  const char* name;
  std::int16_t list;
  std::function<void(T*, R&)> set;
  std::function<Ids(T*)> expected;
};

class ReportMasterListTable : public ReportMasterLists {
 public:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      CurrentReportRequest = ReportRequest{};
      CurrentReportRequest.fromDate = Day(3, 1);
      CurrentReportRequest.toDate = Day(3, 31);
      c.set(this, CurrentReportRequest);
      EXPECT_EQ(Built(c.list), c.expected(this)) << c.name;
    }
  }
};

TEST_F(ReportMasterListTable, EachListHoldsItsRecordsInOrder) {
  Run({
      {"every card by name", kReportCardsList, [](T*, R&) {},
       [](T* t) { return Ids{t->able_, t->baker_, t->eve_, t->filer_, t->vic_}; }},
      {"employees with both tax references", kReportEmployeesList, [](T*, R&) {}, [](T* t) { return Ids{t->filer_}; }},
      {"accounts marked as detail, by classification", kDetailWordAccountsList, [](T*, R&) {},
       [](T* t) { return Ids{t->detailB_, t->detailA_}; }},
      {"form records newest first, the empty newest passed over", kFormRecordsList, [](T*, R&) {},
       [](T* t) { return Ids{t->form2024_, t->form2024_, t->form2024_}; }},
      {"customers", kReportCardsList, [](T*, R& r) { r.reportMode = 1; }, [](T* t) { return Ids{t->able_, t->baker_}; }},
      {"vendors", kReportCardsList, [](T*, R& r) { r.reportMode = 2; }, [](T* t) { return Ids{t->vic_}; }},
      {"a kind choice out of range takes every card", kReportCardsList, [](T*, R& r) { r.reportMode = 5; },
       [](T* t) { return Ids{t->able_, t->baker_, t->eve_, t->filer_, t->vic_}; }},
      {"the chosen cards in their order", kReportCardsList,
       [](T* t, R& r) {
         r.reportMode = 1;
         r.filterSlots[0] = {t->vic_, t->able_};
       },
       [](T* t) { return Ids{t->vic_, t->able_}; }},
      {"contacts of the range, card by card, newest first", kReportContactLogList, [](T*, R&) {},
       [](T* t) { return Ids{t->ableMarch20_, t->ableMarch1_, t->bakerMarch_}; }},
      {"contacts of a chosen card", kReportContactLogList, [](T* t, R& r) { r.filterSlots[0] = {t->baker_}; },
       [](T* t) { return Ids{t->bakerMarch_}; }},
      {"bought items with stock", kReportItemsList, [](T*, R&) {}, [](T* t) { return Ids{t->widget_}; }},
      {"bought items with zero rows", kReportItemsList, [](T*, R& r) { r.includeZeroRows = 1; },
       [](T* t) { return Ids{t->widget_, t->spare_}; }},
      {"sold items", kReportItemsList, [](T*, R& r) { r.reportMode = 1; }, [](T* t) { return Ids{t->service_}; }},
      {"every item by name", kReportItemsList,
       [](T*, R& r) {
         r.reportMode = 3;
         r.yearChoice = 1;
       },
       [](T* t) { return Ids{t->service_, t->widget_}; }},
      {"every job by number", kReportJobsList, [](T*, R&) {}, [](T* t) { return Ids{t->job1_, t->job2_}; }},
      {"the jobs of a chosen customer", kReportJobsList, [](T* t, R& r) { r.filterSlots[1] = {t->baker_}; },
       [](T* t) { return Ids{t->job2_}; }},
      {"sold items with a price", kPricedItemsList, [](T*, R&) {}, [](T*) { return Ids{}; }},
      {"sold items with zero rows", kPricedItemsList2, [](T*, R& r) { r.includeZeroRows = 1; },
       [](T* t) { return Ids{t->service_}; }},
      {"every inventoried item's components", kItemComponentsList, [](T*, R&) {},
       [](T* t) { return Ids{t->widgetPart_, t->sparePart_}; }},
      {"the chosen items' components by number", kItemComponentsList,
       [](T* t, R& r) { r.filterSlots[0] = {t->spare_, t->widget_}; }, [](T* t) { return Ids{t->widgetPart_, t->sparePart_}; }},
      {"the chosen items' components by name", kItemComponentsList,
       [](T* t, R& r) {
         r.filterSlots[0] = {t->widget_, t->spare_};
         r.yearChoice = 1;
       },
       [](T* t) { return Ids{t->sparePart_, t->widgetPart_}; }},
      {"items of the chosen asset accounts", kItemsByAssetAccountList, [](T*, R& r) { r.filterSlots[0] = {800, 900}; },
       [](T* t) { return Ids{t->spare_, t->widget_}; }},
      {"item changes in the audit log", kItemAuditEntriesList, [](T*, R&) {}, [](T* t) { return Ids{t->itemAudit_}; }},
      {"item changes of an item not chosen", kItemAuditEntriesList, [](T* t, R& r) { r.filterSlots[0] = {t->spare_}; },
       [](T*) { return Ids{}; }},
      {"every activity", kReportActivitiesList, [](T*, R&) {}, [](T* t) { return Ids{t->billable_, t->unbillable_}; }},
      {"activities whose word is set", kReportActivitiesList, [](T*, R& r) { r.reportMode = 1; },
       [](T* t) { return Ids{t->billable_}; }},
      {"activities whose word is clear", kReportActivitiesList, [](T*, R& r) { r.reportMode = 2; },
       [](T* t) { return Ids{t->unbillable_}; }},
      {"every currency by code", kReportCurrenciesList, [](T*, R&) {}, [](T* t) { return Ids{t->cad_, t->usd_}; }},
      {"inventoried items", kInventoriedItemsList, [](T*, R&) {}, [](T* t) { return Ids{t->widget_, t->spare_}; }},
      {"inventoried items whose number matches the pattern", kInventoriedItemsList,
       [](T*, R& r) {
         r.textFilterPattern = 1;
         std::strcpy(r.patternText, "?-?00");
       },
       [](T* t) { return Ids{t->widget_, t->spare_}; }},
      {"inventoried items of a pattern that one number matches", kInventoriedItemsList,
       [](T* t, R& r) {
         r.textFilterPattern = 1;
         std::strcpy(r.patternText, "C*");
         r.filterSlots[0] = {t->widget_};
       },
       [](T* t) { return Ids{t->spare_}; }},
      {"chosen inventoried items", kInventoriedItemsList, [](T* t, R& r) { r.filterSlots[0] = {t->spare_, t->service_}; },
       [](T* t) { return Ids{t->spare_}; }},
      {"audit entries of the range", kAuditEntriesList, [](T*, R&) {}, [](T* t) { return Ids{t->audit1_, t->audit2_}; }},
      {"audit entries of one kind", kAuditEntriesList, [](T*, R& r) { r.reportMode = 2; },
       [](T* t) { return Ids{t->audit2_}; }},
      {"audit entries of a chosen user", kAuditEntriesList, [](T*, R& r) { r.filterSlots[8] = {1}; },
       [](T* t) { return Ids{t->audit1_}; }},
      {"every location by code", kReportLocationsList, [](T*, R&) {}, [](T* t) { return Ids{t->main_, t->warehouse_}; }},
      {"the locations a window lists", kReportLocationsList, [](T* t, R& r) { r.filterSlots[10] = {t->warehouse_}; },
       [](T* t) { return Ids{t->warehouse_}; }},
      {"stock at locations, none of quantity 0", kItemLocationQuantitiesList, [](T*, R&) {},
       [](T* t) { return Ids{t->widgetMain_, t->spareWarehouse_}; }},
      {"stock at a chosen location", kItemLocationQuantitiesList, [](T* t, R& r) { r.filterSlots[10] = {t->warehouse_}; },
       [](T* t) { return Ids{t->spareWarehouse_}; }},
  });
}

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

Pairs PairsOf(const Ids& numbers) {
  Pairs pairs;
  for (std::int32_t number : numbers) {
    std::int32_t item = 0, location = 0;
    EXPECT_TRUE(ItemLocationPairs_At(number, &item, &location)) << number;
    pairs.emplace_back(item, location);
  }
  return pairs;
}

TEST_F(ReportMasterListTable, ItemLocationPairsNumberEachItemsLocations) {
  CurrentReportRequest = ReportRequest{};
  CurrentReportRequest.reportMode = 2;
  const Ids held = Built(kItemLocationPairsReportList);
  EXPECT_EQ(held, (Ids{1, 2}));
  EXPECT_EQ(PairsOf(held), (Pairs{{widget_, warehouse_}, {widget_, main_}}));
  CurrentReportRequest.includeZeroRows = 1;
  const Ids all = Built(kItemLocationPairsReportList);
  EXPECT_EQ(all, (Ids{1, 2, 3, 4}));
  EXPECT_EQ(PairsOf(all), (Pairs{{widget_, main_}, {widget_, warehouse_}, {spare_, main_}, {spare_, warehouse_}}));
  std::int32_t item = 0, location = 0;
  EXPECT_FALSE(ItemLocationPairs_At(5, &item, &location));
  ItemLocationPairs_Free();
}


// Lists 349 and 351 with two locations hold pair numbers; each case names
// the pairs behind them in order. Item 349's other reports hold items.
TEST_F(ReportMasterListTable, ItemsAtLocationsPairThemInTheirOrder) {
  struct PairCase {
    const char* name;
    std::int16_t list;
    std::function<void(T*, R&)> set;
    std::function<Pairs(T*)> expected;
  };
  const auto items39 = [](R& r) { r.reportId = 39; };
  const std::vector<PairCase> cases = {
      {"item by item, the locations each has a record at", kItemsOrLocationPairsList,
       [&](T*, R& r) { items39(r); },
       [](T* t) { return Pairs{{t->widget_, t->main_}, {t->widget_, t->warehouse_}, {t->spare_, t->warehouse_}}; }},
      {"chosen items by name", kItemsOrLocationPairsList,
       [&](T* t, R& r) {
         items39(r);
         r.filterSlots[0] = {t->widget_, t->spare_};
         r.yearChoice = 1;
       },
       [](T* t) { return Pairs{{t->spare_, t->warehouse_}, {t->widget_, t->main_}, {t->widget_, t->warehouse_}}; }},
      {"location by location with every location", kItemsOrLocationPairsList,
       [&](T* t, R& r) {
         items39(r);
         r.filterSlots[0] = {t->spare_, t->widget_};
         r.reportMode = 1;
         r.includeZeroRows = 1;
       },
       [](T* t) {
         return Pairs{{t->widget_, t->main_}, {t->spare_, t->main_}, {t->widget_, t->warehouse_}, {t->spare_, t->warehouse_}};
       }},
      {"stock that is not zero, item by item", kItemLocationTableList, [](T*, R&) {},
       [](T* t) { return Pairs{{t->widget_, t->main_}, {t->spare_, t->warehouse_}}; }},
      {"every pair location by location", kItemLocationTableList,
       [](T*, R& r) {
         r.reportMode = 1;
         r.includeZeroRows = 1;
       },
       [](T* t) {
         return Pairs{{t->widget_, t->main_}, {t->spare_, t->main_}, {t->widget_, t->warehouse_}, {t->spare_, t->warehouse_}};
       }},
      {"a chosen location", kItemLocationTableList, [](T* t, R& r) { r.filterSlots[10] = {t->warehouse_}; },
       [](T* t) { return Pairs{{t->spare_, t->warehouse_}}; }},
      {"a chosen item, never one not inventoried", kItemLocationTableList,
       [](T* t, R& r) {
         r.filterSlots[0] = {t->widget_, t->service_};
         r.includeZeroRows = 1;
       },
       [](T* t) { return Pairs{{t->widget_, t->main_}, {t->widget_, t->warehouse_}}; }},
  };
  for (const PairCase& c : cases) {
    CurrentReportRequest = ReportRequest{};
    c.set(this, CurrentReportRequest);
    const Ids held = Built(c.list);
    const Pairs want = c.expected(this);
    Ids numbers;
    for (std::size_t i = 1; i <= want.size(); ++i) numbers.push_back(static_cast<std::int32_t>(i));
    EXPECT_EQ(held, numbers) << c.name;
    EXPECT_EQ(PairsOf(held), want) << c.name;
  }
  ItemLocationPairs_Free();
  Run({
      {"other reports: the chosen items in their order", kItemsOrLocationPairsList,
       [](T* t, R& r) { r.filterSlots[0] = {t->spare_, t->service_}; }, [](T* t) { return Ids{t->spare_, t->service_}; }},
      {"other reports: the report's items", kItemsOrLocationPairsList, [](T*, R&) {},
       [](T* t) { return Ids{t->widget_}; }},
  });
}

// With one location lists 349 and 351 hold items.
TEST_F(ReportMasterListTable, WithOneLocationTheListsHoldItems) {
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeLocation, warehouse_);
  std::uint8_t* r = UseRecord(kRecordTypeItem, service_);
  PutField<double>(r, item::kOnOrderQuantity, 4);
  ReleaseRecord(kRecordTypeItem, service_);
  EndUpdate();
  Run({
      {"item list of locations: chosen items with stock or on order, sorted", kItemsOrLocationPairsList,
       [](T* t, R& r) {
         r.reportId = 39;
         r.filterSlots[0] = {t->spare_, t->service_, t->widget_};
       },
       [](T* t) { return Ids{t->widget_, t->service_}; }},
      {"by name, any with zero rows", kItemsOrLocationPairsList,
       [](T* t, R& r) {
         r.reportId = 39;
         r.filterSlots[0] = {t->spare_, t->service_, t->widget_};
         r.yearChoice = 1;
         r.includeZeroRows = 1;
       },
       [](T* t) { return Ids{t->service_, t->spare_, t->widget_}; }},
      {"the item-location table's items", kItemLocationTableList, [](T*, R&) {}, [](T* t) { return Ids{t->widget_}; }},
  });
}


// List 345 over card and item history of this year and the last: Able
// bought in March this year, Baker in March last year, the vendor Vic sold
// in May this year; the service sold two units for nothing in March and
// the widget was bought for 30 in April.
TEST_F(ReportMasterListTable, AnalysisListsTakeWhatHasHistoryInTheChosenYearsAndPeriods) {
  ASSERT_TRUE(BeginUpdate());
  const auto thisYear = GetCurrentFiscalYear();
  const auto cardAmount = [](std::int32_t card, std::int16_t year, int period, double amount) {
    const std::int32_t id = FindOrCreateCardHistory(card, year);
    PutField<double>(UseRecordAtLeast(card_history::kRecordType, id, 24 + 8 * 13), 24 + 8 * (period - 1), amount);
    ReleaseRecord(card_history::kRecordType, id);
  };
  cardAmount(able_, thisYear, 3, 100);
  cardAmount(baker_, static_cast<std::int16_t>(thisYear - 1), 3, 50);
  cardAmount(vic_, thisYear, 5, -20);
  const auto itemAmount = [&](std::int16_t code, std::int32_t item, int offset, int period, double amount) {
    const std::int32_t id = Type6Record_FindOrCreate(code, item, thisYear);
    PutField<double>(UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize), offset + 8 * (period - 1), amount);
    ReleaseRecord(kRecordTypeHistory, id);
  };
  itemAmount(kHistorySales, service_, item_history::kUnits, 3, 2);
  itemAmount(kHistoryPurchases, widget_, item_history::kAmounts, 4, 30);
  EndUpdate();
  const auto analysis = [](R& r, std::int32_t kind, std::int32_t year) {
    r.variant = kind;
    r.fiscalYear = year;
    r.firstPeriod = 1;
    r.lastPeriod = 12;
  };
  Run({
      {"customers of this year", kCardsOrItemsWithHistoryList, [&](T*, R& r) { analysis(r, 3, 1); },
       [](T* t) { return Ids{t->able_}; }},
      {"customers of last year and this", kCardsOrItemsWithHistoryList, [&](T*, R& r) { analysis(r, 4, 0); },
       [](T* t) { return Ids{t->able_, t->baker_}; }},
      {"customers of last year alone", kCardsOrItemsWithHistoryList, [&](T*, R& r) { analysis(r, 3, 0); },
       [](T* t) { return Ids{t->baker_}; }},
      {"periods after March", kCardsOrItemsWithHistoryList,
       [&](T*, R& r) {
         analysis(r, 4, 0);
         r.firstPeriod = 4;
       },
       [](T*) { return Ids{}; }},
      {"chosen customers in their order", kCardsOrItemsWithHistoryList,
       [&](T* t, R& r) {
         analysis(r, 4, 0);
         r.filterSlots[0] = {t->baker_, t->vic_, t->able_};
       },
       [](T* t) { return Ids{t->baker_, t->vic_, t->able_}; }},
      {"every customer with zero rows", kCardsOrItemsWithHistoryList,
       [&](T*, R& r) {
         analysis(r, 3, 1);
         r.includeZeroRows = 1;
       },
       [](T* t) { return Ids{t->able_, t->baker_}; }},
      {"vendors", kCardsOrItemsWithHistoryList, [&](T*, R& r) { analysis(r, 5, 1); },
       [](T* t) { return Ids{t->vic_}; }},
      {"items sold: quantities count too", kCardsOrItemsWithHistoryList, [&](T*, R& r) { analysis(r, 1, 1); },
       [](T* t) { return Ids{t->service_}; }},
      {"items sold by period: amounts only", kCardsOrItemsWithHistoryList,
       [&](T*, R& r) {
         analysis(r, 1, 1);
         r.usePeriods = 1;
       },
       [](T*) { return Ids{}; }},
      {"items sold by period: quantities", kCardsOrItemsWithHistoryList,
       [&](T*, R& r) {
         analysis(r, 1, 1);
         r.usePeriods = 1;
         r.reportMode = 1;
       },
       [](T* t) { return Ids{t->service_}; }},
      {"items bought", kCardsOrItemsWithHistoryList, [&](T*, R& r) { analysis(r, 9, 1); },
       [](T* t) { return Ids{t->widget_}; }},
  });
  // Able's March amount is an invoice of March 10: dates that cut March
  // after it leave nothing, dates that take it keep Able.
  ASSERT_TRUE(BeginUpdate());
  Make(kRecordTypeDocument, 22, sale::kSize, [&](std::uint8_t* r) {
    PutField<std::int32_t>(r, sale::kCard, able_);
    PutField<std::int16_t>(r, sale::kStatus, 2);
    PutField<DayNumber>(r, sale::kDate, Day(3, 10));
    PutField<std::int16_t>(r, sale::kYearIndex, 1);
    PutField<std::int16_t>(r, sale::kPeriod, 3);
    PutField<double>(r, sale::kSubtotal, 100);
  });
  EndUpdate();
  const auto march = [&](R& r, DayNumber from, DayNumber to) {
    analysis(r, 3, 1);
    r.firstPeriod = r.lastPeriod = 3;
    r.fromDate = from;
    r.toDate = to;
  };
  Run({
      {"March from the 11th", kCardsOrItemsWithHistoryList, [&](T*, R& r) { march(r, Day(3, 11), Day(3, 31)); },
       [](T*) { return Ids{}; }},
      {"March up to the 9th", kCardsOrItemsWithHistoryList, [&](T*, R& r) { march(r, Day(3, 1), Day(3, 9)); },
       [](T*) { return Ids{}; }},
      {"March from the 10th", kCardsOrItemsWithHistoryList, [&](T*, R& r) { march(r, Day(3, 10), Day(3, 31)); },
       [](T* t) { return Ids{t->able_}; }},
      {"March by period ignores the dates", kCardsOrItemsWithHistoryList,
       [&](T*, R& r) {
         march(r, Day(3, 11), Day(3, 31));
         r.usePeriods = 1;
       },
       [](T* t) { return Ids{t->able_}; }},
  });
}

// An item's history held to the dates: the sale of March 10 sold the
// service 2 for 50 and the spare part 1 for 20, the sale of March 20 the
// spare part 2 more for 60; the bill of April 20 bought 3 widgets for 30,
// which the purchases history holds negated. Cutting a period takes out
// what those documents brought in, as the history took it in.
TEST_F(ReportMasterListTable, AnItemsHistoryIsHeldToTheReportsDates) {
  ASSERT_TRUE(BeginUpdate());
  const auto thisYear = GetCurrentFiscalYear();
  const auto history = [&](std::int16_t code, std::int32_t item, int period, double units, double amount) {
    const std::int32_t id = Type6Record_FindOrCreate(code, item, thisYear);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
    PutField<double>(r, item_history::kUnits + 8 * (period - 1), units);
    PutField<double>(r, item_history::kAmounts + 8 * (period - 1), amount);
    ReleaseRecord(kRecordTypeHistory, id);
  };
  const auto document = [](std::int16_t kind, DayNumber date, std::int16_t period) {
    return Make(kRecordTypeDocument, kind, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, sale::kStatus, kStatusOpen);
      PutField<DayNumber>(r, sale::kDate, date);
      PutField<std::int16_t>(r, sale::kYearIndex, 1);
      PutField<std::int16_t>(r, sale::kPeriod, period);
    });
  };
  const auto line = [](std::int32_t doc, std::int16_t kind, std::int32_t item, double quantity, double amount) {
    Make(kRecordTypeDocumentLine, kind, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, doc);
      PutField<std::int32_t>(r, sale_line::kItem, item);
      PutField<double>(r, sale_line::kQuantity, quantity);
      PutField<double>(r, sale_line::kAmount, amount);
    });
  };
  const std::int32_t early = document(kKindSale, Day(3, 10), 3);
  line(early, kKindSaleLine, service_, 2, 50);
  line(early, kKindSaleLine, spare_, 1, 20);
  line(document(kKindSale, Day(3, 20), 3), kKindSaleLine, spare_, 2, 60);
  line(document(kKindPurchase, Day(4, 20), 4), kKindPurchaseLine, widget_, 3, 30);
  history(kHistorySales, service_, 3, 2, 50);
  history(kHistorySales, spare_, 3, 3, 80);
  history(kHistoryPurchases, widget_, 4, -3, -30);
  EndUpdate();
  const auto sales = [](T* t, R& r, DayNumber from, DayNumber to) {
    r.variant = 1;
    r.firstPeriod = r.lastPeriod = 3;
    r.fromDate = from;
    r.toDate = to;
    r.filterSlots[0] = {t->service_, t->spare_};
  };
  const auto purchases = [](R& r, DayNumber from, DayNumber to) {
    r.variant = 9;
    r.firstPeriod = r.lastPeriod = 4;
    r.fromDate = from;
    r.toDate = to;
  };
  Run({
      {"the whole of March", kCardsOrItemsWithHistoryList, [&](T* t, R& r) { sales(t, r, Day(3, 1), Day(3, 31)); },
       [](T* t) { return Ids{t->service_, t->spare_}; }},
      {"from March 11 the first sale is out", kCardsOrItemsWithHistoryList,
       [&](T* t, R& r) { sales(t, r, Day(3, 11), Day(3, 31)); }, [](T* t) { return Ids{t->spare_}; }},
      {"up to March 15 the second sale is out", kCardsOrItemsWithHistoryList,
       [&](T* t, R& r) { sales(t, r, Day(3, 1), Day(3, 15)); }, [](T* t) { return Ids{t->service_, t->spare_}; }},
      {"up to March 9 both are out", kCardsOrItemsWithHistoryList,
       [&](T* t, R& r) { sales(t, r, Day(3, 1), Day(3, 9)); }, [](T*) { return Ids{}; }},
      {"from March 21 both are out", kCardsOrItemsWithHistoryList,
       [&](T* t, R& r) { sales(t, r, Day(3, 21), Day(3, 31)); }, [](T*) { return Ids{}; }},
      {"by period the dates do not count", kCardsOrItemsWithHistoryList,
       [&](T* t, R& r) {
         sales(t, r, Day(3, 21), Day(3, 31));
         r.usePeriods = 1;
       },
       [](T* t) { return Ids{t->service_, t->spare_}; }},
      {"the bill inside April", kCardsOrItemsWithHistoryList, [&](T*, R& r) { purchases(r, Day(4, 1), Day(4, 30)); },
       [](T* t) { return Ids{t->widget_}; }},
      {"the bill after April 19 is out, negated as bought", kCardsOrItemsWithHistoryList,
       [&](T*, R& r) { purchases(r, Day(4, 1), Day(4, 19)); }, [](T*) { return Ids{}; }},
  });
}

// The card analyses 25, 26 and 64 keep the cards of the chosen currencies
// while multiple currencies are on; other reports and a single currency
// keep every card.
TEST_F(ReportMasterListTable, CardAnalysesOfSomeReportsTakeTheChosenCurrencies) {
  ASSERT_TRUE(BeginUpdate());
  const auto thisYear = GetCurrentFiscalYear();
  for (std::int32_t card : {able_, baker_}) {
    const std::int32_t id = FindOrCreateCardHistory(card, thisYear);
    PutField<double>(UseRecordAtLeast(card_history::kRecordType, id, 24 + 8 * 13), 24 + 8 * 2, 100);
    ReleaseRecord(card_history::kRecordType, id);
  }
  PutField<std::int32_t>(UseRecord(kRecordTypeCard, baker_), card::kCurrency, cad_);
  ReleaseRecord(kRecordTypeCard, baker_);
  EndUpdate();
  const auto analysis = [](T* t, R& r, std::int32_t report, bool several) {
    SetFlag(kPrefMultiCurrency, several ? 1 : 0);
    r.reportId = report;
    r.variant = 3;
    r.filterSlots[9] = {t->cad_};
  };
  Run({
      {"report 25 with several currencies", kCardsOrItemsWithHistoryList,
       [&](T* t, R& r) { analysis(t, r, 25, true); }, [](T* t) { return Ids{t->baker_}; }},
      {"report 64 with several currencies", kCardsOrItemsWithHistoryList,
       [&](T* t, R& r) { analysis(t, r, 64, true); }, [](T* t) { return Ids{t->baker_}; }},
      {"report 25 with one currency", kCardsOrItemsWithHistoryList, [&](T* t, R& r) { analysis(t, r, 25, false); },
       [](T* t) { return Ids{t->able_, t->baker_}; }},
      {"another report", kCardsOrItemsWithHistoryList, [&](T* t, R& r) { analysis(t, r, 27, true); },
       [](T* t) { return Ids{t->able_, t->baker_}; }},
  });
  SetFlag(kPrefMultiCurrency, 0);
}

// The card list keeps the cards that carry the identifiers asked for, those
// on the chosen custom-list entries when a card kind is chosen, and those
// whose contact log passes the last-contact and follow-up dates. Able
// carries A and B and is on entry 7 of custom list 2, Baker carries A.
// Able's contacts are of 3/1 (a follow-up on 3/12), 3/20 and 4/5, Baker's of
// 3/10; the other cards have none.
TEST_F(ReportMasterListTable, TheCardListKeepsTheCardsItsIdentifiersCustomListsAndContactsChoose) {
  ASSERT_TRUE(BeginUpdate());
  MarkCards();
  PutWord(kRecordTypeContactLog, ableMarch1_, 32, static_cast<std::int32_t>(Day(3, 12)));
  EndUpdate();
  Run({
      {"cards carrying A", kReportCardsList, [](T*, R& r) { r.rangeCode = {0x01, 0, 0, 0}; },
       [](T* t) { return Ids{t->able_, t->baker_}; }},
      {"cards carrying A and B", kReportCardsList, [](T*, R& r) { r.rangeCode = {0x03, 0, 0, 0}; },
       [](T* t) { return Ids{t->able_}; }},
      {"customers on entry 7", kReportCardsList,
       [](T*, R& r) {
         r.reportMode = 1;
         r.customListEntries[1] = 7;
       },
       [](T* t) { return Ids{t->able_}; }},
      {"every card, the custom lists left aside", kReportCardsList, [](T*, R& r) { r.customListEntries[1] = 7; },
       [](T* t) { return Ids{t->able_, t->baker_, t->eve_, t->filer_, t->vic_}; }},
      {"last contact before April", kReportCardsList,
       [](T*, R& r) {
         r.extraDate1Set = 1;
         r.extraDate1 = Day(4, 1);
       },
       [](T* t) { return Ids{t->baker_}; }},
      {"a follow-up due by March 15", kReportCardsList,
       [](T*, R& r) {
         r.extraDate2Set = 1;
         r.extraDate2 = Day(3, 15);
       },
       [](T* t) { return Ids{t->able_}; }},
      {"no follow-up due by March 11", kReportCardsList,
       [](T*, R& r) {
         r.extraDate2Set = 1;
         r.extraDate2 = Day(3, 11);
       },
       [](T*) { return Ids{}; }},
  });
}

// The item and activity lists keep only what the request's pattern matches
// and what is on its custom-list entries. The widget is on entry 9
// of custom list 1.
TEST_F(ReportMasterListTable, ItemListsKeepWhatThePatternAndTheCustomListsChoose) {
  ASSERT_TRUE(BeginUpdate());
  PutWord(kRecordTypeItem, widget_, 204, 9);
  EndUpdate();
  const auto pattern = [](R& r, const char* text) {
    r.includeZeroRows = 1;
    r.textFilterPattern = 1;
    std::strcpy(r.patternText, text);
  };
  Run({
      {"bought items of a pattern", kReportItemsList, [&](T*, R& r) { pattern(r, "C*"); },
       [](T* t) { return Ids{t->spare_}; }},
      {"bought items on entry 9", kReportItemsList,
       [](T*, R& r) {
         r.includeZeroRows = 1;
         r.customListEntries[0] = 9;
       },
       [](T* t) { return Ids{t->widget_}; }},
      {"sold items of a pattern no number matches", kPricedItemsList2, [&](T*, R& r) { pattern(r, "A*"); },
       [](T*) { return Ids{}; }},
      {"activities of a pattern", kReportActivitiesList, [&](T*, R& r) { pattern(r, "*2"); },
       [](T* t) { return Ids{t->unbillable_}; }},
  });
}

// List 345 keeps only the cards that carry the request's identifiers and
// the cards and items on its custom-list entries; the three analyses that
// leave card custom lists aside, and a request that leaves them aside,
// keep every card. Able carries A and B and is on entry 7 of custom list
// 2, Baker carries A; the widget is on entry 9 of custom list 1.
TEST_F(ReportMasterListTable, AnalysisListsKeepTheChosenIdentifiersAndCustomLists) {
  ASSERT_TRUE(BeginUpdate());
  MarkCards();
  PutWord(kRecordTypeItem, widget_, 204, 9);
  EndUpdate();
  const auto customers = [](R& r, std::uint8_t letters, std::int32_t list2) {
    r.variant = 3;
    r.fiscalYear = 1;
    r.includeZeroRows = 1;
    r.rangeCode = {letters, 0, 0, 0};
    r.customListEntries[1] = list2;
  };
  Run({
      {"customers carrying A", kCardsOrItemsWithHistoryList, [&](T*, R& r) { customers(r, 0x01, 0); },
       [](T* t) { return Ids{t->able_, t->baker_}; }},
      {"customers carrying B", kCardsOrItemsWithHistoryList, [&](T*, R& r) { customers(r, 0x02, 0); },
       [](T* t) { return Ids{t->able_}; }},
      {"customers on entry 7", kCardsOrItemsWithHistoryList, [&](T*, R& r) { customers(r, 0, 7); },
       [](T* t) { return Ids{t->able_}; }},
      {"report 24 leaves custom lists aside", kCardsOrItemsWithHistoryList,
       [&](T*, R& r) {
         customers(r, 0, 8);
         r.reportId = 24;
       },
       [](T* t) { return Ids{t->able_, t->baker_}; }},
      {"a request that leaves custom lists aside", kCardsOrItemsWithHistoryList,
       [&](T*, R& r) {
         customers(r, 0, 8);
         r.customFieldsOff = 1;
       },
       [](T* t) { return Ids{t->able_, t->baker_}; }},
      {"items bought on entry 9", kCardsOrItemsWithHistoryList,
       [&](T* t, R& r) {
         r.variant = 9;
         r.includeZeroRows = 1;
         r.filterSlots[0] = {t->widget_, t->service_};
         r.customListEntries[0] = 9;
       },
       [](T* t) { return Ids{t->widget_}; }},
  });
}

}  // namespace
