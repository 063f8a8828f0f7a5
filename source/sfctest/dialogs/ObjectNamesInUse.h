// The names the drawing's take-off objects carry, offered in a name box.
#pragma once

#include "afxwin.h"
#include "afxctl.h"

// Adds every distinct non-empty name (compared without regard to case) of
// the drawing's take-off objects to the box. A host that refuses the walk
// leaves the names read before it, unsaid: the user may type any name.
void FillObjectNamesInUse(CComboBox& box);
