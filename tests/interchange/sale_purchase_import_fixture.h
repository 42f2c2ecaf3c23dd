// The fixture of the sales, purchases and payments imports' tests: linked
// receivable, payable, bank, freight and tax accounts, a 10 % tax code, a
// customer and a vendor, the sale and purchase columns matched by field
// code, and the documents and journal sums read back.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "data/record_navigation.h"
#include "interchange/journal_import_fixture.h"
#include "objects/linked_accounts.h"
#include "objects/sale_purchase_document.h"
#include "objects/tax_codes.h"

namespace importertest {

constexpr std::int32_t kServiceSale = 10;
constexpr std::int32_t kTimeBillingSale = 13;
constexpr std::int32_t kMiscellaneousSale = 14;
constexpr std::int32_t kServicePurchase = 15;

// The file's columns, by field code: card name, number, date, account,
// quantity or hours, price or rate, discount, total, description, tax
// code, freight, amount paid, routing number, then the five terms fields,
// which RunSales fills with zeros.
inline const std::vector<std::int16_t> kSaleCodes = {1, 7, 9, 17, 21, 23, 25, 27, 15, 36, 40, 62, 70, 49, 50, 51, 52, 53};
inline const std::vector<std::int16_t> kPurchaseCodes = {1, 8, 9, 18, 21, 23, 25, 27, 15, 36, 40, 62, 70, 49, 50, 51, 52, 53};
inline const std::vector<std::int16_t> kTimeCodes = {1, 7, 9, 17, 22, 24, 25, 26, 16, 36, 40, 62, 70, 49, 50, 51, 52, 53};
constexpr int kTermsColumn = 14;

class SalePurchaseImportTest : public importertest::GeneralJournalImportTest {
 protected:
  void SetUp() override {
    GeneralJournalImportTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    receivable_ = Make(0, 1200, false);
    payable_ = Make(1, 2200, false);
    taxPayable_ = Make(1, 2300, false);
    freightIncome_ = Make(3, 2000, false);
    freightExpense_ = Make(5, 2000, false);
    std::uint8_t* a = UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize);
    PutField<std::int16_t>(a, account::kBanking, 1);
    ReleaseRecord(kRecordTypeAccount, bank_);
    const std::pair<std::int32_t, std::int32_t> links[] = {{4, bank_}, {6, receivable_}, {7, bank_}, {8, freightIncome_},
                                                          {12, payable_}, {13, bank_}, {15, freightExpense_}};
    for (const auto& [role, account] : links) SetCompanyLinkedAccount(role, account);
    // The first code is the company's not-taxable code (id 1).
    notTaxable_ = CreateTaxCode("N-T", tax_code::kNoTax);
    ASSERT_EQ(notTaxable_, kTaxCodeNotTaxable);
    gst_ = CreateTaxCode("GST", 2);
    SetTaxCodeRate(gst_, 10);
    SetTaxCodeAccount40(gst_, taxPayable_);
    SetTaxCodeAccount44(gst_, taxPayable_);
    CreateCard(&customer_, 1, "Acme", "", false, false, false);
    CreateCard(&vendor_, 2, "Supplies", "", false, false, false);
    // Lines without a tax code of their own take the card's: none here.
    for (std::int32_t card : {customer_, vendor_}) {
      PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, card, card::kSize), card::kTaxCode, 0);
      ReleaseRecord(kRecordTypeCard, card);
    }
    EndUpdate();
    Use(kServiceSale);
  }

  void Use(std::int32_t kind) {
    UseCodes(kind, kind >= kServicePurchase ? kPurchaseCodes : kind == kTimeBillingSale ? kTimeCodes : kSaleCodes);
  }

  // The file's columns hold the field codes in this order.
  void UseCodes(std::int32_t kind, const std::vector<std::int16_t>& codes) {
    const ImportFieldList list(kind);
    std::vector<std::int16_t> columns(static_cast<std::size_t>(list.Count()), 0);
    for (std::size_t c = 0; c < codes.size(); ++c) {
      for (std::int32_t p = 1; p <= list.Count(); ++p) {
        if (list.GetField(p) == codes[c]) columns[static_cast<std::size_t>(p - 1)] = static_cast<std::int16_t>(c + 1);
      }
    }
    MatchColumns(kind, columns);
  }

  // Imports the rows with terms of 0 days and no discount or charge in
  // their terms columns, so that no terms warning hides the others.
  void RunSales(const std::string& text) {
    std::string file, line;
    for (char c : text) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (!line.empty()) {
        const auto commas = static_cast<int>(std::count(line.begin(), line.end(), ','));
        line += std::string(static_cast<std::size_t>(std::max(0, kTermsColumn - 2 - commas)), ',') + ",0,0,0,0,0";
      }
      file += line + "\n";
      line.clear();
    }
    Run(file);
  }

  // The documents recorded, in record id order.
  static std::vector<SalePurchaseDocument> Documents() {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FirstRecordId(kRecordTypeDocument, 1); id != 0; id = NextRecordId(kRecordTypeDocument, 1)) {
      ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    std::vector<SalePurchaseDocument> documents;
    for (std::int32_t id : ids) {
      documents.emplace_back();
      SalePurchase_LoadDocument(id, &documents.back(), nullptr);
    }
    return documents;
  }

  // Signed journal sums per account in cents, debits positive.
  static std::map<std::int32_t, long> Journal() {
    std::map<std::int32_t, long> sums;
    for (const PostedEntry& e : Posted()) {
      for (const PostedLine& l : e.lines) sums[l.account] += std::lround(l.signedAmount * 100);
    }
    return sums;
  }

  static std::int32_t CardCount() {
    std::int32_t n = 0;
    for (std::int32_t id = FirstRecordId(kRecordTypeCard, 1); id != 0; id = NextRecordId(kRecordTypeCard, 1)) ++n;
    return n;
  }

  std::int32_t receivable_ = 0, payable_ = 0, taxPayable_ = 0, freightIncome_ = 0, freightExpense_ = 0, gst_ = 0;
  std::int32_t customer_ = 0, vendor_ = 0, notTaxable_ = 0;
};

}  // namespace importertest
