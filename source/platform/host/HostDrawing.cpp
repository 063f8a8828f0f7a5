/*
 * Keeps an in-memory drawing database: objects live in one vector where an object's id is its
 * place plus one, symbol tables hold record ids, and a named-object dictionary plus model and
 * paper space headers are seeded on first use. Lists from the caller go through MakeObject or
 * ModifyObject into ApplyList, which reads the groups into a trial copy, and Normalize, which adds
 * the groups a reader relies on; a refusal keeps a database error code for LastRefusal. Block
 * definitions and attribute runs span calls: a BLOCK header opens pendingBlock until ENDBLK, and
 * an INSERT with a nonzero (66) opens pendingInsert for ATTRIB and SEQEND. Lookups by handle,
 * record name and dictionary key use indexes in Drawing::index that grow as objects are added and
 * are rebuilt when found stale. ListItems and ToResbuf turn objects back into lists, and
 * NextEntity and LastEntity walk the entities, passing over erased ones.
 */
#include "HostDrawing.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "HostState.h"

namespace host
{

namespace
{
// The drawing every function here works on. GetDrawing makes and seeds it on first use,
// ResetDrawing deletes and reseeds it, and SwapDrawing hands it to the caller and installs
// another.
Drawing* g_drawing = nullptr;

// The database's error codes a real host leaves in "ERRNO" when it refuses a
// list to make or change an object.
const int kInvalidTableName = 1;
const int kInvalidEntityName = 2;
const int kImproperBlockUse = 5;
const int kChangeEntityType = 24;
const int kBadLayerName = 25;
const int kBadFieldForType = 30;
const int kModifyDeletedEntity = 31;
const int kBadEntityType = 36;
const int kInvalidBlockName = 39;
const int kMissingBlockName = 43;
const int kInvalidBlockDefinition = 46;
const int kMandatoryFieldMissing = 47;

// Set only by Refused and never reset here, so LastRefusal still reports an earlier reason after
// later calls succeed.
int g_lastRefusal = 0;

// A refused list: sds_entmake answers SDS_REJECT (sds_entmakex and
// sds_entmod_ex make it SDS_ERROR, as a real host) and the reason is kept.
int Refused(int databaseError)
{
    // Callers pass the SDS_REJECT up unchanged as their own result, so one call both records the
    // reason and ends the caller.
    g_lastRefusal = databaseError;
    return SDS_REJECT;
}

// Compares through UpperWide, so "{acad_xdictionary" matches "{ACAD_XDICTIONARY".
bool SameText(const std::wstring& a, const std::wstring& b)
{
    return UpperWide(a) == UpperWide(b);
}

Item TextItem(int code, const std::wstring& text)
{
    Item it;
    it.code = static_cast<short>(code);
    it.kind = ValueKind::Text;
    it.SetText(text);
    return it;
}

Item PointItem(int code, double x, double y, double z)
{
    Item it;
    it.code = static_cast<short>(code);
    it.kind = ValueKind::Point;
    it.SetPoint(x, y, z);
    return it;
}

Item RealItem(int code, double value)
{
    Item it;
    it.code = static_cast<short>(code);
    it.kind = ValueKind::Real;
    it.SetReal(value);
    return it;
}

// Unlike the other builders, the kind comes from KindOfCode, so the same value is stored as Short
// or Long depending on the group code.
Item IntItem(int code, int32_t value)
{
    Item it;
    it.code = static_cast<short>(code);
    it.kind = KindOfCode(code);
    it.SetInt(value);
    return it;
}

// An id of 0 sets no name, which gives an owner group (330) of an object that has no owner.
Item NameItem(int code, uint32_t id)
{
    Item it;
    it.code = static_cast<short>(code);
    it.kind = ValueKind::Name;
    if (id)
    {
        sds_name name;
        NameOf(id, name);
        it.SetName(name);
    }
    return it;
}

// Keeps the record id beside its name as text, so ListItems can show the record's current name
// after a rename. The lookup is dereferenced, so the id must name an existing object.
Item RecordItem(int code, uint32_t record)
{
    Item it = TextItem(code, RecordName(*FindObjectById(record)));
    it.record = record;
    return it;
}

// The first item of the code wins; later items of the same code are never found here.
const Item* FindItem(const std::vector<Item>& items, int code)
{
    for (const Item& it : items)
        if (it.code == code)
            return &it;
    return nullptr;
}

Item* FindItem(std::vector<Item>& items, int code)
{
    for (Item& it : items)
        if (it.code == code)
            return &it;
    return nullptr;
}

// Leaves an existing item of that code untouched, whatever its value, and appends the fallback at
// the end otherwise.
void Ensure(std::vector<Item>& items, const Item& fallback)
{
    if (!FindItem(items, fallback.code))
        items.push_back(fallback);
}

// Matches the exact, case-sensitive type, so callers pass it upper-cased. Any type not listed,
// known or not, counts as Graphic.
ObjectClass ClassOfType(const std::wstring& type)
{
    static const wchar_t* const records[] = {L"LAYER",    L"STYLE", L"LTYPE", L"BLOCK", L"VIEW",
                                             L"DIMSTYLE", L"UCS",   L"VPORT", L"APPID"};
    for (const wchar_t* r : records)
        if (type == r)
            return ObjectClass::Record;
    if (type == L"DICTIONARY")
        return ObjectClass::Dictionary;
    if (type == L"XRECORD")
        return ObjectClass::Xrecord;
    if (type == L"GROUP")
        return ObjectClass::Group;
    return ObjectClass::Graphic;
}

// Every table not named above falls to the last subclass, which is the one APPID records need.
const wchar_t* RecordSubclass(const std::wstring& table)
{
    if (table == L"LAYER")
        return L"AcDbLayerTableRecord";
    if (table == L"STYLE")
        return L"AcDbTextStyleTableRecord";
    if (table == L"LTYPE")
        return L"AcDbLinetypeTableRecord";
    if (table == L"BLOCK")
        return L"AcDbBlockTableRecord";
    if (table == L"VIEW")
        return L"AcDbViewTableRecord";
    if (table == L"DIMSTYLE")
        return L"AcDbDimStyleTableRecord";
    if (table == L"UCS")
        return L"AcDbUCSTableRecord";
    if (table == L"VPORT")
        return L"AcDbViewportTableRecord";
    return L"AcDbRegAppTableRecord";
}

// Other types get no second subclass marker in ListItems.
const wchar_t* GraphicSubclass(const std::wstring& type)
{
    if (type == L"TEXT" || type == L"ATTRIB")
        return L"AcDbText";
    if (type == L"INSERT")
        return L"AcDbBlockReference";
    if (type == L"LINE")
        return L"AcDbLine";
    if (type == L"LWPOLYLINE")
        return L"AcDbPolyline";
    if (type == L"HATCH")
        return L"AcDbHatch";
    return nullptr;
}

// Optional properties shared by graphic entities, in the order they are listed.
const short kPropCodes[] = {6, 62, 370, 48, 60};

// Groups of these codes are kept apart in props, not in data, and ListItems writes them in the
// order of kPropCodes.
bool IsPropCode(int code)
{
    for (short c : kPropCodes)
        if (c == code)
            return true;
    return false;
}

// The id is the vector's new size, which keeps FindObjectById's mapping of id to place. The
// push_back may move the vector, so pointers to objects taken before this call must be fetched
// again, as SeedRecord and MakeObjectOrRefuse do.
uint32_t NewObject(const std::wstring& type)
{
    Drawing& d = GetDrawing();
    Object o;
    o.id = static_cast<uint32_t>(d.objects.size() + 1);
    o.type = type;
    o.cls = ClassOfType(type);
    o.handle = d.nextHandle++;
    if (o.cls == ObjectClass::Record)
        o.table = type;
    d.objects.push_back(o);
    return o.id;
}

// Adding the id to the table is enough for FindRecord: the name index takes in places beyond its
// count on the next search.
uint32_t SeedRecord(const std::wstring& table, std::vector<Item> data)
{
    const uint32_t id = NewObject(table);
    Object& o = *FindObjectById(id);
    o.data = std::move(data);
    GetDrawing().tables[table].push_back(id);
    return id;
}

// The order of creation fixes the ids: named objects dictionary 1, group dictionary 2, linetypes 3
// to 5, layer "0" 6, style Standard 7, *Model_Space 8, *Paper_Space 9, the dimension style 10.
void SeedDrawing(Drawing& d)
{
    d.namedObjects = NewObject(L"DICTIONARY");
    d.groupDict = NewObject(L"DICTIONARY");
    FindObjectById(d.namedObjects)->entries.push_back({L"ACAD_GROUP", d.groupDict});
    FindObjectById(d.groupDict)->owner = d.namedObjects;
    // Only "Continuous" gets a description; the other two get an empty one.
    for (const wchar_t* lt : {L"ByBlock", L"ByLayer", L"Continuous"})
        SeedRecord(L"LTYPE", {TextItem(2, lt), IntItem(70, 0),
                              TextItem(3, lt == std::wstring(L"Continuous") ? L"Solid line" : L""), IntItem(72, 65),
                              IntItem(73, 0), RealItem(40, 0.0)});
    // Layer "0" starts as the current layer, which EraseObject refuses to erase.
    d.currentLayer =
        SeedRecord(L"LAYER", {TextItem(2, L"0"), IntItem(70, 0), IntItem(62, 7), TextItem(6, L"Continuous")});
    SeedRecord(L"STYLE", {TextItem(2, L"Standard"), IntItem(70, 0), RealItem(40, 0.0), RealItem(41, 1.0),
                          RealItem(50, 0.0), IntItem(71, 0), RealItem(42, 2.5), TextItem(3, L"txt"), TextItem(4, L"")});
    // The space blocks go straight into the BLOCK table, while a made BLOCK header waits for
    // ENDBLK.
    d.modelSpace = SeedRecord(L"BLOCK", {TextItem(8, L"0"), TextItem(2, L"*Model_Space"), IntItem(70, 0),
                                         PointItem(10, 0, 0, 0), TextItem(3, L"*Model_Space"), TextItem(1, L"")});
    d.paperSpace = SeedRecord(L"BLOCK", {TextItem(8, L"0"), TextItem(2, L"*Paper_Space"), IntItem(70, 0),
                                         PointItem(10, 0, 0, 0), TextItem(3, L"*Paper_Space"), TextItem(1, L"")});
    SeedRecord(L"DIMSTYLE", {TextItem(2, L"Standard"), IntItem(70, 0)});
    // With the seed above this is 10.
    d.seedCount = d.objects.size();
}

// Keeps the groups a reader relies on always present, whatever the maker passed.
int Normalize(Object& o)
{
    std::vector<Item>& data = o.data;
    const std::wstring& t = o.type;
    // A record without a name (2), or with an empty one, is refused with kMandatoryFieldMissing
    // before any default is added.
    if (o.cls == ObjectClass::Record)
    {
        const Item* nameItem = FindItem(data, 2);
        if (!nameItem || nameItem->TextView().empty())
            return Refused(kMandatoryFieldMissing);
        const std::wstring name = nameItem->Text(); // items below may move
        Ensure(data, IntItem(70, 0));
        if (t == L"LAYER")
        {
            Ensure(data, IntItem(62, 7));
            Ensure(data, TextItem(6, L"Continuous"));
        }
        else if (t == L"STYLE")
        {
            Ensure(data, RealItem(40, 0.0));
            Ensure(data, RealItem(41, 1.0));
            Ensure(data, RealItem(50, 0.0));
            Ensure(data, IntItem(71, 0));
            Ensure(data, RealItem(42, 2.5));
            Ensure(data, TextItem(3, L"txt"));
            Ensure(data, TextItem(4, L""));
        }
        else if (t == L"BLOCK")
        {
            Ensure(data, PointItem(10, 0, 0, 0));
            // A block's (3) defaults to its own name, copied before the pointer into data could
            // move.
            Ensure(data, TextItem(3, name));
            Ensure(data, TextItem(1, L""));
        }
        return SDS_OK;
    }
    if (o.cls == ObjectClass::Group)
    {
        Ensure(data, TextItem(300, L""));
        Ensure(data, IntItem(70, 1));
        Ensure(data, IntItem(71, 1));
        return SDS_OK;
    }
    if (o.cls != ObjectClass::Graphic)
        return SDS_OK;
    // FindRecord returns only live records, so while Standard is erased a text gets no style group
    // (7) by default.
    const uint32_t standard = FindRecord(L"STYLE", L"Standard") ? FindRecord(L"STYLE", L"Standard")->id : 0;
    if (t == L"TEXT" || t == L"ATTRIB")
    {
        Ensure(data, PointItem(10, 0, 0, 0));
        Ensure(data, RealItem(40, 2.5));
        Ensure(data, TextItem(1, L""));
        if (t == L"ATTRIB")
        {
            Ensure(data, TextItem(2, L""));
            Ensure(data, IntItem(70, 0));
        }
        if (standard)
            Ensure(data, RecordItem(7, standard));
        Ensure(data, RealItem(50, 0.0));
        Ensure(data, IntItem(71, 0));
        Ensure(data, IntItem(72, 0));
        Ensure(data, PointItem(11, 0, 0, 0));
        // The last default group differs by type: (73) for TEXT, (74) for ATTRIB.
        Ensure(data, IntItem(t == L"ATTRIB" ? 74 : 73, 0));
    }
    else if (t == L"INSERT")
    {
        // ApplyList has already made sure a given block name (2) names a live block; here only its
        // absence is refused.
        if (!FindItem(data, 2))
            return Refused(kMissingBlockName);
        Ensure(data, PointItem(10, 0, 0, 0));
        Ensure(data, RealItem(41, 1.0));
        Ensure(data, RealItem(42, 1.0));
        Ensure(data, RealItem(43, 1.0));
        Ensure(data, RealItem(50, 0.0));
    }
    else if (t == L"LINE")
    {
        Ensure(data, PointItem(10, 0, 0, 0));
        Ensure(data, PointItem(11, 0, 0, 0));
    }
    else if (t == L"LWPOLYLINE")
    {
        // Header groups, then (10)(40)(41)(42) per vertex, then what trails.
        std::vector<Item> head, vertices, tail;
        // Example: (90 5)(70 1)(10 a)(42 0.5)(10 b) becomes (90 2)(70 1)(10 a)(40 0)(41 0)(42
        // 0.5)(10 b)(40 0)(41 0)(42 0). The given (90) is dropped and the vertices are counted
        // anew.
        int count = 0;
        size_t i = 0;
        auto isVertex = [&](size_t at) { return data[at].code == 10 && data[at].kind == ValueKind::Point; };
        // Everything before the first vertex point goes to head, except any (90).
        for (; i < data.size() && !isVertex(i); ++i)
            if (data[i].code != 90)
                head.push_back(data[i]);
        // Only an unbroken run of vertices is counted: in (10 a)(38 1)(10 b), b lands in the tail
        // and is neither counted nor given widths.
        while (i < data.size() && isVertex(i))
        {
            Item width[3] = {RealItem(40, 0.0), RealItem(41, 0.0), RealItem(42, 0.0)};
            const Item vertex = data[i++];
            // Widths after a vertex go into their slot by code minus 40, in any order; a repeated
            // code overwrites the earlier one.
            while (i < data.size() && data[i].code >= 40 && data[i].code <= 42)
            {
                width[data[i].code - 40] = data[i];
                ++i;
            }
            vertices.push_back(vertex);
            for (const Item& w : width)
                vertices.push_back(w);
            ++count;
        }
        for (; i < data.size(); ++i)
            if (data[i].code != 90)
                tail.push_back(data[i]);
        // The flags (70) default to 0 when the head lacks them.
        if (!FindItem(head, 70))
            head.push_back(IntItem(70, 0));
        data.clear();
        data.push_back(IntItem(90, count));
        data.insert(data.end(), head.begin(), head.end());
        data.insert(data.end(), vertices.begin(), vertices.end());
        data.insert(data.end(), tail.begin(), tail.end());
    }
    return SDS_OK;
}

// Reads a list into the object. Creating: layers named in (8) that do not
// exist yet are made; modifying: they are refused.
int ApplyList(Object& o, const sds_resbuf* list, bool creating)
{
    // The list is read into fresh vectors; the object itself is changed only once every check has
    // passed.
    std::vector<Item> data, props;
    uint32_t layer = o.layer;
    std::wstring newLayer; // made only when the whole list is accepted
    uint32_t xdict = 0;
    bool paper = o.paperSpace;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
    {
        const int code = rb->restype;
        // Bookkeeping the host keeps itself: name, type, handle, owner, subclasses.
        if (code == -1 || code == 0 || code == 5 || code == 100 || code == 105 || code == 330)
            continue;
        // A run from one (102) to the next is consumed whole. Only a (360) inside
        // "{ACAD_XDICTIONARY" is kept, as the id of a known object or 0; reactor and application
        // runs are dropped.
        if (code == 102)
        {
            // A bracketed run: an extension dictionary, reactors, or an application's.
            const std::wstring open = rb->resval.rstring ? rb->resval.rstring : L"";
            const bool isXdict = SameText(open, L"{ACAD_XDICTIONARY");
            for (rb = rb->rbnext; rb; rb = rb->rbnext)
            {
                if (rb->restype == 102)
                    break;
                if (isXdict && rb->restype == 360)
                    xdict = FindObject(rb->resval.rlname) ? FindObject(rb->resval.rlname)->id : 0;
            }
            // A run that never closes ends the whole list; breaking here also keeps the outer loop
            // from stepping past the end.
            if (!rb)
                break;
            continue;
        }
        // A dictionary's entry groups are skipped because its entries live in o.entries, which
        // ListItems writes out itself.
        if (o.cls == ObjectClass::Dictionary && (code == 3 || code == 350 || code == 360 || code == 280 || code == 281))
            continue;
        // ListItems always writes an xrecord's (280) itself, so a given one is dropped.
        if (o.cls == ObjectClass::Xrecord && code == 280)
            continue;
        Item it = FromResbuf(rb);
        // A code KindOfCode does not know refuses the whole list; since the object is untouched so
        // far, nothing of it is applied.
        if (it.kind == ValueKind::None)
            return Refused(kBadFieldForType);
        if (o.cls == ObjectClass::Graphic)
        {
            // The last (8) wins: clearing newLayer lets a later existing layer cancel an earlier
            // unknown name. Only creation may name a missing, non-empty layer; modifying with one
            // is refused.
            if (code == 8)
            {
                Object* rec = FindRecord(L"LAYER", it.Text());
                newLayer.clear();
                if (rec)
                    layer = rec->id;
                else if (creating && !it.TextView().empty())
                    newLayer = it.Text();
                else
                    return Refused(kBadLayerName);
                continue;
            }
            if (code == 67)
            {
                // Paper space is kept as a flag, not as a group in data.
                paper = it.Int() != 0;
                continue;
            }
            if (IsPropCode(code))
            {
                // A repeated property replaces the earlier one; its place in props does not
                // matter, since ListItems orders them.
                for (auto p = props.begin(); p != props.end(); ++p)
                    if (p->code == code)
                    {
                        props.erase(p);
                        break;
                    }
                props.push_back(it);
                continue;
            }
            // A style name that names no record is kept as plain text, not refused.
            if (code == 7 && (o.type == L"TEXT" || o.type == L"ATTRIB"))
            {
                if (Object* style = FindRecord(L"STYLE", it.Text()))
                    it.record = style->id;
            }
            if (code == 2 && o.type == L"INSERT")
            {
                // An INSERT must name a live block; otherwise the list is refused with
                // kInvalidBlockName.
                Object* block = FindRecord(L"BLOCK", it.Text());
                if (!block)
                    return Refused(kInvalidBlockName);
                it.record = block->id;
            }
        }
        data.push_back(it);
    }
    // Example: old data [A, n, B, C] with n of kind None and new [a, b, c, d] merge as [a, n, b,
    // c, d]; with new [a, b] they merge as [a, n, b].
    if (!creating)
    {
        // Groups the host keeps only for the file stay, each after as many of
        // the object's other groups as it followed before.
        std::vector<Item> merged;
        size_t taken = 0;
        for (const Item& old : o.data)
        {
            if (old.kind == ValueKind::None)
                merged.push_back(old);
            else if (taken < data.size())
                merged.push_back(data[taken++]);
        }
        merged.insert(merged.end(), data.begin() + static_cast<std::ptrdiff_t>(taken), data.end());
        data.swap(merged);
    }
    // A graphic object naming no layer takes the current one; on modification layer starts from
    // the object's own, so it stays.
    if (o.cls == ObjectClass::Graphic && !layer && newLayer.empty())
        layer = GetDrawing().currentLayer;
    // Checks run on a copy, so a refused list leaves the object as it was.
    Object trial = o;
    trial.data = data;
    trial.props = props;
    trial.layer = layer;
    trial.paperSpace = paper;
    const int check = Normalize(trial);
    if (check != SDS_OK)
        return check;
    // FindRecord compares upper-cased names, so "Walls" and "WALLS" count as the same. A new
    // record has id 0, so any live record of its name refuses it, while a modified one may find
    // itself.
    if (trial.cls == ObjectClass::Record)
    {
        // A record name is unique in its table; layer "0" keeps its name.
        const std::wstring name = RecordName(trial);
        Object* other = FindRecord(trial.table, name);
        if (other && other->id != trial.id)
            return Refused(kInvalidTableName);
        // Layer "0" keeps its name through any change.
        if (!creating && trial.table == L"LAYER" && RecordName(o) == L"0" && name != L"0")
            return Refused(kBadLayerName);
    }
    // The new layer is made only after every check, so a refused list leaves no layer behind.
    if (!newLayer.empty())
    {
        // A layer named by a new entity and not there yet is made for it.
        trial.layer =
            SeedRecord(L"LAYER", {TextItem(2, newLayer), IntItem(70, 0), IntItem(62, 7), TextItem(6, L"Continuous")});
    }
    // A rename moves the record's key, so the table's name index is dropped and the next
    // FindRecord builds it again.
    const bool renamed = o.cls == ObjectClass::Record && RecordName(o) != RecordName(trial);
    o = trial;
    if (renamed)
        RecordsChanged(o.table);
    // An object never takes itself as its extension dictionary. The dictionary is adopted only
    // when its owner is gone or erased; otherwise the object just refers to it.
    if (xdict && xdict != o.id)
    {
        // A copy that carries its original's triple refers to it without taking it over.
        o.xdict = xdict;
        Object* dict = FindObjectById(xdict);
        const Object* owner = FindObjectById(dict->owner);
        if (dict->cls == ObjectClass::Dictionary && (!owner || owner->erased))
            dict->owner = o.id; // 0 while a new object has no name yet: MakeObject sets it
    }
    return SDS_OK;
}

// Marks header and members erased directly, without EraseObject, so no erasedWith list is kept for
// them.
void DiscardBlock(uint32_t header)
{
    Object* h = FindObjectById(header);
    if (!h)
        return;
    h->erased = true;
    for (uint32_t m : h->members)
        FindObjectById(m)->erased = true;
}

// The counter lives in the drawing and is never lowered: with *U1 taken and the counter at 0, the
// name given is *U2.
std::wstring FreeAnonymousName()
{
    Drawing& d = GetDrawing();
    for (;;)
    {
        const std::wstring name = L"*U" + std::to_wstring(++d.anonymousBlocks);
        if (!FindRecord(L"BLOCK", name))
            return name;
    }
}

int EndBlock()
{
    Drawing& d = GetDrawing();
    // Both pending states are cleared first, so every outcome below closes the definition.
    Object* h = FindObjectById(d.pendingBlock);
    d.pendingBlock = 0;
    d.pendingInsert = 0;
    if (!h || h->erased)
        return Refused(kImproperBlockUse);
    std::wstring name = RecordName(*h);
    // A name starting with '*' asks for a fresh anonymous name, written into (2) and (3) and
    // marked by setting bit 1 of the flags (70); Normalize made sure all three exist.
    const bool anonymous = !name.empty() && name[0] == L'*';
    if (anonymous)
    {
        name = FreeAnonymousName();
        FindItem(h->data, 2)->SetText(name);
        FindItem(h->data, 3)->SetText(name);
        Item* flags = FindItem(h->data, 70);
        flags->SetInt(flags->Int() | 1);
    }
    else if (FindRecord(L"BLOCK", name))
    {
        DiscardBlock(h->id);
        return Refused(kInvalidBlockDefinition);
    }
    // Only now does the header enter the BLOCK table and become visible to FindRecord.
    d.tables[L"BLOCK"].push_back(h->id);
    d.inputText = name;
    Log("block", WideToUtf8(name.c_str()) + " " + std::to_string(h->members.size()) + " entities");
    // SDS_KEYWORD tells the caller the chosen name is in inputText, as for *U2.
    return anonymous ? SDS_KEYWORD : SDS_OK;
}

// %.10g gives "0.1" for 0.1, "0.3333333333" for 1/3 and "1e+20" for 1e20.
std::string FormatReal(double value)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", value);
    return buf;
}
} // namespace

Drawing& GetDrawing()
{
    if (!g_drawing)
    {
        g_drawing = new Drawing;
        SeedDrawing(*g_drawing);
    }
    return *g_drawing;
}

void ResetDrawing()
{
    // Deleting the drawing leaves any Object pointer taken from it dangling.
    delete g_drawing;
    g_drawing = new Drawing;
    SeedDrawing(*g_drawing);
}

Drawing* SwapDrawing(Drawing* next)
{
    // Making sure the current drawing exists means previous is never null. A null next makes the
    // next GetDrawing create and seed a fresh drawing.
    GetDrawing();
    Drawing* previous = g_drawing;
    g_drawing = next;
    return previous;
}

int NormalizeObject(Object& o)
{
    return Normalize(o);
}

Object* FindObjectById(uint32_t id)
{
    Drawing& d = GetDrawing();
    // Valid ids run from 1 to the number of objects; erased objects are still returned.
    if (id == 0 || id > d.objects.size())
        return nullptr;
    return &d.objects[id - 1];
}

Object* FindObject(const sds_name name)
{
    // The second word must carry kEntityTag. NameOf writes 0 there for id 0, so a name of id 0
    // never resolves.
    if (!name || name[1] != kEntityTag)
        return nullptr;
    return FindObjectById(IdOfNameWord(name[0]));
}

void NameOf(uint32_t id, sds_name out)
{
    out[0] = NameWord(id);
    out[1] = id ? kEntityTag : 0;
}

std::wstring HandleText(uint32_t handle)
{
    wchar_t buf[16];
    // Upper-case hex without leading zeros: 31 gives "1F".
    std::swprintf(buf, 16, L"%X", handle);
    return buf;
}

Object* FindByHandle(const std::wstring& handle)
{
    // Example: "1f" becomes "1F", value 31, whose text "1F" matches; "0020" gives 32, whose text
    // "20" does not. At most 8 digits keep the value within 32 bits.
    const std::wstring wanted = UpperWide(handle);
    if (wanted.empty() || wanted.size() > 8)
        return nullptr;
    uint32_t value = 0;
    for (wchar_t c : wanted)
    {
        const int digit = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
        if (digit < 0)
            return nullptr;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    if (HandleText(value) != wanted)
        return nullptr; // "0020" is no handle's text
    Drawing& d = GetDrawing();
    DrawingIndex& ix = d.index;
    // More handles indexed than objects held means the index no longer matches them, so it starts
    // over.
    if (ix.handlesIndexed > d.objects.size())
    {
        ix.byHandle.clear();
        ix.handlesIndexed = 0;
    }
    for (; ix.handlesIndexed < d.objects.size(); ++ix.handlesIndexed)
    {
        const Object& o = d.objects[ix.handlesIndexed];
        ix.byHandle.emplace(o.handle, o.id); // the first object of a handle answers, as a walk would
    }
    auto found = ix.byHandle.find(value);
    Object* o = found == ix.byHandle.end() ? nullptr : FindObjectById(found->second);
    // The object found must still carry the handle, or nothing is returned.
    return o && o->handle == value ? o : nullptr;
}

std::wstring RecordName(const Object& o)
{
    const Item* name = FindItem(o.data, 2);
    return name ? name->Text() : std::wstring();
}

namespace
{
// Takes the keys from `indexed` on into the index; `keyAt(i)` is the key of place i.
template <typename KeyAt>
void TakeIn(DrawingIndex::Names& names, size_t count, KeyAt keyAt)
{
    // A count below what was taken in means the places have shrunk, so the index starts over.
    if (names.indexed > count)
    {
        names.at.clear();
        names.indexed = 0;
    }
    for (; names.indexed < count; ++names.indexed)
        names.at[UpperWide(keyAt(names.indexed))].push_back(names.indexed);
}

// The first place under the key that `holds(place)` confirms; -1 when none.
// A place the index gives and the object no longer confirms means a change
// the index missed: it is made anew once.
template <typename KeyAt, typename Holds>
long FindIndexed(DrawingIndex::Names& names, size_t count, const std::wstring& key, KeyAt keyAt, Holds holds)
{
    const std::wstring wanted = UpperWide(key);
    // The index notices a change only under the key searched for. After record "A" is renamed "B"
    // without RecordsChanged, a search for "A" finds the stale place and rebuilds, but a search
    // for "B" misses, which is why renames must drop the index.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        TakeIn(names, count, keyAt);
        auto found = names.at.find(wanted);
        if (found == names.at.end())
            return -1;
        bool stale = false;
        for (size_t place : found->second)
        {
            if (place < count && UpperWide(keyAt(place)) == wanted)
            {
                // Places are tried in order, so an erased record and a live one of the same name
                // give the live one.
                if (holds(place))
                    return static_cast<long>(place);
            }
            else
            {
                stale = true;
            }
        }
        if (!stale)
            return -1;
        names.at.clear();
        names.indexed = 0;
    }
    return -1;
}
} // namespace

Object* FindRecord(const std::wstring& table, const std::wstring& name)
{
    Drawing& d = GetDrawing();
    const std::wstring tableKey = UpperWide(table);
    // Each table's name index is kept under its upper-cased name, apart from the index of other
    // tables.
    auto t = d.tables.find(tableKey);
    if (t == d.tables.end())
        return nullptr;
    const std::vector<uint32_t>& ids = t->second;
    auto nameAt = [&](size_t place) {
        const Object* o = FindObjectById(ids[place]);
        return o ? RecordName(*o) : std::wstring();
    };
    auto live = [&](size_t place) {
        const Object* o = FindObjectById(ids[place]);
        return o && !o->erased;
    };
    const long place = FindIndexed(d.index.records[tableKey], ids.size(), name, nameAt, live);
    return place < 0 ? nullptr : FindObjectById(ids[static_cast<size_t>(place)]);
}

// Answers the entry's place in dict.entries, or -1. Every place counts, so an entry whose object
// is erased is still found, while ListItems leaves it out.
int FindEntry(const Object& dict, const std::wstring& key)
{
    Drawing& d = GetDrawing();
    auto keyAt = [&](size_t place) { return dict.entries[place].first; };
    return static_cast<int>(
        FindIndexed(d.index.entries[dict.id], dict.entries.size(), key, keyAt, [](size_t) { return true; }));
}

void RecordsChanged(const std::wstring& table)
{
    // Callers that rename a record outside ApplyList must call this, since FindIndexed misses
    // searches for the new name.
    GetDrawing().index.records.erase(UpperWide(table));
}

void EntriesChanged(const Object& dict)
{
    GetDrawing().index.entries.erase(dict.id);
}

std::vector<Item> ListItems(const Object& o)
{
    std::vector<Item> out;
    // The order written is the name (-1), type (0), handle (5), the extension dictionary run, a
    // group's reactor run, owner (330), subclass markers, then the object's own groups.
    out.push_back(NameItem(-1, o.id));
    out.push_back(TextItem(0, o.type));
    // A dimension style gets its handle as (105) after its own markers instead.
    if (o.type != L"DIMSTYLE")
        out.push_back(TextItem(5, HandleText(o.handle)));
    if (o.xdict)
    {
        out.push_back(TextItem(102, L"{ACAD_XDICTIONARY"));
        out.push_back(NameItem(360, o.xdict));
        out.push_back(TextItem(102, L"}"));
    }
    if (o.cls == ObjectClass::Group && o.owner)
    {
        out.push_back(TextItem(102, L"{ACAD_REACTORS"));
        out.push_back(NameItem(330, o.owner));
        out.push_back(TextItem(102, L"}"));
    }
    // A graphic object always gets an owner group, even while its owner is 0.
    if (o.owner || o.cls == ObjectClass::Graphic)
        out.push_back(NameItem(330, o.owner));
    switch (o.cls)
    {
    case ObjectClass::Graphic: {
        out.push_back(TextItem(100, L"AcDbEntity"));
        if (o.paperSpace)
            out.push_back(IntItem(67, 1));
        // The layer is written as a record item, so it shows the layer's current name.
        if (const Object* layer = FindObjectById(o.layer))
            out.push_back(RecordItem(8, layer->id));
        for (short code : kPropCodes)
            if (const Item* p = FindItem(o.props, code))
                out.push_back(*p);
        if (const wchar_t* sub = GraphicSubclass(o.type))
            out.push_back(TextItem(100, sub));
        break;
    }
    case ObjectClass::Record:
        if (o.type == L"DIMSTYLE")
            out.push_back(TextItem(105, HandleText(o.handle)));
        out.push_back(TextItem(100, L"AcDbSymbolTableRecord"));
        out.push_back(TextItem(100, RecordSubclass(o.table)));
        break;
    case ObjectClass::Dictionary:
        out.push_back(TextItem(100, L"AcDbDictionary"));
        break;
    case ObjectClass::Xrecord:
        out.push_back(TextItem(100, L"AcDbXrecord"));
        out.push_back(IntItem(280, 1));
        break;
    case ObjectClass::Group:
        out.push_back(TextItem(100, L"AcDbGroup"));
        break;
    default:
        break;
    }
    for (const Item& it : o.data)
    {
        if (it.kind == ValueKind::None)
            continue; // kept for the file only
        Item copy = it;
        // A referenced record shows its current name; an erased one keeps the text stored when the
        // item was made.
        if (copy.record)
        {
            const Object* rec = FindObjectById(copy.record);
            if (rec && !rec->erased)
                copy.SetText(RecordName(*rec));
        }
        out.push_back(copy);
    }
    if (o.cls == ObjectClass::Dictionary)
    {
        // Entries are written as (3) key and (350) object pairs, skipping those whose object is
        // erased or missing.
        for (const auto& e : o.entries)
        {
            const Object* entry = FindObjectById(e.second);
            if (!entry || entry->erased)
                continue;
            out.push_back(TextItem(3, e.first));
            out.push_back(NameItem(350, e.second));
        }
    }
    return out;
}

Item FromResbuf(const sds_resbuf* rb)
{
    Item it;
    it.code = rb->restype;
    // The type group (0) is looked up as SDS_ARG_ENTITY_TYPE, so it reads as text. A code of kind
    // None gets no value.
    it.kind = KindOfCode(it.code == 0 ? SDS_ARG_ENTITY_TYPE : it.code);
    switch (it.kind)
    {
    case ValueKind::Text:
        it.SetText(rb->resval.rstring ? rb->resval.rstring : L"");
        break;
    case ValueKind::Point:
        it.SetPoint(rb->resval.rpoint);
        break;
    case ValueKind::Real:
        it.SetReal(rb->resval.rreal);
        break;
    case ValueKind::Short:
        it.SetInt(rb->resval.rint);
        break;
    case ValueKind::Long:
        it.SetInt(rb->resval.rlong);
        break;
    case ValueKind::Name:
        it.SetName(rb->resval.rlname);
        break;
    case ValueKind::Binary:
        // A null buffer or a length of 0 or less stores empty bytes.
        if (rb->resval.rbinary.buf && rb->resval.rbinary.clen > 0)
            it.SetBytes(std::string_view(rb->resval.rbinary.buf, static_cast<size_t>(rb->resval.rbinary.clen)));
        else
            it.SetBytes(std::string_view());
        break;
    default:
        break;
    }
    return it;
}

// Builds the list in item order; when sds_newrb fails, what was built is released with sds_relrb
// and null is returned.
sds_resbuf* ToResbuf(const std::vector<Item>& items)
{
    sds_resbuf* head = nullptr;
    sds_resbuf* tail = nullptr;
    for (const Item& it : items)
    {
        sds_resbuf* rb = sds_newrb(it.code);
        if (!rb)
        {
            sds_relrb(head);
            return nullptr;
        }
        switch (it.kind)
        {
        case ValueKind::Text:
            rb->resval.rstring = CopyWideText(it.Text());
            break;
        case ValueKind::Point:
            for (int i = 0; i < 3; ++i)
                rb->resval.rpoint[i] = it.Point()[i];
            break;
        case ValueKind::Real:
            rb->resval.rreal = it.Real();
            break;
        case ValueKind::Short:
            rb->resval.rint = static_cast<short>(it.Int());
            break;
        case ValueKind::Long:
            rb->resval.rlong = it.Int();
            break;
        case ValueKind::Name:
            rb->resval.rlname[0] = it.Name()[0];
            rb->resval.rlname[1] = it.Name()[1];
            break;
        case ValueKind::Binary: {
            const std::string_view bytes = it.BytesView();
            rb->resval.rbinary.clen = static_cast<short>(bytes.size());
            // The buffer is one byte longer than the data and zero-filled by sds_calloc, so it
            // also ends in a zero byte.
            rb->resval.rbinary.buf = static_cast<char*>(sds_calloc(bytes.size() + 1, 1));
            if (rb->resval.rbinary.buf && !bytes.empty())
                std::memcpy(rb->resval.rbinary.buf, bytes.data(), bytes.size());
            break;
        }
        default:
            break;
        }
        if (tail)
            tail->rbnext = rb;
        else
            head = rb;
        tail = rb;
    }
    return head;
}

sds_resbuf* EntityList(const Object& o)
{
    return ToResbuf(ListItems(o));
}

std::string DescribeItems(const std::vector<Item>& items)
{
    std::string out;
    for (const Item& it : items)
    {
        // Example output: (8 "0")(10 1,2,0)(62 7)(330 <1F>)(310 [4]).
        out += "(" + std::to_string(it.code) + " ";
        switch (it.kind)
        {
        case ValueKind::Text:
            out += "\"" + WideToUtf8(it.Text().c_str()) + "\"";
            break;
        case ValueKind::Point:
            out += FormatReal(it.Point()[0]) + "," + FormatReal(it.Point()[1]) + "," + FormatReal(it.Point()[2]);
            break;
        case ValueKind::Real:
            out += FormatReal(it.Real());
            break;
        case ValueKind::Short:
        case ValueKind::Long:
            out += std::to_string(it.Int());
            break;
        case ValueKind::Name: {
            const Object* o = FindObject(it.Name());
            out += o ? "<" + WideToUtf8(HandleText(o->handle).c_str()) + ">" : std::string("<none>");
            break;
        }
        case ValueKind::Binary:
            out += "[" + std::to_string(it.BytesView().size()) + "]";
            break;
        default:
            out += "?\"" + it.Bytes() + "\"";
            break;
        }
        out += ")";
    }
    return out;
}

std::string DescribeObject(const Object& o)
{
    std::vector<Item> items = ListItems(o);
    // The list always starts with the name item, so the first element is the one removed.
    items.erase(items.begin()); // the name says nothing the handle does not
    return (o.erased ? "erased " : "") + DescribeItems(items);
}

namespace
{
uint32_t MakeObjectOrRefuse(const sds_resbuf* list, bool fromEntmake, int* result)
{
    (void)fromEntmake;
    Drawing& d = GetDrawing();
    *result = SDS_ERROR;
    // No list cancels what is pending: EraseObject marks the open header and its members erased
    // and clears pendingBlock, since its id matches. The answer stays SDS_ERROR with id 0.
    if (!list)
    {
        // no list cancels the block definition (or the attributes) in progress
        if (Object* pending = FindObjectById(d.pendingBlock))
            EraseObject(*pending);
        d.pendingInsert = 0;
        return 0;
    }
    const sds_resbuf* typeItem = list;
    // Leading name groups (-1) are passed over; the first other group must be a non-empty type
    // (0).
    while (typeItem && typeItem->restype == -1)
        typeItem = typeItem->rbnext;
    if (!typeItem || typeItem->restype != 0 || !typeItem->resval.rstring || !*typeItem->resval.rstring)
    {
        *result = Refused(kBadEntityType);
        return 0;
    }
    // The type is upper-cased, so "line" makes a LINE.
    const std::wstring type = UpperWide(typeItem->resval.rstring);
    if (type == L"ENDBLK")
    {
        *result = EndBlock();
        return 0;
    }
    Object draft;
    draft.type = type;
    draft.cls = ClassOfType(type);
    if (draft.cls == ObjectClass::Record)
        draft.table = type;
    // ATTRIB and SEQEND are accepted only while an INSERT with a nonzero (66) is open.
    if (draft.cls == ObjectClass::Graphic && (type == L"ATTRIB" || type == L"SEQEND") && !d.pendingInsert)
    {
        *result = Refused(kBadEntityType);
        return 0;
    }
    // The draft has id 0 here, so an adopted extension dictionary gets owner 0 until the id is
    // known.
    const int applied = ApplyList(draft, list, true);
    if (applied != SDS_OK)
    {
        *result = applied;
        return 0;
    }
    if (type == L"BLOCK" && !RecordName(draft).empty() && RecordName(draft)[0] != L'*' &&
        FindRecord(L"BLOCK", RecordName(draft)))
    {
        *result = Refused(kInvalidBlockDefinition);
        return 0;
    }
    // The id and handle are taken only after every check, so a refused list uses neither. The
    // pointer is fetched after NewObject, whose push_back may move the vector.
    const uint32_t id = NewObject(type);
    Object* o = FindObjectById(id);
    draft.id = id;
    draft.handle = o->handle;
    *o = draft;
    // Completes the adoption left at owner 0 by ApplyList.
    if (Object* dict = FindObjectById(o->xdict))
        if (dict->cls == ObjectClass::Dictionary && dict->owner == 0)
            dict->owner = id;
    switch (o->cls)
    {
    case ObjectClass::Graphic:
        if (d.pendingInsert && (type == L"ATTRIB" || type == L"SEQEND"))
        {
            Object* insert = FindObjectById(d.pendingInsert);
            insert->subs.push_back(id);
            o->owner = insert->id;
            o->isSub = true;
            if (type == L"SEQEND")
                d.pendingInsert = 0;
            break;
        }
        // Any other graphic entity ends an open attribute run.
        d.pendingInsert = 0;
        // Inside an open definition entities become block members; otherwise they join the main
        // sequence, owned by the paper or model space block according to (67).
        if (d.pendingBlock)
        {
            Object* header = FindObjectById(d.pendingBlock);
            header->members.push_back(id);
            o->owner = header->id;
            o->inBlock = true;
        }
        else
        {
            o->owner = o->paperSpace ? d.paperSpace : d.modelSpace;
            d.mainEntities.push_back(id);
        }
        if (type == L"INSERT")
        {
            const Item* follow = FindItem(o->data, 66);
            if (follow && follow->Int())
                d.pendingInsert = id;
        }
        break;
    case ObjectClass::Record:
        // A header is not put in the BLOCK table until ENDBLK, so FindRecord cannot find it while
        // it is open.
        if (type == L"BLOCK")
        {
            // A second header while one is open replaces the unfinished one.
            if (d.pendingBlock)
                DiscardBlock(d.pendingBlock);
            d.pendingBlock = id;
        }
        else
        {
            d.tables[type].push_back(id);
        }
        break;
    default:
        // A made GROUP, DICTIONARY or XRECORD belongs nowhere, as on a real
        // host, until the maker adds it to a dictionary (a group to
        // "ACAD_GROUP"); the reactor run of the list names no owner.
        break;
    }
    *result = SDS_OK;
    return id;
}
} // namespace

uint32_t MakeObject(const sds_resbuf* list, bool fromEntmake, int* result)
{
    const uint32_t id = MakeObjectOrRefuse(list, fromEntmake, result);
    // As a real host: a list refused while a block is being defined cancels
    // the whole definition, the members made so far with it.
    Drawing& d = GetDrawing();
    // Only a refusal cancels the definition; EndBlock has already cleared pendingBlock, so its own
    // refusals do not come through here.
    if (*result == SDS_REJECT && d.pendingBlock)
    {
        Log("block", "definition cancelled: a member was refused");
        DiscardBlock(d.pendingBlock);
        d.pendingBlock = 0;
        d.pendingInsert = 0;
    }
    return id;
}

int LastRefusal()
{
    return g_lastRefusal;
}

// Changes an existing object from a whole list (position-independent).
int ModifyObject(const sds_resbuf* list)
{
    const sds_resbuf* nameItem = list;
    // The name group (-1) may stand anywhere in the list.
    while (nameItem && nameItem->restype != -1)
        nameItem = nameItem->rbnext;
    if (!nameItem)
        return Refused(kInvalidEntityName);
    Object* o = FindObject(nameItem->resval.rlname);
    if (!o)
        return Refused(kInvalidEntityName);
    if (o->erased)
        return Refused(kModifyDeletedEntity);
    // Any type group (0) must name the object's type, compared upper-cased; types are stored
    // upper-cased.
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 0 && (!rb->resval.rstring || UpperWide(rb->resval.rstring) != o->type))
            return Refused(kChangeEntityType);
    // Modifying refuses layers that do not exist rather than making them.
    return ApplyList(*o, list, false);
}

int EraseObject(Object& o)
{
    Drawing& d = GetDrawing();
    // Erasing twice fails, as do the dictionaries, the space blocks, layer "0" and the current
    // layer.
    if (o.erased)
        return SDS_ERROR;
    if (o.id == d.namedObjects || o.id == d.groupDict || o.id == d.modelSpace || o.id == d.paperSpace)
        return SDS_ERROR;
    if (o.table == L"LAYER" && (RecordName(o) == L"0" || o.id == d.currentLayer))
        return SDS_ERROR;
    o.erased = true;
    o.erasedWith.clear();
    // Only objects this erase takes along are listed, so a restore brings back those and not ones
    // erased before by themselves.
    auto takeAlong = [&](uint32_t id) {
        Object* along = FindObjectById(id);
        if (along->erased)
            return;
        along->erased = true;
        o.erasedWith.push_back(id);
    };
    for (uint32_t sub : o.subs)
        takeAlong(sub);
    if (o.type == L"BLOCK")
        for (uint32_t m : o.members)
            takeAlong(m);
    // a definition cancelled half-way cannot be taken up again
    o.restorable = d.pendingInsert != o.id && d.pendingBlock != o.id;
    if (d.pendingInsert == o.id)
        d.pendingInsert = 0;
    if (d.pendingBlock == o.id)
        d.pendingBlock = 0;
    return SDS_OK;
}

int RestoreObject(Object& o)
{
    // Restore works once per erase, since restorable is cleared on success.
    if (!o.erased || !o.restorable)
        return SDS_ERROR;
    const Object* owner = (o.inBlock || o.isSub) ? FindObjectById(o.owner) : nullptr;
    if (owner && owner->erased)
        return SDS_ERROR;
    // A record whose name a live record has taken meanwhile stays erased.
    if (o.cls == ObjectClass::Record && !o.table.empty() && FindRecord(o.table, RecordName(o)))
        return SDS_ERROR;
    // An insert refers to its block record. Hosts differ here: some bring the
    // insert back all the same, and it then names a block the drawing lacks
    // (a reader's audit deletes it); the strictest refuse while the block is
    // erased, as here. Either way the block has to come back first.
    if (o.type == L"INSERT")
        for (const Item& it : o.data)
            if (it.code == 2)
            {
                const Object* block = it.record ? FindObjectById(it.record) : FindRecord(L"BLOCK", it.Text());
                if (!block || block->erased)
                    return SDS_ERROR;
            }
    o.erased = false;
    o.restorable = false;
    for (uint32_t id : o.erasedWith)
        FindObjectById(id)->erased = false;
    o.erasedWith.clear();
    return SDS_OK;
}

namespace
{
uint32_t FirstLive(const std::vector<uint32_t>& ids, size_t from)
{
    // Answers 0 when no live id follows.
    for (size_t i = from; i < ids.size(); ++i)
    {
        const Object* o = FindObjectById(ids[i]);
        if (o && !o->erased)
            return ids[i];
    }
    return 0;
}

size_t IndexAfter(const std::vector<uint32_t>& ids, uint32_t id)
{
    // An id not in the list gives its size, so FirstLive then answers 0.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
            return i + 1;
    return ids.size();
}

// The entity after `id` in the sequence that holds it (main entities or a block's).
uint32_t NextInSequence(const Object& o)
{
    Drawing& d = GetDrawing();
    if (o.inBlock)
    {
        const Object* header = FindObjectById(o.owner);
        return header ? FirstLive(header->members, IndexAfter(header->members, o.id)) : 0;
    }
    // The entity's place, from an index of the sequence taken in as it grows.
    DrawingIndex& ix = d.index;
    // mainPosition holds each id's 1-based place, 0 when unknown; the first place of an id is
    // kept.
    if (ix.mainIndexed > d.mainEntities.size())
    {
        ix.mainIndexed = 0;
        ix.mainPosition.clear();
    }
    if (ix.mainPosition.size() < d.objects.size())
        ix.mainPosition.resize(d.objects.size(), 0);
    for (; ix.mainIndexed < d.mainEntities.size(); ++ix.mainIndexed)
    {
        const uint32_t id = d.mainEntities[ix.mainIndexed];
        if (id && id <= ix.mainPosition.size() && !ix.mainPosition[id - 1])
            ix.mainPosition[id - 1] = ix.mainIndexed + 1;
    }
    const size_t place = o.id <= ix.mainPosition.size() ? ix.mainPosition[o.id - 1] : 0;
    // Example: main entities [11, 14, 15] with 14 erased; 11 has place 1, and FirstLive from there
    // passes over 14 and answers 15. When the stored place no longer holds the id, a linear search
    // is used instead.
    if (place && place <= d.mainEntities.size() && d.mainEntities[place - 1] == o.id)
        return FirstLive(d.mainEntities, place);
    return FirstLive(d.mainEntities, IndexAfter(d.mainEntities, o.id));
}
} // namespace

uint32_t NextEntity(const sds_name from, int* result)
{
    Drawing& d = GetDrawing();
    *result = SDS_ERROR;
    uint32_t next = 0;
    // No name, or a name of two zero words, starts at the first live main entity.
    if (!from || (from[0] == 0 && from[1] == 0))
    {
        next = FirstLive(d.mainEntities, 0);
    }
    else
    {
        const Object* o = FindObject(from);
        // A name that resolves to no object gives 0 and SDS_ERROR.
        if (!o)
            return 0;
        if (o->type == L"BLOCK")
        {
            // A BLOCK record leads into its members.
            next = FirstLive(o->members, 0);
        }
        else if (o->isSub)
        {
            // the entity it follows; an owner that is gone ends the walk there
            const Object* insert = FindObjectById(o->owner);
            if (insert)
            {
                next = FirstLive(insert->subs, IndexAfter(insert->subs, o->id));
                if (!next)
                    next = NextInSequence(*insert);
            }
        }
        else if (o->cls == ObjectClass::Graphic)
        {
            const Item* follow = FindItem(o->data, 66);
            // An INSERT with a nonzero (66) leads into its attributes first, then to the entity
            // after it.
            if (o->type == L"INSERT" && follow && follow->Int())
                next = FirstLive(o->subs, 0);
            if (!next)
                next = NextInSequence(*o);
        }
    }
    if (next)
        *result = SDS_OK;
    return next;
}

uint32_t LastEntity()
{
    // Answers the last live main entity, or 0 when there is none; block members and attributes are
    // never the answer.
    const std::vector<uint32_t>& main = GetDrawing().mainEntities;
    for (size_t i = main.size(); i-- > 0;)
        if (!FindObjectById(main[i])->erased)
            return main[i];
    return 0;
}

} // namespace host
