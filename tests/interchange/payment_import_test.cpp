// The customer and bill payment imports: payments split by blank records
// applying to the documents they name, the refusals of a document that
// is not the card's, paid twice or not found, the defaults and their
// warnings, and what the payments leave owing.
#include "interchange/payment_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/sale_purchase_import_fixture.h"
#include "objects/record_texts.h"
#include "trade/card_payment.h"
#include "trade/payment_application.h"

namespace {

using namespace importertest;

// Payment columns: card name, account, number, date, invoice number,
// amount applied, memo.
class PaymentImportTest : public SalePurchaseImportTest {
 protected:
  void SetUp() override {
    SalePurchaseImportTest::SetUp();
    Use(kServiceSale);
    RunSales("Acme,101,3/1/2025,4-1000,,,,100,\n\nAcme,102,3/2/2025,4-1000,,,,50,\n");
    Use(kServicePurchase);
    RunSales("Supplies,201,3/1/2025,6-1000,,,,80,\n");
    ASSERT_EQ(Documents().size(), 3u) << Log();
  }

  void UsePayments(std::int32_t kind) {
    const std::vector<std::int16_t> codes =
        kind == kCustomerPaymentImportKind ? std::vector<std::int16_t>{1, 7, 9, 10, 11, 15, 16}
                                           : std::vector<std::int16_t>{1, 8, 27, 32, 28, 15, 16};
    const ImportFieldList list(kind);
    std::vector<std::int16_t> columns(static_cast<std::size_t>(list.Count()), 0);
    for (std::size_t c = 0; c < codes.size(); ++c) {
      for (std::int32_t p = 1; p <= list.Count(); ++p) {
        if (list.GetField(p) == codes[c]) columns[static_cast<std::size_t>(p - 1)] = static_cast<std::int16_t>(c + 1);
      }
    }
    MatchColumns(kind, columns);
  }

  std::vector<double> Balances() {
    std::vector<double> balances;
    for (const SalePurchaseDocument& d : Documents()) balances.push_back(d.header.BalanceDue);
    return balances;
  }
};

TEST_F(PaymentImportTest, PaymentsApplyToTheDocumentsTheyName) {
  UsePayments(kCustomerPaymentImportKind);
  Run("Acme,1-1100,R1,3/5/2025,101,60,First\nAcme,,,,102,50,\n\nAcme,,,3/6/2025,101,10,\n");
  const std::vector<double> balances = Balances();
  ASSERT_EQ(balances.size(), 3u);
  EXPECT_DOUBLE_EQ(balances[0], 100 - 60 - 10) << Log();
  EXPECT_DOUBLE_EQ(balances[1], 50 - 50) << Log();
  EXPECT_NE(Log().find("368,Acme,,,3/6/2025"), std::string::npos) << "the second payment drew its number\n" << Log();

  UsePayments(kVendorPaymentImportKind);
  Run("Supplies,1-1100,C7,3/5/2025,201,80,Bill\n");
  EXPECT_DOUBLE_EQ(Balances()[2], 0) << Log();
}

TEST_F(PaymentImportTest, PaymentsThatCannotApplyAreRefusedWhole) {
  ASSERT_TRUE(BeginUpdate());
  Make(0, 1000, true);  // a header of the assets
  EndUpdate();
  UsePayments(kCustomerPaymentImportKind);
  struct Case {
    const char* file;
    const char* status;
  };
  const Case cases[] = {
      {"Acme,1-1100,R1,3/5/2025,101,10,\nAcme,,,,101,5,\n", "-148,"},
      {"Acme,1-1100,R1,3/5/2025,999,10,\n", "-132,"},
      {"Nobody,1-1100,R1,3/5/2025,101,10,\n", "-250,"},
      {"Acme,1-1100,R1,3/5/2025,101,0,\n", "-156,"},
      {"Acme,1-1100,R1,3/5/2025,,10,\n", "-138,"},
      // What the payment window would refuse: no negative payment however
      // written, and no account but a detail banking one.
      {"Acme,1-1100,R1,3/5/2025,101,-3,\n", "-156,"},
      {"Acme,1-1100,R1,3/5/2025,101,$-5,\n", "-156,"},
      {"Acme,1-1100,R1,3/5/2025,101,5-,\n", "-156,"},
      {"Acme,1-1100,R1,3/5/2025,101,-2147483649,\n", "-156,"},
      {"Acme,4-1000,R1,3/5/2025,101,10,\n", "-142,"},
      {"Acme,1-1000,R1,3/5/2025,101,10,\n", "-142,"},
  };
  for (const Case& c : cases) {
    Run(c.file);
    EXPECT_NE(Log().find(std::string(c.status) + std::string(c.file).substr(0, 4)), std::string::npos)
        << c.file << "\n" << Log();
    EXPECT_DOUBLE_EQ(Balances()[0], 100) << c.file;
  }
  // The vendor's bill is not the customer's: looked for among sales only.
  Run("Supplies,1-1100,R1,3/5/2025,201,10,\n");
  EXPECT_NE(Log().find("-250,Supp"), std::string::npos) << Log();
}

TEST_F(PaymentImportTest, AnOverpaymentIsRecordedWithAWarning) {
  UsePayments(kCustomerPaymentImportKind);
  Run("Acme,1-1100,R1,3/5/2025,102,70,Paid\n");
  EXPECT_DOUBLE_EQ(Balances()[1], 50 - 70) << Log();
  EXPECT_NE(Log().find("439,Acme"), std::string::npos) << Log();
}

// Columns: card name, account, number, date, invoice number, the sale's
// reference, amount applied, memo, payment method, note, name on card, card
// number, expiry, detail text, account name, authorisation code, the card
// payment's check number.
class PaymentDetailsImportTest : public PaymentImportTest {
 protected:
  void SetUp() override {
    PaymentImportTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    visa_ = Method("Visa", 2);
    Method("Check", 1);
    EndUpdate();
    UseCodes(kServiceSale, {1, 10, 9, 17, 27, 49, 50, 51, 52, 53});
    Run("Acme,PO-9,3/3/2025,4-1000,30,0,0,0,0,0\n");
    ASSERT_EQ(Documents().size(), 4u) << Log();
    UseCodes(kCustomerPaymentImportKind, {1, 7, 9, 10, 11, 12, 15, 16, 19, 20, 21, 22, 23, 24, 34, 38, 39});
  }
  static std::int32_t Method(const char* name, std::int16_t type) {
    constexpr std::int16_t kListEntryType = 20, kPaymentMethods = 146;
    std::int32_t id = 0;
    NewRecord(kListEntryType, kPaymentMethods, &id);
    std::uint8_t* r = UseRecordAtLeast(kListEntryType, id, 64);
    PutField<std::int16_t>(r, list_entry::kEntryKind, type);
    PutFieldText(r, list_entry::kName, name, 30);
    ReleaseRecord(kListEntryType, id);
    return id;
  }
  // The details stored with the last payment recorded.
  static PaymentDetailsBlock LastDetails() {
    PaymentDetailsBlock block;
    const std::vector<PostedEntry> entries = Posted();
    if (!entries.empty()) PaymentDetails_LoadFromLine(entries.back().firstLine, &block);
    return block;
  }
  std::int32_t visa_ = 0;
};

TEST_F(PaymentDetailsImportTest, TheDetailsKeepWhatThePaymentMethodTakes) {
  struct Case {
    const char* row;
    const char* status;  // the log line's start
    const char* nameOnCard;
    const char* approval;
    const char* methodReference;
  };
  const char* card = ",Note,Ann Lee,4111111111111111,09/27,Detail,Acct 1,AUTH1,CHK1\n";
  const Case cases[] = {
      {"Acme,1-1100,R1,3/5/2025,101,,10,Paid,Visa", "438,", "Ann Lee", "AUTH1", "Detail"},
      {"Acme,1-1100,R2,3/5/2025,101,,10,Paid,Check", "424,", "", "", "Acct 1"},
      {"Acme,1-1100,R3,3/5/2025,101,,10,Paid,", "423,", "", "", ""},
  };
  for (const Case& c : cases) {
    Run(std::string(c.row) + card);
    EXPECT_NE(Log().find(std::string(c.status) + "Acme,1-1100"), std::string::npos) << c.row << "\n" << Log();
    const PaymentDetailsBlock d = LastDetails();
    EXPECT_EQ(d.nameOnCard, c.nameOnCard) << c.row;
    EXPECT_EQ(d.approvalCode, c.approval) << c.row;
    EXPECT_EQ(d.methodReference, c.methodReference) << c.row;
  }
  Run("Acme,1-1100,R4,3/5/2025,101,,10,Paid,Visa,,,4111aaaa,,,,,\n");
  EXPECT_NE(Log().find("337,Acme"), std::string::npos) << Log();
  EXPECT_EQ(LastDetails().cardNumber, "") << "a card number with lower-case letters is left out";
  EXPECT_DOUBLE_EQ(Balances()[0], 100 - 40) << Log();
}

// A sale paid in the file keeps the payment's details as its method's type
// takes them: columns card name, date, account, total, amount paid, method,
// note, name on card, card number, expiry, detail text, account name,
// authorisation code, check number and the first yes/no flag (terms
// columns of zeros between the total and the amount paid).
TEST_F(PaymentDetailsImportTest, ASalePaidInTheFileKeepsTheDetailsItsMethodTakes) {
  UseCodes(kServiceSale, {1, 9, 17, 27, 49, 50, 51, 52, 53, 62, 63, 64, 65, 66, 67, 68, 72, 74, 75, 76});
  struct Case {
    const char* method;
    const char* nameOnCard;
    const char* approval;
    const char* reference;
    const char* methodReference;
    std::int32_t swiped;
  };
  const Case cases[] = {
      {"Visa", "Ann Lee", "AUTH1", "CHK1", "Detail", 1},
      {"Check", "", "", "", "Acct 1", 0},
      {"", "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    Run(std::string("Acme,3/6/2025,4-1000,30,0,0,0,0,0,30,") + c.method +
        ",Note,Ann Lee,4111111111111111,09/27,Detail,Acct 1,AUTH1,CHK1,Y\n");
    const PaymentDetailsBlock d = LastDetails();
    EXPECT_EQ(d.notes, "Note") << c.method << "\n" << Log();
    EXPECT_EQ(d.nameOnCard, c.nameOnCard) << c.method;
    EXPECT_EQ(d.approvalCode, c.approval) << c.method;
    EXPECT_EQ(d.reference, c.reference) << c.method;
    EXPECT_EQ(d.methodReference, c.methodReference) << c.method;
    EXPECT_EQ(d.entryMethod, c.swiped) << c.method << ": the swiped flag";
  }
  // A card number with lower-case letters is left out with its status.
  Run("Acme,3/6/2025,4-1000,30,0,0,0,0,0,30,Visa,,,4111aaaa,,,,,,\n");
  EXPECT_NE(Log().find("337,Acme"), std::string::npos) << Log();
  EXPECT_EQ(LastDetails().cardNumber, "");
}

// The log copies a sale's lines with the name on the card, the card
// number, the expiry date and the approval code as stars, in every line.
TEST_F(PaymentDetailsImportTest, TheLogCopiesASalesCardDetailsAsStars) {
  UseCodes(kServiceSale, {1, 9, 17, 27, 62, 63, 65, 66, 67, 74});  // no terms: each sale is logged with a warning
  Run("Acme,3/6/2025,4-1000,30,30,Visa,Ann Lee,4111111111111111,09/27,AUTH1\n"
      "Acme,3/6/2025,4-1000,10,,,Ann Lee,4222222222222222,,\n");
  const std::string log = Log();
  for (const char* secret : {"Ann Lee", "4111", "4222", "09/27", "AUTH1"}) EXPECT_EQ(log.find(secret), std::string::npos) << log;
  EXPECT_NE(log.find(",Acme,3/6/2025,4-1000,30,30,Visa,*******,****************,*****,*****\n"
                     "Acme,3/6/2025,4-1000,10,,,*******,****************,,\n"),
            std::string::npos)
      << log;
  // A payment paying the same sale twice, refused, likewise.
  UseCodes(kCustomerPaymentImportKind, {1, 7, 9, 10, 11, 12, 15, 16, 19, 20, 21, 22, 23, 24, 34, 38, 39});
  const std::string payment = "Acme,1-1100,R7,3/5/2025,,PO-9,1,Visa,,,Ann Lee,4111111111111111,09/27,,,AUTH1,\n";
  Run(payment + payment);
  const std::string paymentLog = Log();
  EXPECT_NE(paymentLog.find("-148,Acme,1-1100,R7,3/5/2025,,PO-9,1,Visa,,,*******,****************,*****,,,*****,"),
            std::string::npos)
      << paymentLog;
  for (const char* secret : {"Ann Lee", "4111", "09/27", "AUTH1"}) EXPECT_EQ(paymentLog.find(secret), std::string::npos) << paymentLog;
}

TEST_F(PaymentDetailsImportTest, APaymentFindsItsSaleByReferenceAndNeedsANumberNotInUse) {
  struct Case {
    const char* row;
    const char* status;  // the log line's start, empty for a clean record
    double owing;        // what the sale with the reference then owes
  };
  const Case cases[] = {
      {"Acme,1-1100,R1,3/5/2025,,PO-9,10,Paid,,,,,,,,,\n", "", 20},
      {"Acme,1-1100,R1,3/5/2025,,PO-9,10,Paid,,,,,,,,,\n", "-119,", 20},
      {"Acme,1-1100,R2,3/5/2025,,PO-0,10,Paid,,,,,,,,,\n", "-152,", 20},
      {"Acme,1-1100,R2,3/5/2025,,,10,Paid,,,,,,,,,\n", "-138,", 20},
  };
  for (const Case& c : cases) {
    Run(c.row);
    if (c.status[0] != '\0') {
      EXPECT_NE(Log().find(std::string(c.status) + "Acme,1-1100"), std::string::npos) << c.row << "\n" << Log();
    }
    EXPECT_DOUBLE_EQ(Balances()[3], c.owing) << c.row << "\n" << Log();
  }
  ImportSettings.duplicateOption = 1;
  Run("Acme,1-1100,R1,3/5/2025,,PO-9,10,Paid,,,,,,,,,\n");
  EXPECT_NE(Log().find("367,Acme"), std::string::npos) << Log();
  EXPECT_DOUBLE_EQ(Balances()[3], 10) << Log();
}

}  // namespace
