// Helpers of the take-off layer services (the operations themselves are
// CTakeoffCommands'): the layer list of the drawing's document record.
#pragma once

#include "DocumentRecord.h"
#include "SdsLayer.h"
#include "afxstr.h"

// Reads the drawing's document record; false when the drawing stores none
// under the take-off key, or a record of another type.
bool ReadDrawingDocumentRecord(CDocumentRecord& document);

// Pair number of the first recorded take-off layer with exactly this handle;
// -1 when none.
int FindRecordedPairNumber(const CDocumentRecord& document, const CString& handle);

// The names and colours one take-off kind uses: the current pair (updated by
// ResolveTakeoffLayers), the names and colours for a new pair.
struct TakeoffLayerNames
{
    CString currentPlus;
    CString currentMinus;
    CString defaultPlus;
    CString defaultMinus;
    int plusColor = 1;
    int minusColor = 2;
};
