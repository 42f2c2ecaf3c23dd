// The form designer's layout files: loading the layout a request names (a
// custom file of the forms folder or a standard layout), saving it in place
// through the replacing write, deleting the custom file, and the names
// allowed to be joined to the forms folder.
#pragma once

#include <string>

#include "forms/designer/designer_request.h"
#include "forms/designer/designer_state.h"

constexpr std::int16_t kDesignerLowMemoryItem = 6;
constexpr std::int16_t kDesignerDeleteFormItem = 21;
constexpr std::int16_t kDesignerSaveFailedItem = 22;
constexpr std::int16_t kDesignerDeleteFailedItem = 23;
constexpr std::int16_t kDesignerLayoutMissingItem = 24;

// The path of the named layout file in the forms folder; empty when the
// folder is missing or Save Form As would refuse the name.
std::string DesignerLayoutPath(const std::string& name);

// The request's layout made the designer's, every text field holding its
// words, the field list built and the changed mark clear; false (no
// layout) when it could not be read, said so when a standard layout is
// missing.
bool LoadDesignerLayout(DesignerState* state, const FormDesignerRequest& request);
// A changed custom layout written over its file; the changed mark is
// cleared on success, kept (and the failure shown) when the write fails.
// True when nothing needed writing or the write succeeded.
bool SaveDesignerLayoutInPlace(DesignerState* state);
// The custom layout's file deleted from the forms folder, the changed
// mark cleared and the form type's remembered layout forgotten when it is
// that file; false, the failure shown with the file's name, when the
// layout is a standard one or its file could not be deleted.
bool DeleteDesignerLayoutFile(DesignerState* state);
// True when the layout name remembered for the form type names the deleted
// file, so that it is forgotten with it.
bool RemembersDeletedLayout(const std::string& remembered, const std::string& deletedName);
// Forgets the form type's remembered layout name when it names the deleted
// file, and tells the other programs' forms lists.
void ForgetDeletedLayoutName(std::int32_t formType, const std::string& deletedName);
// Tells the other programs' forms lists that the layout files changed.
void TellOfChangedLayoutFiles();
