#!/usr/bin/env bash
# Configures and builds the fuzz targets with clang in one build folder of
# their own, which every fuzz run then shares: the areas they need are
# compiled once, for all of them (ZORV_JOBS jobs, 2 by default).
#   tools/fuzz_build.sh BUILD_FOLDER [TARGET...]   (every fuzz target by default)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_resource_files fuzz_window_opening fuzz_import_reader fuzz_item_import fuzz_zip_archive fuzz_packed_dib fuzz_field_values fuzz_report_resources fuzz_custom_report_file fuzz_report_batches fuzz_service_answers fuzz_ledger_transfer fuzz_year_end_records fuzz_stored_document fuzz_import_requests fuzz_bank_transaction_import fuzz_damaged_report_fields fuzz_tax_table_file fuzz_pay_calc fuzz_form_files fuzz_activity_import fuzz_clipboard_dib fuzz_slip_import fuzz_timesheet_import)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZORV_SANITIZE=ON -DZORV_TESTS=OFF -DZORV_FUZZERS=ON >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
fi
cmake --build "$build" --target "${targets[@]}" resource_files -j "${ZORV_JOBS:-2}"
