// The procedure registry, its table contents and the class factory: every
// event table reaches a kind's plain procedure when one is registered and
// the kind's controller otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/procedure_tables.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

std::vector<std::string> calls;
std::int32_t openResult = 1;

class RecordingController : public WindowController {
 public:
  std::int32_t Note(const std::string& op) {
    calls.push_back(op);
    return 1;
  }
  std::int32_t OnOpenWithRecord(std::int32_t p, std::int32_t) override {
    calls.push_back("OnOpenWithRecord " + std::to_string(p));
    return openResult;
  }
  std::int32_t OnPaintExtra(std::int32_t) override { return Note("OnPaintExtra"); }
  std::int32_t OnItemHit(win::HWND) override { return Note("OnItemHit"); }
  std::int32_t OnRefresh() override { return Note("OnRefresh"); }
  std::int32_t OnFieldHit(std::int32_t f) override { return Note("OnFieldHit " + std::to_string(f)); }
  std::int32_t LoadList(std::int32_t r) override { return Note("LoadList " + std::to_string(r)); }
  std::int32_t LoadAllFields() override { return Note("LoadAllFields"); }
  std::int32_t OnFieldEditBegin(sys::CString&) override { return Note("OnFieldEditBegin"); }
  std::int32_t OnFieldEditEnd(std::int32_t) override { return Note("OnFieldEditEnd"); }
  std::int32_t OnClose() override { return Note("OnClose"); }
  std::int32_t Revert() override { return Note("Revert"); }
  std::int32_t SetEraseItemText(sys::CString&) override { return Note("SetEraseItemText"); }
  std::int32_t OnFocusOutOfView() override { return Note("OnFocusOutOfView"); }
  std::int32_t OnTabKey() override { return Note("OnTabKey"); }
  std::int32_t OnOpen() override {
    calls.push_back("OnOpen");
    return openResult;
  }
  std::int32_t OnLineCommand(std::int32_t i) override { return Note("OnLineCommand " + std::to_string(i)); }
  std::int32_t OnPrint() override { return Note("OnPrint"); }
  std::int32_t OnRecap(std::int32_t q) override { return Note("OnRecap " + std::to_string(q)); }
  std::int32_t RefreshList(std::int32_t f) override { return Note("RefreshList " + std::to_string(f)); }
  std::int32_t OnSelectAll(std::int32_t f) override { return Note("OnSelectAll " + std::to_string(f)); }
  std::int32_t AcceptHandedRecord(sys::CString&, std::int32_t v, std::int32_t q) override {
    return Note("AcceptHandedRecord " + std::to_string(v) + " " + std::to_string(q));
  }
  std::int32_t OnEnterField(std::int32_t f) override { return Note("OnEnterField " + std::to_string(f)); }
};

WindowController* MakeRecorder(std::int32_t) { return new RecordingController(); }

std::int32_t lastTable = 0;
std::int32_t lastArgument = 0;
template <int Table>
void Recorded(std::int32_t argument) {
  lastTable = Table;
  lastArgument = argument;
}

// The first kind that has an entry in the table.
std::int32_t KindOfTable(std::int32_t table) {
  for (std::int32_t k = 0; k < kWindowKindCount; ++k) {
    if (KindHasTableEntry(table, k)) return k;
  }
  return -1;
}

struct Event {
  std::int32_t table;
  std::function<std::int32_t(std::int32_t kind)> dispatch;
  std::int32_t argument;       // what the plain procedure receives
  std::string controllerCall;  // what the controller receives
};

const win::HWND kControl = reinterpret_cast<win::HWND>(0x1234);

std::vector<Event> Events() {
  return {
      {1, [](std::int32_t k) { return ProcTable_Dispatch(k, 42); }, 42, "OnOpenWithRecord 42"},
      {2, [](std::int32_t k) { return DispatchKindTable2(k); }, 0, "OnPaintExtra"},
      {3, [](std::int32_t k) { return DispatchKindTable3(kControl, k); }, 0x1234, "OnItemHit"},
      {4, [](std::int32_t k) { return DispatchKindTable4(kControl, k); }, 0x1234, "OnItemHit"},
      {5, [](std::int32_t k) { return DispatchKindTable5(k, 0); }, 0, "OnRefresh"},
      {6, [](std::int32_t k) { return DispatchKindTable6(3, k); }, 3, "OnFieldHit 3"},
      {7, [](std::int32_t k) { return DispatchKindTable7(-2, k); }, -2, "LoadList -2"},
      {8, [](std::int32_t k) { return DispatchKindTable8(k); }, 0, "LoadAllFields"},
      {9, [](std::int32_t k) { return DispatchKindTable9(1, k); }, 1, "OnFieldEditBegin"},
      {10, [](std::int32_t k) { return DispatchKindTable10(k); }, 0, "OnClose"},
      {11, [](std::int32_t k) { return DispatchKindTable11(0, k); }, 0, "Revert"},
      {13, [](std::int32_t k) { return DispatchKindTable13(k); }, 0, "OnFocusOutOfView"},
      {14, [](std::int32_t k) { return DispatchKindTable14(k); }, 0, "OnTabKey"},
      {16, [](std::int32_t k) { return DispatchKindOpen(k); }, 0, "OnOpen"},
      {17, [](std::int32_t k) { return DispatchKindTable17(11, k); }, 11, "OnLineCommand 11"},
      {19, [](std::int32_t k) { return DispatchKindTable19(k); }, 0, "OnPrint"},
      {20, [](std::int32_t k) { return DispatchKindTable20(k); }, 0, "OnRecap 0"},
      {21, [](std::int32_t k) { return DispatchKindTable21(1, k); }, 1, "RefreshList 1"},
      {22, [](std::int32_t k) { return DispatchKindTable22(1, k); }, 1, "OnSelectAll 1"},
      {23, [](std::int32_t k) { return DispatchKindTable23(77, k); }, 77, "AcceptHandedRecord 77 0"},
      {24, [](std::int32_t k) { return DispatchKindTable24(5, k); }, 5, "OnEnterField 5"},
  };
}

using Proc = void (*)(std::int32_t);
Proc RecorderOf(std::int32_t table) {
  static const Proc procs[] = {nullptr,       Recorded<1>,  Recorded<2>,  Recorded<3>,  Recorded<4>,
                               Recorded<5>,   Recorded<6>,  Recorded<7>,  Recorded<8>,  Recorded<9>,
                               Recorded<10>,  Recorded<11>, nullptr,      Recorded<13>, Recorded<14>,
                               nullptr,       Recorded<16>, Recorded<17>, nullptr,      Recorded<19>,
                               Recorded<20>,  Recorded<21>, Recorded<22>, Recorded<23>, Recorded<24>};
  return procs[table];
}

constexpr std::int32_t kClassKind = 162;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowTable();
    ClearAppEventQueues();
    calls.clear();
    openResult = 1;
    lastTable = 0;
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ProgramFailureFlag = 0;
  }
};

TEST_F(RegistryTest, EveryTableReachesThePlainProcedureOrTheController) {
  for (const Event& e : Events()) {
    std::int32_t kind = KindOfTable(e.table);
    ASSERT_NE(kind, -1) << "table " << e.table;
    ASSERT_TRUE(RegisterKindProc(e.table, kind, RecorderOf(e.table)));
  }
  ASSERT_TRUE(RegisterControllerClass(kClassKind, MakeRecorder));
  WindowProcRegistry_Construct();
  for (const Event& e : Events()) {
    SCOPED_TRACE("table " + std::to_string(e.table));
    lastTable = 0;
    EXPECT_EQ(e.dispatch(KindOfTable(e.table)), 1);
    EXPECT_EQ(lastTable, e.table);
    EXPECT_EQ(lastArgument, e.argument);

    // The class kind has no procedure: its controller gets the event. Only
    // the open events make it; afterwards every table reaches it.
    calls.clear();
    if (GetKindController(kClassKind) == nullptr && e.table != 1 && e.table != 16) {
      EXPECT_EQ(e.dispatch(kClassKind), 0);
      EXPECT_TRUE(calls.empty());
      ASSERT_EQ(DispatchKindOpen(kClassKind), 1);
      calls.clear();
    }
    EXPECT_EQ(e.dispatch(kClassKind), 1);
    EXPECT_EQ(calls, std::vector<std::string>{e.controllerCall});
    // A kind with neither finds nothing.
    EXPECT_EQ(e.dispatch(29), 0);
  }
}

TEST_F(RegistryTest, OpenEventsMakeControllersAndUndoAFailedOpen) {
  ASSERT_TRUE(RegisterControllerClass(kClassKind, MakeRecorder));
  WindowProcRegistry_Construct();
  openResult = 0;
  EXPECT_EQ(DispatchKindOpen(kClassKind), 0);
  EXPECT_EQ(GetKindController(kClassKind), nullptr);  // a failed first open leaves none
  EXPECT_EQ(ProcTable_Dispatch(kClassKind, 5), 1);    // for a parameter: kept, and closed later
  EXPECT_NE(GetKindController(kClassKind), nullptr);
  ASSERT_EQ(CountAppEvents(2), 1);
  EXPECT_EQ(GetAppEvent(2, 0).first, kClassKind);
  // A second controller for the same kind is refused.
  WindowController* first = GetKindController(kClassKind);
  EXPECT_EQ(CreateClassWindowByKind(kClassKind, 0), nullptr);
  EXPECT_EQ(GetKindController(kClassKind), first);
  DestroyKindControllers(kClassKind);
  EXPECT_EQ(GetKindController(kClassKind), nullptr);
}

// The open of a kind the installed bar refuses runs neither the kind's
// procedure nor its controller: it sets the failure flag and counts as
// handled, so no caller opens the kind another way. Other kinds open.
// Each way a window opens, by its kind (the menus, the command centres) and
// on a record (zoom arrows, a list's or register's row, Find Transactions,
// a report's drill-down), through a plain procedure and through a
// controller: a kind the bar refuses runs neither, and one it lets through
// opens.
TEST_F(RegistryTest, AKindTheBarRefusesOpensNothingWhicheverWayItOpens) {
  static std::vector<std::int32_t> opened;
  const struct {
    const char* way;
    std::int32_t table;
    std::function<std::int32_t(std::int32_t kind)> open;
    std::string controllerCall;
  } ways[] = {
      {"by its kind", 16, [](std::int32_t k) { return DispatchKindOpen(k); }, "OnOpen"},
      {"on a record", 1, [](std::int32_t k) { return ProcTable_Dispatch(k, 42); }, "OnOpenWithRecord 42"},
  };
  for (const auto& way : ways) {
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    const std::int32_t procKind = KindOfTable(way.table);
    opened.clear();
    ASSERT_TRUE(RegisterKindProc(way.table, procKind, [](std::int32_t) { opened.push_back(1); })) << way.way;
    ASSERT_TRUE(RegisterControllerClass(kClassKind, MakeRecorder));
    WindowProcRegistry_Construct();
    static std::int32_t barred[2];
    barred[0] = procKind;
    barred[1] = kClassKind;
    SetKindOpenBar([](std::int32_t kind) { return kind == barred[0] || kind == barred[1]; });
    for (const std::int32_t kind : {procKind, kClassKind}) {
      ProgramFailureFlag = 0;
      calls.clear();
      EXPECT_EQ(way.open(kind), 1) << way.way << " " << kind;
      EXPECT_EQ(ProgramFailureFlag, 1) << way.way << " " << kind;
      EXPECT_TRUE(calls.empty()) << way.way << " " << kind;
      EXPECT_EQ(GetKindController(kind), nullptr) << way.way << " " << kind;
    }
    EXPECT_TRUE(opened.empty()) << way.way;
    SetKindOpenBar([](std::int32_t kind) { return kind == kClassKind; });
    ProgramFailureFlag = 0;
    EXPECT_EQ(way.open(procKind), 1) << way.way;
    EXPECT_EQ(opened, std::vector<std::int32_t>{1}) << way.way;
    SetKindOpenBar(nullptr);
    calls.clear();
    EXPECT_EQ(way.open(kClassKind), 1) << way.way;
    EXPECT_EQ(calls, std::vector<std::string>{way.controllerCall}) << way.way;
  }
}

TEST_F(RegistryTest, QueriesAskOnlyWhatTheyMust) {
  ASSERT_TRUE(RegisterControllerClass(kClassKind, MakeRecorder));
  WindowProcRegistry_Construct();
  ASSERT_EQ(DispatchKindOpen(kClassKind), 1);
  calls.clear();
  EXPECT_EQ(KindHandlesTable14(kClassKind), 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(KindHandlesTable20(kClassKind), 1);
  EXPECT_EQ(KindHandlesTable23(kClassKind), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"OnRecap 1", "AcceptHandedRecord 0 1"}));
  EXPECT_EQ(KindHandlesTable14(29), 0);
}

void SetsFailure(std::int32_t) { ProgramFailureFlag = 1; }
void Nothing(std::int32_t) {}

TEST_F(RegistryTest, FieldEditAnswersWhetherTheProcedureRefusedTheValue) {
  ASSERT_TRUE(RegisterKindProc(9, 1, SetsFailure));
  ASSERT_TRUE(RegisterKindProc(9, 2, Nothing));
  WindowProcRegistry_Construct();
  EXPECT_EQ(DispatchKindTable9(0, 1), 0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(DispatchKindTable9(0, 2), 1);
}

// A print procedure sees the printer's context; the report display does
// not get one; every context taken is given back.
gdi::HDC fakeContext = reinterpret_cast<gdi::HDC>(static_cast<std::intptr_t>(0x5150));
std::vector<std::string> contextUse;
gdi::HDC TakeContext() {
  contextUse.push_back("take");
  return fakeContext;
}
void ReleaseContext(gdi::HDC context) { contextUse.push_back(context == fakeContext ? "release" : "release other"); }
void PrintSeesContext(std::int32_t) { contextUse.push_back(PrintProcedureContext == fakeContext ? "print with" : "print without"); }

TEST_F(RegistryTest, APrintProcedureRunsWithThePrinterContextExceptTheReportDisplay) {
  struct Case {
    std::int32_t kind;
    std::vector<std::string> use;
  };
  const Case cases[] = {
      {12, {"take", "print with", "release"}},
      {63, {"print without"}},
  };
  for (const Case& c : cases) ASSERT_TRUE(RegisterKindProc(19, c.kind, PrintSeesContext));
  WindowProcRegistry_Construct();
  SetPrintProcedureContext(TakeContext, ReleaseContext);
  for (const Case& c : cases) {
    contextUse.clear();
    EXPECT_EQ(DispatchKindTable19(c.kind), 1);
    EXPECT_EQ(contextUse, c.use) << c.kind;
    EXPECT_EQ(PrintProcedureContext, nullptr);
  }
  SetPrintProcedureContext(nullptr, nullptr);
  contextUse.clear();
  EXPECT_EQ(DispatchKindTable19(12), 1);
  EXPECT_EQ(contextUse, std::vector<std::string>{"print without"}) << "no printing service installed";
}

TEST_F(RegistryTest, KindMinusOneMeansTheCurrentWindowsKind) {
  ASSERT_TRUE(RegisterKindProc(8, 4, Recorded<8>));
  WindowProcRegistry_Construct();
  AppWindows[0].kind = 4;
  WindowCount = 1;
  CurrentWindow = 0;
  EXPECT_EQ(DispatchKindTable8(-1), 1);
  EXPECT_EQ(lastTable, 8);
  CurrentWindow = -1;
  EXPECT_EQ(DispatchKindTable8(-1), 0);
  EXPECT_EQ(DispatchKindTable8(252), 0);
}

TEST(ProcedureTables, ContentsAndClassKindsStayApart) {
  EXPECT_TRUE(KindHasTableEntry(16, 0));
  EXPECT_FALSE(KindHasTableEntry(16, 46));
  EXPECT_TRUE(KindHasTableEntry(1, 46));
  EXPECT_TRUE(KindHasTableEntry(1, 0));
  for (std::int32_t table : {0, 12, 15, 18, 25}) EXPECT_FALSE(IsKindTable(table)) << table;
  // Table sizes as the program's modules provide them.
  const std::pair<int, int> sizes[] = {{1, 116}, {2, 7},   {3, 110},  {4, 183}, {5, 77},  {6, 169}, {7, 112},
                                       {8, 189}, {9, 136}, {10, 188}, {11, 54}, {13, 96}, {14, 182}, {16, 188},
                                       {17, 3},  {19, 49}, {20, 18},  {21, 112}, {22, 28}, {23, 82}, {24, 18}};
  for (auto [table, size] : sizes) {
    int count = 0;
    for (std::int32_t k = 0; k < kWindowKindCount; ++k) count += KindHasTableEntry(table, k) ? 1 : 0;
    EXPECT_EQ(count, size) << "table " << table;
  }
  for (std::int32_t k = 0; k < kWindowKindCount; ++k) {
    if (!KindHasClass(k)) continue;
    for (std::int32_t t = 1; t < kProcTablePositions; ++t) EXPECT_FALSE(KindHasTableEntry(t, k)) << k << " " << t;
  }
  // Kinds with neither procedures nor a class.
  for (std::int32_t k : {29, 87, 88, 158, 170, 175, 177, 190, 212, 249, 250, 251}) {
    EXPECT_FALSE(KindHasClass(k));
    for (std::int32_t t = 1; t < kProcTablePositions; ++t) EXPECT_FALSE(KindHasTableEntry(t, k)) << k;
  }
  EXPECT_FALSE(RegisterKindProc(16, 46, Nothing));
  EXPECT_FALSE(RegisterControllerClass(0, MakeRecorder));
}

std::int32_t refuseExclusive() { return 0; }
std::int32_t exclusiveBegun = 0;
std::int32_t grantExclusive() {
  ++exclusiveBegun;
  return 1;
}

TEST_F(RegistryTest, CurrencyInformationNeedsExclusiveAccess) {
  ASSERT_TRUE(RegisterControllerClass(161, MakeRecorder));
  WindowProcRegistry_Construct();
  SetExclusiveAccessProcs(grantExclusive, nullptr);
  EXPECT_EQ(CreateClassWindowByKind(161, -1), nullptr);
  EXPECT_EQ(exclusiveBegun, 0);
  SetExclusiveAccessProcs(refuseExclusive, nullptr);
  EXPECT_EQ(CreateClassWindowByKind(161, 0), nullptr);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  SetExclusiveAccessProcs(grantExclusive, nullptr);
  EXPECT_NE(CreateClassWindowByKind(161, 0), nullptr);
  EXPECT_EQ(exclusiveBegun, 1);
  SetExclusiveAccessProcs(nullptr, nullptr);
}

}  // namespace
