// Redirecting calls the game makes to the real API, for the automation: the
// game's code stays as it is and calls the real functions by their real names.
#pragma once

#include <windows.h>

namespace Automation {

// Points the executable's import of `function` from `dll` (its import address
// table entry) at `replacement` and returns what it pointed at before; null when
// the executable does not import it by that name.
void* ReplaceImport(const char* dll, const char* function, void* replacement);

// ReplaceImport, keeping the function replaced in `original`; says on standard
// error when the executable does not import it.
bool Redirect(const char* dll, const char* function, void* replacement, void** original);

// Makes a function pointer that lives in read-only memory, such as a slot of a
// COM object's method table, point at `replacement`; returns what it held.
void* ReplacePointer(void** slot, void* replacement);

}  // namespace Automation
