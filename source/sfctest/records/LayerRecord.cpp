/*
 * Reads and writes a layer record as four items: kind, sign, pair number and handle. Both
 * directions go through the shared StoredItems.
 */
#include "LayerRecord.h"

#include "RecordItems.h"
#include "SdsRecord.h"
#include "TakeoffCodes.h"

bool CLayerRecord::IsTakeoffKind(int value)
{
    return value == TAKEOFF_KIND_LINEAR || value == TAKEOFF_KIND_AREA || value == TAKEOFF_KIND_VOLUME;
}

bool CLayerRecord::IsEqual(const CLayerRecord& other) const
{
    return m_kind == other.m_kind && m_sign == other.m_sign && m_pairNumber == other.m_pairNumber &&
           m_handle == other.m_handle;
}

void CLayerRecord::WriteTo(CSdsRecord& record) const
{
    CRecordItemWriter items(record);
    StoredItems(*this, items);
}

int CLayerRecord::ReadFrom(const CSdsRecord& record)
{
    // Rejected before any field changes when item 0 is not one of the three take-off kinds.
    if (!record.IsIntAt(0) || !IsTakeoffKind(*record.Get<int>(0)))
        return -1;
    CRecordItemReader items(record, 0);
    StoredItems(*this, items);
    // Reading starts at item 0, with no type item first, so a full read ends at 4. Any later
    // entries are ignored, and nothing marks them.
    return items.Failed() ? -1 : 4;
}
