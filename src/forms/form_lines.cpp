#include "forms/form_lines.h"

#include "objects/document_snapshot.h"

namespace {

bool IsDocumentLineFormType(std::int32_t formType) {
  return (formType >= 1 && formType <= 7) || (formType >= 12 && formType <= 14);
}

}  // namespace

std::vector<std::int32_t> FormLineIds(std::int32_t formType, std::int32_t record) {
  if (IsDocumentLineFormType(formType) && record > 0) return DocumentLineIds(record);
  return {};
}

bool IsVoucherLineFormType(std::int32_t formType) { return formType == 0 || formType == 24; }
