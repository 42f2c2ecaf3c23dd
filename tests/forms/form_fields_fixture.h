// The fixture of the computed form field tests: a small company file with
// the field dictionary built as start-up builds it, figures written without
// the currency symbol (as a form print run sets it from the company's
// choice), the print run's state and working values cleared around each
// case, and helpers that give a record a text or switch multiple
// currencies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/number_format.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/form_field_table.h"
#include "forms/form_run_state.h"
#include "forms/line_quantity_fields.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_run_values.h"

namespace formstest {

class FormFieldsTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterFormFields();
    ClearRunState();
    OmitCurrencyText = 1;
  }
  void TearDown() override {
    OmitCurrencyText = 0;
    ClearRunState();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  template <typename T>
  static void Put(std::uint8_t* r, int offset, T value) {
    std::memcpy(r + offset, &value, sizeof value);
  }
  // Gives the owner's general text record the text n (its id at +offset).
  static void SetText(std::int16_t type, std::int32_t owner, int offset, std::int16_t n, const char* text) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(type, owner, offset + 4);
    std::int32_t textId = 0;
    std::memcpy(&textId, r + offset, 4);
    textId = SetType2Text(n, type, owner, textId, text);
    std::memcpy(r + offset, &textId, 4);
    MarkRecordChanged(type * 525, owner);
    ReleaseRecord(type, owner);
    EndUpdate();
  }
  static void SetMultipleCurrencies(bool on) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefMultiCurrency, on ? 1 : 0);
    EndUpdate();
  }

 private:
  static void ClearRunState() {
    CurrentFormRun() = FormRunState{};
    ClearReportRunValues();
    ClearFormWorkingValues();
  }
};

}  // namespace formstest
