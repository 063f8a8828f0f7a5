// Reads an ASCII DXF file (R2000 and later) into the stand-in's drawing. Every
// object of the file becomes an object of the drawing with its handle; its
// groups are kept as read, so that the writer gives back unchanged what the
// session did not change.
#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "HostDxf.h"
#include "HostState.h"

namespace host
{

namespace
{
// Thrown by Fail with a message that already names the file and line. ReadDxf turns it into the
// error text; the caller's drawing is then kept.
struct Refusal
{
    std::string message;
};

// Strips only spaces and tabs at both ends, since value lines often carry padding; for example "
// 70" gives "70".
std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.substr(a, b - a);
}

// The whole trimmed text must be an integer. A leading '+' is stepped over because from_chars
// refuses it. "12x" and "" both fail.
bool ParseInt(const std::string& text, long long& out)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    const char* first = t.c_str();
    if (*first == '+')
        ++first;
    const auto r = std::from_chars(first, t.c_str() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.c_str() + t.size();
}

// Same rules as ParseInt, for reals. from_chars reads fixed and exponent forms without regard to
// the locale.
bool ParseReal(const std::string& text, double& out)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    const char* first = t.c_str();
    if (*first == '+')
        ++first;
    const auto r = std::from_chars(first, t.c_str() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.c_str() + t.size();
}

// At most 8 hex digits, so the value fits 32 bits: "1F" gives 31, "123456789" is refused. "0"
// parses as 0, which callers treat as no handle.
bool ParseHandle(const std::string& text, uint32_t& out)
{
    const std::string t = Trim(text);
    if (t.empty() || t.size() > 8)
        return false;
    unsigned long long v = 0;
    const auto r = std::from_chars(t.c_str(), t.c_str() + t.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != t.c_str() + t.size())
        return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// Answers -1 for anything but a hex digit, so callers can stop at the first bad character.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

// The record types the drawing models as Record objects; BLOCK stands for the BLOCK_RECORD table.
// Records of other tables are kept as read.
bool IsRecordType(const std::wstring& type)
{
    static const wchar_t* const records[] = {L"LAYER",    L"STYLE", L"LTYPE", L"BLOCK", L"VIEW",
                                             L"DIMSTYLE", L"UCS",   L"VPORT", L"APPID"};
    for (const wchar_t* r : records)
        if (type == r)
            return true;
    return false;
}

// Codes of the common properties an entity keeps in props rather than data; Convert sends them
// there.
bool IsPropCode(int code)
{
    return code == 6 || code == 62 || code == 370 || code == 48 || code == 60;
}

// The file's groups in order, in blocks of a fixed size: growing never moves
// them, and the blocks of groups already taken are let go as reading goes on,
// so a file is never held whole twice.
class DxfTokens
{
public:
    size_t size() const { return size_; }
    // Both accessors go through Block, which throws for an index past the end or in a block
    // already let go.
    DxfPair& operator[](size_t i) { return Block(i)[i % kBlock]; }
    const DxfPair& operator[](size_t i) const { return Block(i)[i % kBlock]; }
    // A block of kBlock groups is allocated only when the last one is full. Earlier groups never
    // move, so references to them survive later pushes.
    void push_back(DxfPair pair)
    {
        if (size_ % kBlock == 0)
            blocks_.push_back(std::make_unique<DxfPair[]>(kBlock));
        blocks_.back()[size_ % kBlock] = std::move(pair);
        ++size_;
    }
    // The reader never goes back before `i`.
    void DropBefore(size_t i)
    {
        // Lets go only of whole blocks lying entirely before i. With kBlock 4096,
        // DropBefore(10000) frees blocks 0 and 1 (groups 0..8191) and keeps block 2, which holds
        // 8192..12287. dropped_ keeps each block from being reset twice.
        for (; dropped_ < i / kBlock && dropped_ < blocks_.size(); ++dropped_)
            blocks_[dropped_].reset();
    }
    // UpgradeR12 builds its rewritten groups in a second DxfTokens and puts them in place with
    // this swap.
    void swap(DxfTokens& other)
    {
        blocks_.swap(other.blocks_);
        std::swap(size_, other.size_);
        std::swap(dropped_, other.dropped_);
    }

private:
    static constexpr size_t kBlock = 4096;
    DxfPair* Block(size_t i) const
    {
        if (i >= size_ || !blocks_[i / kBlock])
            throw std::logic_error("a DXF group read past its end or after it was let go");
        return blocks_[i / kBlock].get();
    }
    std::vector<std::unique_ptr<DxfPair[]>> blocks_;
    size_t size_ = 0;
    size_t dropped_ = 0; // blocks let go
};

// A group code naming an object by handle whose target is found once all is read.
struct Fixup
{
    // The object whose item or entry gets the target once every handle of the file is known.
    uint32_t id;
    // For data fixups, the position the item takes in data; for entry fixups, the position in
    // entries.
    size_t index; // data item
    uint32_t handle;
    // For dictionary entries, 350 or 360: an entry whose handle names nothing is written back with
    // the same code.
    int code = 0;
};

class DxfReader
{
public:
    // file_ is the path as UTF-8, used at the head of every refusal message.
    DxfReader(const std::wstring& path) : path_(path), file_(WideToUtf8(path.c_str())) {}

    std::unique_ptr<Drawing> Read();

private:
    // A line of 0 or less leaves out the " line N" part, as for a file that cannot be opened.
    [[noreturn]] void Fail(int line, const std::string& what) const
    {
        throw Refusal{file_ + (line > 0 ? " line " + std::to_string(line) : std::string()) + ": " + what};
    }
    void Load();
    void Tokenize(const std::string& data);
    void UpgradeR12();
    // Past the last group it answers the file's last line, so a refusal at the end of input still
    // points somewhere in the file.
    int Line(size_t i) const { return i < lines_.size() ? lines_[i] : lastLine_; }
    // Compares the trimmed value and is false past the end, so callers can probe a position
    // without checking bounds first.
    bool Is(size_t i, int code, const char* value) const
    {
        return i < pairs_.size() && pairs_[i].code == code && Trim(pairs_[i].value) == value;
    }
    // An object runs from its group 0 up to the next group 0 (or the end); the answer is that next
    // group's index.
    size_t ObjectEnd(size_t i) const
    {
        ++i;
        while (i < pairs_.size() && pairs_[i].code != 0)
            ++i;
        return i;
    }
    // Moves the groups out and then frees the blocks wholly before `to`. Nothing before `to` may
    // be read after a Take, and no caller does so.
    DxfPairs Take(size_t from, size_t to)
    {
        DxfPairs out;
        out.reserve(to - from);
        for (size_t i = from; i < to; ++i)
            out.push_back(std::move(pairs_[i]));
        pairs_.DropBefore(to);
        return out;
    }
    size_t ReadHeader(size_t i);
    size_t KeepSection(size_t i, const std::string& name);
    size_t ReadTables(size_t i);
    size_t ReadBlocks(size_t i);
    size_t ReadEntities(size_t i, uint32_t blockHeader);
    size_t ReadObjects(size_t i);
    uint32_t ReadEntity(size_t from, size_t to, uint32_t blockHeader);
    uint32_t AddObject(Object o, DxfPairs pairs, int line);
    void Held(const DxfPairs& pairs);
    void Convert(Object& o, const DxfPairs& pairs, int line, size_t dataStart);
    uint32_t NewRecord(const std::wstring& table, const std::wstring& name);
    void Finish();

    std::wstring path_;
    std::string file_;
    DxfTokens pairs_;
    // The file line of each group's code line, parallel to pairs_.
    std::vector<int> lines_;
    int lastLine_ = 0;
    // Counted in Tokenize and used by Load to reserve the objects, the raw entries and the handle
    // index once.
    size_t objectsAtMost_ = 0; // groups 0 of the file
    Drawing* d_ = nullptr;
    DxfSource* src_ = nullptr;
    // Every handle read so far, mapped to its object's id. A handle seen twice is refused in
    // AddObject.
    std::unordered_map<uint32_t, uint32_t> byHandle_;
    // Collected while converting and resolved in Finish, once every object of the file has an id.
    std::vector<Fixup> dataFixups_, entryFixups_;
    std::vector<std::pair<uint32_t, uint32_t>> ownerFixups_, xdictFixups_;
    // Objects naming a layer the LAYER table lacks, with that name; Finish makes the records.
    std::vector<std::pair<uint32_t, std::wstring>> missingLayers_; // made once all is read
    // Handles of what the file holds beside the drawing's objects (tables'
    // heads, records kept as read, BLOCK and ENDBLK): owners all the same.
    std::unordered_set<uint32_t> held_;
    // maxHandle_ and handSeed_ together fix where new handles begin in Finish.
    uint32_t maxHandle_ = 0;
    uint32_t handSeed_ = 0;
    std::wstring currentLayer_ = L"0";
    // Reset at each entity section and block; set by an INSERT with 66 nonzero or by any POLYLINE,
    // and cleared by SEQEND.
    uint32_t subParent_ = 0; // an INSERT or POLYLINE whose ATTRIBs / VERTEXes follow
    bool sawTables_ = false, sawObjects_ = false;
};

void DxfReader::Tokenize(const std::string& data)
{
    size_t pos = 0;
    int line = 0;
    // A UTF-8 byte order mark at the start is skipped, so it is not read as part of the first
    // code.
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    // Splits at '\n' and drops a trailing '\r', so CRLF and LF files read alike. Lines are counted
    // from 1, and it answers false once the data is used up.
    auto nextLine = [&](std::string& out) {
        if (pos >= data.size())
            return false;
        size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        size_t stop = end;
        if (stop > pos && data[stop - 1] == '\r')
            --stop;
        out.assign(data, pos, stop - pos);
        pos = end + 1;
        ++line;
        return true;
    };
    // Each group takes two lines, so half the newline count, plus one, is enough room for the line
    // numbers.
    lines_.reserve(static_cast<size_t>(std::count(data.begin(), data.end(), '\n')) / 2 + 1);
    std::string codeText, value;
    while (nextLine(codeText))
    {
        const int codeLine = line;
        // A blank line at the very end is taken as the end of the file, not as a group code.
        if (Trim(codeText).empty() && pos >= data.size())
            break; // a last empty line
        long long code = 0;
        // The range check keeps every code within the 16 bits PackedPairs stores.
        if (!ParseInt(codeText, code) || code < -32768 || code > 32767)
            Fail(codeLine, "a group code expected, found \"" + codeText.substr(0, 40) + "\"");
        if (!nextLine(value))
            Fail(codeLine, "the file ends inside group " + std::to_string(code) + " (truncated)");
        // Each group 0 may start an object, so their count bounds the number of objects Load will
        // make.
        objectsAtMost_ += code == 0 ? 1 : 0;
        pairs_.push_back(DxfPair{static_cast<int>(code), std::move(value)});
        lines_.push_back(codeLine);
    }
    lastLine_ = line;
}

// A DXF R12 file (AC1009) is read as the R2000 file a CAD program makes of
// it when it saves it: every table, record and entity gets a handle, its
// owner (330) and its subclass markers, the block table gets its records,
// the model and paper space blocks their R2000 names, and an OBJECTS section
// holds the named-object dictionary. From there on the drawing is read, and
// written back, as any R2000 drawing is.
void DxfReader::UpgradeR12()
{
    // Both start at pairs_.size(), meaning "not found"; the checks further down rely on that
    // value.
    size_t version = pairs_.size(), seed = pairs_.size();
    bool inHeader = false;
    std::string var;
    uint32_t top = 0;
    std::vector<std::string> blockNames;
    std::vector<std::wstring> tables;
    bool objects = false, blocks = false;
    // First pass: the $ACADVER value, the $HANDSEED group, the tables and blocks present, whether
    // OBJECTS and BLOCKS sections exist, and the highest handle (5 or 105) outside the header.
    for (size_t i = 0; i < pairs_.size(); ++i)
    {
        const DxfPair& p = pairs_[i];
        if (p.code == 0)
        {
            const std::string v = Trim(p.value);
            // Reset on every group 0, so header variables are looked for only between SECTION
            // HEADER and its ENDSEC.
            inHeader = false;
            if (v == "SECTION" && i + 1 < pairs_.size() && pairs_[i + 1].code == 2)
            {
                const std::string name = Trim(pairs_[i + 1].value);
                inHeader = name == "HEADER";
                objects = objects || name == "OBJECTS";
                blocks = blocks || name == "BLOCKS";
            }
            else if (v == "TABLE" && i + 1 < pairs_.size() && pairs_[i + 1].code == 2)
            {
                tables.push_back(UpperWide(Utf8ToWide(Trim(pairs_[i + 1].value).c_str())));
            }
            else if (v == "BLOCK")
            {
                for (size_t k = i + 1; k < pairs_.size() && pairs_[k].code != 0; ++k)
                    if (pairs_[k].code == 2)
                    {
                        blockNames.push_back(Trim(pairs_[k].value));
                        break;
                    }
            }
            continue;
        }
        if (inHeader)
        {
            if (p.code == 9)
                var = Trim(p.value);
            else if (var == "$ACADVER" && p.code == 1 && version == pairs_.size())
                version = i;
            else if (var == "$HANDSEED" && p.code == 5)
                seed = i;
            continue;
        }
        uint32_t h = 0;
        if ((p.code == 5 || p.code == 105) && ParseHandle(p.value, h) && h > top)
            top = h;
    }
    // Files other than AC1009 pass through untouched; ReadHeader checks their version.
    if (version == pairs_.size() || Trim(pairs_[version].value) != "AC1009")
        return;
    // New handles start above every handle in the file, or at the file's seed if that is higher.
    // For example, top 0x2A and seed 0x40 give new handles 0x40, 0x41, and so on.
    uint32_t next = top + 1;
    uint32_t fileSeed = 0;
    if (seed < pairs_.size() && ParseHandle(pairs_[seed].value, fileSeed) && fileSeed > next)
        next = fileSeed;
    // Upper-case hex without leading zeros, the form the file's handles take.
    auto hex = [](uint32_t h) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(h));
        return std::string(buf);
    };
    // Upper-cases ASCII letters only; names are compared this way throughout the upgrade.
    auto upper = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return s;
    };
    // The R2000 name of a block: the layouts' blocks are "$MODEL_SPACE" and "$PAPER_SPACE" in R12.
    auto blockName = [&](const std::string& name) -> std::string {
        const std::string u = upper(name);
        if (u == "$MODEL_SPACE")
            return "*Model_Space";
        if (u == "$PAPER_SPACE")
            return "*Paper_Space";
        return name;
    };
    bool model = false, paper = false;
    for (std::string& name : blockNames)
    {
        name = blockName(name);
        model = model || upper(name) == "*MODEL_SPACE";
        paper = paper || upper(name) == "*PAPER_SPACE";
    }
    // Inserting Paper first and then Model at the front gives the order *Model_Space,
    // *Paper_Space, then the file's own blocks, whichever of the two were missing.
    if (!paper)
        blockNames.insert(blockNames.begin(), "*Paper_Space");
    if (!model)
        blockNames.insert(blockNames.begin(), "*Model_Space");
    // Filled only when missingTables makes the BLOCK_RECORD table. A name absent here gives an
    // empty owner for that block's entities, written as owner "0".
    std::map<std::string, std::string> blockRecords; // the records' handles, by the block's upper-case name

    // The rewritten groups go into a second list that is swapped in at the end. `lines` keeps each
    // new group's source line, so later refusals still name lines of the R12 file.
    DxfTokens out;
    std::vector<int> lines;
    lines.reserve(pairs_.size() + pairs_.size() / 4 + 16 * blockNames.size() + 64);
    int line = 0;
    // Each added group takes the current value of `line`, which the callers set to the source
    // group's line before adding.
    auto add = [&](int code, std::string value) {
        out.push_back(DxfPair{code, std::move(value)});
        lines.push_back(line);
    };
    // The object's handle in group `code` (105 for a DIMSTYLE), or a new one;
    // `at` is the group that held it.
    auto handleOf = [&](size_t from, size_t to, int code, size_t& at) {
        for (at = from + 1; at < to; ++at)
        {
            uint32_t h = 0;
            if (pairs_[at].code == code)
                return ParseHandle(pairs_[at].value, h) && h ? Trim(pairs_[at].value) : hex(next++);
        }
        return hex(next++);
    };
    auto firstValue = [&](size_t from, size_t to, int code) -> std::string {
        for (size_t k = from + 1; k < to; ++k)
            if (pairs_[k].code == code)
                return Trim(pairs_[k].value);
        return std::string();
    };
    // The object's group 70, or 0 when it is missing or not an integer.
    auto flagsOf = [&](size_t from, size_t to) {
        long long v = 0;
        return ParseInt(firstValue(from, to, 70), v) ? static_cast<int>(v) : 0;
    };
    // A group 100 means the object is already in R2000 form, so it is copied rather than rebuilt.
    auto hasMarkers = [&](size_t from, size_t to) {
        for (size_t k = from + 1; k < to; ++k)
            if (pairs_[k].code == 100)
                return true;
        return false;
    };
    auto copy = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k)
        {
            line = lines_[k];
            add(pairs_[k].code, pairs_[k].value);
        }
    };
    // The tables an R2000 file has and the R12 file lacks, empty but for the block records.
    auto missingTables = [&]() {
        for (const wchar_t* name :
             {L"VPORT", L"LTYPE", L"LAYER", L"STYLE", L"VIEW", L"UCS", L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"})
        {
            if (std::find(tables.begin(), tables.end(), name) != tables.end())
                continue;
            const std::wstring t = name;
            const bool records = t == L"BLOCK_RECORD";
            const std::string table = hex(next++);
            add(0, "TABLE");
            add(2, WideToUtf8(name));
            add(5, table);
            add(330, "0");
            add(100, "AcDbSymbolTable");
            // The 70 count matches the records written here: every block name for BLOCK_RECORD, 3
            // for LTYPE, 1 for STYLE, 0 for the rest.
            add(70, std::to_string(records ? blockNames.size() : t == L"LTYPE" ? 3 : t == L"STYLE" ? 1 : 0));
            if (t == L"DIMSTYLE")
                add(100, "AcDbDimStyleTable");
            // What every drawing has: the line types by block, by layer and
            // continuous, and the text style "Standard".
            if (t == L"LTYPE")
                for (const char* ltype : {"ByBlock", "ByLayer", "Continuous"})
                    for (const DxfPair& q : std::initializer_list<DxfPair>{{0, "LTYPE"},
                                                                           {5, hex(next++)},
                                                                           {330, table},
                                                                           {100, "AcDbSymbolTableRecord"},
                                                                           {100, "AcDbLinetypeTableRecord"},
                                                                           {2, ltype},
                                                                           {70, "0"},
                                                                           {3, ""},
                                                                           {72, "65"},
                                                                           {73, "0"},
                                                                           {40, "0.0"}})
                        add(q.code, q.value);
            if (t == L"STYLE")
                for (const DxfPair& q : std::initializer_list<DxfPair>{{0, "STYLE"},
                                                                       {5, hex(next++)},
                                                                       {330, table},
                                                                       {100, "AcDbSymbolTableRecord"},
                                                                       {100, "AcDbTextStyleTableRecord"},
                                                                       {2, "Standard"},
                                                                       {70, "0"},
                                                                       {40, "0.0"},
                                                                       {41, "1.0"},
                                                                       {50, "0.0"},
                                                                       {71, "0"},
                                                                       {42, "2.5"},
                                                                       {3, "txt"},
                                                                       {4, ""}})
                    add(q.code, q.value);
            // Each block record's handle is remembered under the upper-cased name, so the owner of
            // a block's entities can be looked up when its BLOCK is met.
            if (records)
                for (const std::string& b : blockNames)
                {
                    const std::string record = hex(next++);
                    blockRecords.emplace(upper(b), record);
                    add(0, "BLOCK_RECORD");
                    add(5, record);
                    add(330, table);
                    add(100, "AcDbSymbolTableRecord");
                    add(100, "AcDbBlockTableRecord");
                    add(2, b);
                }
            add(0, "ENDTAB");
        }
    };
    // A table's head or one of its records, with its handle, its owner and its subclass markers.
    std::string tableName, tableHandle = "0";
    // Called for every object in the TABLES section; TABLE heads and records of modelled tables
    // are rebuilt, and everything else is copied.
    auto tableObject = [&](size_t from, size_t to) {
        const std::string type = Trim(pairs_[from].value);
        line = lines_[from];
        if (type == "TABLE")
        {
            // The table's name is remembered so its records can be checked against it below.
            tableName = upper(firstValue(from, to, 2));
            size_t at = 0;
            // The head's own handle, kept or new; its records name it as their owner through
            // tableHandle.
            tableHandle = handleOf(from, to, 5, at);
            const std::string count = firstValue(from, to, 70);
            add(0, "TABLE");
            add(2, firstValue(from, to, 2));
            add(5, tableHandle);
            add(330, "0");
            add(100, "AcDbSymbolTable");
            add(70, count.empty() ? "0" : count);
            if (tableName == "DIMSTYLE")
                add(100, "AcDbDimStyleTable");
            // The first group 2 and the first group 70 were written above, and the handle, 330 and
            // 100 groups are replaced, so only the rest is copied; any later 2 or 70 groups are
            // copied too.
            bool named = false, counted = false;
            for (size_t k = from + 1; k < to; ++k)
            {
                const int code = pairs_[k].code;
                const bool skip =
                    k == at || code == 330 || code == 100 || (code == 2 && !named) || (code == 70 && !counted);
                named = named || code == 2;
                counted = counted || code == 70;
                if (!skip)
                {
                    line = lines_[k];
                    add(code, pairs_[k].value);
                }
            }
            return;
        }
        const std::wstring recordType = UpperWide(Utf8ToWide(type.c_str()));
        // Copied as they stand: ENDTAB, records that already have markers, records whose type
        // differs from their table, types not modelled, and BLOCK records.
        if (type == "ENDTAB" || hasMarkers(from, to) || upper(type) != tableName || !IsRecordType(recordType) ||
            recordType == L"BLOCK")
        {
            copy(from, to);
            return;
        }
        // A DIMSTYLE record's handle is in group 105; every other record's is in group 5.
        const int handleCode = recordType == L"DIMSTYLE" ? 105 : 5;
        size_t at = 0;
        add(0, pairs_[from].value);
        add(handleCode, handleOf(from, to, handleCode, at));
        add(330, tableHandle);
        add(100, "AcDbSymbolTableRecord");
        add(100, DxfRecordSubclass(recordType));
        for (size_t k = from + 1; k < to; ++k)
            if (k != at && pairs_[k].code != 330)
            {
                line = lines_[k];
                add(pairs_[k].code, pairs_[k].value);
            }
    };
    // An entity, in the order of an R2000 file: handle, owner, its common
    // groups under AcDbEntity, then each of its subclasses with its groups,
    // then its extended data. An ATTRIB, VERTEX or SEQEND belongs to the
    // INSERT or POLYLINE it follows.
    std::string subOwner;
    // The group 70 of the entity that opened the current ATTRIB or VERTEX run, used to choose a
    // VERTEX's subclasses.
    int parentFlags = 0;
    // Rebuilds one entity of the BLOCKS or ENTITIES section; `block` is set for BLOCK and ENDBLK,
    // and `layout` is the owner handle to write.
    auto entity = [&](size_t from, size_t to, const std::string& layout, bool block) {
        line = lines_[from];
        const std::string type = upper(Trim(pairs_[from].value));
        const int flags = flagsOf(from, to);
        // Only an ATTRIB, VERTEX or SEQEND following an owner that announced them is a sub-entity;
        // the same types elsewhere are read as ordinary entities.
        const bool sub = !subOwner.empty() && (type == "ATTRIB" || type == "VERTEX" || type == "SEQEND");
        const std::string owner = sub ? subOwner : layout.empty() ? "0" : layout;
        size_t at = 0;
        const std::string handle = handleOf(from, to, 5, at);
        // SEQEND closes the run. Any other entity starts a new run if it is a POLYLINE or an
        // INSERT with a nonzero group 66, and ends the run otherwise.
        if (sub && type == "SEQEND")
            subOwner.clear();
        else if (!sub)
        {
            std::string follows = type == "POLYLINE" ? "1" : type == "INSERT" ? firstValue(from, to, 66) : "";
            long long v = 0;
            subOwner = ParseInt(follows, v) && v ? handle : std::string();
            parentFlags = flags;
        }
        std::vector<DxfSubclass> subclasses;
        const std::wstring wideType = Utf8ToWide(type.c_str());
        // BLOCK and ENDBLK get one subclass that takes every group (`rest`), named after their
        // begin or end role.
        const bool known = !block && DxfEntitySubclasses(wideType, flags, sub ? parentFlags : 0, subclasses);
        if (block)
            subclasses.push_back(DxfSubclass{type == "BLOCK" ? "AcDbBlockBegin" : "AcDbBlockEnd", {}, true});
        add(0, pairs_[from].value);
        add(5, handle);
        add(330, owner);
        // Entities already in R2000 form, and types whose subclasses are not known, keep their
        // groups in file order; only the handle and owner are placed first.
        if (hasMarkers(from, to) || (!known && !block))
        {
            // Groups of a kind R12 does not know go on as the file has them.
            for (size_t k = from + 1; k < to; ++k)
                if (k != at && pairs_[k].code != 330)
                {
                    line = lines_[k];
                    add(pairs_[k].code, pairs_[k].value);
                }
            return;
        }
        // The common groups follow AcDbEntity in file order; the rest are sorted into subclasses
        // below.
        add(100, "AcDbEntity");
        std::vector<std::vector<size_t>> parts(subclasses.size() + 1);
        std::vector<size_t> xdata;
        for (size_t k = from + 1; k < to; ++k)
        {
            const int code = pairs_[k].code;
            if (k == at || code == 330)
                continue;
            if (code >= 1000)
            {
                xdata.push_back(k);
                continue;
            }
            if (code == 8 || code == 67 || IsPropCode(code) || code == 420 || code == 430 || code == 440)
            {
                line = lines_[k];
                add(code, pairs_[k].value);
                continue;
            }
            // A point's Y and Z go with its X.
            const int x = code >= 20 && code <= 28     ? code - 10
                          : code >= 30 && code <= 37   ? code - 20
                          : code == 220 || code == 230 ? 210
                                                       : code;
            // The first subclass naming the code wins; failing that, the first marked `rest`;
            // failing that, the last one. With no subclasses the group goes to the part written
            // right after AcDbEntity.
            size_t chosen = subclasses.size();
            for (size_t s = 0; s < subclasses.size() && chosen == subclasses.size(); ++s)
                if (subclasses[s].codes.count(x))
                    chosen = s;
            for (size_t s = 0; s < subclasses.size() && chosen == subclasses.size(); ++s)
                if (subclasses[s].rest)
                    chosen = s;
            if (chosen == subclasses.size() && !subclasses.empty())
                chosen = subclasses.size() - 1;
            parts[chosen].push_back(k);
        }
        // In a BLOCK or ENDBLK, names in groups 2 and 3 get their R2000 form, for example
        // $MODEL_SPACE becomes *Model_Space.
        auto put = [&](const std::vector<size_t>& groups) {
            for (size_t k : groups)
            {
                line = lines_[k];
                const std::string& value = pairs_[k].value;
                add(pairs_[k].code,
                    block && (pairs_[k].code == 2 || pairs_[k].code == 3) ? blockName(Trim(value)) : value);
            }
        };
        // Groups that found no subclass come first, then each marker with its groups, and extended
        // data last, as an R2000 file orders them.
        put(parts[subclasses.size()]);
        for (size_t s = 0; s < subclasses.size(); ++s)
        {
            add(100, subclasses[s].name);
            put(parts[s]);
        }
        put(xdata);
    };
    std::string section, layout;
    size_t seedOut = SIZE_MAX;
    bool tablesDone = false;
    // Second pass: copies the file into `out`, rebuilding tables and entities and adding the
    // sections and groups an R2000 file needs.
    for (size_t i = 0; i < pairs_.size(); ++i)
    {
        const DxfPair& p = pairs_[i];
        line = lines_[i];
        const std::string v = p.code == 0 ? Trim(p.value) : std::string();
        if (p.code == 0 && v == "SECTION" && i + 1 < pairs_.size() && pairs_[i + 1].code == 2)
        {
            const std::string name = Trim(pairs_[i + 1].value);
            // A file without a TABLES section gets one before the first section that has to follow
            // it.
            if (!tablesDone && name != "HEADER" && name != "CLASSES" && name != "TABLES")
            {
                // A file with no TABLES section gets one.
                add(0, "SECTION");
                add(2, "TABLES");
                missingTables();
                add(0, "ENDSEC");
                tablesDone = true;
            }
            // An empty BLOCKS section is put before ENTITIES when the file has none.
            if (!blocks && name == "ENTITIES")
            {
                add(0, "SECTION");
                add(2, "BLOCKS");
                add(0, "ENDSEC");
                blocks = true;
            }
            section = name;
            layout.clear();
            subOwner.clear();
            add(p.code, p.value);
            continue;
        }
        // The tables the file lacks are added at the end of its TABLES section, before its ENDSEC.
        if (p.code == 0 && v == "ENDSEC" && section == "TABLES" && !tablesDone)
        {
            missingTables();
            tablesDone = true;
        }
        // Before EOF, a file without OBJECTS gets a root dictionary whose ACAD_GROUP entry names
        // an empty dictionary; Finish refuses a drawing with no dictionary in OBJECTS.
        if (p.code == 0 && v == "EOF" && !objects)
        {
            const std::string root = hex(next++), groups = hex(next++);
            for (const DxfPair& q : std::initializer_list<DxfPair>{{0, "SECTION"},
                                                                   {2, "OBJECTS"},
                                                                   {0, "DICTIONARY"},
                                                                   {5, root},
                                                                   {330, "0"},
                                                                   {100, "AcDbDictionary"},
                                                                   {3, "ACAD_GROUP"},
                                                                   {350, groups},
                                                                   {0, "DICTIONARY"},
                                                                   {5, groups},
                                                                   {330, root},
                                                                   {100, "AcDbDictionary"},
                                                                   {0, "ENDSEC"}})
                add(q.code, q.value);
            objects = true;
        }
        // The version becomes AC1015, so ReadHeader reads the result as R2000.
        if (i == version)
        {
            add(p.code, "AC1015");
            continue;
        }
        // The seed's value is left empty for now; it is filled once every new handle has been
        // given out.
        if (i == seed)
        {
            seedOut = out.size(); // filled in at the end, above every handle given here
            add(5, std::string());
            continue;
        }
        // A header without $HANDSEED gets one before its ENDSEC, filled in the same way.
        if (section == "HEADER" && p.code == 0 && v == "ENDSEC" && seedOut == SIZE_MAX)
        {
            add(9, "$HANDSEED");
            seedOut = out.size();
            add(5, std::string());
        }
        const bool objectStart = p.code == 0 && v != "ENDSEC" && v != "EOF";
        if (objectStart && section == "TABLES")
        {
            const size_t end = ObjectEnd(i);
            tableObject(i, end);
            // end - 1, because the loop's ++i then lands on the next object's group 0.
            i = end - 1;
            continue;
        }
        if (objectStart && (section == "BLOCKS" || section == "ENTITIES"))
        {
            const size_t end = ObjectEnd(i);
            const bool block = section == "BLOCKS" && (v == "BLOCK" || v == "ENDBLK");
            if (section == "BLOCKS" && v == "BLOCK")
            {
                // A block's entities are owned by its block record. A block the record map does
                // not know gives an empty owner, which is then written as "0".
                const auto record = blockRecords.find(upper(blockName(firstValue(i, end, 2))));
                layout = record == blockRecords.end() ? std::string() : record->second;
                subOwner.clear();
            }
            if (section == "ENTITIES")
            {
                // 67: an entity of paper space
                long long space = 0;
                const bool inPaper = ParseInt(firstValue(i, end, 67), space) && space != 0;
                // Each entity of the ENTITIES section is owned by paper space when its group 67 is
                // nonzero, and by model space otherwise.
                layout = blockRecords[inPaper ? "*PAPER_SPACE" : "*MODEL_SPACE"];
            }
            entity(i, end, layout, block);
            i = end - 1;
            continue;
        }
        add(p.code, p.value);
    }
    // The seed is set to `next`, one past every handle given out above, so the reader's later
    // handles start beyond them.
    if (seedOut < out.size())
        out[seedOut].value = hex(next);
    pairs_.swap(out);
    lines_.swap(lines);
    Log("dxf", file_ + ": DXF R12 (AC1009), read as R2000 and saved as R2000");
}

std::unique_ptr<Drawing> DxfReader::Read()
{
    // _wfopen takes the wide path, so names outside the ANSI code page open.
    FILE* f = _wfopen(path_.c_str(), L"rb");
    if (!f)
        Fail(0, "cannot open the file (missing or not readable)");
    std::string data;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.append(buffer, n);
    std::fclose(f);
    if (data.empty())
        Fail(0, "the file is empty");
    // Binary DXF and DWG files are refused by their opening bytes. Then a NUL within the first 64
    // KiB marks any other binary file.
    if (data.compare(0, 18, "AutoCAD Binary DXF") == 0)
        Fail(1, "a binary DXF file; only ASCII DXF is read");
    if (data.size() >= 6 && data.compare(0, 3, "AC1") == 0 && data.find('\0') < 128)
        Fail(1, "a DWG drawing, not a DXF file");
    const size_t probe = data.size() < 65536 ? data.size() : 65536;
    if (std::memchr(data.data(), '\0', probe))
        Fail(1, "binary data, not an ASCII DXF file");
    Tokenize(data);
    // The file's text is freed before the drawing is built; the tokens now hold the groups.
    std::string().swap(data);
    UpgradeR12();

    auto drawing = std::make_unique<Drawing>();
    drawing->dxf = std::make_shared<DxfSource>();
    drawing->dxf->path = path_;
    // The new drawing is made current while Load runs, because host look-ups such as FindRecord
    // and NormalizeObject take no drawing argument. The previous drawing is put back whether Load
    // succeeds or throws.
    Drawing* previous = SwapDrawing(drawing.get());
    d_ = drawing.get();
    src_ = drawing->dxf.get();
    try
    {
        Load();
    }
    catch (...)
    {
        SwapDrawing(previous);
        throw;
    }
    // The caller decides whether the new drawing stays.
    SwapDrawing(previous);
    return drawing;
}

void DxfReader::Load()
{
    // room for every object the file can hold, made once (and a few records the reader adds)
    d_->objects.reserve(objectsAtMost_ + 64);
    src_->raw.reserve(objectsAtMost_ + 64);
    byHandle_.reserve(objectsAtMost_);
    size_t i = 0;
    bool eof = false;
    while (i < pairs_.size())
    {
        // Comments (999) between sections are skipped.
        if (pairs_[i].code == 999)
        {
            ++i;
            continue;
        }
        if (Is(i, 0, "EOF"))
        {
            eof = true;
            break;
        }
        if (!Is(i, 0, "SECTION"))
            Fail(Line(i), "SECTION or EOF expected, found (" + std::to_string(pairs_[i].code) + " \"" +
                              pairs_[i].value.substr(0, 40) + "\")");
        if (i + 1 >= pairs_.size() || pairs_[i + 1].code != 2)
            Fail(Line(i + 1), "a section name (group 2) expected after SECTION");
        const std::string name = Trim(pairs_[i + 1].value);
        const int sectionLine = Line(i);
        i += 2;
        // Every section other than CLASSES must come after a HEADER that gave the version.
        if (name == "HEADER")
            i = ReadHeader(i);
        else if (src_->version.empty() && name != "CLASSES")
            Fail(sectionLine, "no $ACADVER in a HEADER section first: only DXF R2000 and later is read");
        else if (name == "TABLES")
            i = ReadTables(i);
        else if (name == "BLOCKS")
            i = ReadBlocks(i);
        else if (name == "ENTITIES")
            i = ReadEntities(i, 0);
        else if (name == "OBJECTS")
            i = ReadObjects(i);
        else
            i = KeepSection(i, name);
        if (i >= pairs_.size() || !Is(i, 0, "ENDSEC"))
            Fail(Line(i),
                 "section " + name + " (line " + std::to_string(sectionLine) + ") is not closed by ENDSEC (truncated)");
        ++i; // ENDSEC
        // The modelled sections leave only an empty entry, so the writer knows their order; kept
        // sections were added whole by KeepSection.
        if (name == "TABLES" || name == "BLOCKS" || name == "ENTITIES" || name == "OBJECTS")
        {
            DxfSection s;
            s.name = name;
            src_->sections.push_back(std::move(s));
        }
    }
    if (!eof)
        Fail(lastLine_, "the file ends without EOF (truncated)");
    if (src_->version.empty())
        Fail(lastLine_, "no HEADER with $ACADVER: only DXF R2000 and later is read");
    // Both TABLES and OBJECTS are required: Finish needs the block records and the named-object
    // dictionary.
    if (!sawTables_ || !sawObjects_)
        Fail(lastLine_, std::string("no ") + (sawTables_ ? "OBJECTS" : "TABLES") + " section");
    Finish();
}

size_t DxfReader::KeepSection(size_t i, const std::string& name)
{
    // Returns the index of ENDSEC, or the end of the groups, which Load refuses as a truncated
    // section.
    size_t end = i;
    while (end < pairs_.size() && !Is(end, 0, "ENDSEC"))
        ++end;
    DxfSection s;
    s.name = name;
    s.pairs = Take(i, end);
    src_->sections.push_back(std::move(s));
    return end;
}

size_t DxfReader::ReadHeader(size_t i)
{
    const size_t start = i;
    // The header is kept whole, to be written back as read, and is then scanned for the variables
    // the reader needs.
    const size_t end = KeepSection(i, "HEADER");
    const DxfPairs& header = src_->sections.back().pairs;
    std::string var;
    std::string codePage;
    int versionLine = Line(start);
    for (size_t k = 0; k < header.size(); ++k)
    {
        const DxfPair& p = header[k];
        if (p.code == 9)
        {
            var = Trim(p.value);
            continue;
        }
        if (var == "$ACADVER" && p.code == 1)
        {
            src_->version = Trim(p.value);
            // Header group k stood at pairs_ index start + k before Take moved it, so this is its
            // file line.
            versionLine = Line(start + k);
        }
        else if (var == "$DWGCODEPAGE" && p.code == 3)
        {
            codePage = Trim(p.value);
        }
        else if (var == "$HANDSEED" && p.code == 5)
        {
            ParseHandle(p.value, handSeed_);
        }
    }
    const std::string& v = src_->version;
    if (v.empty())
        Fail(Line(start), "no $ACADVER in the HEADER section: only DXF R2000 and later is read");
    // Same-length version strings compare in order: "AC1009" < "AC1015" is refused, and "AC1032"
    // is read.
    if (v.size() != 6 || v.compare(0, 2, "AC") != 0 || v < "AC1015")
        Fail(versionLine, "DXF version " + v + " is not read: only R12 (AC1009) and R2000 (AC1015) or later are");
    // AC1021 and later keep their texts in UTF-8, whatever $DWGCODEPAGE says.
    if (v >= "AC1021")
    {
        src_->codePage = CP_UTF8;
    }
    else
    {
        std::string upper;
        for (char c : codePage)
            upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        long long number = 0;
        // "ansi_1251" reads as code page 1251 and "dos850" as 850; the name is upper-cased first.
        if (upper.compare(0, 5, "ANSI_") == 0 && ParseInt(upper.substr(5), number))
            src_->codePage = static_cast<unsigned>(number);
        else if (upper.compare(0, 3, "DOS") == 0 && ParseInt(upper.substr(3), number))
            src_->codePage = static_cast<unsigned>(number);
        else if (!upper.empty())
            Log("dxf", "unknown code page " + codePage + " read as ANSI_1252");
        CPINFO info;
        // A number the system has no code page for falls back to 1252.
        if (!IsValidCodePage(src_->codePage) || !GetCPInfo(src_->codePage, &info))
        {
            Log("dxf", "code page " + codePage + " not available; read as ANSI_1252");
            src_->codePage = 1252;
        }
    }
    // The current layer's name is decoded in the file's encoding; Finish looks it up and falls
    // back to layer 0.
    for (size_t k = 0; k + 1 < header.size(); ++k)
        if (header[k].code == 9 && Trim(header[k].value) == "$CLAYER" && header[k + 1].code == 8)
            currentLayer_ = DecodeDxfText(header[k + 1].value, src_->codePage);
    return end;
}

uint32_t DxfReader::AddObject(Object o, DxfPairs pairs, int line)
{
    // Ids are 1-based positions in objects, so objects[id - 1] is the object and raw[id - 1] its
    // groups.
    o.id = static_cast<uint32_t>(d_->objects.size() + 1);
    if (o.handle)
    {
        // Handle 0 stands for none and is not indexed; Finish gives such objects a handle later.
        if (!byHandle_.emplace(o.handle, o.id).second)
            Fail(line, "handle " + WideToUtf8(HandleText(o.handle).c_str()) + " is used twice");
        if (o.handle > maxHandle_)
            maxHandle_ = o.handle;
    }
    o.data.shrink_to_fit();
    o.props.shrink_to_fit();
    d_->objects.push_back(std::move(o));
    src_->raw.resize(d_->objects.size());
    DxfRaw& raw = src_->raw.back();
    // The groups are packed into one block, and the vector passed in is freed when it goes out of
    // scope.
    raw.pairs = PackedPairs(pairs);
    raw.loaded = true;
    return d_->objects.back().id;
}

void DxfReader::Held(const DxfPairs& pairs)
{
    // Records only the object's own handle: the first 5 (105 for DIMSTYLE) before any subclass
    // marker.
    const bool dimstyle = !pairs.empty() && Trim(pairs[0].value) == "DIMSTYLE";
    for (size_t k = 1; k < pairs.size() && pairs[k].code != 100; ++k)
    {
        uint32_t h = 0;
        if (pairs[k].code == (dimstyle ? 105 : 5) && ParseHandle(pairs[k].value, h) && h)
        {
            // Owners naming a held handle are not reported as dangling, and maxHandle_ keeps new
            // handles clear of it.
            held_.insert(h);
            if (h > maxHandle_)
                maxHandle_ = h;
            return;
        }
    }
}

// A record the file lacked. Its raw entry is left not loaded and its handle 0 until Finish, and it
// is not in byHandle_.
uint32_t DxfReader::NewRecord(const std::wstring& table, const std::wstring& name)
{
    Object o;
    o.type = table;
    o.table = table;
    o.cls = ObjectClass::Record;
    Item it;
    it.code = 2;
    it.kind = ValueKind::Text;
    it.SetText(name);
    o.data.push_back(it);
    NormalizeObject(o);
    o.id = static_cast<uint32_t>(d_->objects.size() + 1);
    d_->objects.push_back(std::move(o));
    src_->raw.resize(d_->objects.size()); // not loaded: written as a new record
    d_->tables[table].push_back(d_->objects.back().id);
    return d_->objects.back().id;
}

// The groups of an object as items of the host's list.
void DxfReader::Convert(Object& o, const DxfPairs& pairs, int line, size_t dataStart)
{
    const unsigned cp = src_->codePage;
    const bool graphic = o.cls == ObjectClass::Graphic;
    // While entityHead is set, the groups belong to the entity's common part. An entity without
    // markers has only the head codes before any marker treated as common.
    bool subclassSeen = false, entityHead = graphic;
    if (graphic)
    {
        // An entity of an R12 file has no subclass markers: past its common
        // groups, all is the entity's own data.
        bool markers = false;
        for (size_t k = dataStart; k < pairs.size() && !markers; ++k)
            markers = pairs[k].code == 100;
        entityHead = markers;
    }
    // xrecordFlag holds only for the group right after an Xrecord's subclass marker. A 280 there
    // is not made an item of the list.
    bool xrecordFlag = false, handleSeen = false;
    const int handleCode = o.type == L"DIMSTYLE" ? 105 : 5;
    std::wstring key;
    // 0 means no key is waiting: index 0 is always the object's group 0, never a key.
    size_t keyAt = 0; // the dictionary key's group
    // Groups kept as the file had them: a value that is not what its group
    // holds, or a group the host has no value type for.
    auto keep = [&](size_t from, size_t to) {
        for (size_t q = from; q < to; ++q)
        {
            Item kept;
            kept.code = static_cast<short>(pairs[q].code);
            kept.kind = ValueKind::None;
            kept.SetBytes(pairs[q].value);
            o.data.push_back(kept);
        }
    };
    for (size_t k = dataStart; k < pairs.size(); ++k)
    {
        const int code = pairs[k].code;
        const std::string& value = pairs[k].value;
        const int at = line + 2 * static_cast<int>(k);
        // Only the first handle group before any marker is the object's handle.
        if (code == handleCode && !subclassSeen && !handleSeen)
        {
            // The object's own handle stands in its common part; a group 5
            // further on is the object's data (a sort table's sort handles).
            if (!ParseHandle(value, o.handle))
                Fail(at, "a handle expected in group " + std::to_string(code) + ", found \"" + value + "\"");
            handleSeen = true;
            continue;
        }
        // Groups between a 102 "{NAME" and the closing 102 are skipped here; only the extension
        // dictionary's 360 is noted. The groups stay in the raw pairs.
        if (code == 102)
        {
            const bool xdict = Trim(value) == "{ACAD_XDICTIONARY";
            for (++k; k < pairs.size() && pairs[k].code != 102; ++k)
            {
                uint32_t h = 0;
                if (xdict && pairs[k].code == 360 && ParseHandle(pairs[k].value, h) && h)
                    xdictFixups_.push_back({o.id, h});
            }
            continue;
        }
        // The first 330s, before any marker, name the owner; Finish resolves them.
        if (code == 330 && !subclassSeen)
        {
            uint32_t h = 0;
            if (ParseHandle(value, h) && h)
                ownerFixups_.push_back({o.id, h});
            continue;
        }
        if (code == 100)
        {
            subclassSeen = true;
            entityHead = graphic && Trim(value) == "AcDbEntity";
            xrecordFlag = o.cls == ObjectClass::Xrecord;
            continue;
        }
        if (code == 0)
            continue;
        if (o.cls == ObjectClass::Xrecord && xrecordFlag && code == 280)
        {
            xrecordFlag = false;
            continue;
        }
        xrecordFlag = false;
        // A dictionary's 3 gives the key and the next 350 or 360 the entry. Groups 280 and 281
        // make no items.
        if (o.cls == ObjectClass::Dictionary)
        {
            if (code == 3)
            {
                key = DecodeDxfText(value, cp);
                keyAt = k;
                continue;
            }
            if (code == 350 || code == 360)
            {
                uint32_t h = 0;
                // A target that is not a handle is kept with its key as read, and the key is not
                // entered.
                if (!ParseHandle(value, h))
                {
                    if (keyAt)
                        keep(keyAt, keyAt + 1);
                    keep(k, k + 1);
                    keyAt = 0;
                    continue;
                }
                keyAt = 0;
                // The entry's target stays 0 until Finish resolves the handle.
                entryFixups_.push_back({o.id, o.entries.size(), h, code});
                o.entries.push_back({key, 0});
                continue;
            }
            if (code == 280 || code == 281)
                continue;
        }
        const bool headCode = code == 8 || code == 67 || IsPropCode(code);
        // Layer and space are kept on the object; other common codes that are not properties make
        // no items, though they remain in the raw pairs.
        if (graphic && (entityHead || (!subclassSeen && headCode)))
        {
            // What the host keeps of the entity's common part; the rest stays in the file's groups.
            if (code == 8)
            {
                const std::wstring name = DecodeDxfText(value, cp);
                Object* layer = FindRecord(L"LAYER", name);
                o.layer = layer ? layer->id : 0;
                // A layer missing from the table is queued, and Finish makes it; an empty name
                // means layer 0.
                if (!layer)
                    missingLayers_.push_back({o.id, name.empty() ? L"0" : name});
                continue;
            }
            if (code == 67)
            {
                long long v = 0;
                o.paperSpace = ParseInt(value, v) && v != 0;
                continue;
            }
            if (!IsPropCode(code))
                continue;
        }
        Item it;
        it.code = static_cast<short>(code);
        it.kind = KindOfCode(code);
        switch (it.kind)
        {
        case ValueKind::Text:
            it.SetText(DecodeDxfText(value, cp));
            break;
        // Groups 10 "1", 20 "2", 30 "3" make one point (1,2,3), and k moves past 30. Without a 30
        // the Z is 0. If any part fails to parse, all of its groups are kept as read.
        case ValueKind::Point: {
            // X, then Y and Z in the groups 10 and 20 above the point's code.
            // A point without its Y is no point at all; numbers that are
            // none are kept as they stand.
            if (k + 1 >= pairs.size() || pairs[k + 1].code != code + 10)
                Fail(at + 2,
                     "group " + std::to_string(code + 10) + " (the Y of point " + std::to_string(code) + ") expected");
            size_t last = k + 1;
            double p[3] = {0, 0, 0};
            bool ok = ParseReal(value, p[0]);
            ok = ParseReal(pairs[last].value, p[1]) && ok;
            if (k + 2 < pairs.size() && pairs[k + 2].code == code + 20)
            {
                last = k + 2;
                ok = ParseReal(pairs[last].value, p[2]) && ok;
            }
            it.SetPoint(p);
            if (!ok)
            {
                keep(k, last + 1);
                k = last;
                continue;
            }
            k = last;
            break;
        }
        case ValueKind::Real: {
            double real = 0;
            if (!ParseReal(value, real))
            {
                keep(k, k + 1);
                continue;
            }
            it.SetReal(real);
            break;
        }
        case ValueKind::Short:
        case ValueKind::Long: {
            long long v = 0;
            // Long takes signed or unsigned 32-bit values, stored in 32 bits, so 4294967295 reads
            // back as -1. Short takes -32768..65535.
            if (!ParseInt(value, v) || v < INT32_MIN || v > static_cast<long long>(UINT32_MAX) ||
                (it.kind == ValueKind::Short && (v < -32768 || v > 65535)))
            {
                keep(k, k + 1);
                continue;
            }
            it.SetInt(static_cast<int32_t>(v));
            break;
        }
        case ValueKind::Name: {
            uint32_t h = 0;
            if (!ParseHandle(value, h))
            {
                keep(k, k + 1);
                continue;
            }
            // A zero handle leaves the item with no name. A nonzero one is queued with the
            // position the item will take in data.
            if (h)
                dataFixups_.push_back({o.id, o.data.size(), h});
            break;
        }
        // Pairs of hex digits become bytes: "0A1B" gives 0x0A 0x1B. An odd length or a non-hex
        // digit keeps the group as read.
        case ValueKind::Binary: {
            const std::string t = Trim(value);
            bool ok = t.size() % 2 == 0;
            std::string bytes;
            for (size_t b = 0; ok && b < t.size(); b += 2)
            {
                const int hi = HexDigit(static_cast<wchar_t>(t[b])), lo = HexDigit(static_cast<wchar_t>(t[b + 1]));
                ok = hi >= 0 && lo >= 0;
                bytes += static_cast<char>(hi * 16 + lo);
            }
            if (!ok)
            {
                keep(k, k + 1);
                continue;
            }
            it.SetBytes(bytes);
            break;
        }
        default:
            keep(k, k + 1);
            continue;
        }
        if (graphic && IsPropCode(code))
        {
            o.props.push_back(it);
            continue;
        }
        // Style and block references are kept by record id, so the emitted name follows a later
        // rename.
        if (graphic && code == 7 && (o.type == L"TEXT" || o.type == L"ATTRIB" || o.type == L"MTEXT"))
            if (Object* style = FindRecord(L"STYLE", it.Text()))
                it.record = style->id;
        if (graphic && code == 2 && o.type == L"INSERT")
            if (Object* block = FindRecord(L"BLOCK", it.Text()))
                it.record = block->id;
        o.data.push_back(it);
    }
}

size_t DxfReader::ReadTables(size_t i)
{
    sawTables_ = true;
    while (i < pairs_.size() && !Is(i, 0, "ENDSEC"))
    {
        if (pairs_[i].code == 999)
        {
            ++i;
            continue;
        }
        if (!Is(i, 0, "TABLE"))
            Fail(Line(i), "TABLE expected in the TABLES section, found (" + std::to_string(pairs_[i].code) + " \"" +
                              pairs_[i].value.substr(0, 40) + "\")");
        const int tableLine = Line(i);
        size_t headEnd = ObjectEnd(i);
        DxfTable table;
        for (size_t k = i + 1; k < headEnd; ++k)
            if (pairs_[k].code == 2)
            {
                table.name = Utf8ToWide(Trim(pairs_[k].value).c_str());
                break;
            }
        table.name = UpperWide(table.name);
        if (table.name.empty())
            Fail(tableLine, "a table without a name (group 2)");
        table.head = Take(i, headEnd);
        Held(table.head);
        i = headEnd;
        // BLOCK_RECORD records become the BLOCK records that block headers are.
        const std::wstring recordType = table.name == L"BLOCK_RECORD" ? L"BLOCK" : table.name;
        const bool modelled = IsRecordType(recordType);
        while (i < pairs_.size() && !Is(i, 0, "ENDTAB") && !Is(i, 0, "ENDSEC") && !Is(i, 0, "TABLE"))
        {
            const size_t end = ObjectEnd(i);
            const int line = Line(i);
            const std::wstring type = UpperWide(Utf8ToWide(Trim(pairs_[i].value).c_str()));
            const std::wstring wanted = table.name;
            // Unmodelled or stray records keep their place through a 0 in ids, so the writer gives
            // them back in file order.
            if (!modelled || type != wanted)
            {
                // Records the stand-in does not model (or strays) stay as they are.
                table.ids.push_back(0);
                table.rawRecords.push_back(Take(i, end));
                Held(table.rawRecords.back());
                i = end;
                continue;
            }
            Object o;
            o.type = recordType;
            o.table = recordType;
            o.cls = ObjectClass::Record;
            // The id is given before Convert so that the fixups Convert queues carry it. AddObject
            // gives the same id, since nothing is added in between.
            o.id = static_cast<uint32_t>(d_->objects.size() + 1);
            DxfPairs raw = Take(i, end);
            Convert(o, raw, line, 1);
            // Only the name items survive, so fixups queued for the dropped items would point at
            // the wrong positions and are removed.
            if (recordType == L"BLOCK")
            {
                // The header's list is that of its BLOCK entity; the record gives the name.
                std::vector<Item> name;
                for (const Item& it : o.data)
                    if (it.code == 2)
                        name.push_back(it);
                o.data = name;
                // so the record's own references (its layout) name nothing in that list
                const uint32_t id = o.id;
                dataFixups_.erase(
                    std::remove_if(dataFixups_.begin(), dataFixups_.end(), [id](const Fixup& f) { return f.id == id; }),
                    dataFixups_.end());
            }
            if (RecordName(o).empty())
                Fail(line, "a " + WideToUtf8(table.name.c_str()) + " record without a name (group 2)");
            const uint32_t id = AddObject(std::move(o), std::move(raw), line);
            table.ids.push_back(id);
            d_->tables[recordType].push_back(id);
            i = end;
        }
        if (!Is(i, 0, "ENDTAB"))
            Fail(Line(i), "table " + WideToUtf8(table.name.c_str()) + " (line " + std::to_string(tableLine) +
                              ") is not closed by ENDTAB");
        // ENDTAB's own groups are kept as read.
        const size_t end = ObjectEnd(i);
        table.end = Take(i, end);
        i = end;
        src_->tables.push_back(std::move(table));
    }
    return i;
}

size_t DxfReader::ReadBlocks(size_t i)
{
    while (i < pairs_.size() && !Is(i, 0, "ENDSEC"))
    {
        if (pairs_[i].code == 999)
        {
            ++i;
            continue;
        }
        if (!Is(i, 0, "BLOCK"))
            Fail(Line(i), "BLOCK expected in the BLOCKS section, found (" + std::to_string(pairs_[i].code) + " \"" +
                              pairs_[i].value.substr(0, 40) + "\")");
        const int blockLine = Line(i);
        const size_t beginEnd = ObjectEnd(i);
        DxfPairs begin = Take(i, beginEnd);
        Held(begin);
        i = beginEnd;
        // The block's own groups, read as a record's.
        Object b;
        b.type = L"BLOCK";
        b.cls = ObjectClass::Record;
        b.table = L"BLOCK";
        // b is never added to the drawing, so its id stays 0. The fixups Convert queued for it
        // carry id 0 and are removed below.
        Convert(b, begin, blockLine, 1);
        uint32_t recordHandle = 0;
        // The BLOCK's 330 names its block record.
        for (const DxfPair& p : begin)
            if (p.code == 330)
            {
                ParseHandle(p.value, recordHandle);
                break;
            }
        // Its handles (owner, layer references) are the record's business.
        auto unnamed = [](const auto& f) { return f.first == 0; };
        ownerFixups_.erase(std::remove_if(ownerFixups_.begin(), ownerFixups_.end(), unnamed), ownerFixups_.end());
        xdictFixups_.erase(std::remove_if(xdictFixups_.begin(), xdictFixups_.end(), unnamed), xdictFixups_.end());
        dataFixups_.erase(
            std::remove_if(dataFixups_.begin(), dataFixups_.end(), [](const Fixup& f) { return f.id == 0; }),
            dataFixups_.end());
        Object* header = nullptr;
        // The header is looked up by that owner handle, then by name; failing both, a record is
        // made, named "*U" when the block has none.
        auto found = byHandle_.find(recordHandle);
        if (found != byHandle_.end() && FindObjectById(found->second)->type == L"BLOCK")
            header = FindObjectById(found->second);
        if (!header)
            header = FindRecord(L"BLOCK", RecordName(b));
        if (!header)
        {
            // A block with no record: it gets one.
            const std::wstring name = RecordName(b).empty() ? L"*U" : RecordName(b);
            header = FindObjectById(NewRecord(L"BLOCK", name));
        }
        std::vector<Item> data;
        for (const Item& it : b.data)
            if (it.kind != ValueKind::Name)
                data.push_back(it);
        // The header's list becomes the BLOCK's items without names. RecordsChanged follows
        // because the header's name may now differ.
        header->data = data;
        RecordsChanged(L"BLOCK");
        const uint32_t headerId = header->id;
        src_->blockEnds[headerId].begin = std::move(begin);
        src_->blocks.push_back(headerId);
        // Entities are read until ENDBLK, each a member of this header.
        i = ReadEntities(i, headerId);
        if (!Is(i, 0, "ENDBLK"))
            Fail(Line(i), "block " + WideToUtf8(RecordName(*FindObjectById(headerId)).c_str()) + " (line " +
                              std::to_string(blockLine) + ") is not closed by ENDBLK");
        const size_t end = ObjectEnd(i);
        src_->blockEnds[headerId].end = Take(i, end);
        Held(src_->blockEnds[headerId].end);
        i = end;
    }
    return i;
}

uint32_t DxfReader::ReadEntity(size_t from, size_t to, uint32_t blockHeader)
{
    const int line = Line(from);
    Object o;
    o.type = UpperWide(Utf8ToWide(Trim(pairs_[from].value).c_str()));
    if (o.type.empty())
        Fail(line, "an entity without a type (group 0)");
    o.cls = ObjectClass::Graphic;
    o.id = static_cast<uint32_t>(d_->objects.size() + 1);
    DxfPairs raw = Take(from, to);
    Convert(o, raw, line, 1);
    // An entity with no layer group and no queued missing layer goes on layer 0, which is itself
    // queued when absent.
    bool named = !o.layer;
    for (const auto& m : missingLayers_)
        named = named && m.first != o.id;
    if (named)
    {
        Object* zero = FindRecord(L"LAYER", L"0");
        o.layer = zero ? zero->id : 0;
        if (!zero)
            missingLayers_.push_back({o.id, L"0"});
    }
    // An ATTRIB, VERTEX or SEQEND following an announcing entity joins that entity's subs and is
    // owned by it, not by the block or layout.
    const bool sub = subParent_ && (o.type == L"ATTRIB" || o.type == L"VERTEX" || o.type == L"SEQEND");
    const std::wstring type = o.type;
    bool follows = false;
    if (type == L"POLYLINE")
        follows = true;
    if (type == L"INSERT")
        for (const Item& it : o.data)
            if (it.code == 66 && it.Int())
                follows = true;
    const uint32_t id = AddObject(std::move(o), std::move(raw), line);
    Object& made = d_->objects[id - 1];
    if (sub)
    {
        Object& parent = d_->objects[subParent_ - 1];
        parent.subs.push_back(id);
        made.isSub = true;
        made.owner = parent.id;
        if (type == L"SEQEND")
            subParent_ = 0;
        return id;
    }
    // Only a POLYLINE, or an INSERT with nonzero 66, opens a run for the entities that follow.
    subParent_ = follows ? id : 0;
    if (blockHeader)
    {
        made.inBlock = true;
        made.owner = blockHeader;
        d_->objects[blockHeader - 1].members.push_back(id);
    }
    else
    {
        // Entities outside blocks go to mainEntities in file order; Finish gives them a layout
        // owner if the file named none.
        d_->mainEntities.push_back(id);
    }
    return id;
}

size_t DxfReader::ReadEntities(size_t i, uint32_t blockHeader)
{
    // A run never carries across a block or section boundary.
    subParent_ = 0;
    // In a block it also stops at BLOCK, so ReadBlocks reports the missing ENDBLK.
    while (i < pairs_.size() && !Is(i, 0, "ENDSEC") && !(blockHeader && (Is(i, 0, "ENDBLK") || Is(i, 0, "BLOCK"))))
    {
        if (pairs_[i].code != 0)
            Fail(Line(i), "an entity (group 0) expected, found group " + std::to_string(pairs_[i].code));
        const size_t end = ObjectEnd(i);
        ReadEntity(i, end, blockHeader);
        i = end;
    }
    return i;
}

size_t DxfReader::ReadObjects(size_t i)
{
    sawObjects_ = true;
    while (i < pairs_.size() && !Is(i, 0, "ENDSEC"))
    {
        if (pairs_[i].code != 0)
            Fail(Line(i), "an object (group 0) expected, found group " + std::to_string(pairs_[i].code));
        const size_t end = ObjectEnd(i);
        const int line = Line(i);
        Object o;
        o.type = UpperWide(Utf8ToWide(Trim(pairs_[i].value).c_str()));
        // Any other type is kept as ObjectClass::Other, its data converted the same way.
        o.cls = o.type == L"DICTIONARY" ? ObjectClass::Dictionary
                : o.type == L"XRECORD"  ? ObjectClass::Xrecord
                : o.type == L"GROUP"    ? ObjectClass::Group
                                        : ObjectClass::Other;
        o.id = static_cast<uint32_t>(d_->objects.size() + 1);
        DxfPairs raw = Take(i, end);
        Convert(o, raw, line, 1);
        const uint32_t id = AddObject(std::move(o), std::move(raw), line);
        // src_->objects keeps the OBJECTS section's order for the writer and for finding the
        // named-object dictionary.
        src_->objects.push_back(id);
        i = end;
    }
    return i;
}

void DxfReader::Finish()
{
    Drawing& d = *d_;
    // A handle the file does not hold resolves to 0.
    auto resolve = [&](uint32_t handle) -> uint32_t {
        auto it = byHandle_.find(handle);
        return it == byHandle_.end() ? 0 : it->second;
    };
    std::vector<std::string> dangling;
    for (const auto& f : ownerFixups_)
    {
        Object& o = d.objects[f.first - 1];
        const uint32_t owner = resolve(f.second);
        // A record's table head, or any held handle, is no object of the drawing, so such an owner
        // is skipped without a report.
        if (!owner && (o.cls == ObjectClass::Record || held_.count(f.second)))
            continue; // a table (a record's, or one with an extension dictionary) is no object of the drawing
        // Only the first five dangling owners are described; the others count as empty strings, so
        // the total stays right.
        if (!owner && dangling.size() < 5)
            dangling.push_back(WideToUtf8(o.type.c_str()) + " " + WideToUtf8(HandleText(o.handle).c_str()) + " names " +
                               WideToUtf8(HandleText(f.second).c_str()));
        else if (!owner)
            dangling.push_back(std::string());
        // An ATTRIB or SEQEND belongs to the entity it follows and a block's
        // entity to its block, whatever the file's 330 says (ezdxf names the
        // model space as the owner of ATTRIBs): the walks go by them.
        if (!o.isSub && !o.inBlock)
            o.owner = owner;
    }
    if (!dangling.empty())
    {
        // Reported, never followed: such an object keeps no owner of the file.
        std::string text;
        for (const std::string& one : dangling)
            if (!one.empty())
                text += (text.empty() ? "" : ", ") + one;
        Log("dxf", file_ + ": " + std::to_string(dangling.size()) +
                       (dangling.size() == 1 ? " object names" : " objects name") +
                       " an owner (330) the file does not hold: " + text + (dangling.size() > 5 ? ", ..." : ""));
    }
    for (const auto& f : xdictFixups_)
        d.objects[f.first - 1].xdict = resolve(f.second);
    // Dictionary entries whose target names nothing, by object and entry position.
    std::map<std::pair<uint32_t, size_t>, const Fixup*> unresolved;
    for (const Fixup& f : entryFixups_)
    {
        d.objects[f.id - 1].entries[f.index].second = resolve(f.handle);
        if (!d.objects[f.id - 1].entries[f.index].second)
            unresolved[{f.id, f.index}] = &f;
    }
    for (const Fixup& f : dataFixups_)
    {
        Object& o = d.objects[f.id - 1];
        // The item may have been dropped or changed since the fixup was queued; in that case the
        // fixup is ignored.
        if (f.index >= o.data.size())
            continue;
        Item& it = o.data[f.index];
        if (it.kind != ValueKind::Name)
            continue;
        if (const uint32_t target = resolve(f.handle))
        {
            sds_name name;
            NameOf(target, name);
            it.SetName(name);
        }
        else
        {
            // A reference to nothing of the file stays as the file had it.
            it.kind = ValueKind::None;
            it.SetBytes(WideToUtf8(HandleText(f.handle).c_str()));
        }
    }
    for (Object& o : d.objects)
    {
        // Entries naming nothing in the file are no entries of the host's
        // dictionary; the drawing keeps them as the file had them.
        std::vector<std::pair<std::wstring, uint32_t>> entries;
        for (size_t k = 0; k < o.entries.size(); ++k)
        {
            const auto& e = o.entries[k];
            if (e.second)
            {
                entries.push_back(e);
                continue;
            }
            auto missing = unresolved.find({o.id, k});
            if (missing == unresolved.end())
                continue;
            // An entry naming nothing goes back into data as a key and a handle text of kind None,
            // so the writer gives it back as read.
            Item key;
            key.code = 3;
            key.SetBytes(EncodeDxfText(e.first, src_->codePage));
            o.data.push_back(key);
            Item target;
            target.code = static_cast<short>(missing->second->code);
            target.SetBytes(WideToUtf8(HandleText(missing->second->handle).c_str()));
            o.data.push_back(target);
        }
        if (entries.size() != o.entries.size())
            EntriesChanged(o);
        o.entries.swap(entries);
    }
    // Model space is required; a drawing without paper space uses model space for it.
    Object* model = FindRecord(L"BLOCK", L"*Model_Space");
    if (!model)
        Fail(lastLine_, "no *Model_Space block record");
    d.modelSpace = model->id;
    Object* paper = FindRecord(L"BLOCK", L"*Paper_Space");
    d.paperSpace = paper ? paper->id : model->id;
    // Main entities whose owner was missing, or failed to resolve, get the layout group 67 chose.
    for (uint32_t id : d.mainEntities)
    {
        Object& o = d.objects[id - 1];
        if (!o.owner)
            o.owner = o.paperSpace ? d.paperSpace : d.modelSpace;
    }
    // The first dictionary of the OBJECTS section is taken as the named-object dictionary.
    for (uint32_t id : src_->objects)
        if (d.objects[id - 1].cls == ObjectClass::Dictionary)
        {
            d.namedObjects = id;
            break;
        }
    if (!d.namedObjects)
        Fail(lastLine_, "no named-object dictionary in the OBJECTS section");
    for (const auto& m : missingLayers_)
    {
        // A layer named by an entity and missing from the table is made, as a host does.
        Object* rec = FindRecord(L"LAYER", m.second);
        d.objects[m.first - 1].layer = rec ? rec->id : NewRecord(L"LAYER", m.second);
    }
    Object* layer0 = FindRecord(L"LAYER", L"0");
    if (!layer0)
        layer0 = FindObjectById(NewRecord(L"LAYER", L"0"));
    Object* current = FindRecord(L"LAYER", currentLayer_);
    d.currentLayer = current ? current->id : layer0->id;
    // Handles: above every handle of the file and the file's seed.
    d.nextHandle = maxHandle_ + 1;
    if (handSeed_ > d.nextHandle)
        d.nextHandle = handSeed_;
    if (d.nextHandle < 0x20)
        d.nextHandle = 0x20;
    // Records made by the reader, which have no handle yet, get one here.
    for (Object& o : d.objects)
        if (!o.handle)
            o.handle = d.nextHandle++;
    // The group dictionary where the drawing's groups are filed.
    for (const auto& e : d.objects[d.namedObjects - 1].entries)
        if (UpperWide(e.first) == L"ACAD_GROUP" && d.objects[e.second - 1].cls == ObjectClass::Dictionary)
            d.groupDict = e.second;
    // When the drawing has no group dictionary, one is made under the named-object dictionary.
    if (!d.groupDict)
    {
        Object g;
        g.type = L"DICTIONARY";
        g.cls = ObjectClass::Dictionary;
        g.id = static_cast<uint32_t>(d.objects.size() + 1);
        g.handle = d.nextHandle++;
        g.owner = d.namedObjects;
        d.objects.push_back(g);
        src_->raw.resize(d.objects.size());
        d.groupDict = g.id;
        d.objects[d.namedObjects - 1].entries.push_back({L"ACAD_GROUP", g.id});
    }
    for (Object& o : d.objects)
        if (o.cls == ObjectClass::Graphic || o.cls == ObjectClass::Record || o.cls == ObjectClass::Group)
            NormalizeObject(o);
    // Fingerprints are taken after the fixups and normalization, so that an object the session
    // leaves alone is written back as read.
    src_->raw.resize(d.objects.size());
    for (size_t k = 0; k < d.objects.size(); ++k)
        if (src_->raw[k].loaded)
            src_->raw[k].fingerprint = DxfFingerprint(d.objects[k]);
    // The object count of the drawing as read.
    d.seedCount = d.objects.size();
}
} // namespace

std::wstring DecodeDxfText(const std::string& bytes, unsigned codePage)
{
    std::wstring w;
    // ASCII bytes are widened one to one; only other text goes through the code page.
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            ascii = false;
            break;
        }
    if (ascii)
    {
        w.assign(bytes.begin(), bytes.end());
    }
    else
    {
        // The first call asks for the length. A conversion that fails leaves the text empty.
        const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        if (n > 0)
        {
            w.resize(static_cast<size_t>(n));
            MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &w[0], n);
        }
    }
    // Without backslashes or carets there is nothing to decode.
    if (w.find(L'\\') == std::wstring::npos && w.find(L'^') == std::wstring::npos)
        return w;
    std::wstring out;
    out.reserve(w.size());
    for (size_t i = 0; i < w.size(); ++i)
    {
        const wchar_t c = w[i];
        // A doubled backslash stays doubled, so "\\U+0041" is not read as an escape.
        if (c == L'\\' && i + 1 < w.size() && w[i + 1] == L'\\')
        {
            out += L"\\\\"; // an escaped backslash: what follows is no escape
            ++i;
            continue;
        }
        // "\U+00E9" becomes the character U+00E9. Fewer than four hex digits leave the text as it
        // stands.
        if (c == L'\\' && i + 6 < w.size() + 0 && (w[i + 1] == L'U' || w[i + 1] == L'u') && w[i + 2] == L'+')
        {
            int v = 0;
            bool hex = true;
            for (int k = 3; k < 7 && hex; ++k)
            {
                const int digit = HexDigit(w[i + static_cast<size_t>(k)]);
                hex = digit >= 0;
                v = v * 16 + digit;
            }
            if (hex)
            {
                out += static_cast<wchar_t>(v);
                i += 6;
                continue;
            }
        }
        // "^ " gives a literal caret, and a caret before '@'..'_' gives the control character 64
        // below it: "^J" gives 10.
        if (c == L'^' && i + 1 < w.size())
        {
            const wchar_t next = w[i + 1];
            if (next == L' ')
            {
                out += L'^';
                ++i;
                continue;
            }
            if (next >= L'@' && next <= L'_')
            {
                out += static_cast<wchar_t>(next - 64);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool ReadDxf(const std::wstring& path, std::string& error)
{
    try
    {
        DxfReader reader(path);
        std::unique_ptr<Drawing> drawing = reader.Read();
        const size_t objects = drawing->objects.size();
        const size_t entities = drawing->mainEntities.size();
        // The read drawing becomes current, and the one it replaces is deleted.
        delete SwapDrawing(drawing.release());
        Log("dxf", "opened " + WideToUtf8(path.c_str()) + ": " + std::to_string(objects) + " objects, " +
                       std::to_string(entities) + " entities in model and paper space");
        return true;
    }
    catch (const Refusal& r)
    {
        // Refusals carry their own message; other failures are reported with the file's name.
        error = r.message;
    }
    catch (const std::bad_alloc&)
    {
        error = WideToUtf8(path.c_str()) + ": not enough memory to read the file";
    }
    catch (const std::exception& e)
    {
        error = WideToUtf8(path.c_str()) + ": cannot be read (" + e.what() + ")";
    }
    Log("dxf", "refused: " + error);
    return false;
}

} // namespace host
