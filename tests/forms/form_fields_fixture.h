// The fixture of the computed form field tests: a small company file with
// the field dictionary built as start-up builds it, figures written without
// the currency symbol (as a form print run sets it from the company's
// choice), and the print run's state and working values cleared around each
// case.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/number_format.h"
#include "forms/form_field_table.h"
#include "forms/form_run_state.h"
#include "forms/line_quantity_fields.h"
#include "objects/field_dictionary.h"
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

 private:
  static void ClearRunState() {
    CurrentFormRun() = FormRunState{};
    ClearReportRunValues();
    ClearFormWorkingValues();
  }
};

}  // namespace formstest
