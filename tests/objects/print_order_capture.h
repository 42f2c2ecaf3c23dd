// Catches what a window's Print asks for while the object lives: the menu
// commands it posts (the File menu's Print among them) and the report print
// orders its print procedure gives, none of which runs. The runner and the
// event environment before it come back when it goes.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/report_print_order.h"
#include "windows/event_queues.h"

namespace objectstest {

class PrintOrderCapture {
 public:
  // The File menu's Print (menu 202, item 8) as the menu queue hands it on.
  static constexpr std::int32_t kFilePrint = 202 << 16 | 8;

  PrintOrderCapture() : kept_(GetAppEventEnvironment()) {
    Orders().clear();
    Commands().clear();
    SetReportPrintRunner([](const ReportPrintOrder& order) {
      Orders().push_back(order);
      return true;
    });
    AppEventEnvironment environment = kept_;
    environment.doMenuCommand = [](std::int32_t command) { Commands().push_back(command); };
    SetAppEventEnvironment(environment);
  }
  ~PrintOrderCapture() {
    SetReportPrintRunner(nullptr);
    SetAppEventEnvironment(kept_);
  }
  PrintOrderCapture(const PrintOrderCapture&) = delete;
  PrintOrderCapture& operator=(const PrintOrderCapture&) = delete;

  static std::vector<ReportPrintOrder>& Orders() {
    static std::vector<ReportPrintOrder> orders;
    return orders;
  }
  static std::vector<std::int32_t>& Commands() {
    static std::vector<std::int32_t> commands;
    return commands;
  }

 private:
  AppEventEnvironment kept_;
};

}  // namespace objectstest
