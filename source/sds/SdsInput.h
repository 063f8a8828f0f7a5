// Thin wrappers over the host's input and display calls. They convert the
// plug-in's 8-bit texts for the host and hand the host's result code back
// unchanged: nothing here raises of its own, the caller decides what a result
// other than SDS_OK means.
#pragma once

#include <cstdint>

#include "SdsSelSet.h"
#include "SdsVector.h"
#include "sds.h"

// Without a base point the host gets (-inf, -inf, -inf), its "no base point".
// The point out is written only on SDS_OK.
int PromptCorner(const CSdsVector* base, const char* prompt, CSdsVector& corner);
int PromptPoint(const CSdsVector* base, const char* prompt, CSdsVector& point);

// The text of the last keyword-style input. The host is told the caller's
// size, at most SDS_INPUT_MAX (260) characters.
int GetInputText(wchar_t* buffer, int size);

int PromptKeyword(const wchar_t* prompt, wchar_t* result);
int PromptString(int crOnly, const wchar_t* prompt, wchar_t* result);
int ModifyEntity(const sds_resbuf* list, int mode);
int TransformSelSet(const sds_name selSet, sds_matrix matrix);

// Redraw modes of the host.
enum
{
    REDRAW_DRAW = 1,
    REDRAW_UNHIGHLIGHT = 4,
};

// One entity (a GROUP is refused with SDS_ERROR), or without a name and
// without entityOnly every entity of the drawing, unhighlighted and redrawn;
// a host failure on that walk answers SDS_ERROR, never raises.
int RedrawEntity(const sds_name name, int mode, bool entityOnly);
// Every member of a host selection set; SDS_ERROR for no set. A member the
// host cannot name raises CSdsException with the host's code.
int RedrawSelSet(CSdsSelSet selSet, int mode);

// The host's "_-WBLOCK" command writing a block to a drawing file.
int WriteBlockToFile(const char* fileName, const char* blockName);

// Positive infinity; its negation fills the missing base point.
double GetInfinity();
