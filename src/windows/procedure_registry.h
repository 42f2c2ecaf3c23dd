// The window procedure registry: routes every event of a window kind to the
// plain procedure registered for the kind in the event's table, or, when
// there is none, to the kind's controller object (class_factory.h).
//
// Tables 1 to 24 (not 12, 15, 18) hold 252 procedures each, indexed by
// kind; table 12 holds the 13 numbered update procedures. Window modules
// register their procedures before the registry is made; the tables are
// built once at construction and never change. Every dispatcher takes kind
// -1 for the current window's kind; an event for a kind with neither a
// procedure nor a controller does nothing and answers 0. Only the two open
// events (tables 1 and 16) make a controller.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"
#include "win/window.h"

class WindowController;

constexpr int kProcTablePositions = 25;
constexpr int kUpdateProcTable = 12;
constexpr int kUpdateProcCount = 13;

// A plain procedure; procedures of tables whose event has no argument get 0.
using KindProc = void (*)(std::int32_t argument);
using UpdateProc = void (*)();

// Whether the table has an entry for the kind in the program's procedure
// tables (the kinds whose modules provide a procedure for that event).
bool KindHasTableEntry(std::int32_t table, std::int32_t kind);
// Registers a window module's procedure; false (nothing kept) for a table or
// kind that has no entry there.
bool RegisterKindProc(std::int32_t table, std::int32_t kind, KindProc proc);
bool RegisterUpdateProc(std::int32_t number, UpdateProc proc);
// Windows made outside the window table (the set-up windows) have no slot:
// the refresh (table 5) and handed-record (table 23) events of their kind
// reach them through these procedures, which find their own window or do
// nothing when it is closed.
bool RegisterSlotlessKindProc(std::int32_t table, std::int32_t kind, KindProc proc);
KindProc SlotlessKindProc(std::int32_t table, std::int32_t kind);
// Forgets every registration (tests).
void ClearKindProcRegistrations();

void WindowProcRegistry_Construct();
void WindowProcRegistry_Destruct();
bool WindowProcRegistryExists();

WindowController* GetKindController(std::int32_t kind);
void DestroyKindControllers(std::int32_t kind);
// The kind's controller slot (class_factory.cpp stores what it makes there).
WindowController** KindControllerSlot(std::int32_t kind);

std::int32_t ProcTable_Lookup(std::int32_t* kind, WindowController** controller, std::int32_t table);
// The plain procedure the table holds for the kind, or null.
KindProc ProcTable_Entry(std::int32_t table, std::int32_t kind);

// Opens a window of the kind on the record or value through its table 1
// procedure or its controller; a kind the installed bar refuses opens
// nothing, sets the error flag and counts as handled.
std::int32_t ProcTable_Dispatch(std::int32_t kind, std::int32_t parameter);
std::int32_t DispatchKindTable2(std::int32_t kind);
std::int32_t DispatchKindTable3(win::HWND control, std::int32_t kind);
std::int32_t DispatchKindTable4(win::HWND control, std::int32_t kind);
std::int32_t DispatchKindTable5(std::int32_t kind, std::int32_t slot);
std::int32_t DispatchKindTable6(std::int32_t field, std::int32_t kind);
std::int32_t DispatchKindTable7(std::int32_t rows, std::int32_t kind);
std::int32_t DispatchKindTable8(std::int32_t kind);
std::int32_t DispatchKindTable9(std::int32_t mode, std::int32_t kind);
std::int32_t DispatchKindTable10(std::int32_t kind);
std::int32_t DispatchKindTable11(std::int32_t flag, std::int32_t kind);
std::int32_t DispatchKindTable13(std::int32_t kind);
std::int32_t DispatchKindTable14(std::int32_t kind);
// Opens a window of the kind through its open procedure; a kind the
// installed bar refuses (it shows why) opens nothing, sets the error flag
// and counts as handled.
std::int32_t DispatchKindOpen(std::int32_t kind);
// The access check of the signed-on user, which the shell installs at
// start-up; without it no kind is barred here.
using KindOpenBar = bool (*)(std::int32_t kind);
void SetKindOpenBar(KindOpenBar bar);
std::int32_t DispatchKindTable17(std::int32_t item, std::int32_t kind);
// The print procedure runs with the shared printer information context
// taken (kept in PrintProcedureContext) and released after it, except for
// the report display (kind 63), which takes its own.
std::int32_t DispatchKindTable19(std::int32_t kind);
std::int32_t DispatchKindTable20(std::int32_t kind);
std::int32_t DispatchKindTable21(std::int32_t flag, std::int32_t kind);
std::int32_t DispatchKindTable22(std::int32_t flag, std::int32_t kind);
std::int32_t DispatchKindTable23(std::int32_t value, std::int32_t kind);
std::int32_t DispatchKindTable24(std::int32_t field, std::int32_t kind);
std::int32_t RunUpdateProcedure(std::int32_t n);

// The printing service's shared information context, which the shell
// installs at start-up; without it a print procedure runs without one.
using PrinterContextTaker = gdi::HDC (*)();
using PrinterContextReleaser = void (*)(gdi::HDC context);
void SetPrintProcedureContext(PrinterContextTaker take, PrinterContextReleaser release);
// The context the running print procedure was given; null otherwise.
extern gdi::HDC PrintProcedureContext;

std::int32_t KindHandlesTable14(std::int32_t kind);
std::int32_t KindHandlesTable20(std::int32_t kind);
std::int32_t KindHandlesTable23(std::int32_t kind);
