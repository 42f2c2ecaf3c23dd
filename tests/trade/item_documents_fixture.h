// A company for recording sales and purchases of items: its linked
// accounts, a customer and a vendor, a tax code, five locations, and three
// inventoried items, sold and bought, with their own asset and
// cost-of-sales accounts and different items per selling and buying unit.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_document.h"
#include "objects/tax_codes.h"

namespace tradetest {

constexpr int kItemCount = 3;
using Cents = std::map<std::int32_t, long>;

class ItemDocumentsTest : public objectstest::ObjectsTest {
 protected:
  enum Role { kBank, kOwedToUs, kOwedByUs, kReceivedItems, kIncome, kTax, kRoleCount };

  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t& id : accounts_) id = MakeAccount();
    SetCompanyLinkedAccount(6, accounts_[kOwedToUs]);
    SetCompanyLinkedAccount(7, accounts_[kBank]);
    SetCompanyLinkedAccount(12, accounts_[kOwedByUs]);
    SetCompanyLinkedAccount(13, accounts_[kBank]);
    SetCompanyLinkedAccount(14, accounts_[kReceivedItems]);
    gst_ = CreateTaxCode("GST", 2);
    SetTaxCodeAccount40(gst_, accounts_[kTax]);
    SetTaxCodeAccount44(gst_, accounts_[kTax]);
    NewRecord(kRecordTypeCard, card::kCustomer, &customer_);
    UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
    ReleaseRecord(kRecordTypeCard, customer_);
    NewRecord(kRecordTypeCard, card::kVendor, &vendor_);
    std::uint8_t* v = UseRecordAtLeast(kRecordTypeCard, vendor_, card::kSize);
    PutField<std::int16_t>(v, card::kType, card::kVendor);
    ReleaseRecord(kRecordTypeCard, vendor_);
    // Locations 1 to 5; the documents use 1 and 5.
    for (int i = 0; i < 5; ++i) {
      std::int32_t location = 0;
      NewRecord(kRecordTypeLocation, 1, &location);
    }
    for (int i = 0; i < kItemCount; ++i) {
      assets_[i] = MakeAccount();
      costs_[i] = MakeAccount();
      NewRecord(kRecordTypeItem, kKindItemRecord, &items_[i]);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items_[i], item::kSize);
      PutField<std::int16_t>(r, item::kInventoried, 1);
      PutField<std::int16_t>(r, item::kSold, 1);
      PutField<std::int16_t>(r, item::kBought, 1);
      PutField<std::int16_t>(r, item::kItemsPerSellingUnit, static_cast<std::int16_t>(1 + i));
      PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, static_cast<std::int16_t>(3 - i));
      PutField<std::int32_t>(r, item::kAssetAccount, assets_[i]);
      PutField<std::int32_t>(r, item::kCostAccount, costs_[i]);
      PutField<std::int32_t>(r, item::kIncomeAccount, accounts_[kIncome]);
      MarkRecordChanged(item::kFieldWhole, items_[i]);
      ReleaseRecord(kRecordTypeItem, items_[i]);
    }
    EndUpdate();
  }

  static std::int32_t MakeAccount() {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }

  // Signed journal amounts per account (debits positive), in cents.
  static Cents Journal() {
    Cents sums;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      sums[GetField<std::int32_t>(r, journal::kAccount)] += std::lround(journal::SignedAmount(r) * 100);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return sums;
  }

  template <typename T>
  static T Read(std::int16_t type, std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecord(type, id);
    if (r == nullptr) return T{};
    const T value = GetField<T>(r, offset);
    ReleaseRecord(type, id);
    return value;
  }

  SalePurchaseDocument NewDocument(bool purchase, std::int32_t stage) const {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = purchase ? 1 : 0;
    h.CardId = purchase ? vendor_ : customer_;
    h.Date = 46000;
    h.SourceKind = purchase ? 27 : 26;
    h.Layout = kLayoutItem;
    h.DocumentStage = stage;
    h.Uninvoiced = stage != kStageInvoice ? 1 : 0;
    std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(h.IsPurchase).c_str());
    return d;
  }

  std::int32_t accounts_[kRoleCount] = {};
  std::int32_t assets_[kItemCount] = {}, costs_[kItemCount] = {}, items_[kItemCount] = {};
  std::int32_t gst_ = 0, customer_ = 0, vendor_ = 0;
};

}  // namespace tradetest
