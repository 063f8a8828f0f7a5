// The stand-in host's drawing: objects with names, handles, owners and an
// erased state, the symbol tables, dictionaries, blocks and groups behind the
// SDS entity calls.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HostMemory.h"
#include "sds.h"

namespace host
{

// One group of an object's list, held by value in 32 bytes: its code, its
// value kind, a record reference, and the value - a point, a real, an
// integer, an entity name, or bytes (a text as UTF-16, binary data, or the
// value as the file had it). Bytes up to 24 stay inside the item; only
// longer ones get a block of their own. The value holds one of these at a
// time: setting one drops the other.
class Item
{
public:
    short code = 0;
    ValueKind kind = ValueKind::None;

private:
    uint8_t store_ = 0; // kNumbers, kHeap, or 1 + the length of inline bytes

public:
    // A name reference kept by record identity (layer 8, style 7, block 2):
    // the emitted text is the record's current name.
    uint32_t record = 0;

    Item() = default;
    Item(const Item& other);
    Item(Item&& other) noexcept;
    Item& operator=(const Item& other);
    Item& operator=(Item&& other) noexcept;
    ~Item() { Release(); }

    // The numbers: zeros while the item holds bytes.
    const double* Point() const { return store_ == kNumbers ? value_.v : kZeros; }
    double Real() const { return Point()[0]; }
    int32_t Int() const { return store_ == kNumbers ? value_.i : 0; }
    const intptr_t* Name() const { return store_ == kNumbers ? value_.name : kNoName; }
    void SetPoint(double x, double y, double z);
    void SetPoint(const double p[3]) { SetPoint(p[0], p[1], p[2]); }
    void SetReal(double value) { SetPoint(value, 0, 0); }
    void SetInt(int32_t value);
    void SetName(const sds_name name);

    // A text (kind Text).
    std::wstring Text() const { return std::wstring(TextView()); }
    std::wstring_view TextView() const;
    void SetText(std::wstring_view text);
    // Binary data; for an item of kind None, the value as the file had it: a
    // group the host has no value type for, or one whose value is not what
    // its code holds. Such items are written back as they were read and are
    // not in the lists a plug-in gets.
    std::string Bytes() const { return std::string(BytesView()); }
    std::string_view BytesView() const;
    void SetBytes(std::string_view bytes);

private:
    static constexpr uint8_t kNumbers = 0, kHeap = 0xFF, kInline = 24;
    static const double kZeros[3];
    static const sds_name kNoName;
    void Release();
    void Store(const void* data, size_t size);
    const char* Data() const { return store_ == kHeap ? value_.heap.data : value_.bytes; }
    size_t Size() const
    {
        return store_ == kHeap ? value_.heap.size : store_ == kNumbers ? 0 : static_cast<size_t>(store_ - 1);
    }

    union Value {
        double v[3];
        int32_t i;
        sds_name name;
        char bytes[kInline];
        struct
        {
            char* data;
            uint32_t size;
        } heap;
    } value_ = {{0, 0, 0}};
};

enum class ObjectClass
{
    Graphic,
    Record,
    Dictionary,
    Xrecord,
    Group,
    Other
};

struct Object
{
    uint32_t id = 0;
    std::wstring type;
    uint32_t handle = 0;
    uint32_t owner = 0;
    bool erased = false;
    ObjectClass cls = ObjectClass::Other;
    std::wstring table; // records: the table they belong to
    uint32_t layer = 0; // graphic entities: the LAYER record
    uint32_t xdict = 0; // extension dictionary
    bool paperSpace = false;
    std::vector<Item> props;                                // optional common properties of graphic entities
    std::vector<Item> data;                                 // type-specific groups, in list order
    std::vector<std::pair<std::wstring, uint32_t>> entries; // dictionaries
    std::vector<uint32_t> members;                          // block headers
    std::vector<uint32_t> subs;                             // INSERT: ATTRIBs, then SEQEND
    bool inBlock = false;                                   // a member of a block definition
    bool isSub = false;                                     // an ATTRIB or SEQEND following an INSERT
    // Erased by sds_entdel, which a second sds_entdel undoes: with it come
    // back the objects that erasing took along (nothing erased before it).
    bool restorable = false;
    std::vector<uint32_t> erasedWith;
};

struct DxfSource;

// Look-up indexes of a drawing, filled as they are asked: texts are keyed as
// the host compares them (upper-cased), so a look-up costs the same however
// many objects the drawing holds.
struct DrawingIndex
{
    struct Names
    {
        size_t indexed = 0;                                       // entries (or records) taken in so far
        std::unordered_map<std::wstring, std::vector<size_t>> at; // positions of each key
    };
    size_t handlesIndexed = 0;
    std::unordered_map<uint32_t, uint32_t> byHandle; // handle -> id
    size_t mainIndexed = 0;
    std::vector<size_t> mainPosition;                // id - 1 -> place in mainEntities + 1
    std::unordered_map<std::wstring, Names> records; // per table
    std::unordered_map<uint32_t, Names> entries;     // per dictionary
};

struct Drawing
{
    std::vector<Object> objects; // index = id - 1
    uint32_t nextHandle = 0x20;
    std::vector<uint32_t> mainEntities;                   // model and paper space, in creation order
    std::map<std::wstring, std::vector<uint32_t>> tables; // upper-case table name
    std::map<std::wstring, size_t> tableCursor;
    std::map<uint32_t, size_t> dictCursor;
    uint32_t namedObjects = 0;
    uint32_t groupDict = 0;
    uint32_t modelSpace = 0;
    uint32_t paperSpace = 0;
    uint32_t currentLayer = 0;
    uint32_t pendingBlock = 0;  // a BLOCK header waiting for its ENDBLK
    uint32_t pendingInsert = 0; // an INSERT (66 1) collecting ATTRIBs
    int anonymousBlocks = 0;
    std::wstring inputText;         // what sds_getinput answers
    size_t seedCount = 0;           // objects of a fresh drawing
    std::shared_ptr<DxfSource> dxf; // the DXF file the drawing was read from
    DrawingIndex index;
};

Drawing& GetDrawing();
void ResetDrawing();
// Puts `next` (an empty drawing, filled by a file reader) in place of the
// current drawing; answers the previous one, which the caller then owns.
Drawing* SwapDrawing(Drawing* next);
// Fills in the groups a reader relies on, as for an object made by a list.
int NormalizeObject(Object& o);

// Entity names are {id, kEntityTag}; selection sets use another tag. A
// 64-bit host keeps addresses in a name's words, wider than 32 bits: on that
// build the id's word carries bits above the low 32 as well, so that a name
// cut to 32 bits anywhere names nothing.
const intptr_t kEntityTag = 0x0E17;
constexpr uint64_t kWideNameBits = sizeof(intptr_t) > 4 ? 0x5D1 : 0;
inline intptr_t NameWord(uint32_t id)
{
    return id ? static_cast<intptr_t>((kWideNameBits << 32) | id) : 0;
}
// The id a name word holds; 0 for a word that is none of this host's.
inline uint32_t IdOfNameWord(intptr_t word)
{
    const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(word));
    return (bits >> 32) == kWideNameBits ? static_cast<uint32_t>(bits) : 0;
}
Object* FindObject(const sds_name name);
Object* FindObjectById(uint32_t id);
void NameOf(uint32_t id, sds_name out);
std::wstring HandleText(uint32_t handle);
Object* FindByHandle(const std::wstring& handle);

// The record's name (group 2); empty when none.
std::wstring RecordName(const Object& o);
Object* FindRecord(const std::wstring& table, const std::wstring& name);
// The first entry of the dictionary under the key (compared as the host
// compares texts), or -1.
int FindEntry(const Object& dict, const std::wstring& key);
// After record names or dictionary entries were changed other than by adding
// at the end: the look-ups take them in anew.
void RecordsChanged(const std::wstring& table);
void EntriesChanged(const Object& dict);

// The object's list as sds_entget gives it (items by value; host-owned).
std::vector<Item> ListItems(const Object& o);
sds_resbuf* ToResbuf(const std::vector<Item>& items);
sds_resbuf* EntityList(const Object& o);
Item FromResbuf(const sds_resbuf* rb);
std::string DescribeItems(const std::vector<Item>& items);
std::string DescribeObject(const Object& o);

// Makes an object from a list; 0 and a reason when refused (SDS_REJECT for a
// list the host will not take, the database's error code in LastRefusal; the
// exported sds_entmakex answers that refusal as SDS_ERROR).
uint32_t MakeObject(const sds_resbuf* list, bool fromEntmake, int* result);
int LastRefusal();

int ModifyObject(const sds_resbuf* list);
int EraseObject(Object& o);
// Brings back an object that EraseObject erased, as it was; refused when its
// owner is gone, its name is taken meanwhile, or erasing it cancelled a
// definition in progress.
int RestoreObject(Object& o);
// sds_entnext's walk: 0 and SDS_ERROR at the end.
uint32_t NextEntity(const sds_name from, int* result);
uint32_t LastEntity();

// Forced answers (sdshost_fail_next): true and the answer when one is queued.
bool TakeForced(const char* hostCall, int* result);
void ClearForced();

// Matching of host wildcard patterns (as a filter matches names).
bool WildcardMatch(const std::wstring& text, const std::wstring& patterns);

// Selection sets and input are reset with the drawing.
void ResetSelection();
void ResetInput();
void ResetCommands();
std::wstring LastInputText();

} // namespace host
