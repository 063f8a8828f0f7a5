// Typed records in a drawing. A record under key K of a parent dictionary is
// a dictionary of its own holding "record_version", "record_type" (the tag
// letters) and item i under i in lower-case hexadecimal; nested records are
// nested dictionaries. Drawings already hold this format: it never changes.
// Beside it, and only after the host refused a write part way, the parent may
// hold a copy under the key's aside key (SdsRecord.h).
#include <functional>
#include <set>
#include <utility>

#include "SdsDictionary.h"
#include "SdsException.h"
#include "SdsRecord.h"
#include "TextUtilities.h"

namespace
{
// Stored records are never nested deeper than this; a drawing that claims
// more (or a dictionary cycle) is refused instead of recursed into.
const int kMaxNesting = 32;

std::string HexKey(size_t index)
{
    static const char digits[] = "0123456789abcdef";
    std::string key;
    do
    {
        key.insert(key.begin(), digits[index % 16]);
        index /= 16;
    } while (index != 0);
    return key;
}

using NameKey = std::pair<SdsNameWord, SdsNameWord>;

NameKey KeyOf(const sds_name name)
{
    return NameKey(name[0], name[1]);
}

// Erases a record's dictionary and all its entries name below it, best
// effort: a record's data is gone from the drawing when this is called, and
// what cannot be erased only stays behind as an object that belongs nowhere.
// An entry is the record's whatever its owner (330) says: a host may add an
// entry to a dictionary without making the dictionary its owner.
void EraseTree(const CSdsEntityName& dictionary, std::set<NameKey>& seen, int depth)
{
    if (depth > kMaxNesting || !seen.insert(KeyOf(dictionary)).second)
        return;
    CSdsDictionary wrapper;
    wrapper.SetName(dictionary);
    std::vector<CSdsEntityName> entries;
    wrapper.ListKeys(entries);
    for (const CSdsEntityName& entry : entries)
    {
        // an entry the host fails to read is left, the others still go
        try
        {
            CSdsDictionary child;
            if (OpenTyped(entry, child))
                EraseTree(entry, seen, depth + 1);
            else if (seen.insert(KeyOf(entry)).second)
                sds_entdel(entry);
        }
        catch (CSdsException* e)
        {
            e->Delete();
        }
    }
    sds_entdel(dictionary);
}

void EraseRecordTree(const CSdsEntityName& dictionary)
{
    std::set<NameKey> seen;
    try
    {
        EraseTree(dictionary, seen, 0);
    }
    catch (CSdsException* e)
    {
        e->Delete();
    }
}

// Files a tree that nothing owns under a key the dictionary does not hold; a
// tree the host does not take is erased.
void FileNewTree(const char* key, CSdsDictionary& dictionary, const CSdsEntityName& tree)
{
    try
    {
        dictionary.AddNew(key, tree);
    }
    catch (...)
    {
        EraseRecordTree(tree);
        throw;
    }
}

// sds_dictdel of an entry known to be there; a refusal raises with the host's
// code and leaves the entry.
void RemoveEntry(CSdsDictionary& dictionary, const char* key)
{
    const int result = sds_dictdel(dictionary.GetName(), NarrowToWide(key));
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

// Takes out the copy waiting aside once the key holds the record. A refusal
// leaves it there, stale: reads take the key's record, and the next write
// clears it.
void DropAside(CSdsDictionary& parent, const std::string& aside, const CSdsEntityName& copy)
{
    if (sds_dictdel(parent.GetName(), NarrowToWide(aside.c_str())) == SDS_OK)
        EraseRecordTree(copy);
}

// Files the tree that make() builds under the key of parent in place of what
// the key holds, the record at every moment where a read finds it (see
// SdsRecord.h). Answers once the new tree is there; raises with the old one
// where a read finds it, whole.
void FileReplacing(const char* key, CSdsDictionary& parent, const std::function<CSdsEntityName()>& make)
{
    const std::string aside = CSdsRecord::AsideKey(key);
    CSdsEntity previous, waiting;
    const bool replacing = parent.Find(key, previous);
    const bool waits = parent.Find(aside.c_str(), waiting);
    if (!replacing)
    {
        // Nothing under the key to keep meanwhile: the tree goes straight
        // there (over an entry that a failed look-up hid, the host refuses
        // it), and a copy that waited aside is dropped.
        FileNewTree(key, parent, make());
        if (waits)
            DropAside(parent, aside, waiting.GetName());
        return;
    }
    if (waits)
    {
        // a stale copy that a refused write left beside the key's record
        RemoveEntry(parent, aside.c_str());
        if (!EntityNamesEqual(waiting.GetName(), previous.GetName()))
            EraseRecordTree(waiting.GetName());
    }
    // Both copies are made before the drawing changes: a refusal while they
    // are made leaves the old record as it was.
    const CSdsEntityName first = make();
    CSdsEntityName second;
    try
    {
        second = make();
        parent.AddNew(aside.c_str(), first);
    }
    catch (...)
    {
        EraseRecordTree(first);
        if (!second.IsNull())
            EraseRecordTree(second);
        throw;
    }
    // From here on a read finds the first copy aside, until the key holds the second.
    const int removed = sds_dictdel(parent.GetName(), NarrowToWide(key));
    if (removed != SDS_OK)
    {
        // the old record stays the one read
        EraseRecordTree(second);
        DropAside(parent, aside, first);
        CSdsException::Throw(removed);
    }
    // The key is asked for once more after a refusal: a record left aside is
    // found by this build's readers only, not by older ones or other programs.
    const CSdsWideText wideKey = NarrowToWide(key);
    if (sds_dictadd(parent.GetName(), wideKey, second) == SDS_OK ||
        sds_dictadd(parent.GetName(), wideKey, second) == SDS_OK)
        DropAside(parent, aside, first);
    else
        EraseRecordTree(second);
    // the replaced record goes with all below it (what the host refuses to
    // erase stays, belonging nowhere)
    EraseRecordTree(previous.GetName());
}

// The dictionary a read takes for the record under the key: the key's, else
// the copy waiting under its aside key. A look-up the host fails answers as a
// miss, so the key is asked once more before the aside copy is taken.
bool FindStored(const char* key, const CSdsDictionary& parent, CSdsEntity& found)
{
    if (parent.Find(key, found))
        return true;
    CSdsEntity waiting;
    if (!parent.Find(CSdsRecord::AsideKey(key).c_str(), waiting))
        return false;
    if (!parent.Find(key, found))
        found.SetName(waiting.GetName());
    return true;
}

class CDepthGuard
{
public:
    explicit CDepthGuard(int& depth) : m_depth(depth)
    {
        if (m_depth >= kMaxNesting)
            CSdsException::Throw(SDS_ERROR);
        ++m_depth;
    }
    ~CDepthGuard() { --m_depth; }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;

private:
    int& m_depth;
};
} // namespace

struct CSdsRecord::WriteContext
{
    int depth = 0;
};

struct CSdsRecord::ReadContext
{
    int depth = 0;
    // every dictionary one read has entered: a stored record never shares one
    std::set<NameKey> seen;

    bool Enter(const CSdsEntityName& dictionary)
    {
        return depth < kMaxNesting && seen.insert(KeyOf(dictionary)).second;
    }
};

std::string CSdsRecord::AsideKey(const char* key)
{
    return std::string(key) + "~aside";
}

bool CSdsRecord::IsInDictionary(const char* key, const CSdsDictionary& parent)
{
    return parent.Contains(key) || parent.Contains(AsideKey(key).c_str());
}

int CSdsRecord::WriteToDictionary(const char* key, CSdsDictionary& parent) const
{
    WriteContext context;
    FileReplacing(key, parent, [&] { return MakeTree(context); });
    return SDS_OK;
}

void CSdsRecord::WriteEntry(size_t i, const char* key, CSdsDictionary& dictionary) const
{
    WriteContext context;
    const int tag = m_entries[i].GetTag();
    if (tag == SdsRecordTag<CSdsRecord>::Tag)
        FileReplacing(key, dictionary, [&] { return Get<CSdsRecord>(i)->MakeTree(context); });
    else if (tag == SdsRecordTag<std::vector<CSdsRecord>>::Tag)
        FileReplacing(key, dictionary, [&] { return MakeList(*Get<std::vector<CSdsRecord>>(i), context); });
    else
    {
        dictionary.Remove(key);
        WriteEntryTo(i, key, dictionary, context);
    }
}

bool CSdsRecord::ReadFromDictionary(const char* key, const CSdsDictionary& parent)
{
    ReadContext context;
    return ReadFrom(key, parent, context);
}

bool CSdsRecord::ReadEntry(size_t i, const char* key, const CSdsDictionary& dictionary)
{
    ReadContext context;
    return ReadEntryFrom(i, key, dictionary, context);
}

void CSdsRecord::RemoveFromDictionary(const char* key, CSdsDictionary& dictionary)
{
    // A copy waiting aside goes first: were the key's record taken out first
    // and the copy's removal refused, the copy would become the one read.
    for (const std::string& stored : {AsideKey(key), std::string(key)})
    {
        // A miss is asked for once more: a look-up the host failed, taken
        // for a miss, would leave the record where its caller takes it for
        // gone.
        CSdsEntity record;
        if (!dictionary.Find(stored.c_str(), record) && !dictionary.Find(stored.c_str(), record))
            continue;
        RemoveEntry(dictionary, stored.c_str());
        // the record's objects would otherwise stay in the drawing, belonging nowhere
        EraseRecordTree(record.GetName());
    }
}

CSdsEntityName CSdsRecord::MakeTree(WriteContext& context) const
{
    const CDepthGuard guard(context.depth);
    CSdsDictionary record;
    record.Create();
    try
    {
        record.WriteNewXrecord("record_version", m_version);
        record.WriteNewXrecord("record_type", GetTypeString());
        for (size_t i = 0; i < m_entries.size(); ++i)
            WriteEntryTo(i, HexKey(i).c_str(), record, context);
    }
    catch (...)
    {
        EraseRecordTree(record.GetName());
        throw;
    }
    return record.GetName();
}

CSdsEntityName CSdsRecord::MakeList(const std::vector<CSdsRecord>& values, WriteContext& context)
{
    CSdsDictionary list;
    list.Create();
    try
    {
        list.WriteNewXrecord("record_count", static_cast<long>(values.size()));
        for (size_t j = 0; j < values.size(); ++j)
            FileNewTree(HexKey(j).c_str(), list, values[j].MakeTree(context));
    }
    catch (...)
    {
        EraseRecordTree(list.GetName());
        throw;
    }
    return list.GetName();
}

void CSdsRecord::WriteEntryTo(size_t i, const char* key, CSdsDictionary& dictionary, WriteContext& context) const
{
    const bool known = VisitSdsRecordType(m_entries[i].GetTag(), [&](auto type) {
        using T = typename decltype(type)::Type;
        WriteValue(*Get<T>(i), key, dictionary, context);
    });
    if (!known)
        CSdsException::Throw(SDS_ERROR);
}

template <class T>
void CSdsRecord::WriteValue(const T& value, const char* key, CSdsDictionary& dictionary, WriteContext&)
{
    dictionary.WriteNewXrecord(key, value);
}

void CSdsRecord::WriteValue(const CSdsRecord& value, const char* key, CSdsDictionary& dictionary, WriteContext& context)
{
    FileNewTree(key, dictionary, value.MakeTree(context));
}

void CSdsRecord::WriteValue(const std::vector<CSdsRecord>& values, const char* key, CSdsDictionary& dictionary,
                            WriteContext& context)
{
    FileNewTree(key, dictionary, MakeList(values, context));
}

bool CSdsRecord::ReadFrom(const char* key, const CSdsDictionary& parent, ReadContext& context)
{
    CSdsDictionary record;
    if (!FindStored(key, parent, record) || !context.Enter(record.GetName()))
        return false;
    ++context.depth;
    long version = 0;
    std::string type;
    bool complete = record.ReadXrecord("record_version", version) && record.ReadXrecord("record_type", type);
    // item i of the drawing becomes the entry after those the record held
    const size_t first = m_entries.size();
    for (size_t i = 0; complete && i < type.size(); ++i)
    {
        const int tag = static_cast<unsigned char>(type[i]);
        complete = IsValidTag(tag);
        if (complete)
        {
            m_entries.emplace_back(tag);
            complete = ReadEntryFrom(first + i, HexKey(i).c_str(), record, context);
        }
    }
    --context.depth;
    return complete;
}

bool CSdsRecord::ReadEntryFrom(size_t i, const char* key, const CSdsDictionary& dictionary, ReadContext& context)
{
    bool read = false;
    VisitSdsRecordType(m_entries[i].GetTag(), [&](auto type) {
        using T = typename decltype(type)::Type;
        read = ReadValue(*Get<T>(i), key, dictionary, context);
    });
    return read;
}

template <class T>
bool CSdsRecord::ReadValue(T& value, const char* key, const CSdsDictionary& dictionary, ReadContext&)
{
    return dictionary.ReadXrecord(key, value);
}

bool CSdsRecord::ReadValue(CSdsRecord& value, const char* key, const CSdsDictionary& dictionary, ReadContext& context)
{
    return value.ReadFrom(key, dictionary, context);
}

bool CSdsRecord::ReadValue(std::vector<CSdsRecord>& values, const char* key, const CSdsDictionary& dictionary,
                           ReadContext& context)
{
    CSdsDictionary list;
    long count = 0;
    if (!FindStored(key, dictionary, list) || !context.Enter(list.GetName()) ||
        !list.ReadXrecord("record_count", count) || count < 0)
        return false;
    // records are appended as they are found, never sized by the stored count
    for (long j = 0; j < count; ++j)
    {
        values.emplace_back(-1);
        if (!values.back().ReadFrom(HexKey(static_cast<size_t>(j)).c_str(), list, context))
            return false;
    }
    return true;
}
