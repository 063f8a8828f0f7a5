// CArray: the framework's growable array. A value type without windows.
// Indices outside the array are a programming error; they throw
// std::out_of_range rather than touch memory that is not the array's.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

// Keeps its elements in one std::vector. Indices are ints. Negative ones are rejected by Index,
// and ones past the end are rejected by vector::at, so both throw std::out_of_range.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray
{
public:
    CArray() = default;
    virtual ~CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_data.empty(); }

    // nGrowBy is accepted for compatibility; growth is the vector's.
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        (void)nGrowBy;
        // A size of zero or less empties the array. New slots are value-initialized, so SetSize(3)
        // on an empty CArray<int> gives three zeros, and SetSize(-3) gives an empty array.
        m_data.resize(nNewSize > 0 ? static_cast<size_t>(nNewSize) : 0);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(int nIndex) const { return m_data.at(Index(nIndex)); }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_data.at(Index(nIndex)) = newElement; }
    TYPE& ElementAt(int nIndex) { return m_data.at(Index(nIndex)); }
    const TYPE& ElementAt(int nIndex) const { return m_data.at(Index(nIndex)); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }

    // An empty array answers null rather than whatever pointer the empty vector holds.
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            throw std::out_of_range("CArray::SetAtGrow");
        // Grows the array to reach the index, filling the gap with default elements. On size 2,
        // SetAtGrow(5, x) resizes to 6, leaves slots 2 to 4 default and puts x in slot 5.
        if (nIndex >= GetSize())
            m_data.resize(static_cast<size_t>(nIndex) + 1);
        m_data[static_cast<size_t>(nIndex)] = newElement;
    }
    int Add(ARG_TYPE newElement)
    {
        m_data.push_back(newElement);
        // The new element is last, so its index is the size less one.
        return GetUpperBound();
    }
    int Append(const CArray& src)
    {
        const int first = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        // Answers the index where src's first element landed, which is the old size.
        return first;
    }
    void Copy(const CArray& src)
    {
        if (this != &src)
            m_data = src.m_data;
    }

    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            throw std::out_of_range("CArray::InsertAt");
        // An insert point past the end first pads with default elements. On size 2, InsertAt(4, x,
        // 3) resizes to 4 and then puts three copies at 4 to 6, giving size 7.
        if (nIndex > GetSize())
            m_data.resize(static_cast<size_t>(nIndex));
        TYPE copy(newElement); // the element may live in this array
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
    }
    void InsertAt(int nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || nStartIndex < 0)
            throw std::out_of_range("CArray::InsertAt");
        if (nStartIndex > GetSize())
            m_data.resize(static_cast<size_t>(nStartIndex));
        // The source is copied before the insert, so an array can be inserted into itself.
        const std::vector<TYPE> copy(pNewArray->m_data);
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(int nIndex, int nCount = 1)
    {
        // A count of zero passes the check and removes nothing. A range reaching past the end
        // throws before anything is erased.
        if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize())
            throw std::out_of_range("CArray::RemoveAt");
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

private:
    static size_t Index(int nIndex)
    {
        if (nIndex < 0)
            throw std::out_of_range("CArray index");
        return static_cast<size_t>(nIndex);
    }

    std::vector<TYPE> m_data;
};
