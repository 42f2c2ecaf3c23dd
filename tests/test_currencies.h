// Currencies for the tests of any area: a currency record made at a rate,
// the first one made becoming the local currency.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "data/updates.h"
#include "objects/currency_records.h"

inline std::int32_t MakeTestCurrency(const char* code, double rate) {
  CurrencyRecordObject made(0);
  EXPECT_TRUE(made.SetCode(code));
  made.SetName(code);
  const std::int32_t id = made.Create();
  if (GetLocalCurrencyId() == 0) {
    EXPECT_TRUE(BeginUpdate());
    SetLocalCurrencyId(id);
    EndUpdate();
  } else {
    EXPECT_TRUE(CurrencyRecordObject(id).SetRate(rate));
  }
  return id;
}
