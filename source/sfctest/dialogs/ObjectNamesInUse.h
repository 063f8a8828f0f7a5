// The names the drawing's take-off objects carry, offered in a name box.
#pragma once

#include "afxwin.h"
#include "afxctl.h"

// Adds every distinct non-empty name (compared without regard to case) of
// the drawing's take-off objects to the box.
void FillObjectNamesInUse(CComboBox& box);
