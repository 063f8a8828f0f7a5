// Selection sets: "X" selection with filters matched as a real host matches
// them, set editing, the pick-first and gripped sets, and a cap on open sets so
// that a leak shows up as failing selections.
#include <cmath>
#include <cwctype>
#include <map>

#include "HostDrawing.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
// Second word of every set name. FindSet rejects names without it, so entity names and zeroed
// names are never taken for sets.
const intptr_t kSetTag = 0x55E7;
const int kDefaultCap = 128;

// Open sets keyed by id, with nextId counting up and never reused until ResetSelection. The peak
// is the largest number of sets open at once, and the pick-first and gripped lists hold entity
// ids, not sets.
struct Selection
{
    std::map<uint32_t, std::vector<uint32_t>> sets;
    uint32_t nextId = 1;
    int cap = kDefaultCap;
    int peak = 0;
    std::vector<uint32_t> pickfirst, gripped;
};

Selection& Sel()
{
    // One selection state for the whole process, made on first use.
    static Selection s;
    return s;
}

std::vector<uint32_t>* FindSet(const sds_name ss)
{
    // Null for a null name, a wrong tag or a freed id. The id is recovered from the first word
    // with IdOfNameWord.
    if (!ss || ss[1] != kSetTag)
        return nullptr;
    auto it = Sel().sets.find(IdOfNameWord(ss[0]));
    return it == Sel().sets.end() ? nullptr : &it->second;
}

// A new set, or false when the cap of open sets is reached.
bool NewSet(const std::vector<uint32_t>& members, sds_name out)
{
    Selection& s = Sel();
    // The cap is checked before anything is made; a cap of 0 refuses every new set.
    if (static_cast<int>(s.sets.size()) >= s.cap)
    {
        Log("ss", "refused: " + std::to_string(s.sets.size()) + " sets open");
        return false;
    }
    // A freed id is not handed out again, so an old name keeps failing in FindSet.
    const uint32_t id = s.nextId++;
    s.sets[id] = members;
    if (static_cast<int>(s.sets.size()) > s.peak)
        s.peak = static_cast<int>(s.sets.size());
    out[0] = NameWord(id);
    out[1] = kSetTag;
    return true;
}

bool Forced(const char* call, int* answer)
{
    // Every set call is recorded with EnterHostCall before a forced answer can cut it short.
    EnterHostCall(call);
    return TakeForced(call, answer);
}

wchar_t Up(wchar_t c)
{
    return static_cast<wchar_t>(std::towupper(c));
}

// One pattern (no commas) against the whole text, from the given positions.
bool MatchFrom(const std::wstring& p, size_t pi, const std::wstring& t, size_t ti)
{
    // Backtracking match: each pattern element takes exactly one text character, except '*', which
    // tries every split.
    while (pi < p.size())
    {
        const wchar_t c = p[pi];
        if (c == L'*')
        {
            // For "A*C" against "ABBC", '*' tries k = 1 to 4 and succeeds at k = 3, where "C"
            // matches the last character. The empty rest and the whole rest are both tried.
            for (size_t k = ti; k <= t.size(); ++k)
                if (MatchFrom(p, pi + 1, t, k))
                    return true;
            return false;
        }
        if (ti >= t.size())
            return false;
        const wchar_t ch = t[ti];
        // A backquote makes the next character literal, compared without case; a lone trailing
        // backquote is compared as itself.
        if (c == L'`' && pi + 1 < p.size())
        {
            if (Up(p[pi + 1]) != Up(ch))
                return false;
            pi += 2;
        }
        else if (c == L'#')
        {
            if (!std::iswdigit(ch))
                return false;
            ++pi;
        }
        else if (c == L'@')
        {
            if (!std::iswalpha(ch))
                return false;
            ++pi;
        }
        else if (c == L'.')
        {
            // '.' takes one character that is neither a letter nor a digit.
            if (std::iswalnum(ch))
                return false;
            ++pi;
        }
        else if (c == L'?')
        {
            ++pi;
        }
        else if (c == L'[' && p.find(L']', pi + 2) != std::wstring::npos)
        {
            size_t k = pi + 1;
            bool negate = false;
            // '~' right after '[' negates, unless ']' follows it: "[~]" is a class holding '~'.
            if (p[k] == L'~' && k + 1 < p.size() && p[k + 1] != L']')
            {
                negate = true;
                ++k;
            }
            bool hit = false;
            bool first = true;
            // The first character is a member even when it is ']', so "[]a]" holds ']' and 'a'.
            while (k < p.size() && (p[k] != L']' || first))
            {
                first = false;
                wchar_t lo = p[k];
                if (lo == L'`' && k + 1 < p.size())
                    lo = p[++k];
                wchar_t hi = lo;
                // A '-' before ']' is a member, not a range. In "[a-c]", 'B' matches because both
                // sides are upper-cased.
                if (k + 2 < p.size() && p[k + 1] == L'-' && p[k + 2] != L']')
                {
                    hi = p[k + 2];
                    k += 2;
                }
                if ((Up(ch) >= Up(lo) && Up(ch) <= Up(hi)) || (ch >= lo && ch <= hi))
                    hit = true;
                ++k;
            }
            // k at the end means an unclosed class, which fails. So does hit == negate: a hit in a
            // negated class, or a miss in a plain one.
            if (k >= p.size() || hit == negate)
                return false;
            pi = k + 1;
        }
        else
        {
            if (Up(c) != Up(ch))
                return false;
            ++pi;
        }
        ++ti;
    }
    // The pattern must use up the whole text, so "AB" does not match "ABC".
    return ti == t.size();
}

// Reals and points match within 1e-9. Text and other kinds are never equal here, because text goes
// through WildcardMatch. The caller ensures both sides have the same kind.
bool SameValue(const Item& a, const Item& b)
{
    switch (a.kind)
    {
    case ValueKind::Point:
        for (int i = 0; i < 3; ++i)
            if (std::fabs(a.Point()[i] - b.Point()[i]) > 1e-9)
                return false;
        return true;
    case ValueKind::Real:
        return std::fabs(a.Real() - b.Real()) <= 1e-9;
    case ValueKind::Short:
    case ValueKind::Long:
        return a.Int() == b.Int();
    case ValueKind::Name:
        return a.Name()[0] == b.Name()[0] && a.Name()[1] == b.Name()[1];
    default:
        return false;
    }
}

// Values a property takes when an entity's list leaves it out. Other codes have none, so a filter
// on a missing other code fails.
bool DefaultOf(int code, Item& out)
{
    out = Item();
    out.code = static_cast<short>(code);
    out.kind = KindOfCode(code);
    switch (code)
    {
    case 6:
        out.SetText(L"BYLAYER");
        return true;
    case 62:
        out.SetInt(256);
        return true;
    case 370:
        out.SetInt(-1);
        return true;
    case 48:
        out.SetReal(1.0);
        return true;
    case 39:
        out.SetReal(0.0);
        return true;
    case 60:
    case 67:
        out.SetInt(0);
        return true;
    default:
        return false;
    }
}

// Whether the entity passes every group of the filter; -1 for a filter this
// host does not read (logical groupings).
int PassesFilter(const Object& o, const sds_resbuf* filter)
{
    // Every filter group must be met; among items with the same code and kind, one match is
    // enough.
    const std::vector<Item> items = ListItems(o);
    for (const sds_resbuf* f = filter; f; f = f->rbnext)
    {
        if (f->restype == -4)
            return -1;
        const Item want = FromResbuf(f);
        // A group whose code has no value kind refuses the whole selection rather than being
        // skipped.
        if (want.kind == ValueKind::None)
            return -1;
        bool present = false, found = false;
        for (const Item& it : items)
        {
            if (it.code != want.code || it.kind != want.kind)
                continue;
            present = true;
            found = want.kind == ValueKind::Text ? WildcardMatch(it.Text(), want.Text()) : SameValue(it, want);
            if (found)
                break;
        }
        // A property left out of the list has its default value.
        Item fallback;
        // The default is used only when no item had the code. For a filter of 62 = 256, an entity
        // without 62 passes by the default, while one with 62 = 1 fails.
        if (!present && DefaultOf(want.code, fallback))
            found =
                want.kind == ValueKind::Text ? WildcardMatch(fallback.Text(), want.Text()) : SameValue(fallback, want);
        if (!found)
            return 0;
    }
    return 1;
}

sds_resbuf* SetItem(const sds_name ss)
{
    // A failed allocation gives null, and the caller's list slot stays null.
    sds_resbuf* rb = sds_newrb(SDS_ARG_SELECTION_SET);
    if (rb)
    {
        rb->resval.rlname[0] = ss[0];
        rb->resval.rlname[1] = ss[1];
    }
    return rb;
}
} // namespace

namespace host
{

// The text matches when any comma-separated pattern matches; a leading '~' negates that pattern
// only. With "A*,~B*", "ABC" matches the first pattern and "CAT" the second. A lone "~" is
// literal, and an empty pattern matches only empty text.
bool WildcardMatch(const std::wstring& text, const std::wstring& patterns)
{
    // Patterns are separated by commas that are neither escaped nor in brackets.
    size_t start = 0;
    bool inBracket = false;
    for (size_t i = 0; i <= patterns.size(); ++i)
    {
        if (i < patterns.size())
        {
            const wchar_t c = patterns[i];
            if (c == L'`')
            {
                // The escaped character is skipped, so an escaped comma or bracket neither splits
                // patterns nor opens a class.
                if (i + 1 < patterns.size())
                    ++i;
                continue;
            }
            if (c == L'[')
                inBracket = true;
            else if (c == L']')
                inBracket = false;
            if (c != L',' || inBracket)
                continue;
        }
        std::wstring p = patterns.substr(start, i - start);
        bool negate = false;
        if (p.size() > 1 && p[0] == L'~')
        {
            negate = true;
            p.erase(0, 1);
        }
        if (MatchFrom(p, 0, text, 0) != negate)
            return true;
        start = i + 1;
    }
    return false;
}

void ResetSelection()
{
    Selection& s = Sel();
    s.sets.clear();
    // Ids restart at 1, so a name from before the reset can name a new set.
    s.nextId = 1;
    s.cap = kDefaultCap;
    s.peak = 0;
    s.pickfirst.clear();
    s.gripped.clear();
}

} // namespace host

extern "C" {

SDS_API int sds_ssget(const wchar_t* mode, const void* pt1, const void* pt2, const struct sds_resbuf* filter,
                      sds_name ss)
try
{
    (void)pt1;
    (void)pt2;
    int answer;
    // The name is zeroed first, so every failure, forced ones included, leaves a zero name.
    if (ss)
        ss[0] = ss[1] = 0;
    if (Forced("sds_ssget", &answer))
        return answer;
    // "_X" is the same mode in its international form, as a real host takes it
    if (!mode || !ss || (UpperWide(mode) != L"X" && UpperWide(mode) != L"_X"))
    {
        Log("ss", "ssget " + std::string(mode ? WideToUtf8(mode) : "null") + " refused: only \"X\" is served");
        return SDS_ERROR;
    }
    std::vector<uint32_t> members;
    // Only main entities are scanned, in the drawing's order, and erased ones are skipped.
    for (uint32_t id : GetDrawing().mainEntities)
    {
        const Object* o = FindObjectById(id);
        if (!o || o->erased)
            continue;
        const int pass = PassesFilter(*o, filter);
        // Filters are checked per entity, so an unreadable filter is refused only when at least
        // one live entity exists.
        if (pass < 0)
        {
            Log("ss", "ssget refused: filter groupings are not read");
            return SDS_ERROR;
        }
        if (pass)
            members.push_back(id);
    }
    // No match makes no set and answers SDS_ERROR.
    if (members.empty())
        return SDS_ERROR;
    return NewSet(members, ss) ? SDS_OK : SDS_ERROR;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_ssadd(const sds_name ent, const sds_name ss, sds_name result)
try
{
    int answer;
    if (Forced("sds_ssadd", &answer))
        return answer;
    if (!result)
        return SDS_ERROR;
    // A null or all-zero entity means no entity: a new set is then empty, and an existing set is
    // returned unchanged.
    const bool noEntity = !ent || (ent[0] == 0 && ent[1] == 0);
    const Object* o = noEntity ? nullptr : FindObject(ent);
    // Only live graphic objects are taken.
    if (!noEntity && (!o || o->erased || o->cls != ObjectClass::Graphic))
        return SDS_ERROR;
    // A real host takes only main entities into a set: the parts of a complex
    // one are refused.
    if (o && (o->isSub || o->type == L"ATTRIB" || o->type == L"SEQEND" || o->type == L"VERTEX" || o->type == L"ENDBLK"))
        return SDS_ERROR;
    // A null or zero set name makes a new set, which takes a place under the cap.
    if (!ss || (ss[0] == 0 && ss[1] == 0))
    {
        std::vector<uint32_t> members;
        if (o)
            members.push_back(o->id);
        sds_name made;
        if (!NewSet(members, made))
            return SDS_ERROR;
        result[0] = made[0];
        result[1] = made[1];
        return SDS_OK;
    }
    std::vector<uint32_t>* set = FindSet(ss);
    if (!set)
        return SDS_ERROR;
    if (o)
    {
        bool present = false;
        for (uint32_t id : *set)
            present = present || id == o->id;
        // An entity already in the set is not added twice.
        if (!present)
            set->push_back(o->id);
    }
    // Both words are read before writing, so the copy is right even when result and ss are the
    // same array.
    const intptr_t w0 = ss[0], w1 = ss[1];
    result[0] = w0;
    result[1] = w1;
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_ssdel(const sds_name ent, const sds_name ss)
try
{
    int answer;
    if (Forced("sds_ssdel", &answer))
        return answer;
    std::vector<uint32_t>* set = FindSet(ss);
    const Object* o = FindObject(ent);
    // The call also fails when the entity is not in the set.
    if (!set || !o)
        return SDS_ERROR;
    for (auto it = set->begin(); it != set->end(); ++it)
        if (*it == o->id)
        {
            set->erase(it);
            return SDS_OK;
        }
    return SDS_ERROR;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_ssfree(const sds_name ss)
try
{
    int answer;
    if (Forced("sds_ssfree", &answer))
        return answer;
    if (!FindSet(ss))
        return SDS_ERROR;
    Sel().sets.erase(ss[0]);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_sslength(const sds_name ss, int32_t* length)
try
{
    int answer;
    // The length is zeroed first, so it reads 0 after any failure.
    if (length)
        *length = 0;
    if (Forced("sds_sslength", &answer))
        return answer;
    const std::vector<uint32_t>* set = FindSet(ss);
    if (!set || !length)
        return SDS_ERROR;
    *length = static_cast<int32_t>(set->size());
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_ssname(const sds_name ss, int32_t index, sds_name ent)
try
{
    int answer;
    if (ent)
        ent[0] = ent[1] = 0;
    if (Forced("sds_ssname", &answer))
        return answer;
    const std::vector<uint32_t>* set = FindSet(ss);
    // index must lie in 0 to length - 1; the entity name is written by NameOf.
    if (!set || !ent || index < 0 || index >= static_cast<int32_t>(set->size()))
        return SDS_ERROR;
    NameOf((*set)[static_cast<size_t>(index)], ent);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_ssmemb(const sds_name ent, const sds_name ss)
try
{
    int answer;
    if (Forced("sds_ssmemb", &answer))
        return answer;
    const std::vector<uint32_t>* set = FindSet(ss);
    const Object* o = FindObject(ent);
    if (!set || !o)
        return SDS_ERROR;
    for (uint32_t id : *set)
        if (id == o->id)
            return SDS_OK;
    // A valid set without the entity also answers SDS_ERROR; only membership gives SDS_OK.
    return SDS_ERROR;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_ssgetfirst(struct sds_resbuf** gripped, struct sds_resbuf** pickfirst)
try
{
    int answer;
    if (gripped)
        *gripped = nullptr;
    if (pickfirst)
        *pickfirst = nullptr;
    if (Forced("sds_ssgetfirst", &answer))
        return answer;
    Selection& s = Sel();
    // Each list names a new copy of the host's set; the caller frees it.
    auto give = [](const std::vector<uint32_t>& members, sds_resbuf** out) {
        std::vector<uint32_t> live;
        for (uint32_t id : members)
            if (!FindObjectById(id)->erased)
                live.push_back(id);
        sds_name copy;
        if (out && !live.empty() && NewSet(live, copy))
            *out = SetItem(copy);
    };
    give(s.gripped, gripped);
    give(s.pickfirst, pickfirst);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_sssetfirst(const sds_name gripped, const sds_name pickfirst)
try
{
    int answer;
    if (Forced("sds_sssetfirst", &answer))
        return answer;
    // A null or zero name clears that list. An unknown set fails the call before either list
    // changes. Members are copied, so freeing the given set later leaves these lists as they are.
    auto members = [](const sds_name ss, std::vector<uint32_t>& out) {
        out.clear();
        if (!ss || (ss[0] == 0 && ss[1] == 0))
            return true;
        const std::vector<uint32_t>* set = FindSet(ss);
        if (!set)
            return false;
        out = *set;
        return true;
    };
    std::vector<uint32_t> g, p;
    if (!members(gripped, g) || !members(pickfirst, p))
        return SDS_ERROR;
    Sel().gripped = g;
    Sel().pickfirst = p;
    Log("ss", "setfirst " + std::to_string(g.size()) + " gripped, " + std::to_string(p.size()) + " picked");
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_xformss(const sds_name ss, sds_matrix matrix)
try
{
    int answer;
    if (Forced("sds_xformss", &answer))
        return answer;
    const std::vector<uint32_t>* set = FindSet(ss);
    if (!set || !matrix)
        return SDS_ERROR;
    for (uint32_t id : *set)
    {
        Object* o = FindObjectById(id);
        if (!o || o->erased)
            continue;
        for (Item& it : o->data)
        {
            // Only point items with codes 10 to 18 move. The first three rows act as an affine
            // transform and the bottom row is not read: a 5 in matrix[0][3] moves x by 5.
            if (it.kind != ValueKind::Point || it.code < 10 || it.code > 18)
                continue;
            double p[3];
            for (int r = 0; r < 3; ++r)
                p[r] = matrix[r][0] * it.Point()[0] + matrix[r][1] * it.Point()[1] + matrix[r][2] * it.Point()[2] +
                       matrix[r][3];
            it.SetPoint(p);
        }
    }
    // The count includes erased members, which were skipped.
    Log("ss", "xform " + std::to_string(set->size()) + " entities");
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_open_selection_sets(void)
try
{
    return static_cast<int>(Sel().sets.size());
}
HOST_CATCH(0)

SDS_API int sdshost_peak_selection_sets(void)
try
{
    return Sel().peak;
}
HOST_CATCH(0)

SDS_API void sdshost_set_selection_cap(int cap)
try
{
    // A negative cap counts as 0, which refuses every new set.
    Sel().cap = cap < 0 ? 0 : cap;
}
HOST_CATCH(void())

SDS_API void sdshost_add_pickfirst(const sds_name ent, int gripped)
try
{
    const Object* o = FindObject(ent);
    // Unknown entities are ignored, while duplicates are added again.
    if (o)
        (gripped ? Sel().gripped : Sel().pickfirst).push_back(o->id);
}
HOST_CATCH(void())

SDS_API int sdshost_pickfirst_count(void)
try
{
    return static_cast<int>(Sel().pickfirst.size());
}
HOST_CATCH(0)

SDS_API void sdshost_clear_pickfirst(void)
try
{
    Sel().gripped.clear();
    Sel().pickfirst.clear();
}
HOST_CATCH(void())

SDS_API int sdshost_pickfirst_length(int gripped)
try
{
    return static_cast<int>((gripped ? Sel().gripped : Sel().pickfirst).size());
}
HOST_CATCH(0)

SDS_API int sdshost_pickfirst_member(int gripped, int index, sds_name ent)
try
{
    const std::vector<uint32_t>& v = gripped ? Sel().gripped : Sel().pickfirst;
    if (!ent || index < 0 || index >= static_cast<int>(v.size()))
        return SDS_ERROR;
    NameOf(v[static_cast<size_t>(index)], ent);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

} // extern "C"
