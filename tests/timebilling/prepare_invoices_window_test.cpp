// The Prepare Time Billing Invoices window: only customers with open slips
// are listed, each with what is left to bill summed unrounded and rounded
// once (checked against a model in whole micro-units on random slips), and
// Prepare Invoice hands the selected customer to the billing window.
#include "timebilling/prepare_invoices_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "objects/record_lists.h"
#include "timebilling/time_billing_windows.h"

namespace {

using timebillingtest::MakeActivity;
using timebillingtest::MakeSlip;
using timebillingtest::SlipValues;

std::int32_t billedCustomer = 0;

void RegisterPrepareAndStandIn() {
  RegisterPrepareInvoicesWindow();
  // The billing window stands in: it notes the customer it was opened for.
  RegisterKindProc(1, 157, [](std::int32_t customer) { billedCustomer = customer; });
}

class PrepareInvoicesWindowTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows(RegisterPrepareAndStandIn);
    billedCustomer = 0;
    activity_ = MakeActivity();
    ClearAppEventQueues();
  }
  void TearDown() override {
    FreeRecordList(kCustomersWithOpenSlipsList);
    TimeBillingWindowTest::TearDown();
  }
  static std::int32_t Customer(const char* name) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    CreateCard(&id, 1, name, "", false, false, false);
    EndUpdate();
    return id;
  }
  static std::vector<std::int32_t> Rows() {
    const std::int32_t* ids = RecordListBlock(kCustomersWithOpenSlipsList);
    return std::vector<std::int32_t>(ids, ids + RecordListCount(kCustomersWithOpenSlipsList));
  }
  static PrepareInvoicesWindow* Window() {
    return dynamic_cast<PrepareInvoicesWindow*>(GetKindController(kPrepareInvoicesKind));
  }
  std::int32_t Slip(std::int32_t customer, double units, double rate, std::int16_t status,
                    double adjustmentAmount = 0) const {
    SlipValues v;
    v.activity = activity_;
    v.customer = customer;
    v.units = units;
    v.rate = rate;
    v.status = status;
    v.adjustmentAmount = adjustmentAmount;
    return MakeSlip(v);
  }

  std::int32_t activity_ = 0;
};

TEST_F(PrepareInvoicesWindowTest, OnlyCustomersWithOpenSlipsAreListedWithWhatIsLeftToBill) {
  const std::int32_t acme = Customer("Acme Stores");
  const std::int32_t billed = Customer("Billed Co");
  const std::int32_t unpaid = Customer("Non-chargeable Inc");
  const std::int32_t zenith = Customer("Zenith Labs");
  for (int i = 0; i < 3; ++i) Slip(acme, 0.333, 1, activity_slip::kStatusToBill);
  Slip(billed, 2, 50, activity_slip::kStatusBilled);
  Slip(unpaid, 2, 50, activity_slip::kStatusNonChargeable);
  Slip(zenith, 1.5, 75, activity_slip::kStatusToBill, -12.5);
  Slip(zenith, 2, 50, activity_slip::kStatusBilled);

  OpenKind(kPrepareInvoicesKind);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{acme, zenith}));
  struct Case {
    std::int32_t customer;
    double left;
  } const cases[] = {
      {acme, 1.00},  // three slips of 0.333 summed before rounding
      {zenith, 100.00},
      {billed, 0},
      {unpaid, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CustomerAmountLeftToBill(c.customer), c.left) << c.customer;

  ASSERT_TRUE(Window()->SelectRecord(zenith));
  Click(0x4005);
  EXPECT_EQ(billedCustomer, zenith);
}

TEST_F(PrepareInvoicesWindowTest, NoOpenSlipsListNoCustomerAndPrepareDoesNothing) {
  const std::int32_t billed = Customer("Billed Co");
  Slip(billed, 2, 50, activity_slip::kStatusBilled);
  OpenKind(kPrepareInvoicesKind);
  EXPECT_TRUE(Rows().empty());
  Click(0x4005);
  EXPECT_EQ(billedCustomer, 0);
}

// Units in hundredths, rates in ten-thousandths and amounts in cents, so a
// slip's amount is exact in millionths; the sum rounds half away from zero.
TEST_F(PrepareInvoicesWindowTest, WhatIsLeftToBillFollowsAModelOnRandomSlips) {
  std::mt19937 random(1160);
  auto pick = [&random](long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random);
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::int32_t customer = Customer(("Customer " + std::to_string(round)).c_str());
    long long millionths = 0;
    const long long slips = pick(1, 6);
    for (long long i = 0; i < slips; ++i) {
      const long long units = pick(1, 5000), rate = pick(1, 3000000), adjustment = pick(-2000, 2000);
      const long long billedCents = pick(0, 1) == 0 ? 0 : pick(0, 1000);
      SlipValues v;
      v.activity = activity_;
      v.customer = customer;
      v.units = static_cast<double>(units) / 100;
      v.rate = static_cast<double>(rate) / 10000;
      v.adjustmentAmount = static_cast<double>(adjustment) / 100;
      const std::int32_t slip = MakeSlip(v);
      timebillingtest::SetSlipValue<double>(slip, activity_slip::kAmountBilled, static_cast<double>(billedCents) / 100);
      millionths += units * rate + (adjustment - billedCents) * 10000;
    }
    const long long q = std::llabs(millionths);
    const long long cents = (q + 5000) / 10000;
    EXPECT_EQ(std::llround(CustomerAmountLeftToBill(customer) * 100), millionths < 0 ? -cents : cents);
  }
}

}  // namespace
