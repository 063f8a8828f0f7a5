// A typed record: a version and an ordered list of typed items, the form in
// which every piece of take-off data lives in a drawing. Each item is a
// type-tag letter and a boxed value; copies are deep.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "SdsMatrix.h"
#include "SdsVector.h"

class CSdsDictionary;
class CSdsRecord;
struct CSdsEntityName;

// The twenty value types of an item, each with its tag letter. Everything that
// depends on the type of an item (the tag of a type, the box of a tag, which
// tags are valid, how an item is stored and read back) is derived from this
// one list.
#define SDS_RECORD_VALUE_TYPES(X)                                                                                      \
    X(bool, 'b')                                                                                                       \
    X(char, 'c')                                                                                                       \
    X(short, 'h')                                                                                                      \
    X(int, 'i')                                                                                                        \
    X(long, 'l')                                                                                                       \
    X(double, 'r')                                                                                                     \
    X(CSdsVector, 'p')                                                                                                 \
    X(CSdsMatrix, 'm')                                                                                                 \
    X(std::string, 's')                                                                                                \
    X(CSdsRecord, 'x')                                                                                                 \
    X(std::vector<bool>, 'B')                                                                                          \
    X(std::vector<char>, 'C')                                                                                          \
    X(std::vector<short>, 'H')                                                                                         \
    X(std::vector<int>, 'I')                                                                                           \
    X(std::vector<long>, 'L')                                                                                          \
    X(std::vector<double>, 'R')                                                                                        \
    X(std::vector<CSdsVector>, 'P')                                                                                    \
    X(std::vector<CSdsMatrix>, 'M')                                                                                    \
    X(std::vector<std::string>, 'S')                                                                                   \
    X(std::vector<CSdsRecord>, 'X')

// The tag letter of each value type.
template <class T>
struct SdsRecordTag;

#define SDS_RECORD_TAG(Type, Letter)                                                                                   \
    template <>                                                                                                        \
    struct SdsRecordTag<Type>                                                                                          \
    {                                                                                                                  \
        static constexpr int Tag = Letter;                                                                             \
    };
SDS_RECORD_VALUE_TYPES(SDS_RECORD_TAG)
#undef SDS_RECORD_TAG

// Stands for the value type T where a function is chosen by a tag at run time.
template <class T>
struct SdsRecordType
{
    using Type = T;
};

// Calls visit(SdsRecordType<T>()) for the value type T of the tag; answers
// false, calling nothing, for a tag outside the twenty.
template <class Visitor>
bool VisitSdsRecordType(int tag, Visitor&& visit)
{
    switch (tag)
    {
#define SDS_RECORD_VISIT(Type, Letter)                                                                                 \
    case Letter:                                                                                                       \
        visit(SdsRecordType<Type>());                                                                                  \
        return true;
        SDS_RECORD_VALUE_TYPES(SDS_RECORD_VISIT)
#undef SDS_RECORD_VISIT
    default:
        return false;
    }
}

class CSdsRecord
{
public:
    class BoxBase
    {
    public:
        virtual ~BoxBase() = default;
        virtual const void* GetConstValue() const = 0;
        virtual void* GetValue() = 0;
    };

    // Holds one T; made from a copy of *value, or value-initialised without one.
    template <class T>
    class Box : public BoxBase
    {
    public:
        explicit Box(const T* value = nullptr) : m_value(value ? *value : T()) {}
        const void* GetConstValue() const override { return &m_value; }
        void* GetValue() override { return &m_value; }

    private:
        T m_value;
    };

    class Entry
    {
    public:
        // Makes the box of the tag from a copy of *value (or without one). A
        // tag outside the twenty raises CSdsException with SDS_ERROR: an entry
        // never exists without its box.
        explicit Entry(int tag, const void* value = nullptr);
        Entry(const Entry& other);
        Entry& operator=(const Entry& other);
        Entry(Entry&&) noexcept = default;
        Entry& operator=(Entry&&) noexcept = default;

        int GetTag() const { return m_tag; }
        void* GetValue() { return m_value->GetValue(); }
        const void* GetValue() const { return m_value->GetConstValue(); }

    private:
        int m_tag;
        boost::shared_ptr<BoxBase> m_value;
    };

    explicit CSdsRecord(long version = -1) : m_version(version) {}
    CSdsRecord(const CSdsRecord& other) = default;
    CSdsRecord& operator=(const CSdsRecord& other) = default;
    CSdsRecord(CSdsRecord&&) noexcept = default;
    CSdsRecord& operator=(CSdsRecord&&) noexcept = default;
    virtual ~CSdsRecord() = default;

    void Clear(long version);

    // Appends an item; answers its index.
    template <class T>
    size_t Add(const T& value)
    {
        m_entries.emplace_back(SdsRecordTag<T>::Tag, &value);
        return m_entries.size() - 1;
    }
    template <class T>
    size_t Add()
    {
        m_entries.emplace_back(SdsRecordTag<T>::Tag);
        return m_entries.size() - 1;
    }

    // The value of item i; neither the index nor the tag is checked.
    template <class T>
    T* Get(size_t i)
    {
        return static_cast<T*>(m_entries[i].GetValue());
    }
    template <class T>
    const T* Get(size_t i) const
    {
        return static_cast<const T*>(m_entries[i].GetValue());
    }

    bool IsIntAt(size_t i) const { return IsTagAt(i, SdsRecordTag<int>::Tag); }
    bool IsStringAt(size_t i) const { return IsTagAt(i, SdsRecordTag<std::string>::Tag); }
    bool IsBoolAt(size_t i) const { return IsTagAt(i, SdsRecordTag<bool>::Tag); }
    bool IsRealAt(size_t i) const { return IsTagAt(i, SdsRecordTag<double>::Tag); }

    static bool IsValidTag(int tag);
    // The tag letters of all items in order.
    std::string GetTypeString() const;

    // Storage as a dictionary of xrecords under a key of a parent dictionary.
    // A write answers once the new record is where the next read finds it,
    // or raises with the previous one whole there: never neither. A record
    // replaced or removed takes the objects it owned with it, but for those
    // the host refuses to erase (they stay, belonging nowhere); a write that
    // fails leaves nothing of its own but such objects.
    //
    // The host has no rename and an object has one owner, so a record that
    // replaces another moves to the key by way of two keys beside it: the
    // new one waits under the key and "~new" while the old entry goes, the
    // old one under the key and "~old" while the new one moves to the key.
    // A write the host refuses part way can leave the record there alone,
    // or a stale one beside the key's. A read takes the first of the three
    // keys that holds a record; the next write or removal clears the others.
    int WriteToDictionary(const char* key, CSdsDictionary& parent) const;
    bool ReadFromDictionary(const char* key, const CSdsDictionary& parent);
    static void RemoveFromDictionary(const char* key, CSdsDictionary& dictionary);
    void WriteEntry(size_t i, const char* key, CSdsDictionary& dictionary) const;
    bool ReadEntry(size_t i, const char* key, const CSdsDictionary& dictionary);
    // Whether a record is stored under the key, or beside it.
    static bool IsInDictionary(const char* key, const CSdsDictionary& parent);
    // The keys a record may be stored under, in the order a read takes them:
    // the key, the key and "~new", the key and "~old".
    static std::vector<std::string> StoredKeys(const char* key);

    long m_version;
    std::vector<Entry> m_entries;

private:
    struct ReadContext;
    struct WriteContext;

    bool IsTagAt(size_t i, int tag) const { return i < m_entries.size() && m_entries[i].GetTag() == tag; }
    // The record as a new dictionary that nothing owns yet; nothing of it
    // stays when the host refuses a step.
    CSdsEntityName MakeTree(WriteContext& context) const;
    static CSdsEntityName MakeList(const std::vector<CSdsRecord>& values, WriteContext& context);
    // Item i written into a dictionary just made, under a key it does not hold.
    void WriteEntryTo(size_t i, const char* key, CSdsDictionary& dictionary, WriteContext& context) const;
    bool ReadFrom(const char* key, const CSdsDictionary& parent, ReadContext& context);
    bool ReadEntryFrom(size_t i, const char* key, const CSdsDictionary& dictionary, ReadContext& context);
    // How a value of each type is stored: the dictionary's typed xrecords,
    // but a nested record as a dictionary and a list of records as a counted
    // dictionary of them.
    template <class T>
    static void WriteValue(const T& value, const char* key, CSdsDictionary& dictionary, WriteContext& context);
    static void WriteValue(const CSdsRecord& value, const char* key, CSdsDictionary& dictionary, WriteContext& context);
    static void WriteValue(const std::vector<CSdsRecord>& values, const char* key, CSdsDictionary& dictionary,
                           WriteContext& context);
    template <class T>
    static bool ReadValue(T& value, const char* key, const CSdsDictionary& dictionary, ReadContext& context);
    static bool ReadValue(CSdsRecord& value, const char* key, const CSdsDictionary& dictionary, ReadContext& context);
    static bool ReadValue(std::vector<CSdsRecord>& values, const char* key, const CSdsDictionary& dictionary,
                          ReadContext& context);
};
