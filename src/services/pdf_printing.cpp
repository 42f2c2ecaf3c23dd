// The PDF job: probe the target, make the device active, render, finish and
// save, and always clear the active device again.

#include "services/pdf_printing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/string_lists.h"
#include "sys/files.h"

namespace {

PdfDevice* gActiveDevice = nullptr;

constexpr std::int32_t kPdfFilterResource = 178;
constexpr std::int32_t kFormNamesList = 5305;
constexpr std::int32_t kPurchaseNameItem = 2, kSaleNameItem = 1;
// The sale or purchase record: its kind word and its number text.
constexpr std::size_t kSaleKindOffset = 12;
constexpr std::size_t kSaleNumberOffset = 140;
constexpr std::size_t kSaleNumberLength = 16;
constexpr std::int16_t kPurchaseKind = 23;

}  // namespace

void SetActivePdfDevice(PdfDevice* device) {
  gActiveDevice = device;
  SetActivePdfTextOutput(device);
}

PdfDevice* GetPdfDevice() { return gActiveDevice; }

bool ProbePdfFileSpec(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  const std::string probe = std::string(path) + ".probe";
  FILE* file = std::fopen(probe.c_str(), "wb");
  if (file == nullptr) return false;
  std::fclose(file);
  std::remove(probe.c_str());
  return true;
}

bool PrintToPdf(const char* path, PdfRenderProc render, void* data) {
  PrintErrorCode = 0;
  PdfDevice device;
  SetActivePdfDevice(&device);
  bool ok = ProbePdfFileSpec(path);
  if (ok) {
    ok = device.Open();
    if (ok) device.NewPage();
    ok = ok && render(&device, data) && ProgramFailureFlag == 0;
    if (ok) ok = device.Finish(path);
  }
  if (!ok && PrintErrorCode == 0) PrintErrorCode = kPrintErrorCannotWrite;
  device.Close(nullptr);
  SetActivePdfDevice(nullptr);
  return ok;
}

std::string MakePdfFileName(const char* documentName) {
  const std::string name = documentName == nullptr ? "" : documentName;
  return name + "." + MakeFileDialogRequest(0, kPdfFilterResource).defaultExtension.c_str();
}

std::string MakeFormPdfFileName(const void* saleRecord) {
  if (saleRecord == nullptr) return "";
  const auto* bytes = static_cast<const char*>(saleRecord);
  std::int16_t kind = 0;
  std::memcpy(&kind, bytes + kSaleKindOffset, sizeof kind);
  const std::string number(bytes + kSaleNumberOffset, strnlen(bytes + kSaleNumberOffset, kSaleNumberLength));
  const std::string word = GetIndString(kFormNamesList, kind == kPurchaseKind ? kPurchaseNameItem : kSaleNameItem).c_str();
  return MakePdfFileName((word + number).c_str());
}

bool PrintToPdfAskingName(const char* proposedName, PdfRenderProc render, void* data) {
  FileDialogRequest request = MakeFileDialogRequest(0, kPdfFilterResource);
  request.save = 1;
  request.fileName = proposedName == nullptr ? "" : proposedName;
  request.options |= kFileDialogOverwritePrompt;
  if (!RunFileDialog(&request)) {
    ProgramFailureFlag = 1;
    return false;
  }
  return PrintToPdf(request.fileName.c_str(), render, data);
}
