// Typed records in a drawing. A record under key K of a parent dictionary is
// a dictionary of its own holding "record_version", "record_type" (the tag
// letters) and item i under i in lower-case hexadecimal; nested records are
// nested dictionaries. Drawings already hold this format: it never changes.
// Beside it, and only after the host refused a write part way, the parent may
// hold the record under the key and "~new" or "~old" (SdsRecord.h).
#include <functional>
#include <set>
#include <utility>
#include <vector>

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
                EraseAskingOnceMore(entry);
        }
        catch (CSdsException* e)
        {
            e->Delete();
        }
    }
    EraseAskingOnceMore(dictionary);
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
void RemoveEntry(CSdsDictionary& dictionary, const std::string& key)
{
    const int result = sds_dictdel(dictionary.GetName(), NarrowToWide(key.c_str()));
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

// Whether the host took the entry; its answer kept in `answer`.
bool TryAdd(CSdsDictionary& dictionary, const std::string& key, const sds_name entity, int& answer)
{
    answer = sds_dictadd(dictionary.GetName(), NarrowToWide(key.c_str()), entity);
    return answer == SDS_OK;
}

bool TryRemove(CSdsDictionary& dictionary, const std::string& key)
{
    return sds_dictdel(dictionary.GetName(), NarrowToWide(key.c_str())) == SDS_OK;
}

// Takes out a record that waited aside and is no longer the one read, with
// all below it, asking once more when the host refuses: left there, a
// rejected new record or a replaced old one is what a read takes when the
// look-up of the key fails. A refusal that stays leaves it stale: reads take
// the record before it, and the next write clears it.
void Drop(CSdsDictionary& parent, const std::string& key, const CSdsEntityName& tree)
{
    if (TryRemove(parent, key) || TryRemove(parent, key))
        EraseRecordTree(tree);
}

// Files the tree that make() builds under the key of parent in place of what
// the key holds, with the old or the new record at every moment where a read
// finds it (SdsRecord.h). Answers once the new tree is where a read finds it;
// raises with the old one there, whole.
//
// The host has no rename and an object has one owner, so the new tree waits
// under "~new" while the old entry is taken out; the old record then waits
// under "~old" while the new tree moves from "~new" to the key, and goes.
// What the host refuses on the way is asked for once more (a single refusal
// leaves the key holding the record, as older builds and other programs look
// for it), then the record stays where a read finds it.
void FileReplacing(const char* key, CSdsDictionary& parent, const std::function<CSdsEntityName()>& make)
{
    const std::vector<std::string> keys = CSdsRecord::StoredKeys(key);
    const std::string &fresh = keys[1], &replaced = keys[2];
    CSdsEntity held[3];
    bool found[3];
    for (size_t i = 0; i < 3; ++i)
        found[i] = parent.Find(keys[i].c_str(), held[i]);
    if (!found[0])
    {
        // Nothing under the key to keep meanwhile: the tree goes straight
        // there (over an entry that a failed look-up hid, the host refuses
        // it), and what waited aside goes.
        FileNewTree(key, parent, make());
        for (size_t i = 1; i < 3; ++i)
            if (found[i])
                Drop(parent, keys[i], held[i].GetName());
        return;
    }
    const CSdsEntityName old(held[0].GetName());
    for (size_t i = 1; i < 3; ++i)
    {
        if (!found[i])
            continue;
        // stale, left by a write refused part way beside the key's record
        RemoveEntry(parent, keys[i]);
        if (!EntityNamesEqual(held[i].GetName(), old))
            EraseRecordTree(held[i].GetName());
    }

    const CSdsEntityName tree = make();
    FileNewTree(fresh.c_str(), parent, tree);
    const int removed = sds_dictdel(parent.GetName(), NarrowToWide(key));
    if (removed != SDS_OK)
    {
        // the old record stays the one read
        Drop(parent, fresh, tree);
        CSdsException::Throw(removed);
    }
    // The new record is the one read now, under "~new".
    int answer = SDS_OK;
    if (!TryAdd(parent, replaced, old, answer) && !TryAdd(parent, replaced, old, answer))
    {
        // the old record belongs nowhere: the new one stays aside
        EraseRecordTree(old);
        return;
    }
    if (!TryRemove(parent, fresh) && !TryRemove(parent, fresh))
    {
        Drop(parent, replaced, old);
        return;
    }
    // The new tree belongs nowhere for a moment: the old record is the one read.
    if (TryAdd(parent, key, tree, answer) || TryAdd(parent, key, tree, answer) || TryAdd(parent, fresh, tree, answer))
    {
        Drop(parent, replaced, old);
        return;
    }
    EraseRecordTree(tree);
    CSdsException::Throw(answer);
}

// The dictionary a read takes for the record under the key: the first of its
// stored keys that holds one. A look-up the host fails answers as a miss, so
// the keys before the one found are asked once more.
bool FindStored(const char* key, const CSdsDictionary& parent, CSdsEntity& found)
{
    const std::vector<std::string> keys = CSdsRecord::StoredKeys(key);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        if (!parent.Find(keys[i].c_str(), found))
            continue;
        for (size_t before = 0; before < i; ++before)
            if (parent.Find(keys[before].c_str(), found))
                break;
        return true;
    }
    return false;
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

std::vector<std::string> CSdsRecord::StoredKeys(const char* key)
{
    return {key, std::string(key) + "~new", std::string(key) + "~old"};
}

bool CSdsRecord::IsInDictionary(const char* key, const CSdsDictionary& parent)
{
    for (const std::string& stored : StoredKeys(key))
        if (parent.Contains(stored.c_str()))
            return true;
    return false;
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
    // What waits aside goes first, the last read first: were the key's record
    // taken out first and a removal after it refused, a stale record would
    // become the one read.
    const std::vector<std::string> keys = StoredKeys(key);
    for (auto stored = keys.rbegin(); stored != keys.rend(); ++stored)
    {
        // A miss is asked for once more: a look-up the host failed, taken
        // for a miss, would leave the record where its caller takes it for
        // gone.
        CSdsEntity record;
        if (!dictionary.Find(stored->c_str(), record) && !dictionary.Find(stored->c_str(), record))
            continue;
        RemoveEntry(dictionary, *stored);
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
