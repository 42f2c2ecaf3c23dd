// The category field of the transaction importers (import_category_field.h).
#include "interchange/import_category_field.h"

#include <string>

#include "interchange/import_field_rules.h"
#include "ledger/category_object.h"

namespace {
// Matches a category name to its id and compares it with the id the caller already holds, which is
// both input and output. Fields read one after another into the same id must therefore agree.
constexpr std::int32_t kCategoryNameLimit = 15;
}  // namespace

std::int32_t ImportCategoryField(sys::CString text, std::int32_t* categoryId) {
  if (!CategoryTrackingOn()) {
    *categoryId = 0;
    return text.IsEmpty() ? 0 : kImportCategoryNotTracked;
  }
  if (text.IsEmpty()) return 0;
  AllowAnyImportChars(kCategoryNameLimit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check != kImportFieldOk) {
    *categoryId = 0;
    return check == kImportFieldRefused ? kImportCategoryRefused : kImportCategoryCut;
  }
  const std::int32_t found = FindCategoryByName(std::string(text.c_str()));
  if (found == 0) {
    // With id 12 already given, an unknown name yields 459 rather than 458, and 12 stays.
    if (*categoryId != 0) return kImportCategoryDiffers;
    return kImportCategoryNotFound;
  }
  if (*categoryId != 0 && *categoryId != found) return kImportCategoryDiffers;
  *categoryId = found;
  return 0;
}
