// The record of one take-off object, kept in the extension dictionary of the
// object's block insert: what the object is called, how and what it measured
// (signed value and unit), its object list, the handles of its insert, labels
// and block, the command that made it, and its extra parameters.
#pragma once

#include <vector>

#include "ExtraParameterRecord.h"
#include "afxstr.h"

class CSdsDictionary;
class CSdsRecord;

class CObjectRecord
{
public:
    CObjectRecord() = default;
    CObjectRecord(const CObjectRecord& other) = default;
    CObjectRecord& operator=(const CObjectRecord& other) = default;
    virtual ~CObjectRecord() = default;

    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetName(CString name) { m_name = name; }
    CString GetName() const { return m_name; }
    void SetDescription(CString description) { m_description = description; }
    CString GetDescription() const { return m_description; }
    void SetMeasureFormula(CString formula) { m_measureFormula = formula; }
    CString GetMeasureFormula() const { return m_measureFormula; }
    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }
    void SetUnit(CString unit) { m_unit = unit; }
    CString GetUnit() const { return m_unit; }
    void SetListName(CString listName) { m_listName = listName; }
    CString GetListName() const { return m_listName; }
    void SetInsertHandle(CString handle) { m_insertHandle = handle; }
    CString GetInsertHandle() const { return m_insertHandle; }
    void SetNameLabelHandle(CString handle) { m_nameLabelHandle = handle; }
    CString GetNameLabelHandle() const { return m_nameLabelHandle; }
    void SetDescriptionLabelHandle(CString handle) { m_descriptionLabelHandle = handle; }
    CString GetDescriptionLabelHandle() const { return m_descriptionLabelHandle; }
    void SetMeasureLabelHandle(CString handle) { m_measureLabelHandle = handle; }
    CString GetMeasureLabelHandle() const { return m_measureLabelHandle; }
    void SetValueLabelHandle(CString handle) { m_valueLabelHandle = handle; }
    CString GetValueLabelHandle() const { return m_valueLabelHandle; }
    void SetBlockHandle(CString handle) { m_blockHandle = handle; }
    CString GetBlockHandle() const { return m_blockHandle; }
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }

    // Every field but the parameter list; texts with case, the value exactly.
    bool IsEqual(const CObjectRecord& other) const;

    // Appends the stored items to an empty record.
    void WriteTo(CSdsRecord& record) const;
    // Fills the fields by position and stops at the first missing or mistyped
    // item of items 0 to 13, keeping what it has set: -1 then. Otherwise the
    // number of items used; a trailing incomplete parameter is left out.
    int ReadFrom(const CSdsRecord& record);

    // The record stored in the insert's extension dictionary. Reading answers
    // true when none is stored or it read completely; writing refuses (false,
    // the user told once) over a record that does not read completely, and
    // for a record that was itself read incompletely.
    bool ReadFromDictionary(const CSdsDictionary& parent);
    bool WriteToDictionary(CSdsDictionary& parent) const;
    // Whether the last ReadFrom left stored items unread.
    bool IsReadIncomplete() const { return m_readIncomplete; }
    // Whether the last read from a dictionary found none stored: the fields
    // are then the defaults, which are never written over a record stored
    // meanwhile (a host answers "none" for a look-up that failed as well).
    bool WasNoneStored() const { return m_noneStored; }
    void SetNoneStored(bool none) { m_noneStored = none; }

    std::vector<CExtraParameterRecord> m_extraParameters;

private:
    template <class Self, class Items>
    static void StoredFields(Self& self, Items& items);

    int m_type = 1;
    CString m_name;
    CString m_description;
    CString m_measureFormula;
    double m_value = 0.0;
    CString m_unit = "m2";
    CString m_listName = "*";
    CString m_insertHandle;
    CString m_nameLabelHandle;
    CString m_descriptionLabelHandle;
    CString m_measureLabelHandle;
    CString m_valueLabelHandle;
    CString m_blockHandle;
    int m_kind = 0;

    bool m_readIncomplete = false;
    bool m_noneStored = false;
    mutable bool m_refusalTold = false;
};
