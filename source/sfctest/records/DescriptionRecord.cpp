/*
 * Reads and writes the label-text record as three items: type, owner handle and label kind.
 * StoredItems is shared by the writer and the reader, so both keep one order. Dictionary access
 * goes through the take-off record storage helpers.
 */
#include "DescriptionRecord.h"

#include "RecordItems.h"
#include "SdsRecord.h"
#include "TakeoffRecordStorage.h"

template <class Self, class Items>
void CDescriptionRecord::StoredItems(Self& self, Items& items)
{
    items.Item(self.m_type);
    items.Item(self.m_ownerHandle);
    items.Item(self.m_labelKind);
}

void CDescriptionRecord::WriteTo(CSdsRecord& record) const
{
    CRecordItemWriter items(record);
    StoredItems(*this, items);
}

int CDescriptionRecord::ReadFrom(const CSdsRecord& record)
{
    // Set first, so that every early -1 leaves the record marked incomplete.
    m_readIncomplete = true;
    if (GetRecordType(record) != RECORD_TYPE_DESCRIPTION)
        return -1;
    CRecordItemReader items(record, 0);
    StoredItems(*this, items);
    if (items.Failed())
        return -1;
    // Items beyond the three count as unread. With five entries the position is 3, not 5, so the
    // record is incomplete and the answer is 3.
    m_readIncomplete = items.GetPosition() != record.m_entries.size();
    return static_cast<int>(items.GetPosition());
}

bool CDescriptionRecord::ReadFromDictionary(const CSdsDictionary& parent)
{
    return ReadTakeoffRecord(*this, parent);
}

bool CDescriptionRecord::WriteToDictionary(CSdsDictionary& parent) const
{
    // m_refusalTold is mutable, so a const write can still note that the user was told.
    return WriteTakeoffRecord(*this, parent, m_refusalTold);
}
