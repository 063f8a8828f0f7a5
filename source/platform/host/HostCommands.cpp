// Host commands sent by the plug-in (sds_command, sds_cmd): recorded in the
// transcript, answered from the forced answers a test queued (SDS_OK by
// default), and carried out where the drawing has to show them.
#include <cmath>
#include <cstdio>
#include <vector>

#include "HostDrawing.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
// Counts the undo groups that are open: _BEGIN adds one, and _END takes one away but never goes
// below zero. ResetCommands sets it back to zero.
int g_undoDepth = 0;

// Upper-cased, so verbs and options are compared only with their upper-case spellings.
std::wstring Word(const sds_resbuf* rb)
{
    if (rb && (rb->restype == SDS_ARG_STRING) && rb->resval.rstring)
        return UpperWide(rb->resval.rstring);
    return std::wstring();
}

// A string counts only when the whole of it is a number. "2.5" gives 2.5, "2.5x" fails because end
// stops before the terminator, and "" fails because end equals the start.
bool Number(const sds_resbuf* rb, double* value)
{
    if (!rb)
        return false;
    switch (rb->restype)
    {
    case SDS_ARG_REAL:
    case SDS_ARG_ANGLE:
        *value = rb->resval.rreal;
        return true;
    case SDS_ARG_SHORT:
        *value = rb->resval.rint;
        return true;
    case SDS_ARG_LONG:
        *value = rb->resval.rlong;
        return true;
    case SDS_ARG_STRING: {
        wchar_t* end = nullptr;
        *value = std::wcstod(rb->resval.rstring, &end);
        return end && end != rb->resval.rstring && *end == L'\0';
    }
    default:
        return false;
    }
}

// One attribute of a new insert from its block's ATTDEF, placed as the block
// is placed, with the definition's default value (no prompting here).
void MakeAttribute(const Object& definition, const double base[3], const double at[3], const double scale[2],
                   double rotation)
{
    const double c = std::cos(rotation), s = std::sin(rotation);
    std::vector<Item> items;
    for (Item it : ListItems(definition))
    {
        // The entity name (-1), handle (5), owner (330) and prompt (3) are dropped, so the new
        // attribute gets its own.
        if (it.code == -1 || it.code == 5 || it.code == 330 || it.code == 3)
            continue;
        if (it.code == 0)
            it.SetText(L"ATTRIB");
        const double* p = it.Point();
        // A point is moved by its scaled offset from the block base, turned by the rotation and
        // added to the insertion point. Z is only shifted. With base (0,0), point (2,0), scale 1
        // and 90 degrees, dx = 2 and dy = 0, which gives at + (0,2). An alignment point (11) that
        // is all zero is kept as it is.
        if (it.code == 10 || (it.code == 11 && (p[0] != 0 || p[1] != 0 || p[2] != 0)))
        {
            const double dx = (p[0] - base[0]) * scale[0], dy = (p[1] - base[1]) * scale[1];
            it.SetPoint(at[0] + dx * c - dy * s, at[1] + dx * s + dy * c, at[2] + p[2] - base[2]);
        }
        else if (it.code == 40)
        {
            // The text height follows the y scale.
            it.SetReal(it.Real() * scale[1]);
        }
        else if (it.code == 50)
        {
            it.SetReal(it.Real() + rotation);
        }
        items.push_back(it);
    }
    bool rotated = false;
    for (const Item& it : items)
        rotated = rotated || it.code == 50;
    if (!rotated)
    {
        // a definition without a rotation lies along the block's x axis
        Item turn;
        turn.code = 50;
        turn.kind = ValueKind::Real;
        turn.SetReal(rotation);
        items.push_back(turn);
    }
    sds_resbuf* list = ToResbuf(items);
    int answer = SDS_ERROR;
    // The answer is not checked, so one attribute that is refused does not stop the others.
    MakeObject(list, false, &answer);
    sds_relrb(list);
}

// "_INSERT" name point x-scale y-scale rotation(degrees): a new INSERT.
int InsertBlock(const sds_resbuf* args)
{
    // The first item is the verb itself.
    const sds_resbuf* name = args->rbnext;
    const sds_resbuf* point = name ? name->rbnext : nullptr;
    if (!name || name->restype != SDS_ARG_STRING || !point ||
        (point->restype != SDS_ARG_POINT && point->restype != SDS_ARG_3DPOINT))
        return SDS_ERROR;
    // As a real host: an unknown block is refused and nothing is made.
    if (!FindRecord(L"BLOCK", name->resval.rstring))
        return SDS_ERROR;
    // Scales default to 1 and rotation to 0. The numbers that follow fill x scale, y scale and
    // rotation in that order, so "_INSERT" "A" pt 2 gives an x scale of 2 and keeps y at 1. Any
    // item that is not a number refuses the insert.
    double values[3] = {1.0, 1.0, 0.0};
    const sds_resbuf* rb = point->rbnext;
    for (int i = 0; i < 3 && rb; ++i, rb = rb->rbnext)
        if (!Number(rb, &values[i]))
            return SDS_ERROR;
    // Degrees to radians: 90 gives pi/2.
    const double rotation = values[2] * std::acos(-1.0) / 180.0;
    const std::wstring clayer = RecordName(*FindObjectById(GetDrawing().currentLayer));
    const Object* block = FindRecord(L"BLOCK", name->resval.rstring);
    std::vector<uint32_t> definitions;
    for (uint32_t member : block->members)
        if (!FindObjectById(member)->erased && FindObjectById(member)->type == L"ATTDEF")
            definitions.push_back(member);
    // The z scale (43) repeats the x scale. A 66 of 1 says attributes follow.
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"INSERT", 8, clayer.c_str(), 66, definitions.empty() ? 0 : 1,
                                     2, name->resval.rstring, 10, point->resval.rpoint, 41, values[0], 42, values[1],
                                     43, values[0], 50, rotation, SDS_LIST_END);
    if (definitions.empty())
    {
        // no attributes: the insert carries no (66) at all, as a host writes it
        sds_resbuf* follow = list->rbnext->rbnext;
        list->rbnext->rbnext = follow->rbnext;
        follow->rbnext = nullptr;
        sds_relrb(follow);
    }
    int answer = SDS_ERROR;
    MakeObject(list, false, &answer);
    sds_relrb(list);
    if (answer != SDS_OK || definitions.empty())
        return answer;
    // The last 10 in the block record's data is the base point. Without one, the origin is used.
    const Item* baseItem = nullptr;
    for (const Item& it : block->data)
        if (it.code == 10)
            baseItem = &it;
    const double base[3] = {baseItem ? baseItem->Point()[0] : 0.0, baseItem ? baseItem->Point()[1] : 0.0,
                            baseItem ? baseItem->Point()[2] : 0.0};
    for (uint32_t definition : definitions)
        MakeAttribute(*FindObjectById(definition), base, point->resval.rpoint, values, rotation);
    // The SEQEND closes the attribute sequence, and its answer is what the command answers.
    sds_resbuf* end = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"SEQEND", SDS_LIST_END);
    MakeObject(end, false, &answer);
    sds_relrb(end);
    return answer;
}

// "_-VIEW" "_S" name: saves the current view as a VIEW record; "_D" name deletes it.
int SaveView(const sds_resbuf* args)
{
    const sds_resbuf* option = args->rbnext;
    const std::wstring what = Word(option);
    const bool save = what == L"_S" || what == L"_SAVE" || what == L"S" || what == L"SAVE";
    const bool remove = what == L"_D" || what == L"_DELETE" || what == L"D" || what == L"DELETE";
    // Any option other than save or delete is accepted and does nothing.
    if (!save && !remove)
        return SDS_OK;
    const sds_resbuf* name = option->rbnext;
    if (!name || name->restype != SDS_ARG_STRING || !name->resval.rstring || !*name->resval.rstring)
        return SDS_ERROR;
    // An existing view of that name is erased first, so a save replaces it. Deleting a name that
    // has no view fails.
    Object* old = FindRecord(L"VIEW", name->resval.rstring);
    if (old)
        old->erased = true;
    if (remove)
        return old ? SDS_OK : SDS_ERROR;
    // The saved view is fixed, centred at the origin with height and width 1, whatever the drawing
    // shows.
    const double centre[3] = {0, 0, 0};
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"VIEW", 2, name->resval.rstring, 70, 0, 40, 1.0, 10, centre,
                                     41, 1.0, SDS_LIST_END);
    int answer = SDS_ERROR;
    MakeObject(list, false, &answer);
    sds_relrb(list);
    return answer;
}

int Execute(const char* call, const sds_resbuf* args)
{
    int answer;
    // A forced failure answers without carrying anything out. A queued SDS_OK makes TakeForced
    // return false, so the command still runs.
    if (TakeForced(call, &answer))
    {
        Log("command", DescribeList(args) + " -> " + std::to_string(answer));
        return answer;
    }
    Log("command", DescribeList(args));
    const std::wstring verb = Word(args);
    if (verb == L"_UNDO" || verb == L"UNDO")
    {
        const std::wstring mark = Word(args->rbnext);
        if (mark == L"_BEGIN" || mark == L"BEGIN" || mark == L"_BE")
            ++g_undoDepth;
        else if ((mark == L"_END" || mark == L"END" || mark == L"_E") && g_undoDepth > 0)
            --g_undoDepth;
    }
    else if (verb == L"_INSERT" || verb == L"INSERT" || verb == L"_-INSERT" || verb == L"-INSERT")
    {
        return InsertBlock(args);
    }
    else if (verb == L"_-VIEW" || verb == L"-VIEW")
    {
        return SaveView(args);
    }
    // Any other verb, and undo marks, are only logged and answered SDS_OK.
    return SDS_OK;
}
} // namespace

namespace host
{
void ResetCommands()
{
    g_undoDepth = 0;
}
} // namespace host

extern "C" {

SDS_API int sds_command(int code, ...)
try
{
    EnterHostCall("sds_command");
    va_list args;
    va_start(args, code);
    sds_resbuf* list = BuildListV(code, args);
    va_end(args);
    // An empty list is accepted only when the first code ends it. Execute then sees a null list,
    // Word gives no verb, and the answer is SDS_OK.
    if (!list && code != SDS_LIST_END && code != 0)
        return SDS_ERROR;
    const int answer = Execute("sds_command", list);
    // The list was built here, so it is freed here. In sds_cmd the caller's list is left to the
    // caller.
    sds_relrb(list);
    return answer;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_cmd(const struct sds_resbuf* args)
try
{
    EnterHostCall("sds_cmd");
    return Execute("sds_cmd", args);
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_undo_depth(void)
try
{
    // Undo marks do nothing to the drawing. Tests read this count to check that begins and ends
    // balance.
    return g_undoDepth;
}
HOST_CATCH(0)

} // extern "C"
