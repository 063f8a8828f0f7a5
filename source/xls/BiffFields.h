// Walkers over the fields of a BIFF8 record. A record lists its fields once, in
// stored order, in a member template StoredFields(fields): Field() for each value,
// Run() for the entries that repeat. Walked by a BiffFieldWriter the list puts
// every field at the next offset, by a BiffFieldReader it takes them from there,
// by a BiffFieldCounter it gives the data size: no offset is written down
// anywhere, and reading and writing cannot drift apart.
//
// A list holds at most one run. Its entries fill what the other fields leave of
// the data, so a field listed after the run is read from the data's end.
#pragma once

#include "BiffByteOrder.h"
#include "BiffLongString.h"
#include "BiffShortString.h"
#include "Record.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace YExcel
{
class BiffFieldWriter
{
public:
    explicit BiffFieldWriter(uint8_t* d) : m_at(d) {}

    void Field(uint8_t value) { PutU8(Advance(1), value); }
    void Field(uint16_t value) { PutU16(Advance(2), value); }
    void Field(uint32_t value) { PutU32(Advance(4), value); }
    void Field(double value) { PutDouble(Advance(8), value); }
    void Field(CBiffShortString& text) { m_at += text.WriteToBuffer(m_at); }
    void Field(CBiffLongString& text) { m_at += text.WriteToBuffer(m_at); }
    template <class T, size_t N>
    void Field(T (&values)[N])
    {
        for (T& value : values)
            Field(value);
    }
    // An entry made of fields of its own (T::StoredFields).
    template <class T>
    void Field(T& entry)
    {
        entry.StoredFields(*this);
    }

    // The entries of one list, or of lists kept side by side: entry i is
    // element i of each list, the first list giving the count and a shorter
    // list written as zeros.
    template <class T, class... Rest>
    void Run(std::vector<T>& first, std::vector<Rest>&... rest)
    {
        for (size_t i = 0; i < first.size(); ++i)
        {
            Field(first[i]);
            (FieldOrZero(rest, i), ...);
        }
    }

private:
    uint8_t* Advance(size_t bytes)
    {
        uint8_t* at = m_at;
        m_at += bytes;
        return at;
    }
    template <class T>
    void FieldOrZero(std::vector<T>& list, size_t i)
    {
        T zero{};
        Field(i < list.size() ? list[i] : zero);
    }

    uint8_t* m_at;
};

// Counts the bytes a list of fields takes: all of them, or only those outside
// the run (what a reader needs to know how many entries the run holds).
class BiffFieldCounter
{
public:
    explicit BiffFieldCounter(bool countRun = true) : m_countRun(countRun) {}

    void Field(uint8_t) { m_size += 1; }
    void Field(uint16_t) { m_size += 2; }
    void Field(uint32_t) { m_size += 4; }
    void Field(double) { m_size += 8; }
    // A text counts where the run does: it takes what the data has left.
    void Field(CBiffShortString& text) { m_size += m_countRun ? static_cast<size_t>(text.ComputeSize()) : 0; }
    void Field(CBiffLongString& text) { m_size += m_countRun ? static_cast<size_t>(text.ComputeSize()) : 0; }
    template <class T, size_t N>
    void Field(T (&values)[N])
    {
        for (T& value : values)
            Field(value);
    }
    template <class T>
    void Field(T& entry)
    {
        entry.StoredFields(*this);
    }

    template <class T, class... Rest>
    void Run(std::vector<T>& first, std::vector<Rest>&...)
    {
        if (m_countRun)
            m_size += first.size() * (EntrySize<T>() + ... + EntrySize<Rest>());
    }

    size_t Size() const { return m_size; }

    // The bytes one element of a list takes.
    template <class T>
    static size_t EntrySize()
    {
        T probe{};
        BiffFieldCounter counter;
        counter.Field(probe);
        return counter.Size();
    }

private:
    bool m_countRun;
    size_t m_size = 0;
};

// Takes the fields from the data in order; a field past the data's end fails
// the walk, which then takes nothing more.
class BiffFieldReader
{
public:
    // outsideRun: the bytes of the fields outside the run, as a counter gives them.
    BiffFieldReader(const uint8_t* d, size_t size, size_t outsideRun)
        : m_at(d), m_end(d + size), m_runBytes(size > outsideRun ? size - outsideRun : 0)
    {
    }

    void Field(uint8_t& value) { Take(value, 1, GetU8); }
    void Field(uint16_t& value) { Take(value, 2, GetU16); }
    void Field(uint32_t& value) { Take(value, 4, GetU32); }
    void Field(double& value) { Take(value, 8, GetDouble); }
    void Field(CBiffShortString& text) { ReadText(text); }
    void Field(CBiffLongString& text) { ReadText(text); }
    template <class T, size_t N>
    void Field(T (&values)[N])
    {
        for (T& value : values)
            Field(value);
    }
    template <class T>
    void Field(T& entry)
    {
        entry.StoredFields(*this);
    }

    // As many whole entries as the bytes left for the run hold.
    template <class T, class... Rest>
    void Run(std::vector<T>& first, std::vector<Rest>&... rest)
    {
        const size_t count =
            m_runBytes / (BiffFieldCounter::EntrySize<T>() + ... + BiffFieldCounter::EntrySize<Rest>());
        first.resize(count);
        (rest.resize(count), ...);
        for (size_t i = 0; i < count; ++i)
        {
            Field(first[i]);
            (Field(rest[i]), ...);
        }
    }

    bool Failed() const { return m_failed; }
    // The bytes after the last field taken.
    size_t Left() const { return static_cast<size_t>(m_end - m_at); }

private:
    template <class T>
    void Take(T& value, size_t bytes, T (*get)(const uint8_t*))
    {
        if (m_failed || Left() < bytes)
        {
            m_failed = true;
            return;
        }
        value = get(m_at);
        m_at += bytes;
    }
    template <class Text>
    void ReadText(Text& text)
    {
        if (m_failed)
            return;
        const int read = text.ReadFromBuffer(m_at, Left());
        if (read < 0)
            m_failed = true;
        else
            m_at += read;
    }

    const uint8_t* m_at;
    const uint8_t* m_end;
    size_t m_runBytes;
    bool m_failed = false;
};

// ---- the record's side: reading, writing and sizing by the list ----

template <class Self>
size_t Record::FieldsSize(Self& self)
{
    BiffFieldCounter counter;
    self.StoredFields(counter);
    return counter.Size();
}

template <class Self>
int Record::ReadFields(Self& self, const uint8_t* p, size_t available, Leftover leftover)
{
    BiffFieldCounter outsideRun(false);
    self.StoredFields(outsideRun);
    const int consumed = ReadData(p, available, static_cast<uint32_t>(outsideRun.Size()));
    if (consumed < 0)
        return -1;
    return TakeFields(self, outsideRun.Size(), leftover) ? consumed : -1;
}

template <class Self>
int Record::ReadPaddedFields(Self& self, const uint8_t* p, size_t available, uint32_t shortest)
{
    const int consumed = ReadData(p, available, shortest);
    if (consumed < 0)
        return -1;
    const size_t size = FieldsSize(self);
    if (m_data.size() < size)
        m_data.resize(size, 0);
    m_dataSize = static_cast<uint32_t>(m_data.size());
    return TakeFields(self, size, Leftover::kIgnored) ? consumed : -1;
}

template <class Self>
bool Record::TakeFields(Self& self, size_t outsideRun, Leftover leftover)
{
    BiffFieldReader reader(m_data.data(), m_dataSize, outsideRun);
    self.StoredFields(reader);
    if (reader.Failed() || (leftover == Leftover::kRefused && reader.Left() != 0))
        return false;
    KeepFixedSize(static_cast<uint32_t>(FieldsSize(self)));
    return true;
}

template <class Self>
int Record::WriteFields(Self& self, uint8_t* p)
{
    BiffFieldWriter writer(PrepareData(static_cast<uint32_t>(FieldsSize(self))));
    self.StoredFields(writer);
    return Record::WriteToBuffer(p);
}

template <class Self>
int Record::SizeByFields(Self& self)
{
    m_dataSize = static_cast<uint32_t>(FieldsSize(self));
    return static_cast<int>(m_dataSize);
}

template <class Self>
void Record::SizeFixedRecord(Self& self)
{
    SizeByFields(self);
    m_recordSize = RecordSizeFor(m_dataSize, m_partBoundaries);
}
} // namespace YExcel
