// Drawings in DXF files (ASCII, R12 and R2000 and later): what the reader keeps of a
// file so that the writer can give back, unchanged and in order, everything
// the stand-in does not model, and write what the session changed.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HostDrawing.h"

namespace host
{

// One group as it stands in the file: the code and the value line's bytes.
struct DxfPair
{
    int code = 0;
    std::string value;
};
using DxfPairs = std::vector<DxfPair>;

// A group as the file had it, seen where it is kept.
struct DxfPairView
{
    int code = 0;
    std::string_view value;
};

// An object's groups as read, packed in one block of their own: the groups of
// every object of the file are kept for as long as the drawing is open.
class PackedPairs
{
public:
    class Iterator
    {
    public:
        explicit Iterator(const char* at) : at_(at) {}
        DxfPairView operator*() const;
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return at_ == other.at_; }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        const char* at_;
    };

    PackedPairs() = default;
    explicit PackedPairs(const DxfPairs& pairs);
    PackedPairs(const PackedPairs& other);
    PackedPairs(PackedPairs&& other) noexcept : data_(other.data_), bytes_(other.bytes_), count_(other.count_)
    {
        other.data_ = nullptr;
        other.bytes_ = other.count_ = 0;
    }
    PackedPairs& operator=(const PackedPairs& other);
    PackedPairs& operator=(PackedPairs&& other) noexcept;
    ~PackedPairs();

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Iterator begin() const { return Iterator(data_); }
    Iterator end() const { return Iterator(data_ + bytes_); }

private:
    char* data_ = nullptr;
    uint32_t bytes_ = 0;
    uint32_t count_ = 0;
};

// An object read from the file: its groups, and a fingerprint of its list as
// it was read; an object whose list still has that fingerprint is written
// back as it was read.
struct DxfRaw
{
    PackedPairs pairs;
    uint64_t fingerprint = 0;
    bool loaded = false;
};

// A block header's BLOCK entity of the BLOCKS section, and its ENDBLK.
struct DxfBlockEnds
{
    DxfPairs begin;
    DxfPairs end;
};

struct DxfTable
{
    std::wstring name;                // LAYER, BLOCK_RECORD, ... (upper case)
    DxfPairs head;                    // (0 TABLE)(2 name)... up to the first record
    std::vector<uint32_t> ids;        // records, in file order; 0: a raw record below
    std::vector<DxfPairs> rawRecords; // records the stand-in does not model
    DxfPairs end;                     // (0 ENDTAB)...
};

struct DxfSection
{
    std::string name; // HEADER, CLASSES, TABLES, BLOCKS, ENTITIES, OBJECTS, or another kept whole
    DxfPairs pairs;   // sections kept whole: their groups between (2 name) and ENDSEC
};

struct DxfSource
{
    std::wstring path;
    std::string version;      // $ACADVER
    unsigned codePage = 1252; // of the texts; 65001 for UTF-8 (R2007 and later)
    std::vector<DxfSection> sections;
    std::vector<DxfTable> tables;
    std::vector<uint32_t> blocks;                         // block headers in the order of the BLOCKS section
    std::vector<uint32_t> objects;                        // the OBJECTS section, in file order
    std::vector<DxfRaw> raw;                              // index = object id - 1, for the objects read
    std::unordered_map<uint32_t, DxfBlockEnds> blockEnds; // by block header id
};

// A subclass of an entity as an R2000 file writes it: its marker and the
// group codes it holds (a point by the code of its X); `rest`: every code
// that no other subclass of the entity names.
struct DxfSubclass
{
    std::string name;
    std::set<int> codes;
    bool rest = false;
};

// The subclasses that follow AcDbEntity in an entity of the type: `flags` is
// the entity's group 70, `parentFlags` that of the POLYLINE a VERTEX follows.
// False for a type whose subclasses are not known here.
bool DxfEntitySubclasses(const std::wstring& type, int flags, int parentFlags, std::vector<DxfSubclass>& out);
// The subclass of the records of a symbol table (LAYER: AcDbLayerTableRecord).
const char* DxfRecordSubclass(const std::wstring& table);

// Text of a group value in the file's encoding <-> the host's wide text:
// "\U+XXXX" escapes and ^-escaped control characters are decoded and made again.
std::wstring DecodeDxfText(const std::string& bytes, unsigned codePage);
std::string EncodeDxfText(const std::wstring& text, unsigned codePage);

// A fingerprint of the object's list and of the objects it names.
uint64_t DxfFingerprint(const Object& o);

// Reads the file into a new drawing that takes the place of the current one.
// False and a message naming the file (and the line) when refused; the current
// drawing is then kept.
bool ReadDxf(const std::wstring& path, std::string& error);
// Writes the drawing; false and a message when it cannot.
bool WriteDxf(const std::wstring& path, bool replace, std::string& error);
// The drawing's layers and entities, as text lines.
std::string DrawingSummary();

} // namespace host
