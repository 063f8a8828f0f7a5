// The SDS entity, table and dictionary calls over the drawing.
#include "HostDrawing.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
// Enters a host call; true (and the answer) when a test forced it to fail.
bool Forced(const char* call, int* answer)
{
    EnterHostCall(call);
    return TakeForced(call, answer);
}

std::string Handle(const Object& o)
{
    return WideToUtf8(HandleText(o.handle).c_str());
}

std::string NameText(const sds_name name)
{
    if (!name)
        return "null";
    const Object* o = FindObject(name);
    return o ? Handle(*o) : "<" + std::to_string(name[0]) + "," + std::to_string(name[1]) + ">";
}

// A refused list goes to the transcript, so a test shows what was refused;
// as a real host, the refusal leaves the database's error code in "ERRNO".
void LogRefusal(const sds_resbuf* list, int answer)
{
    if (answer == SDS_OK || answer == SDS_KEYWORD)
        return;
    if (answer == SDS_REJECT)
        SetErrno(LastRefusal());
    std::vector<Item> items;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        items.push_back(FromResbuf(rb));
    Log("entmake", "refused: " + DescribeItems(items));
}

// A real host's sds_entmakex and sds_entmod answer a list they refuse with
// SDS_ERROR, the answer they give for any failure; only sds_entmake says
// SDS_REJECT. "ERRNO" holds the reason all the same.
int AsErrorWhenRefused(int answer)
{
    return answer == SDS_REJECT ? SDS_ERROR : answer;
}

bool IsNullName(const sds_name name)
{
    return !name || (name[0] == 0 && name[1] == 0);
}

// Model and paper space ("*Model_Space", "*Paper_Space", "*Paper_Space0", ...)
// are no blocks to a real host's sds_tblsearch: it answers none for them,
// though their records are there (entities name them as owners).
bool IsLayoutBlockName(const std::wstring& name)
{
    const std::wstring upper = UpperWide(name);
    if (upper == L"*MODEL_SPACE")
        return true;
    const std::wstring paper = L"*PAPER_SPACE";
    if (upper.compare(0, paper.size(), paper) != 0)
        return false;
    for (size_t i = paper.size(); i < upper.size(); ++i)
        if (upper[i] < L'0' || upper[i] > L'9')
            return false;
    return true;
}

// With tracing on, a list as the plug-in gave it (item order included).
void TraceList(const char* kind, const sds_resbuf* list)
{
    if (!GetState().traceCalls)
        return;
    std::vector<Item> items;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        items.push_back(FromResbuf(rb));
    Log(kind, DescribeItems(items));
}

Object* LiveDictionary(const sds_name dict)
{
    Object* d = FindObject(dict);
    return d && !d->erased && d->cls == ObjectClass::Dictionary ? d : nullptr;
}

int FindKey(const Object& dict, const wchar_t* key)
{
    return key ? FindEntry(dict, key) : -1;
}

// Records a real host's table walk does not yield: the ByLayer and ByBlock
// line types and the model and paper space blocks.
bool HiddenFromWalk(const Object& o)
{
    const Drawing& d = GetDrawing();
    if (o.id == d.modelSpace || o.id == d.paperSpace)
        return true;
    if (o.table != L"LTYPE")
        return false;
    const std::wstring name = UpperWide(RecordName(o));
    return name == L"BYLAYER" || name == L"BYBLOCK";
}

// The list of the first live object of `ids` from `from` on; moves the cursor past it.
sds_resbuf* NextLive(const std::vector<uint32_t>& ids, size_t& cursor)
{
    while (cursor < ids.size())
    {
        const Object* o = FindObjectById(ids[cursor++]);
        if (o && !o->erased && !HiddenFromWalk(*o))
            return EntityList(*o);
    }
    return nullptr;
}
} // namespace

extern "C" {

SDS_API struct sds_resbuf* sds_entget(const sds_name ent)
try
{
    int forced;
    if (Forced("sds_entget", &forced))
        return nullptr;
    const Object* o = FindObject(ent);
    if (!o || o->erased)
        return nullptr;
    return EntityList(*o);
}
HOST_CATCH(nullptr)

SDS_API int sds_entmakex(const struct sds_resbuf* ent, sds_name result)
try
{
    int answer;
    if (result)
        NameOf(0, result);
    if (Forced("sds_entmakex", &answer))
        return answer;
    TraceList("entmake", ent);
    const uint32_t id = MakeObject(ent, false, &answer);
    if (id && result)
        NameOf(id, result);
    LogRefusal(ent, answer);
    return AsErrorWhenRefused(answer);
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_entmake(const struct sds_resbuf* ent)
try
{
    int answer;
    if (Forced("sds_entmake", &answer))
        return answer;
    TraceList("entmake", ent);
    MakeObject(ent, true, &answer);
    LogRefusal(ent, answer);
    return answer;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_entmod_ex(const struct sds_resbuf* ent, int mode)
try
{
    int answer;
    if (Forced("sds_entmod_ex", &answer))
        return answer;
    (void)mode;
    TraceList("entmod", ent);
    answer = ModifyObject(ent);
    if (answer == SDS_REJECT)
        SetErrno(LastRefusal());
    return AsErrorWhenRefused(answer);
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_entdel(const sds_name ent)
try
{
    int answer;
    if (Forced("sds_entdel", &answer))
        return answer;
    // a second call brings back what the first erased, as a host does
    // within a drawing session
    Object* o = FindObject(ent);
    return !o ? SDS_ERROR : o->erased ? RestoreObject(*o) : EraseObject(*o);
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_entnext(const sds_name ent, sds_name result)
try
{
    int answer;
    if (result)
        NameOf(0, result);
    if (Forced("sds_entnext", &answer))
        return answer;
    const uint32_t next = NextEntity(ent, &answer);
    if (result)
        NameOf(next, result);
    // A real host writes "ERRNO" only when asked for the first entity of a
    // drawing that has none; the end of a walk answers none and leaves
    // "ERRNO" as it was.
    if (answer != SDS_OK && IsNullName(ent))
        SetErrno(kErrnoNoEntities);
    return answer;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_entlast(sds_name result)
try
{
    int answer;
    if (result)
        NameOf(0, result);
    if (Forced("sds_entlast", &answer))
        return answer;
    const uint32_t last = LastEntity();
    if (result)
        NameOf(last, result);
    return last ? SDS_OK : SDS_ERROR;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_entupd(const sds_name ent)
try
{
    int answer;
    if (Forced("sds_entupd", &answer))
        return answer;
    const Object* o = FindObject(ent);
    return o && !o->erased ? SDS_OK : SDS_ERROR;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_handent(const wchar_t* handle, sds_name result)
try
{
    int answer;
    if (result)
        NameOf(0, result);
    if (Forced("sds_handent", &answer))
        return answer;
    const Object* o = handle && *handle ? FindByHandle(handle) : nullptr;
    if (!o)
        return SDS_ERROR;
    if (result)
        NameOf(o->id, result);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_redraw(const sds_name ent, int mode)
try
{
    int answer;
    if (Forced("sds_redraw", &answer))
        return answer;
    const bool whole = !ent || (ent[0] == 0 && ent[1] == 0);
    if (!whole)
    {
        const Object* o = FindObject(ent);
        if (!o || o->erased)
            return SDS_ERROR;
    }
    Log("redraw", (whole ? std::string("all") : NameText(ent)) + " " + std::to_string(mode));
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API struct sds_resbuf* sds_tblsearch(const wchar_t* table, const wchar_t* name, int setnext)
try
{
    int forced;
    if (Forced("sds_tblsearch", &forced) || !table || !name)
        return nullptr;
    Drawing& d = GetDrawing();
    const std::wstring key = UpperWide(table);
    if (key == L"BLOCK" && IsLayoutBlockName(name))
        return nullptr;
    Object* rec = FindRecord(key, name);
    if (!rec)
        return nullptr;
    if (setnext)
    {
        const std::vector<uint32_t>& ids = d.tables[key];
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == rec->id)
                d.tableCursor[key] = i + 1;
    }
    return EntityList(*rec);
}
HOST_CATCH(nullptr)

SDS_API struct sds_resbuf* sds_tblnext(const wchar_t* table, int rewind)
try
{
    int forced;
    if (Forced("sds_tblnext", &forced) || !table)
        return nullptr;
    Drawing& d = GetDrawing();
    const std::wstring key = UpperWide(table);
    auto t = d.tables.find(key);
    if (t == d.tables.end())
        return nullptr;
    size_t& cursor = d.tableCursor[key];
    if (rewind)
        cursor = 0;
    return NextLive(t->second, cursor);
}
HOST_CATCH(nullptr)

SDS_API int sds_namedobjdict(sds_name result)
try
{
    int answer;
    if (result)
        NameOf(0, result);
    if (Forced("sds_namedobjdict", &answer))
        return answer;
    if (!result)
        return SDS_ERROR;
    NameOf(GetDrawing().namedObjects, result);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API struct sds_resbuf* sds_dictsearch(const sds_name dict, const wchar_t* key, int setnext)
try
{
    int forced;
    if (Forced("sds_dictsearch", &forced))
        return nullptr;
    Object* d = LiveDictionary(dict);
    if (!d)
        return nullptr;
    const int index = FindKey(*d, key);
    if (index < 0)
        return nullptr;
    const Object* entry = FindObjectById(d->entries[static_cast<size_t>(index)].second);
    if (!entry || entry->erased)
        return nullptr;
    if (setnext)
        GetDrawing().dictCursor[d->id] = static_cast<size_t>(index) + 1;
    return EntityList(*entry);
}
HOST_CATCH(nullptr)

SDS_API struct sds_resbuf* sds_dictnext(const sds_name dict, int rewind)
try
{
    int forced;
    if (Forced("sds_dictnext", &forced))
        return nullptr;
    Object* d = LiveDictionary(dict);
    if (!d)
        return nullptr;
    size_t& cursor = GetDrawing().dictCursor[d->id];
    if (rewind)
        cursor = 0;
    while (cursor < d->entries.size())
    {
        const Object* o = FindObjectById(d->entries[cursor++].second);
        if (o && !o->erased)
            return EntityList(*o);
    }
    return nullptr;
}
HOST_CATCH(nullptr)

SDS_API int sds_dictadd(const sds_name dict, const wchar_t* key, const sds_name obj)
try
{
    int answer;
    if (Forced("sds_dictadd", &answer))
        return answer;
    Object* d = LiveDictionary(dict);
    Object* o = FindObject(obj);
    if (!d || !o || o->erased || !key || !*key || o->id == d->id)
        return SDS_ERROR;
    // The caller removes an entry before replacing it; an add over one is a fault.
    if (FindKey(*d, key) >= 0)
        return SDS_ERROR;
    d->entries.push_back({key, o->id});
    // A real host may file the object and leave its owner (330) as it was;
    // others make the dictionary its owner (sdshost_set_entry_owners).
    if (GetState().entryOwners)
        o->owner = d->id;
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_dictdel(const sds_name dict, const wchar_t* key)
try
{
    int answer;
    if (Forced("sds_dictdel", &answer))
        return answer;
    Object* d = LiveDictionary(dict);
    if (!d)
        return SDS_ERROR;
    const int index = FindKey(*d, key);
    if (index < 0)
        return SDS_ERROR;
    const uint32_t id = d->entries[static_cast<size_t>(index)].second;
    d->entries.erase(d->entries.begin() + index);
    EntriesChanged(*d);
    size_t& cursor = GetDrawing().dictCursor[d->id];
    if (cursor > static_cast<size_t>(index))
        --cursor;
    Object* o = FindObjectById(id);
    if (o && o->owner == d->id)
        o->owner = 0;
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

} // extern "C"
