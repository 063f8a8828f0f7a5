/*
 * Thin wrappers over host prompts, entity edits, commands and redraws. They return host result
 * codes rather than raising. The point prompts share AskPoint. A whole-drawing redraw goes through
 * RedrawSelSet, which redraws each member with RedrawEntity.
 */
#include "SdsInput.h"

#include <algorithm>
#include <limits>

#include "SdsEntity.h"
#include "SdsException.h"
#include "SdsSelSet.h"
#include "TextUtilities.h"

namespace
{
template <class HostCall>
int AskPoint(HostCall call, const CSdsVector* base, const char* prompt, CSdsVector& out)
{
    // Without a base, every coordinate of the base is negative infinity. The result is written to
    // out only when the host answers SDS_OK.
    const double none = -GetInfinity();
    const sds_point from = {base ? base->x : none, base ? base->y : none, base ? base->z : none};
    sds_point result = {0.0, 0.0, 0.0};
    const int answer = call(from, NarrowToWide(prompt), result);
    if (answer == SDS_OK)
        out = CSdsVector(result[0], result[1], result[2]);
    return answer;
}
} // namespace

int PromptCorner(const CSdsVector* base, const char* prompt, CSdsVector& corner)
{
    return AskPoint(sds_getcorner, base, prompt, corner);
}

int PromptPoint(const CSdsVector* base, const char* prompt, CSdsVector& point)
{
    return AskPoint(sds_getpoint, base, prompt, point);
}

int GetInputText(wchar_t* buffer, int size)
{
    // never more than the caller's buffer holds
    return sds_getinput(buffer, std::min(size, SDS_INPUT_MAX));
}

int PromptKeyword(const wchar_t* prompt, wchar_t* result)
{
    return sds_getkword(prompt, result);
}

int PromptString(int crOnly, const wchar_t* prompt, wchar_t* result)
{
    return sds_getstring(crOnly, prompt, result);
}

int ModifyEntity(const sds_resbuf* list, int mode)
{
    return sds_entmod_ex(list, mode);
}

int TransformSelSet(const sds_name selSet, sds_matrix matrix)
{
    return sds_xformss(selSet, matrix);
}

int RedrawEntity(const sds_name name, int mode, bool entityOnly)
{
    // A named entity that opens as a GROUP is refused with SDS_ERROR; any other name goes to the
    // host's redraw.
    if (!CSdsEntityName(name).IsNull())
    {
        CSdsEntity group;
        if (OpenEntityOfType(name, "GROUP", group))
            return SDS_ERROR;
        return sds_redraw(name, mode);
    }
    // A null name with entityOnly set is refused. Otherwise the whole drawing is first
    // unhighlighted and then drawn.
    if (entityOnly)
        return SDS_ERROR;
    CSdsAutoSelSet all(false);
    // Nothing here raises of its own: a redraw changes nothing in the
    // drawing, and callers redraw after their work is done and kept. A
    // failed selection or walk is an error code.
    try
    {
        if (!all.Select(SELECT_WHOLE_DRAWING))
            return SDS_ERROR;
        RedrawSelSet(all, REDRAW_UNHIGHLIGHT);
        RedrawSelSet(all, REDRAW_DRAW);
    }
    catch (CSdsException* e)
    {
        e->Delete();
        return SDS_ERROR;
    }
    return SDS_OK;
}

int RedrawSelSet(CSdsSelSet selSet, int mode)
{
    if (selSet.IsEmpty())
        return SDS_ERROR;
    // Members are redrawn one by one with entityOnly set, so a null member cannot start a
    // whole-drawing redraw. Their answers are not gathered: SDS_OK is returned once all members
    // have been visited.
    for (int i = 0; i < selSet.GetLength(); ++i)
    {
        CSdsEntityName member;
        selSet.GetEntity(i, member);
        RedrawEntity(member, mode, true);
    }
    return SDS_OK;
}

int WriteBlockToFile(const char* fileName, const char* blockName)
{
    // Runs the -WBLOCK command with the file name first, then the block name.
    return sds_command(SDS_ARG_STRING, L"_-WBLOCK", SDS_ARG_STRING, NarrowToWide(fileName).c_str(), SDS_ARG_STRING,
                       NarrowToWide(blockName).c_str(), SDS_LIST_END);
}

double GetInfinity()
{
    return std::numeric_limits<double>::infinity();
}
