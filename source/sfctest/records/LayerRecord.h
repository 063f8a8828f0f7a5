// One take-off layer: its take-off kind, its sign, the number of the
// plus/minus pair it belongs to, and the handle of the host layer's table
// record (not its name, so the layer keeps its pair when it is renamed).
// Layer records live inside the document record, four items each.
#pragma once

#include "afxstr.h"

class CSdsRecord;

class CLayerRecord
{
public:
    CLayerRecord() = default;
    CLayerRecord(const CLayerRecord& other) = default;
    CLayerRecord& operator=(const CLayerRecord& other) = default;
    virtual ~CLayerRecord() = default;

    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    void SetSign(int sign) { m_sign = sign; }
    int GetSign() const { return m_sign; }
    void SetPairNumber(int pairNumber) { m_pairNumber = pairNumber; }
    int GetPairNumber() const { return m_pairNumber; }
    // The layer's handle, as text.
    void SetName(CString handle) { m_handle = handle; }
    CString GetName() const { return m_handle; }

    // The handle compared with case.
    bool IsEqual(const CLayerRecord& other) const;

    // Appends kind, sign, pair number and handle.
    void WriteTo(CSdsRecord& record) const;
    // 4 when item 0 is a take-off kind, items 1 and 2 ints and item 3 a
    // string; -1 otherwise.
    int ReadFrom(const CSdsRecord& record);

    static bool IsTakeoffKind(int value);

    // The four stored items in stored order (Self is const for writing).
    template <class Self, class Items>
    static void StoredItems(Self& self, Items& items)
    {
        items.Item(self.m_kind);
        items.Item(self.m_sign);
        items.Item(self.m_pairNumber);
        items.Item(self.m_handle);
    }

private:
    // Set by whoever creates the record.
    int m_kind = 0;
    int m_sign = 0;
    int m_pairNumber = 0;
    CString m_handle;
};
