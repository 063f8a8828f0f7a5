// Walkers over the items of a stored take-off record. Each record lists its
// fields once, in stored order, as calls of Item(); walking that list with a
// CRecordItemWriter appends the items, with a CRecordItemReader takes them
// back, so the two directions cannot drift apart.
#pragma once

#include <cstddef>

#include "SdsRecord.h"
#include "afxstr.h"

class CRecordItemWriter
{
public:
    explicit CRecordItemWriter(CSdsRecord& record) : m_record(record) {}

    void Item(int value) { m_record.Add<int>(value); }
    void Item(double value) { m_record.Add<double>(value); }
    void Item(bool value) { m_record.Add<bool>(value); }
    // Texts are stored up to their first NUL, as the host would keep them.
    void Item(const CString& value) { m_record.Add<std::string>(std::string(value.GetString())); }

private:
    CSdsRecord& m_record;
};

// Reads by position and checks each item's tag before taking its value. At
// the first missing or mistyped item it fails and takes nothing more, so the
// fields read before it keep their values and the rest keep theirs.
class CRecordItemReader
{
public:
    CRecordItemReader(const CSdsRecord& record, size_t position) : m_record(record), m_position(position) {}

    void Item(int& value);
    void Item(double& value);
    void Item(bool& value);
    void Item(CString& value);

    bool Failed() const { return m_failed; }
    size_t GetPosition() const { return m_position; }

private:
    const CSdsRecord& m_record;
    size_t m_position;
    bool m_failed = false;
};
