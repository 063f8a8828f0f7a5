// The control interface of the drawing for tests and the runner: a fresh
// drawing, objects made from a text, forced answers, inspection.
#include <cstdlib>
#include <cwctype>
#include <deque>
#include <map>
#include <memory>
#include <new>

#include "HostDrawing.h"
#include "HostState.h"
#include "ScriptWords.h"
#include "sdshost.h"

using namespace host;

namespace
{
std::map<std::string, std::deque<int>>& ForcedAnswers()
{
    // Local statics are built on first use, so they exist whenever any host call is made. Each
    // call name has its own queue of answers, taken first in, first out.
    static std::map<std::string, std::deque<int>> answers;
    return answers;
}

std::map<std::string, int>& InjectedThrows()
{
    // For each call name, the number of throws still to come.
    static std::map<std::string, int> throws;
    return throws;
}

// Failures by place (sdshost_fail_calls): calls to let through first, then
// how many to fail (-1: all) and with what.
struct PlacedFailures
{
    int skip = 0;
    // Zero turns placed failures off. -1 is never counted down, so every call after the skip
    // fails.
    int count = 0;
    int result = 0;
};

PlacedFailures& Placed()
{
    static PlacedFailures placed;
    return placed;
}

// One "code=value" word as a list item; null when it does not parse.
sds_resbuf* ParseItem(const std::string& word)
{
    const size_t eq = word.find('=');
    // The code must be decimal and end exactly at '='. "10=1,2" is read, "=5" is refused, and
    // "1x=2" is refused because strtol stops before the '='.
    if (eq == std::string::npos || eq == 0)
        return nullptr;
    char* end = nullptr;
    const long code = std::strtol(word.c_str(), &end, 10);
    if (end != word.c_str() + eq)
        return nullptr;
    const std::string value = word.substr(eq + 1);
    // Code 0 is read with the value kind of the entity type.
    const ValueKind kind = KindOfCode(code == 0 ? SDS_ARG_ENTITY_TYPE : static_cast<int>(code));
    sds_resbuf* rb = sds_newrb(static_cast<int>(code));
    if (!rb)
        return nullptr;
    bool ok = true;
    switch (kind)
    {
    case ValueKind::Text:
        rb->resval.rstring = CopyWideText(Utf8ToWide(value.c_str()));
        break;
    case ValueKind::Point: {
        // Up to three numbers, separated by commas. "1,2" sets x and y and then meets the end at i
        // = 2, which is allowed. "1" fails at i = 1, and "1,2,3,4" fails because "4" is left over.
        const char* p = value.c_str();
        for (int i = 0; i < 3 && ok; ++i)
        {
            if (!*p)
            {
                ok = i == 2; // z may be left out
                break;
            }
            rb->resval.rpoint[i] = std::strtod(p, &end);
            ok = end != p;
            p = *end == ',' ? end + 1 : end;
        }
        ok = ok && *p == '\0';
        break;
    }
    case ValueKind::Real:
        rb->resval.rreal = std::strtod(value.c_str(), &end);
        ok = end != value.c_str() && *end == '\0';
        break;
    case ValueKind::Short:
    case ValueKind::Long: {
        const long n = std::strtol(value.c_str(), &end, 10);
        ok = end != value.c_str() && *end == '\0';
        // The casts only narrow the value: a short past its range wraps, and nothing checks it.
        if (kind == ValueKind::Short)
            rb->resval.rint = static_cast<short>(n);
        else
            rb->resval.rlong = static_cast<int32_t>(n);
        break;
    }
    case ValueKind::Name: {
        // A name is given by the object's handle.
        const Object* o = FindByHandle(Utf8ToWide(value.c_str()));
        ok = o != nullptr;
        if (o)
            NameOf(o->id, rb->resval.rlname);
        break;
    }
    default:
        ok = false;
        break;
    }
    if (!ok)
    {
        sds_relrb(rb);
        return nullptr;
    }
    return rb;
}
} // namespace

namespace host
{

bool TakeForced(const char* hostCall, int* result)
{
    // Placed failures come before any queued answer and apply to every host call, whatever its
    // name. The skip is used up first, and then each call fails with the stored result until a
    // positive count reaches zero.
    PlacedFailures& placed = Placed();
    if (placed.count != 0)
    {
        if (placed.skip > 0)
            --placed.skip;
        else
        {
            if (placed.count > 0)
                --placed.count;
            *result = placed.result;
            Log("forced", std::string(hostCall) + " -> " + std::to_string(placed.result));
            return true;
        }
    }
    auto it = ForcedAnswers().find(hostCall);
    if (it == ForcedAnswers().end() || it->second.empty())
        return false;
    // Queued answers are used up in order. A queued SDS_OK is used up too and written to result,
    // even though the call goes on.
    const int answer = it->second.front();
    it->second.pop_front();
    *result = answer;
    if (answer == SDS_OK)
        return false; // a queued success lets the call do its work
    // The call answers the failure as its own answer, and only that: a
    // look-up that answers a list answers none; "ERRNO" is left alone.
    Log("forced", std::string(hostCall) + " -> " + std::to_string(answer));
    return true;
}

void ClearForced()
{
    ForcedAnswers().clear();
    InjectedThrows().clear();
    Placed() = PlacedFailures();
}

void ThrowIfInjected(const char* hostCall)
{
    auto it = InjectedThrows().find(hostCall);
    if (it == InjectedThrows().end())
        return;
    // Each queued throw is used once. Two sdshost_throw_next("x") give a count of 2: the first
    // call throws and leaves 1, and the second throws and removes the entry.
    if (--it->second == 0)
        InjectedThrows().erase(it);
    throw std::bad_alloc();
}

} // namespace host

extern "C" {

SDS_API void sdshost_fail_next(const char* hostCall, int result)
try
{
    // Each call adds one more answer behind those already queued for that name.
    ForcedAnswers()[hostCall ? hostCall : ""].push_back(result);
}
HOST_CATCH(void())

SDS_API void sdshost_fail_calls(int skip, int count, int result)
try
{
    // A negative skip counts as none. Each call replaces the whole placement set before it.
    Placed() = PlacedFailures{skip < 0 ? 0 : skip, count, result};
}
HOST_CATCH(void())

SDS_API void sdshost_throw_next(const char* hostCall)
try
{
    ++InjectedThrows()[hostCall ? hostCall : ""];
}
HOST_CATCH(void())

namespace
{
// What a session left over a drawing: sets, queued input, commands, forced
// answers, dialog answers and message box answers.
void ForgetSession()
{
    // Clears everything a session left behind, but not the drawing and not the system variables.
    ResetSelection();
    ResetInput();
    ResetCommands();
    ClearForced();
    ClearDialogAnswers();
    GetState().messageBoxAnswers.clear();
}
} // namespace

SDS_API void sdshost_reset_drawing(void)
try
{
    ResetDrawing();
    // Clearing the map brings back a fresh drawing's values.
    GetState().sysvars.clear(); // back to a fresh drawing's values
    ForgetSession();
}
HOST_CATCH(void())

SDS_API void sdshost_keep_drawing(int restore)
try
{
    // The system variables go with the drawing: a run that leaves one
    // changed (the command echo a refused put-back left off) must not
    // reach the runs played after it over the same kept copy.
    static std::unique_ptr<Drawing> kept;
    static std::map<std::wstring, SysVar> keptVariables;
    if (!restore)
    {
        // Saving copies the current drawing and its variables. A restore before any save does
        // nothing.
        kept.reset(new Drawing(GetDrawing()));
        keptVariables = GetState().sysvars;
        return;
    }
    if (!kept)
        return;
    // Each restore installs a new copy, so the kept drawing stays untouched for later restores.
    // The pointer SwapDrawing hands back is deleted here.
    delete SwapDrawing(new Drawing(*kept));
    GetState().sysvars = keptVariables;
    ForgetSession();
}
HOST_CATCH(void())

SDS_API int sdshost_make(const char* spec, sds_name result)
try
{
    // The name is cleared first, so a refusal leaves a null name.
    if (result)
        NameOf(0, result);
    sds_resbuf* head = nullptr;
    sds_resbuf* tail = nullptr;
    for (const std::string& word : SplitWords(spec ? spec : ""))
    {
        // One word that cannot be read refuses the whole text, and the items built so far are
        // freed.
        sds_resbuf* rb = ParseItem(word);
        if (!rb)
        {
            Log("make", "refused: cannot read " + word);
            sds_relrb(head);
            return SDS_ERROR;
        }
        if (tail)
            tail->rbnext = rb;
        else
            head = rb;
        tail = rb;
    }
    int answer = SDS_ERROR;
    const uint32_t id = MakeObject(head, false, &answer);
    sds_relrb(head);
    if (id && result)
        NameOf(id, result);
    // SDS_KEYWORD is not logged as a refusal.
    if (answer != SDS_OK && answer != SDS_KEYWORD)
        Log("make", std::string("refused: ") + (spec ? spec : ""));
    // sds_entmakex's answer to a refused list
    return answer == SDS_REJECT ? SDS_ERROR : answer;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_find_handle(const char* handle, sds_name result)
try
{
    if (result)
        NameOf(0, result);
    // Both a handle that cannot be found and a null result answer SDS_ERROR.
    const Object* o = FindByHandle(Utf8ToWide(handle));
    if (!o || !result)
        return SDS_ERROR;
    NameOf(o->id, result);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API const char* sdshost_handle_of(const sds_name ent)
try
{
    State& s = GetState();
    const Object* o = FindObject(ent);
    // The text stays in State::returnedText, shared with sdshost_describe, sdshost_dump_objects
    // and sdshost_audit. It holds only until the next of these calls.
    s.returnedText = o ? WideToUtf8(HandleText(o->handle).c_str()) : std::string();
    return s.returnedText.c_str();
}
HOST_CATCH("")

SDS_API int sdshost_is_erased(const sds_name ent)
try
{
    const Object* o = FindObject(ent);
    // An unknown name counts as erased.
    return !o || o->erased;
}
HOST_CATCH(1)

SDS_API const char* sdshost_describe(const sds_name ent)
try
{
    State& s = GetState();
    const Object* o = FindObject(ent);
    s.returnedText = o ? DescribeObject(*o) : std::string();
    return s.returnedText.c_str();
}
HOST_CATCH("")

SDS_API const char* sdshost_dump_objects(int all)
try
{
    State& s = GetState();
    Drawing& d = GetDrawing();
    s.returnedText.clear();
    // Unless all is set, the first seedCount objects are left out.
    for (size_t i = all ? 0 : d.seedCount; i < d.objects.size(); ++i)
    {
        s.returnedText += DescribeObject(d.objects[i]);
        s.returnedText += "\n";
    }
    return s.returnedText.c_str();
}
HOST_CATCH("")

SDS_API int sdshost_object_count(void)
try
{
    return static_cast<int>(GetDrawing().objects.size());
}
HOST_CATCH(0)

SDS_API int sdshost_live_entity_count(void)
try
{
    int n = 0;
    for (uint32_t id : GetDrawing().mainEntities)
        n += FindObjectById(id)->erased ? 0 : 1;
    return n;
}
HOST_CATCH(0)

SDS_API int sdshost_object_at(int index, sds_name result)
try
{
    Drawing& d = GetDrawing();
    if (!result || index < 0 || index >= static_cast<int>(d.objects.size()))
        return SDS_ERROR;
    // Ids count from 1, and object id n is objects[n-1], so index 0 gives id 1.
    NameOf(static_cast<uint32_t>(index + 1), result);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_owner_of(const sds_name ent, sds_name owner)
try
{
    const Object* o = FindObject(ent);
    if (!o || !owner)
        return SDS_ERROR;
    NameOf(o->owner, owner);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API void sdshost_set_entry_owners(int on)
try
{
    GetState().entryOwners = on != 0;
}
HOST_CATCH(void())

SDS_API int sdshost_pending_block(void)
try
{
    return GetDrawing().pendingBlock != 0;
}
HOST_CATCH(0)

} // extern "C"

namespace
{
std::wstring Upper(std::wstring text)
{
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(towupper(ch));
    return text;
}

const Object* LiveObject(uint32_t id)
{
    // Id 0 means no object. Erased objects count as missing too.
    const Object* o = id ? FindObjectById(id) : nullptr;
    return o && !o->erased ? o : nullptr;
}

const Object* Entry(const Object* dictionary, const std::wstring& key)
{
    if (!dictionary || dictionary->cls != ObjectClass::Dictionary)
        return nullptr;
    // Keys compare without regard to case. The first key that matches decides, even when the
    // object it names is erased.
    for (const auto& e : dictionary->entries)
        if (Upper(e.first) == Upper(key))
            return LiveObject(e.second);
    return nullptr;
}

// The values of the record an object keeps under the key of its extension
// dictionary, one xrecord after the other; empty when it keeps none.
std::string RecordValues(const Object& o, const std::wstring& key, std::vector<std::string>& items)
{
    // As the plug-in reads: where the key holds none, the record a write
    // the host refused part way left under the key and "~new", else "~old".
    const Object* xdict = LiveObject(o.xdict);
    const Object* record = Entry(xdict, key);
    if (!record)
        record = Entry(xdict, key + L"~new");
    if (!record)
        record = Entry(xdict, key + L"~old");
    // The record must be a dictionary, and each entry in it names one xrecord.
    if (!record || record->cls != ObjectClass::Dictionary)
        return std::string();
    std::string out;
    for (const auto& e : record->entries)
    {
        const Object* x = LiveObject(e.second);
        // An entry whose xrecord is erased or unknown is described as "missing".
        const std::string text = x ? DescribeItems(x->data) : std::string("missing");
        items.push_back(text);
        out += WideToUtf8(e.first.c_str()) + "=" + text + " ";
    }
    return out;
}

// Item i of a record (after its version and type entries) as it was described.
std::string RecordItem(const std::vector<std::string>& items, size_t i)
{
    // Index 0 is items[2]. An index beyond the record gives empty text.
    return i + 2 < items.size() ? items[i + 2] : std::string();
}
} // namespace

extern "C" SDS_API const char* sdshost_audit(const char* key)
try
{
    State& s = GetState();
    Drawing& d = GetDrawing();
    // A null key is read as an empty key.
    const std::wstring wideKey = Utf8ToWide(key ? key : "");
    std::string lines;
    std::map<uint32_t, bool> insertHasRecord;
    std::map<std::wstring, int> inserted; // block names of live inserts
    struct Label
    {
        uint32_t id;
        std::string owner;
    };
    std::vector<Label> labels;
    for (uint32_t id : d.mainEntities)
    {
        // Main entity ids index the objects array from 1.
        const Object& o = d.objects[id - 1];
        if (o.erased)
            continue;
        lines += "entity " + DescribeObject(o) + "\n";
        std::vector<std::string> items;
        const std::string values = RecordValues(o, wideKey, items);
        if (!values.empty())
            lines += "record " + WideToUtf8(HandleText(o.handle).c_str()) + " " + values + "\n";
        const std::string type = RecordItem(items, 0);
        if (o.type == L"INSERT")
        {
            // This takes the first block name item (2) of the insert.
            if (const Item* name = [&]() -> const Item* {
                    for (const Item& it : o.data)
                        if (it.code == 2)
                            return &it;
                    return nullptr;
                }())
            {
                const Object* block = name->record ? LiveObject(name->record) : nullptr;
                // The name comes from the linked block record while it is live, and from the
                // item's text otherwise. It is counted in upper case.
                ++inserted[Upper(block ? RecordName(*block) : name->Text())];
            }
            // An insert counts as having a record when the first item after the version and type
            // entries contains "10007".
            insertHasRecord[id] = type.find("10007") != std::string::npos;
        }
        if (o.type == L"TEXT" && type.find("10005") != std::string::npos)
            labels.push_back({id, RecordItem(items, 1)});
    }
    int withoutRecord = 0, withoutOwner = 0, notInserted = 0, emptyGroups = 0, unfiledGroups = 0;
    for (const auto& e : insertHasRecord)
        withoutRecord += e.second ? 0 : 1;
    for (const Label& label : labels)
    {
        bool owned = false;
        // A label is owned when its owner text holds, in quotes, the handle of an insert that has
        // a record. Owner text containing "2A" in quotes matches the insert with handle 2A.
        for (const auto& e : insertHasRecord)
            if (e.second && label.owner.find("\"" + WideToUtf8(HandleText(d.objects[e.first - 1].handle).c_str()) +
                                             "\"") != std::string::npos)
                owned = true;
        withoutOwner += owned ? 0 : 1;
    }
    for (uint32_t id : d.tables[L"BLOCK"])
    {
        const Object& b = d.objects[id - 1];
        if (b.erased)
            continue;
        const std::wstring name = RecordName(b);
        int members = 0;
        for (uint32_t m : b.members)
            members += d.objects[m - 1].erased ? 0 : 1;
        lines += "block " + WideToUtf8(name.c_str()) + " " + std::to_string(members) + " entities\n";
        // Only anonymous "*U" blocks count as not inserted, and only when no live insert uses
        // them. "*U3" with no insert adds one. The [] look-up adds zero entries for names it has
        // not seen.
        if (!name.empty() && name[0] == L'*' && Upper(name).compare(0, 2, L"*U") == 0 && !inserted[Upper(name)])
            ++notInserted;
    }
    for (const Object& g : d.objects)
    {
        if (g.erased || g.cls != ObjectClass::Group)
            continue;
        std::string members;
        int live = 0;
        for (const Item& it : g.data)
            if (it.code == 340)
            {
                // Each member link (340) is looked up, and erased members are shown as "erased".
                const Object* m = LiveObject(IdOfNameWord(it.Name()[0]));
                members += " " + (m ? WideToUtf8(HandleText(m->handle).c_str()) : std::string("erased"));
                live += m ? 1 : 0;
            }
        // a group the host's group tools and other programs see is one filed in "ACAD_GROUP"
        bool filed = false;
        // A group is filed when the dictionary under groupDict lists its id.
        if (const Object* groups = LiveObject(d.groupDict))
            for (const auto& e : groups->entries)
                filed = filed || e.second == g.id;
        lines +=
            "group " + WideToUtf8(HandleText(g.handle).c_str()) + (filed ? "" : " not filed") + ":" + members + "\n";
        emptyGroups += live ? 0 : 1;
        unfiledGroups += filed ? 0 : 1;
    }
    // The summary line always comes last, after every entity, block and group line.
    s.returnedText = lines + "inserts without record " + std::to_string(withoutRecord) + ", labels without owner " +
                     std::to_string(withoutOwner) + ", blocks not inserted " + std::to_string(notInserted) +
                     ", groups without members " + std::to_string(emptyGroups) + ", groups not filed " +
                     std::to_string(unfiledGroups) + ", block open " + std::to_string(d.pendingBlock ? 1 : 0) + "\n";
    return s.returnedText.c_str();
}
HOST_CATCH("")
