// The PDF job: probe the target, make the device active, render, finish and
// save, and always clear the active device again.

#include "services/pdf_printing.h"

#include <cstdio>
#include <string>

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "sys/files.h"

namespace {
PdfDevice* gActiveDevice = nullptr;
}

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
