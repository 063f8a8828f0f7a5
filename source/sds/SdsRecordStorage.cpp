// Typed records in a drawing. A record under key K of a parent dictionary is
// a dictionary of its own holding "record_version", "record_type" (the tag
// letters) and item i under i in lower-case hexadecimal; nested records are
// nested dictionaries. Drawings already hold this format: it never changes.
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

int CSdsRecord::WriteToDictionary(const char* key, CSdsDictionary& parent) const
{
    WriteContext context;
    return WriteTo(key, parent, context);
}

void CSdsRecord::WriteEntry(size_t i, const char* key, CSdsDictionary& dictionary) const
{
    WriteContext context;
    WriteEntryTo(i, key, dictionary, context);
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
    CSdsEntity stored;
    if (!dictionary.Find(key, stored))
        return;
    dictionary.Remove(key);
    // the record's objects would otherwise stay in the drawing, belonging nowhere
    EraseRecordTree(stored.GetName());
}

int CSdsRecord::WriteTo(const char* key, CSdsDictionary& parent, WriteContext& context) const
{
    const CDepthGuard guard(context.depth);
    CSdsEntity previous;
    const bool replacing = parent.Find(key, previous);

    CSdsDictionary record;
    record.Create();
    try
    {
        record.WriteXrecord("record_version", m_version);
        record.WriteXrecord("record_type", GetTypeString());
        for (size_t i = 0; i < m_entries.size(); ++i)
            WriteEntryTo(i, HexKey(i).c_str(), record, context);
        try
        {
            parent.Add(key, record.GetName());
        }
        catch (...)
        {
            // the add removed the old entry first: it goes back under its key
            if (replacing && !parent.Contains(key))
                sds_dictadd(parent.GetName(), NarrowToWide(key), previous.GetName());
            throw;
        }
    }
    catch (...)
    {
        EraseRecordTree(record.GetName());
        throw;
    }
    // the new record is in place; the one it replaces goes with all below it
    if (replacing)
        EraseRecordTree(previous.GetName());
    return SDS_OK;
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
    dictionary.WriteXrecord(key, value);
}

void CSdsRecord::WriteValue(const CSdsRecord& value, const char* key, CSdsDictionary& dictionary, WriteContext& context)
{
    value.WriteTo(key, dictionary, context);
}

void CSdsRecord::WriteValue(const std::vector<CSdsRecord>& values, const char* key, CSdsDictionary& dictionary,
                            WriteContext& context)
{
    CSdsDictionary list;
    list.Create();
    try
    {
        list.WriteXrecord("record_count", static_cast<long>(values.size()));
        for (size_t j = 0; j < values.size(); ++j)
            values[j].WriteTo(HexKey(j).c_str(), list, context);
        dictionary.Add(key, list.GetName());
    }
    catch (...)
    {
        EraseRecordTree(list.GetName());
        throw;
    }
}

bool CSdsRecord::ReadFrom(const char* key, const CSdsDictionary& parent, ReadContext& context)
{
    CSdsDictionary record;
    if (!parent.Find(key, record) || !context.Enter(record.GetName()))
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
    if (!dictionary.Find(key, list) || !context.Enter(list.GetName()) || !list.ReadXrecord("record_count", count) ||
        count < 0)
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
