// The record of a label text: the handle of the block insert of the take-off
// object that owns the label, and which of the object's four labels it is.
// Kept in the label text's extension dictionary.
#pragma once

#include "TakeoffCodes.h"
#include "afxstr.h"

class CSdsDictionary;
class CSdsRecord;

class CDescriptionRecord
{
public:
    CDescriptionRecord() = default;
    CDescriptionRecord(const CDescriptionRecord& other) = default;
    CDescriptionRecord& operator=(const CDescriptionRecord& other) = default;
    virtual ~CDescriptionRecord() = default;

    void SetOwnerHandle(CString handle) { m_ownerHandle = handle; }
    CString GetOwnerHandle() const { return m_ownerHandle; }
    void SetLabelKind(int kind) { m_labelKind = kind; }
    int GetLabelKind() const { return m_labelKind; }
    int GetType() const { return m_type; }

    // Appends type, owner handle and label kind.
    void WriteTo(CSdsRecord& record) const;
    // 3 when all three items are there with their tags and item 0 is 10005;
    // -1 otherwise, keeping the fields set before the mismatch.
    int ReadFrom(const CSdsRecord& record);

    // The record stored in the label text's extension dictionary, with the
    // refusals of the object record.
    bool ReadFromDictionary(const CSdsDictionary& parent);
    bool WriteToDictionary(CSdsDictionary& parent) const;
    bool IsReadIncomplete() const { return m_readIncomplete; }
    // Whether the last read from a dictionary found none stored: the fields
    // are then the defaults, which are never written over a record stored
    // meanwhile (a host answers "none" for a look-up that failed as well).
    bool WasNoneStored() const { return m_noneStored; }
    void SetNoneStored(bool none) { m_noneStored = none; }

private:
    template <class Self, class Items>
    static void StoredItems(Self& self, Items& items);

    CString m_ownerHandle;
    int m_type = RECORD_TYPE_DESCRIPTION;
    int m_labelKind = 0; // set by the creator

    bool m_readIncomplete = false;
    bool m_noneStored = false;
    mutable bool m_refusalTold = false;
};
