// The class factory: makes the controller object of a class-based window
// kind and stores it in the registry's controller slot of the kind.
//
// The classes live in the kinds' own modules, which register a maker for
// their kind; a kind without a class, or whose module has not registered
// one, gets no controller.
#pragma once

#include <cstdint>

class WindowController;

// Makes the controller of a kind; the parameter is the open parameter of
// the table-1 open event, 0 for the plain open.
using ControllerMaker = WindowController* (*)(std::int32_t parameter);

// Whether the kind is one of the program's class-based kinds.
bool KindHasClass(std::int32_t kind);
// Registers the maker of a class kind; false for a kind without a class.
bool RegisterControllerClass(std::int32_t kind, ControllerMaker maker);
void ClearControllerClasses();
// Whether a maker is registered for the kind.
bool IsControllerClassRegistered(std::int32_t kind);

// Kind 161's controller needs the company file in exclusive access while it
// lives; the data layer provides the switch.
using ExclusiveAccessBegin = std::int32_t (*)();
using ExclusiveAccessEnd = void (*)();
void SetExclusiveAccessProcs(ExclusiveAccessBegin begin, ExclusiveAccessEnd end);

// The new controller, or null: for a kind outside 0 to 251, a kind that
// already has a controller, or a kind without a maker.
WindowController* CreateClassWindowByKind(std::int32_t kind, std::int32_t parameter);
