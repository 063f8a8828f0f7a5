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

// The tag letter of each of the twenty value types.
template <class T>
struct SdsRecordTag;

#define SDS_RECORD_TAG(Type, Letter)              \
    template <>                                   \
    struct SdsRecordTag<Type>                     \
    {                                             \
        static constexpr int Tag = Letter;        \
    }
SDS_RECORD_TAG(bool, 'b');
SDS_RECORD_TAG(char, 'c');
SDS_RECORD_TAG(short, 'h');
SDS_RECORD_TAG(int, 'i');
SDS_RECORD_TAG(long, 'l');
SDS_RECORD_TAG(double, 'r');
SDS_RECORD_TAG(CSdsVector, 'p');
SDS_RECORD_TAG(CSdsMatrix, 'm');
SDS_RECORD_TAG(std::string, 's');
SDS_RECORD_TAG(CSdsRecord, 'x');
SDS_RECORD_TAG(std::vector<bool>, 'B');
SDS_RECORD_TAG(std::vector<char>, 'C');
SDS_RECORD_TAG(std::vector<short>, 'H');
SDS_RECORD_TAG(std::vector<int>, 'I');
SDS_RECORD_TAG(std::vector<long>, 'L');
SDS_RECORD_TAG(std::vector<double>, 'R');
SDS_RECORD_TAG(std::vector<CSdsVector>, 'P');
SDS_RECORD_TAG(std::vector<CSdsMatrix>, 'M');
SDS_RECORD_TAG(std::vector<std::string>, 'S');
SDS_RECORD_TAG(std::vector<CSdsRecord>, 'X');
#undef SDS_RECORD_TAG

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

    bool IsIntAt(size_t i) const { return IsTagAt(i, 'i'); }
    bool IsStringAt(size_t i) const { return IsTagAt(i, 's'); }
    bool IsBoolAt(size_t i) const { return IsTagAt(i, 'b'); }
    bool IsRealAt(size_t i) const { return IsTagAt(i, 'r'); }

    static bool IsValidTag(int tag);
    // The tag letters of all items in order.
    std::string GetTypeString() const;

    // Storage as a dictionary of xrecords under a key of a parent dictionary.
    // A record replaced or removed takes the objects it owned with it; a write
    // that fails leaves the previous record in place and nothing of its own.
    int WriteToDictionary(const char* key, CSdsDictionary& parent) const;
    bool ReadFromDictionary(const char* key, const CSdsDictionary& parent);
    static void RemoveFromDictionary(const char* key, CSdsDictionary& dictionary);
    void WriteEntry(size_t i, const char* key, CSdsDictionary& dictionary) const;
    bool ReadEntry(size_t i, const char* key, const CSdsDictionary& dictionary);

    long m_version;
    std::vector<Entry> m_entries;

private:
    struct ReadContext;
    struct WriteContext;

    bool IsTagAt(size_t i, int tag) const { return i < m_entries.size() && m_entries[i].GetTag() == tag; }
    int WriteTo(const char* key, CSdsDictionary& parent, WriteContext& context) const;
    void WriteEntryTo(size_t i, const char* key, CSdsDictionary& dictionary, WriteContext& context) const;
    bool ReadFrom(const char* key, const CSdsDictionary& parent, ReadContext& context);
    bool ReadEntryFrom(size_t i, const char* key, const CSdsDictionary& dictionary, ReadContext& context);
};
