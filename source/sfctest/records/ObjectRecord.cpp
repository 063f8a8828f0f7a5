/*
 * Reads and writes the take-off object record. Item 0 is the type, items 1 to 13 come from
 * StoredFields, and after them come any number of six-item extra-parameter groups. Writing and
 * reading share StoredFields, so the order always matches. Dictionary access goes through
 * ReadTakeoffRecord and WriteTakeoffRecord.
 */
#include "ObjectRecord.h"

#include "RecordItems.h"
#include "SdsRecord.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"

// Items 1 to 13 in stored order; the type before them and the parameters
// after them are handled apart.
template <class Self, class Items>
void CObjectRecord::StoredFields(Self& self, Items& items)
{
    items.Item(self.m_name);
    items.Item(self.m_description);
    items.Item(self.m_measureFormula);
    items.Item(self.m_value);
    items.Item(self.m_unit);
    items.Item(self.m_listName);
    items.Item(self.m_insertHandle);
    items.Item(self.m_nameLabelHandle);
    items.Item(self.m_descriptionLabelHandle);
    items.Item(self.m_measureLabelHandle);
    items.Item(self.m_valueLabelHandle);
    items.Item(self.m_blockHandle);
    items.Item(self.m_kind);
}

// Compares the type and the thirteen stored fields only. The extra parameters are left out.
bool CObjectRecord::IsEqual(const CObjectRecord& other) const
{
    return m_type == other.m_type && m_name == other.m_name && m_unit == other.m_unit &&
           m_description == other.m_description && m_measureFormula == other.m_measureFormula &&
           m_value == other.m_value && m_listName == other.m_listName && m_insertHandle == other.m_insertHandle &&
           m_nameLabelHandle == other.m_nameLabelHandle && m_descriptionLabelHandle == other.m_descriptionLabelHandle &&
           m_measureLabelHandle == other.m_measureLabelHandle && m_valueLabelHandle == other.m_valueLabelHandle &&
           m_blockHandle == other.m_blockHandle && m_kind == other.m_kind;
}

void CObjectRecord::WriteTo(CSdsRecord& record) const
{
    CRecordItemWriter items(record);
    items.Item(m_type);
    StoredFields(*this, items);
    // The groups follow with no count or end marker. The reader finds each group by the int that
    // opens it.
    for (const CExtraParameterRecord& parameter : m_extraParameters)
        CExtraParameterRecord::StoredItems(parameter, items);
}

int CObjectRecord::ReadFrom(const CSdsRecord& record)
{
    // Set first, so that every -1 answer leaves the record marked incomplete.
    m_readIncomplete = true;
    if (GetRecordType(record) != RECORD_TYPE_OBJECT)
        return -1;
    m_type = RECORD_TYPE_OBJECT;

    // Starts at item 1, because GetRecordType has already checked item 0.
    CRecordItemReader items(record, 1);
    StoredFields(*this, items);
    if (items.Failed())
        return -1;

    // Any int opens a parameter; an incomplete group is dropped.
    m_extraParameters.clear();
    size_t position = items.GetPosition();
    // A group that fails to read leaves the position at its start, so its items count as unread.
    // Take 14 entries, then one full group of 6, then an int and two more items: the position
    // stops at 20 of 23, the record is incomplete, and the answer is 20.
    while (record.IsIntAt(position))
    {
        CExtraParameterRecord parameter;
        CRecordItemReader group(record, position);
        CExtraParameterRecord::StoredItems(parameter, group);
        if (group.Failed())
            break;
        m_extraParameters.push_back(parameter);
        position = group.GetPosition();
    }
    m_readIncomplete = position != record.m_entries.size();
    return static_cast<int>(position);
}

bool CObjectRecord::ReadFromDictionary(const CSdsDictionary& parent)
{
    return ReadTakeoffRecord(*this, parent);
}

bool CObjectRecord::WriteToDictionary(CSdsDictionary& parent) const
{
    // The mutable m_refusalTold lets a const write note that the user has been told of a refusal.
    return WriteTakeoffRecord(*this, parent, m_refusalTold);
}
