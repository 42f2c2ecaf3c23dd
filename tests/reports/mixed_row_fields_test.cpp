// Rows of the report that mixes journal lines (positive rows) with sale and
// purchase lines (minus their ids) on a small company file: the sort keys,
// the memo and the fixed values of sale and purchase rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_currency_amounts.h"
#include "reports/fields/report_request.h"
#include "computed_field_reading.h"

namespace {

using fieldreading::Make;
using fieldreading::Text;
using fieldreading::Value;

class MixedRowFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t JournalWithMemo(const char* memo, DayNumber date) {
    const std::int32_t line = Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
      PutField<DayNumber>(r, journal::kDate, date);
      PutField<std::int16_t>(r, journal::kSourceKind, 19);
    });
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t text = SetType3Text(1, kRecordTypeJournal, line, 0, memo);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int32_t>(r, journal::kHeaderText, text);
    MarkRecordChanged(journal::kFieldWhole, line);
    ReleaseRecord(kRecordTypeJournal, line);
    EndUpdate();
    return line;
  }
};

TEST_F(MixedRowFields, SortKeysByDateOrPaddedMemo) {
  const DayNumber date = DayNumberOf(2025, 4, 9);
  const std::int32_t shortMemo = JournalWithMemo("42", date);
  const std::int32_t longMemo = JournalWithMemo("ABCDEFGHIJKL", date);
  const std::int32_t sale = Make(kRecordTypeDocument, kKindSale, sale::kSize, [&](std::uint8_t* r) {
    PutField<DayNumber>(r, sale::kDate, date + 1);
    PutField<std::int16_t>(r, sale::kSourceKind, 22);
  });
  const std::int32_t saleLine = Make(kRecordTypeDocumentLine, kKindSaleLine, sale_line::kSize,
                                     [&](std::uint8_t* r) { PutField<std::int32_t>(r, sale_line::kDocument, sale); });
  struct Case {
    std::int32_t mode;
    std::int32_t row;
    std::string key;
  } cases[] = {
      {0, shortMemo, std::to_string(date)},
      {0, -saleLine, std::to_string(date + 1)},
      {1, shortMemo, "0000000042"},
      {1, longMemo, "ABCDEFGHIJKL"},
      {2, shortMemo, ""},
      {0, 99999, ""},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.yearChoice = c.mode;
    EXPECT_EQ(Text(27150, c.row), c.key) << c.mode << " " << c.row;
  }
  EXPECT_EQ(Text(27138, longMemo), "ABCDEFGHIJKL");
  EXPECT_EQ(Text(27143, longMemo), "ABCDEFGHIJKL");
  EXPECT_EQ(Value<std::int16_t>(27144, longMemo), 19);
  EXPECT_EQ(Value<std::int16_t>(27144, -saleLine), 22);
  EXPECT_EQ(Value<std::int32_t>(27145, -saleLine), sale);
  EXPECT_EQ(Value<std::int16_t>(27146, -saleLine), 15);
  EXPECT_TRUE(Value<bool>(27147, -saleLine));
  EXPECT_EQ(Text(27137, -saleLine), FormatDate(date + 1, 0).c_str());
  EXPECT_EQ(Text(27148, INT32_MIN), "");
}

TEST_F(MixedRowFields, TheRowsAccountFollowsTheLayoutAndSide) {
  const auto account = [](std::int32_t number, const char* name) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, 3);
      PutField<std::int32_t>(r, account::kNumber, number);
      std::strcpy(reinterpret_cast<char*>(r + account::kName), name);
    });
  };
  const std::int32_t income = account(1100, "Sales");
  const std::int32_t asset = account(1200, "Stock");
  const std::int32_t cost = account(1300, "Purchases");
  const std::int32_t own = account(1400, "Freight");
  const auto item = [&](bool inventoried) {
    return Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, item::kIncomeAccount, income);
      PutField<std::int32_t>(r, item::kAssetAccount, asset);
      PutField<std::int32_t>(r, item::kCostAccount, cost);
      PutField<std::int16_t>(r, item::kInventoried, inventoried ? 1 : 0);
    });
  };
  const std::int32_t stocked = item(true);
  const std::int32_t service = item(false);
  const auto row = [&](std::int16_t kind, std::int16_t layout, std::int32_t itemId) {
    const std::int32_t document = Make(kRecordTypeDocument, kind, sale::kSize,
                                       [&](std::uint8_t* r) { PutField<std::int16_t>(r, sale::kLayout, layout); });
    return -Make(kRecordTypeDocumentLine, kKindSaleLine, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, document);
      PutField<std::int32_t>(r, sale_line::kItem, itemId);
      PutField<std::int32_t>(r, sale_line::kAccount, own);
    });
  };
  const std::int32_t journal = Make(kRecordTypeJournal, 10, journal::kSize,
                                    [&](std::uint8_t* r) { PutField<std::int32_t>(r, journal::kAccount, own); });
  struct Case {
    std::int32_t row;
    std::string name;
  } cases[] = {
      {row(22, 1, stocked), "Sales"},     {row(23, 1, stocked), "Stock"}, {row(23, 3, service), "Purchases"},
      {row(22, 2, stocked), "Freight"},   {journal, "Freight"},          {99999, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(27140, c.row), c.name) << c.row;
  EXPECT_EQ(Text(27139, row(22, 1, stocked)), Account_GetNumberText(income, true).c_str());
}

// Each row's expected tax code, its source word, its own code and its
// account's code, from a company whose records each carry a different code.
TEST_F(MixedRowFields, TaxCodesOfEachRowKind) {
  EXPECT_TRUE(BeginUpdate());
  const std::int32_t onAccount = CreateTaxCode("ACC", 2);
  const std::int32_t onSales = CreateTaxCode("SEL", 2);
  const std::int32_t onPurchases = CreateTaxCode("BUY", 2);
  const std::int32_t onCard = CreateTaxCode("CRD", 2);
  const std::int32_t onCardSecond = CreateTaxCode("CR2", 2);
  const std::int32_t onDocument = CreateTaxCode("DOC", 2);
  const std::int32_t onLine = CreateTaxCode("LIN", 2);
  const std::int32_t onOtherAccount = CreateTaxCode("OTH", 2);
  EndUpdate();
  const auto account = [](std::int32_t code) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize,
                [&](std::uint8_t* r) { PutField<std::int32_t>(r, account::kTaxCode, code); });
  };
  const std::int32_t income = account(onAccount);
  const std::int32_t other = account(onOtherAccount);
  const std::int32_t noCode = account(0);
  const std::int32_t item = Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
    PutField<std::int32_t>(r, item::kIncomeAccount, income);
    PutField<std::int32_t>(r, item::kCostAccount, income);
    PutField<std::int32_t>(r, item::kSellTaxCode, onSales);
    PutField<std::int32_t>(r, item::kBuyTaxCode, onPurchases);
  });
  const auto card = [&](bool ownCode) {
    return Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, card::kTaxCode, onCard);
      PutField<std::int32_t>(r, card::kFreightTaxCode, onCardSecond);
      PutField<std::uint32_t>(r, card::kFlags, ownCode ? 1u << 7 : 0u);
    });
  };
  const std::int32_t plainCard = card(false);
  const std::int32_t ownCodeCard = card(true);
  const auto document = [&](std::int16_t kind, std::int16_t layout, std::int32_t cardId) {
    return Make(kRecordTypeDocument, kind, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, sale::kLayout, layout);
      PutField<std::int32_t>(r, sale::kCard, cardId);
      PutField<std::int32_t>(r, sale::kFreightTaxCode, onDocument);
    });
  };
  const auto documentRow = [&](std::int16_t kind, std::int16_t layout, std::int32_t cardId) {
    const std::int32_t owner = document(kind, layout, cardId);
    return -Make(kRecordTypeDocumentLine, kKindSaleLine, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, owner);
      PutField<std::int32_t>(r, sale_line::kItem, item);
      PutField<std::int32_t>(r, sale_line::kAccount, other);
      PutField<std::int32_t>(r, sale_line::kTaxCode, onLine);
    });
  };
  const auto journalRow = [&](std::int32_t owner, std::int32_t accountId) {
    return Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kDocument, owner);
      PutField<std::int32_t>(r, journal::kCard, ownCodeCard);
      PutField<std::int32_t>(r, journal::kAccount, accountId);
      PutField<std::int32_t>(r, journal::kTaxCode, onLine);
    });
  };
  const std::string none;
  struct Case {
    const char* what;
    std::int32_t row;
    std::int32_t expected;   // 27134
    const char* source;      // 27188
    std::int32_t own;        // 27135
    std::int32_t ofAccount;  // 27187
  } cases[] = {
      {"item sale", documentRow(22, 1, plainCard), onSales, "Itm", onLine, onAccount},
      {"item purchase", documentRow(23, 3, plainCard), onPurchases, "Itm", onLine, onAccount},
      {"service sale", documentRow(22, 2, plainCard), onOtherAccount, "Acc", onLine, onOtherAccount},
      {"own-code customer", documentRow(22, 1, ownCodeCard), onCard, "Cus", onLine, onAccount},
      {"own-code vendor", documentRow(23, 1, ownCodeCard), onCard, "Ven", onLine, onAccount},
      {"line of a sale", journalRow(document(22, 1, plainCard), income), onCardSecond, "Cus", onDocument,
       onCardSecond},
      {"line of a purchase", journalRow(document(23, 1, plainCard), income), onCardSecond, "Ven", onDocument,
       onCardSecond},
      {"plain line", journalRow(0, other), onOtherAccount, "Acc", onLine, onOtherAccount},
      {"line on an account without a code", journalRow(0, noCode), 0, "Acc", onLine, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(27134, c.row), GetTaxCodeName(c.expected)) << c.what;
    EXPECT_EQ(Text(27188, c.row), c.source) << c.what;
    EXPECT_EQ(Text(27135, c.row), GetTaxCodeName(c.own)) << c.what;
    EXPECT_EQ(Text(27187, c.row), GetTaxCodeName(c.ofAccount)) << c.what;
  }
  EXPECT_EQ(GetTaxCodeName(0), none);
  for (std::int32_t missing : {99999, -99999, INT32_MIN}) {
    for (std::int32_t field : {27134, 27188, 27135, 27187}) EXPECT_EQ(Text(field, missing), none) << field;
  }
}

TEST_F(MixedRowFields, AmountsAndTheirSignByRowKind) {
  const auto document = [](std::int16_t kind, double freight) {
    return Make(kRecordTypeDocument, kind, sale::kSize,
                [&](std::uint8_t* r) { PutField<double>(r, sale::kFreight, freight); });
  };
  const auto documentRow = [&](std::int16_t lineKind, double amount) {
    const std::int32_t owner = document(lineKind == kKindSaleLine ? 22 : 23, 0);
    return -Make(kRecordTypeDocumentLine, lineKind, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, owner);
      PutField<double>(r, sale_line::kAmount, amount);
    });
  };
  const auto journalRow = [](std::int32_t owner, double amount, bool credit) {
    return Make(kRecordTypeJournal, 10, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kDocument, owner);
      PutField<double>(r, journal::kAmount, amount);
      PutField<std::uint32_t>(r, journal::kFlags, credit ? journal::kCredit : 0u);
    });
  };
  const auto lineAmount = [](std::int32_t row) {
    double value = 0;
    LineAmountInReportCurrency(-row, &value);
    return value;
  };
  const std::int32_t saleLine = documentRow(kKindSaleLine, 40);
  const std::int32_t returnLine = documentRow(kKindSaleLine, -15.5);
  const std::int32_t purchaseLine = documentRow(kKindPurchaseLine, 22);
  struct Case {
    const char* what;
    std::int32_t row;
    double amount;  // 27141
    bool sign;      // 27142
  } cases[] = {
      {"sale line", saleLine, std::fabs(lineAmount(saleLine)), true},
      {"returned sale line", returnLine, std::fabs(lineAmount(returnLine)), false},
      {"purchase line", purchaseLine, std::fabs(lineAmount(purchaseLine)), true},
      {"line of a sale", journalRow(document(22, 12.5), 99, false), 12.5, true},
      {"line of a purchase", journalRow(document(23, 7), 99, true), 7, true},
      {"line of a sale with a negative freight", journalRow(document(22, -0.004), 99, true), 0.004, true},
      {"line of a refund", journalRow(document(22, -3), 99, false), 3, false},
      {"credit line", journalRow(0, 25, true), 25, true},
      {"debit line", journalRow(0, 30, false), 30, false},
      {"missing line", 99999, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Value<double>(27141, c.row), c.amount) << c.what;
    EXPECT_EQ(Value<bool>(27142, c.row), c.sign) << c.what;
  }
  EXPECT_EQ(lineAmount(saleLine), 40);
}

TEST_F(MixedRowFields, TheTaxCodeChoiceCaption) {
  struct Case {
    std::int32_t kind;
    std::string caption;
  } cases[] = {
      {0, "Expected Tax Codes: Account Tax Codes"},
      {1, "Expected Tax Codes: Item and Card Tax Codes"},
      {2, "Expected Tax Codes: "},
      {-1, "Expected Tax Codes: "},
      {INT32_MAX, "Expected Tax Codes: "},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.reportChoice2 = c.kind;
    EXPECT_EQ(Text(27209, 0), c.caption) << c.kind;
  }
}

}  // namespace
