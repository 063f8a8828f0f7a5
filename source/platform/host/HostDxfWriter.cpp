// Writes the drawing back as DXF: objects the session left as they were read
// go out with the file's own groups; changed and new objects are written from
// their lists, with the subclass markers a DXF reader expects.
#include <windows.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "HostDxf.h"
#include "HostState.h"

namespace host
{

namespace
{
// Strips only spaces and tabs from both ends; any other character, a carriage return among them,
// stays. Values read from the file are trimmed before they are compared with markers such as
// "AcDbEntity", "{ACAD_REACTORS" or "}".
std::string Trim(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return std::string(s.substr(a, b - a));
}

// Formats a handle as uppercase hex with no prefix and no leading zeros: 255 gives "FF" and 0
// gives "0". Sixteen bytes hold any 32-bit value.
std::string Hex(uint32_t handle)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", handle);
    return buf;
}

std::string Real(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".en") == std::string::npos)
        s += ".0";
    return s;
}

// These are the codes Generate writes from o.props into an entity's common part. Generate skips
// them when it copies the file's own common groups, so none of them goes out twice.
bool IsPropCode(int code)
{
    return code == 6 || code == 62 || code == 370 || code == 48 || code == 60;
}

// The subclasses of an entity written anew; an object of a file gets those
// the file gave it.
std::vector<DxfSubclass> DefaultSegments(const Object& o)
{
    // Returns the first integer item with code 70, or 0 when the object has none or the pointer is
    // null. The parent's flags let a VERTEX choose its subclass from the polyline that owns it.
    auto flagsOf = [](const Object* of) {
        if (of)
            for (const Item& it : of->data)
                if (it.code == 70 && (it.kind == ValueKind::Short || it.kind == ValueKind::Long))
                    return static_cast<int>(it.Int());
        return 0;
    };
    std::vector<DxfSubclass> out;
    // Only a sub-object looks up its owner as a parent; any other object passes 0 as the parent's
    // flags.
    const Object* parent = o.isSub ? FindObjectById(o.owner) : nullptr;
    DxfEntitySubclasses(o.type, flagsOf(&o), flagsOf(parent), out);
    return out;
}

// An object its file gave no subclass markers: an R12 entity of a kind not
// known here (R12 files get theirs as they are read), or a file written without them.
bool FlatInFile(const DxfRaw* raw)
{
    // An object with no groups from the file is not flat here. WriteSegments and Generate handle
    // the null case themselves.
    if (!raw)
        return false;
    for (const DxfPairView p : raw->pairs)
        if (p.code == 100)
            return false;
    return true;
}

class DxfWriter
{
public:
    // Needs d.dxf to be set, as WriteDxf ensures. cp_ is the code page that every text value is
    // encoded into.
    DxfWriter(Drawing& d) : d_(d), src_(*d.dxf), cp_(d.dxf->codePage) {}
    // The file's text in pieces, in order: a section's body is not copied
    // again into one text of the whole file.
    std::vector<std::string> Write();

private:
    // The group code is right-aligned in at least three columns, then a newline, the value and
    // another newline. Code 5 gives "  5" and code 1000 gives "1000".
    void Pair(std::string& out, int code, std::string_view value)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3d\n", code);
        out += buf;
        out += value;
        out += '\n';
    }
    void Text(std::string& out, int code, const std::wstring& text) { Pair(out, code, EncodeDxfText(text, cp_)); }
    bool Live(uint32_t id);
    // The object's owner; for an object without one, the dictionary that
    // holds it as an entry (a host need not make the dictionary its owner).
    uint32_t OwnerOf(const Object& o) const { return o.owner || o.id > holder_.size() ? o.owner : holder_[o.id - 1]; }
    const DxfRaw* RawOf(const Object& o) const
    {
        // Raw entries share ids with objects. Objects made after reading have ids past the end of
        // src_.raw, or an entry that is not loaded, and get null here.
        return o.id <= src_.raw.size() && src_.raw[o.id - 1].loaded ? &src_.raw[o.id - 1] : nullptr;
    }
    bool Unchanged(const Object& o)
    {
        const DxfRaw* raw = RawOf(o);
        // The object counts as unchanged only when its fingerprint now matches the one kept with
        // the groups it was read from.
        return raw && DxfFingerprint(o) == raw->fingerprint;
    }
    template <typename Pairs>
    void WriteRaw(std::string& out, const Pairs& pairs, const Object* o);
    void WriteItem(std::string& out, const Object& o, const Item& it, bool flat);
    void WriteObject(std::string& out, const Object& o);
    void Generate(std::string& out, const Object& o);
    void WriteHead(std::string& out, const Object& o, const DxfRaw* raw, const std::string& fallbackOwner);
    void WriteSegments(std::string& out, const Object& o, const std::vector<Item>& data, const DxfRaw* raw);
    void WriteBlockRecord(std::string& out, const Object& h, const std::string& tableHandle);
    void WriteBlock(std::string& out, const Object& h);
    std::string Tables();
    std::string Blocks();
    std::string Entities();
    std::string Objects();
    std::string Header();
    // A section is pushed as three pieces, so its body is moved into the list rather than copied
    // into a larger string.
    void Section(std::vector<std::string>& pieces, const std::string& name, std::string body)
    {
        std::string head;
        Pair(head, 0, "SECTION");
        Pair(head, 2, name);
        pieces.push_back(std::move(head));
        pieces.push_back(std::move(body));
        std::string end;
        Pair(end, 0, "ENDSEC");
        pieces.push_back(std::move(end));
    }

    Drawing& d_;
    DxfSource& src_;
    unsigned cp_;
    std::vector<uint8_t> live_;    // per id: 0 unknown, 1 live, 2 not written, 3 being decided
    std::vector<uint32_t> holder_; // per id: a dictionary holding it as an entry (a live one first)
    std::set<uint32_t> inTables_;
    // Write starts this at d.nextHandle. Header writes its final value as $HANDSEED, so the header
    // must be built after every other section.
    uint32_t nextHandle_ = 0; // handles of the BLOCK and ENDBLK entities of new blocks
};

// Memoised per id and decided in this order. An erased object is not live. A record is live only
// when some table lists it. A top-level graphic outside any block is always live. Anything else
// follows its owner, or its holding dictionary. An object without an owner, or owning itself, is
// live if it is not erased. For example, an entity whose block record is erased reaches state 2
// and is not written.
bool DxfWriter::Live(uint32_t id)
{
    if (id == 0 || id > d_.objects.size())
        return false;
    uint8_t& state = live_[id - 1];
    if (state == 1 || state == 2)
        return state == 1;
    if (state == 3)
        return true; // a cycle of owners: decided by where it started
    state = 3;
    const Object& o = d_.objects[id - 1];
    bool live = !o.erased;
    if (live)
    {
        if (o.cls == ObjectClass::Record)
            live = inTables_.count(id) != 0;
        else if (o.cls == ObjectClass::Graphic && !o.isSub && !o.inBlock)
            live = true;
        else if (OwnerOf(o) && OwnerOf(o) != id)
            live = Live(OwnerOf(o));
    }
    state = live ? 1 : 2;
    return live;
}

// Copies the pairs verbatim. When o is given, a handle is inserted right after the first pair (the
// 0 type) if none of the pairs carries one. The inner scan runs only once, because first is true
// only on the first pass. Being a template, it takes both stored pair lists and the file's pair
// views.
template <typename Pairs>
void DxfWriter::WriteRaw(std::string& out, const Pairs& pairs, const Object* o)
{
    bool first = true;
    for (const auto& p : pairs)
    {
        Pair(out, p.code, p.value);
        if (first && o)
        {
            // A handle given to an object that had none in the file.
            bool handled = false;
            for (const auto& q : pairs)
                handled = handled || q.code == 5 || (q.code == 105 && o->type == L"DIMSTYLE");
            if (!handled)
                Pair(out, o->type == L"DIMSTYLE" ? 105 : 5, Hex(o->handle));
        }
        first = false;
    }
}

void DxfWriter::WriteItem(std::string& out, const Object& o, const Item& it, bool flat)
{
    switch (it.kind)
    {
    case ValueKind::Text:
        Text(out, it.code, it.Text());
        break;
    // A point item with code c goes out as c, c+10 and, unless flat, c+20. Code 10 therefore gives
    // 10, 20 and 30.
    case ValueKind::Point:
        Pair(out, it.code, Real(it.Point()[0]));
        Pair(out, it.code + 10, Real(it.Point()[1]));
        if (!flat)
            Pair(out, it.code + 20, Real(it.Point()[2]));
        break;
    case ValueKind::Real:
        Pair(out, it.code, Real(it.Real()));
        break;
    case ValueKind::Short:
    case ValueKind::Long:
        Pair(out, it.code, std::to_string(it.Int()));
        break;
    // A reference goes out as the target's current handle, but only if the target exists and will
    // be written. Otherwise it goes out as "0", except for a group's 340 member, which is dropped.
    case ValueKind::Name: {
        const Object* target = FindObject(it.Name());
        const bool ok = target && Live(target->id);
        if (!ok && o.cls == ObjectClass::Group && it.code == 340)
            break; // a member that is gone is no member
        Pair(out, it.code, ok ? Hex(target->handle) : "0");
        break;
    }
    // Bytes go out 127 per pair, which is 254 hex digits per pair. 300 bytes give three pairs of
    // 127, 127 and 46 bytes. The at == 0 test and the break make empty data produce exactly one
    // pair with an empty value.
    case ValueKind::Binary: {
        const std::string_view bytes = it.BytesView();
        for (size_t at = 0; at < bytes.size() || at == 0; at += 127)
        {
            std::string hex;
            for (size_t b = at; b < bytes.size() && b < at + 127; ++b)
            {
                char buf[3];
                std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(bytes[b]));
                hex += buf;
            }
            Pair(out, it.code, hex);
            if (bytes.empty())
                break;
        }
        break;
    }
    case ValueKind::None:
        Pair(out, it.code, it.BytesView());
        break; // as the file had it
    default:
        break;
    }
}

// An object goes out verbatim only when it has file groups and is unchanged; otherwise it is
// rebuilt. Its live sub-objects follow it directly, each followed in turn by its own.
void DxfWriter::WriteObject(std::string& out, const Object& o)
{
    const DxfRaw* raw = RawOf(o);
    if (raw && Unchanged(o))
        WriteRaw(out, raw->pairs, &o);
    else
        Generate(out, o);
    for (uint32_t sub : o.subs)
        if (Live(sub))
            WriteObject(out, d_.objects[sub - 1]);
}

// (0 type)(5 handle), reactors, extension dictionary, (330 owner).
void DxfWriter::WriteHead(std::string& out, const Object& o, const DxfRaw* raw, const std::string& fallbackOwner)
{
    // Objects of type BLOCK are the block table's records, so their head names BLOCK_RECORD;
    // WriteBlock writes the BLOCK entity itself.
    std::string type = WideToUtf8(o.type.c_str());
    if (o.type == L"BLOCK")
        type = "BLOCK_RECORD";
    Pair(out, 0, type);
    // DIMSTYLE records carry their handle under 105 and every other object under 5, matching
    // WriteRaw's check.
    Pair(out, o.type == L"DIMSTYLE" ? 105 : 5, Hex(o.handle));
    std::string rawOwner;
    bool reactors = false;
    if (raw)
    {
        // The file's application runs (reactors and the like) go back as they were.
        auto at = raw->pairs.begin();
        const auto end = raw->pairs.end();
        if (at != end)
            ++at;
        for (; at != end && (*at).code != 100; ++at)
        {
            const DxfPairView p = *at;
            if (p.code == 330 && rawOwner.empty())
                rawOwner = Trim(p.value);
            if (p.code != 102)
                continue;
            const bool xdict = Trim(p.value) == "{ACAD_XDICTIONARY";
            reactors = reactors || Trim(p.value) == "{ACAD_REACTORS";
            for (; at != end; ++at)
            {
                const DxfPairView q = *at;
                if (!xdict)
                    Pair(out, q.code, q.value);
                if (q.code == 102 && Trim(q.value) == "}")
                    break;
            }
            if (at == end)
                break;
        }
    }
    const Object* owner = FindObjectById(OwnerOf(o));
    // A group whose file gave it no reactor run gets one that names its owner. When the file had a
    // reactor run, it was already copied above and is not written twice.
    if (!reactors && o.cls == ObjectClass::Group && owner)
    {
        Pair(out, 102, "{ACAD_REACTORS");
        Pair(out, 330, Hex(owner->handle));
        Pair(out, 102, "}");
    }
    if (o.xdict && Live(o.xdict))
    {
        Pair(out, 102, "{ACAD_XDICTIONARY");
        Pair(out, 360, Hex(FindObjectById(o.xdict)->handle));
        Pair(out, 102, "}");
    }
    // Owner order: the live owner's current handle, then the file's own 330 value, then
    // fallbackOwner. The fallback is "0" from Generate and the table's handle for new records.
    if (owner && Live(owner->id))
        Pair(out, 330, Hex(owner->handle));
    else if (!rawOwner.empty())
        Pair(out, 330, rawOwner);
    else
        Pair(out, 330, fallbackOwner);
}

// Rebuilds the object's subclass layout. For an entity, everything up to and including the
// AcDbEntity marker is skipped, because Generate has already written the common part. For other
// objects every marker counts. Codes from 1000 up are not recorded against any subclass.
void DxfWriter::WriteSegments(std::string& out, const Object& o, const std::vector<Item>& data, const DxfRaw* raw)
{
    std::vector<DxfSubclass> segments;
    if (raw)
    {
        // The subclasses the file gave the object, and the codes each held.
        bool past = o.cls != ObjectClass::Graphic;
        for (const DxfPairView p : raw->pairs)
        {
            if (p.code == 100)
            {
                const std::string name = Trim(p.value);
                if (!past)
                {
                    past = name == "AcDbEntity";
                    continue;
                }
                segments.push_back(DxfSubclass{name, {}, false});
            }
            else if (past && !segments.empty() && p.code < 1000)
            {
                segments.back().codes.insert(p.code);
            }
        }
    }
    if (!raw || FlatInFile(raw))
        segments = DefaultSegments(o); // a new entity, or one its file wrote flat, gets its R2000 subclasses
    // There is one list per subclass, plus a last list used only when there are no subclasses. An
    // item goes to the first subclass that names its code. Failing that, it goes to the first
    // subclass that takes the rest, and failing that, to the last subclass. For a new ARC, code 50
    // lands in AcDbArc and code 40 in AcDbCircle. For TEXT, code 73 lands in the second AcDbText.
    std::vector<std::vector<const Item*>> parts(segments.size() + 1);
    std::vector<const Item*> xdata;
    for (const Item& it : data)
    {
        if (it.code >= 1000)
        {
            xdata.push_back(&it);
            continue;
        }
        size_t chosen = segments.size();
        for (size_t s = 0; s < segments.size() && chosen == segments.size(); ++s)
            if (segments[s].codes.count(it.code))
                chosen = s;
        for (size_t s = 0; s < segments.size() && chosen == segments.size(); ++s)
            if (segments[s].rest)
                chosen = s;
        if (chosen == segments.size() && !segments.empty())
            chosen = segments.size() - 1;
        parts[chosen].push_back(&it);
    }
    // Points of light-weight polylines and of hatch boundaries have no Z.
    bool firstTen = true;
    // For a LWPOLYLINE, each code-10 point is written without Z. For a HATCH, the first code-10
    // item keeps its Z and each later item with code 10 to 13 loses it. firstTen is shared, so the
    // lambda must run in writing order, as the loops below do.
    auto flat = [&](const Item& it) {
        if (o.type == L"LWPOLYLINE")
            return it.code == 10;
        if (o.type == L"HATCH")
        {
            if (it.code == 10 && firstTen)
            {
                firstTen = false;
                return false;
            }
            return it.code >= 10 && it.code <= 13;
        }
        return false;
    };
    for (const Item* it : parts[segments.size()])
        WriteItem(out, o, *it, flat(*it));
    for (size_t s = 0; s < segments.size(); ++s)
    {
        Pair(out, 100, segments[s].name);
        for (const Item* it : parts[s])
            WriteItem(out, o, *it, flat(*it));
    }
    // Extended data always goes last, after every subclass, and always with its Z.
    for (const Item* it : xdata)
        WriteItem(out, o, *it, false);
}

// Rebuilds an object from its lists. For an entity, the head comes first, then the AcDbEntity
// marker, paper space as 67, and the layer name. The layer falls back to "0" when the layer id
// names nothing. The props follow in the fixed order 6, 62, 370, 48, 60, then the file's other
// common groups, then the subclasses.
void DxfWriter::Generate(std::string& out, const Object& o)
{
    const DxfRaw* raw = RawOf(o);
    WriteHead(out, o, raw, "0");
    std::vector<Item> data;
    switch (o.cls)
    {
    case ObjectClass::Graphic: {
        // An entity its file wrote flat, of a kind whose subclasses are not
        // known here, goes back as it was written, without subclass markers.
        std::vector<DxfSubclass> known;
        // DxfEntitySubclasses returns false for a type it does not know. Only in that case, and
        // only for a file that wrote the entity flat, is the marker left out. A new entity has no
        // file groups, so it always gets the marker.
        if (!FlatInFile(raw) || DxfEntitySubclasses(o.type, 0, 0, known))
            Pair(out, 100, "AcDbEntity");
        if (o.paperSpace)
            Pair(out, 67, "1");
        const Object* layer = FindObjectById(o.layer);
        Text(out, 8, layer ? RecordName(*layer) : L"0");
        for (short code : {6, 62, 370, 48, 60})
            for (const Item& p : o.props)
                if (p.code == code)
                    WriteItem(out, o, p, false);
        if (raw)
        {
            // What the file had in the common part beyond the host's properties.
            bool inHead = false;
            for (const DxfPairView p : raw->pairs)
            {
                if (p.code == 100)
                {
                    if (inHead)
                        break;
                    inHead = Trim(p.value) == "AcDbEntity";
                    continue;
                }
                if (inHead && p.code != 8 && p.code != 67 && !IsPropCode(p.code))
                    Pair(out, p.code, p.value);
            }
        }
        WriteSegments(out, o, o.data, raw);
        return;
    }
    case ObjectClass::Record:
        Pair(out, 100, "AcDbSymbolTableRecord");
        Pair(out, 100, DxfRecordSubclass(o.table));
        for (const Item& it : o.data)
            WriteItem(out, o, it, false);
        return;
    case ObjectClass::Dictionary: {
        Pair(out, 100, "AcDbDictionary");
        // Entries go out under 350, unless any 360 pair appears among the file's groups; then
        // every entry goes out under 360. The file's 280 and 281 values are copied. Entries whose
        // target will not be written are dropped.
        int entryCode = 350;
        if (raw)
        {
            for (const DxfPairView p : raw->pairs)
            {
                if (p.code == 280 || p.code == 281)
                    Pair(out, p.code, p.value);
                if (p.code == 360)
                    entryCode = 360;
            }
        }
        for (const auto& e : o.entries)
        {
            if (!Live(e.second))
                continue;
            Text(out, 3, e.first);
            Pair(out, entryCode, Hex(FindObjectById(e.second)->handle));
        }
        for (const Item& it : o.data)
            WriteItem(out, o, it, false); // entries naming nothing the file has, and the like
        return;
    }
    case ObjectClass::Xrecord:
        Pair(out, 100, "AcDbXrecord");
        Pair(out, 280, "1");
        for (const Item& it : o.data)
            WriteItem(out, o, it, false);
        return;
    case ObjectClass::Group:
        Pair(out, 100, "AcDbGroup");
        for (const Item& it : o.data)
            WriteItem(out, o, it, false);
        return;
    default:
        WriteSegments(out, o, o.data, raw);
        return;
    }
}

// There are three cases. An unchanged record is copied verbatim. A record read from the file but
// changed is copied with only its first code-2 name replaced. A new record gets a minimal head,
// both subclass markers, its name and a 340 of "0".
void DxfWriter::WriteBlockRecord(std::string& out, const Object& h, const std::string& tableHandle)
{
    const DxfRaw* raw = RawOf(h);
    if (raw && Unchanged(h))
    {
        WriteRaw(out, raw->pairs, &h);
        return;
    }
    if (raw)
    {
        // The record as read, under the block's present name.
        bool named = false;
        for (const DxfPairView p : raw->pairs)
        {
            if (p.code == 2 && !named)
            {
                Text(out, 2, RecordName(h));
                named = true;
            }
            else
            {
                Pair(out, p.code, p.value);
            }
        }
        return;
    }
    WriteHead(out, h, nullptr, tableHandle);
    Pair(out, 100, "AcDbSymbolTableRecord");
    Pair(out, 100, "AcDbBlockTableRecord");
    Text(out, 2, RecordName(h));
    Pair(out, 340, "0");
}

// Writes the BLOCK entity, the live members and the ENDBLK entity. The ends come from
// src_.blockEnds by id, falling back to an empty static pair of lists. The layer is taken from the
// last non-empty code-8 text item, and is "0" when there is none.
void DxfWriter::WriteBlock(std::string& out, const Object& h)
{
    const DxfRaw* raw = RawOf(h);
    static const DxfBlockEnds none;
    const auto found = src_.blockEnds.find(h.id);
    const DxfBlockEnds& ends = found == src_.blockEnds.end() ? none : found->second;
    std::wstring layer = L"0";
    for (const Item& it : h.data)
        if (it.code == 8 && it.kind == ValueKind::Text && !it.TextView().empty())
            layer = it.Text();
    if (raw && !ends.begin.empty() && Unchanged(h))
    {
        WriteRaw(out, ends.begin, nullptr);
    }
    else
    {
        // A changed block keeps the BLOCK handle its file gave. Only a block with no such handle
        // takes a new one from nextHandle_.
        std::string handle;
        if (raw)
            for (const DxfPair& p : ends.begin)
                if (p.code == 5 && handle.empty())
                    handle = Trim(p.value);
        Pair(out, 0, "BLOCK");
        Pair(out, 5, handle.empty() ? Hex(nextHandle_++) : handle);
        Pair(out, 330, Hex(h.handle));
        Pair(out, 100, "AcDbEntity");
        Text(out, 8, layer);
        Pair(out, 100, "AcDbBlockBegin");
        for (const Item& it : h.data)
            if (it.code != 8 && it.code != 67)
                WriteItem(out, h, it, false);
    }
    for (uint32_t m : h.members)
        if (Live(m))
            WriteObject(out, d_.objects[m - 1]);
    // The file's own ENDBLK is reused whether or not the block changed. Only a block without one
    // gets a new ENDBLK with a new handle.
    if (raw && !ends.end.empty())
    {
        WriteRaw(out, ends.end, nullptr);
    }
    else
    {
        Pair(out, 0, "ENDBLK");
        Pair(out, 5, Hex(nextHandle_++));
        Pair(out, 330, Hex(h.handle));
        Pair(out, 100, "AcDbEntity");
        Text(out, 8, layer);
        Pair(out, 100, "AcDbBlockEnd");
    }
}

// Writes each table the file had, in the file's order. An id of 0 in t.ids stands for a record
// kept only as groups in t.rawRecords. Those records are consumed in order by rawIndex, so the
// zeros must stay in their place. Live records made in the session are appended after the file's
// records.
std::string DxfWriter::Tables()
{
    std::string body;
    std::set<std::wstring> written;
    for (const DxfTable& t : src_.tables)
    {
        const std::wstring recordType = t.name == L"BLOCK_RECORD" ? L"BLOCK" : t.name;
        written.insert(recordType);
        std::vector<uint32_t> ids;
        for (uint32_t id : t.ids)
            if (id == 0 || Live(id))
                ids.push_back(id);
        auto it = d_.tables.find(recordType);
        if (it != d_.tables.end())
            for (uint32_t id : it->second)
                if (!RawOf(d_.objects[id - 1]) && Live(id))
                    ids.push_back(id); // made in the session
        // The table's handle, from the last code-5 pair of its head, becomes the owner of new
        // records.
        std::string tableHandle = "0";
        for (const DxfPair& p : t.head)
            if (p.code == 5)
                tableHandle = Trim(p.value);
        bool counted = false;
        // Only the first code-70 pair is replaced. With three records read, one erased and one
        // made in the session, the count written is 3.
        for (size_t k = 0; k < t.head.size(); ++k)
        {
            // The count of records is the one group of the table's head that changes.
            if (t.head[k].code == 70 && !counted)
            {
                Pair(body, 70, std::to_string(ids.size()));
                counted = true;
            }
            else
            {
                Pair(body, t.head[k].code, t.head[k].value);
            }
        }
        size_t rawIndex = 0;
        for (uint32_t id : ids)
        {
            if (id == 0)
            {
                WriteRaw(body, t.rawRecords[rawIndex++], nullptr);
                continue;
            }
            const Object& o = d_.objects[id - 1];
            if (recordType == L"BLOCK")
                WriteBlockRecord(body, o, tableHandle);
            else if (RawOf(o) && Unchanged(o))
                WriteRaw(body, RawOf(o)->pairs, &o);
            else
            {
                Object copy = o;
                WriteHead(body, copy, RawOf(o), tableHandle);
                Pair(body, 100, "AcDbSymbolTableRecord");
                Pair(body, 100, DxfRecordSubclass(o.table));
                for (const Item& item : o.data)
                    WriteItem(body, o, item, false);
            }
        }
        for (const DxfPair& p : t.end)
            Pair(body, p.code, p.value);
    }
    // A table that exists only in the session has nowhere to go in the file's layout. Its live
    // records are counted for the log and not written.
    for (const auto& table : d_.tables)
    {
        if (written.count(table.first))
            continue;
        size_t n = 0;
        for (uint32_t id : table.second)
            n += Live(id) ? 1 : 0;
        if (n)
            Log("dxf", std::to_string(n) + " records of table " + WideToUtf8(table.first.c_str()) +
                           " left out: the file has no such table");
    }
    return body;
}

// Blocks go out in the file's order first, then BLOCK records made in the session. seen also holds
// blocks that are no longer live, so they are not tried again in the second loop.
std::string DxfWriter::Blocks()
{
    std::string body;
    std::set<uint32_t> seen;
    for (uint32_t id : src_.blocks)
    {
        seen.insert(id);
        if (Live(id))
            WriteBlock(body, d_.objects[id - 1]);
    }
    auto it = d_.tables.find(L"BLOCK");
    if (it != d_.tables.end())
        for (uint32_t id : it->second)
            if (!seen.count(id) && Live(id))
                WriteBlock(body, d_.objects[id - 1]);
    return body;
}

std::string DxfWriter::Entities()
{
    std::string body;
    // Reserves about 160 bytes per entity, so the body grows in few steps. Entities go out in the
    // drawing's own order.
    body.reserve(d_.mainEntities.size() * 160);
    for (uint32_t id : d_.mainEntities)
        if (Live(id))
            WriteObject(body, d_.objects[id - 1]);
    return body;
}

// The file's objects go out in its order. After them come objects with no file groups, of the
// non-graphic classes listed, in id order.
std::string DxfWriter::Objects()
{
    std::string body;
    for (uint32_t id : src_.objects)
        if (Live(id))
            WriteObject(body, d_.objects[id - 1]);
    for (const Object& o : d_.objects)
        if (!RawOf(o) &&
            (o.cls == ObjectClass::Dictionary || o.cls == ObjectClass::Xrecord || o.cls == ObjectClass::Group ||
             o.cls == ObjectClass::Other) &&
            Live(o.id))
            WriteObject(body, o);
    return body;
}

// Copies the file's header. The code-5 value under $HANDSEED is replaced with nextHandle_, and the
// variable is added at the end when the file had none. var holds the name from the last code-9
// pair seen.
std::string DxfWriter::Header()
{
    std::string body;
    const DxfSection* header = nullptr;
    for (const DxfSection& s : src_.sections)
        if (s.name == "HEADER")
            header = &s;
    bool seeded = false;
    std::string var;
    for (const DxfPair& p : header->pairs)
    {
        if (p.code == 9)
            var = Trim(p.value);
        if (var == "$HANDSEED" && p.code == 5)
        {
            Pair(body, 5, Hex(nextHandle_));
            seeded = true;
        }
        else
        {
            Pair(body, p.code, p.value);
        }
    }
    if (!seeded)
    {
        Pair(body, 9, "$HANDSEED");
        Pair(body, 5, Hex(nextHandle_));
    }
    return body;
}

std::vector<std::string> DxfWriter::Write()
{
    // Both per-id tables are sized before any Live call. For holders, a live dictionary replaces
    // an erased one, and otherwise the first dictionary found is kept. An entry in erased
    // dictionary 3 and then live dictionary 5 gives 5. An entry in live dictionary 2 and then live
    // dictionary 5 gives 2.
    live_.assign(d_.objects.size(), 0);
    holder_.assign(d_.objects.size(), 0);
    for (const Object& o : d_.objects)
        for (const auto& e : o.entries)
        {
            uint32_t* holder = e.second && e.second <= holder_.size() ? &holder_[e.second - 1] : nullptr;
            if (holder && (!*holder || (d_.objects[*holder - 1].erased && !o.erased)))
                *holder = o.id;
        }
    // Live decides records by membership in inTables_, so this set must be filled before any
    // section is built.
    for (const auto& t : d_.tables)
        inTables_.insert(t.second.begin(), t.second.end());
    nextHandle_ = d_.nextHandle;
    std::vector<std::pair<std::string, std::string>> parts;
    // Sections follow the file's order, and any section not known here is copied verbatim.
    for (const DxfSection& s : src_.sections)
    {
        if (s.name == "HEADER")
            parts.push_back({s.name, std::string()}); // written last: it holds the handle seed
        else if (s.name == "TABLES")
            parts.push_back({s.name, Tables()});
        else if (s.name == "BLOCKS")
            parts.push_back({s.name, Blocks()});
        else if (s.name == "ENTITIES")
            parts.push_back({s.name, Entities()});
        else if (s.name == "OBJECTS")
            parts.push_back({s.name, Objects()});
        else
        {
            std::string body;
            WriteRaw(body, s.pairs, nullptr);
            parts.push_back({s.name, body});
        }
    }
    std::vector<std::string> pieces;
    for (auto& part : parts)
        Section(pieces, part.first, part.first == "HEADER" ? Header() : std::move(part.second));
    std::string end;
    Pair(end, 0, "EOF");
    pieces.push_back(std::move(end));
    return pieces;
}

// Compares full paths, ignoring case. If either path cannot be resolved, the strings as given are
// compared instead.
bool SamePath(const std::wstring& a, const std::wstring& b)
{
    wchar_t fa[MAX_PATH * 2], fb[MAX_PATH * 2];
    if (!GetFullPathNameW(a.c_str(), MAX_PATH * 2, fa, nullptr) ||
        !GetFullPathNameW(b.c_str(), MAX_PATH * 2, fb, nullptr))
        return UpperWide(a) == UpperWide(b);
    return UpperWide(fa) == UpperWide(fb);
}
} // namespace

// Any table name not listed gets the application-id record subclass.
const char* DxfRecordSubclass(const std::wstring& table)
{
    if (table == L"LAYER")
        return "AcDbLayerTableRecord";
    if (table == L"STYLE")
        return "AcDbTextStyleTableRecord";
    if (table == L"LTYPE")
        return "AcDbLinetypeTableRecord";
    if (table == L"VIEW")
        return "AcDbViewTableRecord";
    if (table == L"DIMSTYLE")
        return "AcDbDimStyleTableRecord";
    if (table == L"UCS")
        return "AcDbUCSTableRecord";
    if (table == L"VPORT")
        return "AcDbViewportTableRecord";
    if (table == L"BLOCK" || table == L"BLOCK_RECORD")
        return "AcDbBlockTableRecord";
    return "AcDbRegAppTableRecord";
}

// Returns false, with out left empty, for a type not known here. SEQEND returns true with no
// subclasses. A subclass made with all takes every code no other subclass claims; one made with
// only takes the listed codes.
bool DxfEntitySubclasses(const std::wstring& type, int flags, int parentFlags, std::vector<DxfSubclass>& out)
{
    auto all = [](const char* name) { return DxfSubclass{name, {}, true}; };
    auto only = [](const char* name, std::set<int> codes) { return DxfSubclass{name, std::move(codes), false}; };
    out.clear();
    if (type == L"TEXT")
        out = {all("AcDbText"), only("AcDbText", {73})};
    else if (type == L"ATTRIB")
        out = {all("AcDbText"), only("AcDbAttribute", {280, 2, 70, 73, 74})};
    else if (type == L"ATTDEF")
        out = {all("AcDbText"), only("AcDbAttributeDefinition", {280, 3, 2, 70, 73, 74})};
    else if (type == L"LINE" || type == L"3DLINE")
        out = {all("AcDbLine")};
    else if (type == L"LWPOLYLINE")
        out = {all("AcDbPolyline")};
    else if (type == L"INSERT")
        out = {all("AcDbBlockReference")};
    else if (type == L"HATCH")
        out = {all("AcDbHatch")};
    else if (type == L"MTEXT")
        out = {all("AcDbMText")};
    else if (type == L"CIRCLE")
        out = {all("AcDbCircle")};
    else if (type == L"ARC")
        out = {all("AcDbCircle"), only("AcDbArc", {50, 51})};
    else if (type == L"POINT")
        out = {all("AcDbPoint")};
    else if (type == L"SHAPE")
        out = {all("AcDbShape")};
    else if (type == L"TRACE" || type == L"SOLID")
        out = {all("AcDbTrace")};
    else if (type == L"3DFACE")
        out = {all("AcDbFace")};
    else if (type == L"VIEWPORT")
        out = {all("AcDbViewport")};
    else if (type == L"POLYLINE")
        out = {all(flags & 64   ? "AcDbPolyFaceMesh"
                   : flags & 16 ? "AcDbPolygonMesh"
                   : flags & 8  ? "AcDb3dPolyline"
                                : "AcDb2dPolyline")};
    else if (type == L"VERTEX")
    {
        // A polyface mesh's face record is no vertex; its vertices are.
        if ((parentFlags & 64 || flags & 128) && !(flags & 64))
            out = {all("AcDbFaceRecord")};
        else
            out = {only("AcDbVertex", {}), all(parentFlags & 64 || flags & 128  ? "AcDbPolyFaceMeshVertex"
                                               : parentFlags & 16 || flags & 64 ? "AcDbPolygonMeshVertex"
                                               : parentFlags & 8 || flags & 32  ? "AcDb3dPolylineVertex"
                                                                                : "AcDb2dVertex")};
    }
    else if (type == L"DIMENSION")
    {
        // The kind's subclass holds every definition point beyond the common
        // ones (an R12 file gives some a kind does not use).
        static const char* const kinds[] = {
            "AcDbAlignedDimension", "AcDbAlignedDimension",       "AcDb2LineAngularDimension", "AcDbDiametricDimension",
            "AcDbRadialDimension",  "AcDb3PointAngularDimension", "AcDbOrdinateDimension",     "AcDbOrdinateDimension"};
        // The low three bits of the flags pick the kind, so the index is always 0 to 7. Flags 33
        // give 33 & 7 = 1, which is AcDbAlignedDimension. Kind 0 also gets an empty
        // AcDbRotatedDimension marker after it.
        out = {all("AcDbDimension"), only(kinds[flags & 7], {12, 13, 14, 15, 16, 40, 50, 52})};
        if ((flags & 7) == 0)
            out.push_back(only("AcDbRotatedDimension", {}));
    }
    else if (type != L"SEQEND") // a SEQEND has nothing beyond AcDbEntity
        return false;
    return true;
}

// Carets are escaped first. A '^' becomes "^ ", and a control character c becomes '^' followed by
// c + 64, so a tab (9) gives "^I". A UTF-8 file gets the whole text converted at once. Any other
// code page takes ASCII as it is and converts each other character on its own. A character the
// code page cannot hold, or one the conversion substitutes, becomes a \U+ escape of at least four
// hex digits.
std::string EncodeDxfText(const std::wstring& text, unsigned codePage)
{
    std::wstring w;
    w.reserve(text.size());
    for (wchar_t c : text)
    {
        if (c == L'^')
            w += L"^ ";
        else if (c < 0x20)
        {
            w += L'^';
            w += static_cast<wchar_t>(c + 64);
        }
        else
            w += c;
    }
    std::string out;
    out.reserve(w.size());
    if (codePage == CP_UTF8)
        return WideToUtf8(w.c_str());
    for (wchar_t c : w)
    {
        if (c < 0x80)
        {
            out += static_cast<char>(c);
            continue;
        }
        char buf[8];
        BOOL usedDefault = FALSE;
        const int n =
            WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &c, 1, buf, sizeof buf, nullptr, &usedDefault);
        if (n > 0 && !usedDefault)
        {
            out.append(buf, static_cast<size_t>(n));
        }
        else
        {
            // Not in the file's code page: the escape every DXF reader knows.
            char esc[12];
            std::snprintf(esc, sizeof esc, "\\U+%04X", static_cast<unsigned>(c));
            out += esc;
        }
    }
    return out;
}

// Hashes the object's listed items, skipping the first. Each item mixes its code, kind and value
// bytes, then a '|' separator, so values cannot run into each other. Each byte is xored into h and
// h is then multiplied by a fixed constant.
uint64_t DxfFingerprint(const Object& o)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
        {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    };
    const std::vector<Item> items = ListItems(o);
    for (size_t k = 1; k < items.size(); ++k)
    {
        const Item& it = items[k];
        mix(&it.code, sizeof it.code);
        const int kind = static_cast<int>(it.kind);
        mix(&kind, sizeof kind);
        switch (it.kind)
        {
        case ValueKind::Text:
            mix(it.TextView().data(), it.TextView().size() * sizeof(wchar_t));
            break;
        case ValueKind::Point:
            mix(it.Point(), 3 * sizeof(double));
            break;
        case ValueKind::Real: {
            const double real = it.Real();
            mix(&real, sizeof real);
            break;
        }
        case ValueKind::Short:
        case ValueKind::Long: {
            const int32_t value = it.Int();
            mix(&value, sizeof value);
            break;
        }
        // A reference hashes its target's handle and erased state. Erasing a referenced object
        // therefore changes the referrer's fingerprint, and the referrer is rebuilt, where
        // WriteItem writes "0" for the reference.
        case ValueKind::Name: {
            const Object* target = FindObject(it.Name());
            const uint32_t handle = target ? target->handle : 0;
            const bool erased = !target || target->erased;
            mix(&handle, sizeof handle);
            mix(&erased, sizeof erased);
            break;
        }
        case ValueKind::Binary:
            mix(it.BytesView().data(), it.BytesView().size());
            break;
        default:
            break;
        }
        const char sep = '|';
        mix(&sep, 1);
    }
    // The counts of members and sub-objects are mixed too, so adding or removing one makes the
    // object count as changed.
    const size_t members = o.members.size(), subs = o.subs.size();
    mix(&members, sizeof members);
    mix(&subs, sizeof subs);
    return h;
}

// What a DXF file of a drawing made in the session holds beyond the drawing's
// objects: an R2000 header naming the project's code page, the symbol tables'
// heads, and the sections in their order.
static std::shared_ptr<DxfSource> BlankSource(Drawing& d)
{
    // Each of the nine table heads takes a handle from d.nextHandle. The head's 70 count of "0"
    // and the $HANDSEED of "0" are placeholders that Tables and Header replace when writing.
    auto src = std::make_shared<DxfSource>();
    src->version = "AC1015";
    src->codePage = 1250;
    DxfSection header;
    header.name = "HEADER";
    header.pairs = {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1250"}, {9, "$HANDSEED"}, {5, "0"}};
    // $CLAYER is written only when the current layer id names an object.
    if (const Object* layer = FindObjectById(d.currentLayer))
    {
        header.pairs.push_back({9, "$CLAYER"});
        header.pairs.push_back({8, EncodeDxfText(RecordName(*layer), src->codePage)});
    }
    src->sections.push_back(header);
    for (const char* name : {"TABLES", "BLOCKS", "ENTITIES", "OBJECTS"})
    {
        DxfSection s;
        s.name = name;
        src->sections.push_back(s);
    }
    for (const wchar_t* name :
         {L"VPORT", L"LTYPE", L"LAYER", L"STYLE", L"VIEW", L"UCS", L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"})
    {
        DxfTable t;
        t.name = name;
        t.head = {{0, "TABLE"}, {2, WideToUtf8(name)},    {5, Hex(d.nextHandle++)},
                  {330, "0"},   {100, "AcDbSymbolTable"}, {70, "0"}};
        if (t.name == L"DIMSTYLE")
            t.head.push_back({100, "AcDbDimStyleTable"});
        t.end = {{0, "ENDTAB"}};
        src->tables.push_back(t);
    }
    return src;
}

// Refuses an empty path, the file the drawing was read from, or any existing file, unless replace
// is set. A drawing without a source gets a blank one first, so the path check and the writer
// always have d.dxf.
bool WriteDxf(const std::wstring& path, bool replace, std::string& error)
{
    Drawing& d = GetDrawing();
    const std::string file = WideToUtf8(path.c_str());
    if (!d.dxf && !path.empty())
    {
        d.dxf = BlankSource(d); // a drawing made in the session: its file gets what every DXF file has
        Log("dxf", "the drawing was made in the session: saved as DXF R2000");
    }
    if (path.empty())
    {
        error = "no file name to save the drawing to";
    }
    else if (!replace && SamePath(path, d.dxf->path))
    {
        error = file + ": that is the file the drawing was read from; save to a new file";
    }
    else if (!replace && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
    {
        error = file + ": the file exists; save to a new file";
    }
    else
    {
        const std::vector<std::string> pieces = DxfWriter(d).Write();
        // Written beside the target first, so that a failed save leaves no half file.
        const std::wstring temporary = path + L".part";
        // All pieces go to path plus ".part". MoveFileExW then replaces the target in one step. On
        // any failure the temporary file is deleted and error is set.
        FILE* f = _wfopen(temporary.c_str(), L"wb");
        bool ok = f != nullptr;
        size_t size = 0;
        for (const std::string& piece : pieces)
        {
            ok = ok && std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
            size += piece.size();
        }
        // The result of fclose is checked, so a buffered write that fails only on closing still
        // counts as a failure.
        if (f)
            ok = std::fclose(f) == 0 && ok;
        if (ok)
            ok = MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        if (ok)
        {
            Log("dxf", "saved " + file + ": " + std::to_string(size) + " bytes");
            return true;
        }
        DeleteFileW(temporary.c_str());
        error = file + ": cannot write the file";
    }
    Log("dxf", "not saved: " + error);
    return false;
}

// Counts non-erased main entities per layer id and per type. Layers are listed in the LAYER
// table's order, those with no entities included. An entity whose layer id is not in that table
// counts only toward the total.
std::string DrawingSummary()
{
    Drawing& d = GetDrawing();
    std::map<uint32_t, std::map<std::wstring, int>> byLayer;
    std::map<std::wstring, int> byType;
    int total = 0;
    for (uint32_t id : d.mainEntities)
    {
        const Object& o = d.objects[id - 1];
        if (o.erased)
            continue;
        ++byLayer[o.layer][o.type];
        ++byType[o.type];
        ++total;
    }
    auto counts = [](const std::map<std::wstring, int>& m) {
        std::string s;
        for (const auto& e : m)
            s += (s.empty() ? "" : ", ") + WideToUtf8(e.first.c_str()) + " " + std::to_string(e.second);
        return s;
    };
    std::string out;
    if (d.dxf)
        out += "drawing " + WideToUtf8(d.dxf->path.c_str()) + " (" + d.dxf->version + ", code page " +
               std::to_string(d.dxf->codePage) + ")\n";
    std::vector<std::pair<std::wstring, uint32_t>> layers;
    for (uint32_t id : d.tables[L"LAYER"])
        if (!d.objects[id - 1].erased)
            layers.push_back({RecordName(d.objects[id - 1]), id});
    out += "layers " + std::to_string(layers.size()) + "\n";
    for (const auto& l : layers)
    {
        int n = 0;
        for (const auto& e : byLayer[l.second])
            n += e.second;
        out += "layer " + WideToUtf8(l.first.c_str()) + ": " + std::to_string(n) + " entities";
        if (n)
            out += " (" + counts(byLayer[l.second]) + ")";
        out += "\n";
    }
    out += "entities " + std::to_string(total) + (total ? " (" + counts(byType) + ")" : std::string()) + "\n";
    // Blocks whose names start with '*' are left out of the count. Groups and xrecords are counted
    // over all non-erased objects, not only the main entities.
    int blocks = 0, groups = 0, xrecords = 0;
    for (uint32_t id : d.tables[L"BLOCK"])
        if (!d.objects[id - 1].erased && RecordName(d.objects[id - 1]).compare(0, 1, L"*") != 0)
            ++blocks;
    for (const Object& o : d.objects)
    {
        if (o.erased)
            continue;
        groups += o.cls == ObjectClass::Group ? 1 : 0;
        xrecords += o.cls == ObjectClass::Xrecord ? 1 : 0;
    }
    out += "blocks " + std::to_string(blocks) + ", groups " + std::to_string(groups) + ", xrecords " +
           std::to_string(xrecords) + "\n";
    return out;
}

} // namespace host
