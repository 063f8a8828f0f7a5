// The framework's typed collections over CArray.
#pragma once

#include "afxstr.h"
#include "afxtempl.h"

class CByteArray : public CArray<unsigned char, unsigned char>
{
};

class CStringArray : public CArray<CString, const CString&>
{
};

// A list of strings walked by position, as the framework's list classes are.
// Positions are opaque; they stay valid while nothing is removed.
struct __POSITION;
typedef __POSITION* POSITION;

class CStringList
{
public:
    CStringList() = default;
    virtual ~CStringList() = default;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_items.empty(); }
    POSITION AddTail(const CString& text)
    {
        m_items.push_back(text);
        return Position(m_items.size() - 1);
    }
    void RemoveAll() { m_items.clear(); }

    POSITION GetHeadPosition() const { return m_items.empty() ? nullptr : Position(0); }
    // The string at the position, which moves on (null after the last).
    CString& GetNext(POSITION& position)
    {
        const size_t index = Index(position);
        position = index + 1 < m_items.size() ? Position(index + 1) : nullptr;
        return m_items.at(index);
    }
    CString& GetAt(POSITION position) { return m_items.at(Index(position)); }
    const CString& GetAt(POSITION position) const { return m_items.at(Index(position)); }
    POSITION FindIndex(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_items.size() ? Position(static_cast<size_t>(index))
                                                                         : nullptr;
    }

private:
    static POSITION Position(size_t index) { return reinterpret_cast<POSITION>(index + 1); }
    static size_t Index(POSITION position) { return reinterpret_cast<size_t>(position) - 1; }

    std::vector<CString> m_items;
};
