#include "DocumentRecord.h"

#include "RecordItems.h"
#include "SdsHostQueries.h"
#include "SdsRecord.h"
#include "TakeoffRecordStorage.h"

namespace
{
bool IsIntOf(const CSdsRecord& record, size_t i, int value)
{
    return record.IsIntAt(i) && *record.Get<int>(i) == value;
}

// Appends groups of items while the item at the position opens one. A group
// cut short breaks the stored form: false then.
template <class TGroup, class Opens>
bool ReadGroups(const CSdsRecord& record, size_t& position, std::vector<TGroup>& groups, Opens opens)
{
    groups.clear();
    while (record.IsIntAt(position) && opens(*record.Get<int>(position)))
    {
        TGroup group;
        CRecordItemReader items(record, position);
        TGroup::StoredItems(group, items);
        if (items.Failed())
            return false;
        groups.push_back(group);
        position = items.GetPosition();
    }
    return true;
}
} // namespace

// Items 1 to 16 in stored order.
template <class Self, class Items>
void CDocumentRecord::StoredScalars(Self& self, Items& items)
{
    items.Item(self.m_measuredLength);
    items.Item(self.m_realLength);
    items.Item(self.m_textStyle);
    items.Item(self.m_currentList);
    items.Item(self.m_spareText);
    items.Item(self.m_export.exportType);
    items.Item(self.m_export.groupingType);
    items.Item(self.m_export.precision);
    items.Item(self.m_export.extraParameters);
    items.Item(self.m_export.extraObjects);
    items.Item(self.m_export.comments);
    for (auto& hidden : self.m_export.hideColumn)
        items.Item(hidden);
}

bool CDocumentRecord::IsEqual(const CDocumentRecord& other) const
{
    return m_type == other.m_type && m_measuredLength == other.m_measuredLength && m_realLength == other.m_realLength &&
           m_textStyle == other.m_textStyle && m_currentList == other.m_currentList &&
           m_spareText == other.m_spareText && m_export == other.m_export;
}

void CDocumentRecord::WriteTo(CSdsRecord& record) const
{
    CRecordItemWriter items(record);
    items.Item(m_type);
    StoredScalars(*this, items);
    for (const CString& name : m_listNames)
        items.Item(name);
    for (const CLayerRecord& layer : m_layers)
        CLayerRecord::StoredItems(layer, items);
    for (const CExtraParameterRecord& object : m_extraObjects)
        CExtraParameterRecord::StoredItems(object, items);
    items.Item(DOC_MARK_SECTION_END);
    if (!m_comments.empty())
    {
        items.Item(DOC_MARK_COMMENTS);
        for (const CString& line : m_comments)
            items.Item(line);
    }
    items.Item(DOC_MARK_SECTION_END);
    if (!m_rates.empty())
    {
        items.Item(DOC_MARK_RATES);
        for (const GradientRateEntry& rate : m_rates)
            GradientRateEntry::StoredItems(rate, items);
    }
    items.Item(DOC_MARK_SECTION_END);
}

int CDocumentRecord::ReadFrom(const CSdsRecord& record)
{
    m_readIncomplete = true;
    if (GetRecordType(record) != RECORD_TYPE_DOCUMENT)
        return -1;
    m_type = RECORD_TYPE_DOCUMENT;

    CRecordItemReader items(record, 1);
    StoredScalars(*this, items);
    if (items.Failed())
        return -1;
    const int last = ReadTail(record, items.GetPosition());
    // A record that ends before its last marker has lost nothing; items after
    // the last marker would be lost by a write.
    m_readIncomplete = last < 0 || static_cast<size_t>(last) + 1 < record.m_entries.size();
    return last;
}

// The lists and the marker blocks from the first list name on.
int CDocumentRecord::ReadTail(const CSdsRecord& record, size_t position)
{
    m_listNames.clear();
    while (record.IsStringAt(position))
        m_listNames.push_back(record.Get<std::string>(position++)->c_str());

    if (!ReadGroups(record, position, m_layers, CLayerRecord::IsTakeoffKind) || !record.IsIntAt(position))
        return -1;
    if (!ReadGroups(record, position, m_extraObjects, [](int type) { return type == PARAM_TYPE_USER; }) ||
        !record.IsIntAt(position))
        return -1;

    m_comments.clear();
    if (IsIntOf(record, position, DOC_MARK_SECTION_END) && IsIntOf(record, position + 1, DOC_MARK_COMMENTS))
    {
        position += 2;
        do
        {
            if (!record.IsStringAt(position))
                return -1;
            m_comments.push_back(record.Get<std::string>(position++)->c_str());
        } while (!IsIntOf(record, position, DOC_MARK_SECTION_END));
    }
    else
    {
        ++position;
    }

    m_rates.clear();
    if (!record.IsIntAt(position))
        return -1;
    if (!IsIntOf(record, position, DOC_MARK_SECTION_END) || !IsIntOf(record, position + 1, DOC_MARK_RATES))
        return static_cast<int>(position + 1);
    position += 2;
    do
    {
        GradientRateEntry rate;
        CRecordItemReader items(record, position);
        GradientRateEntry::StoredItems(rate, items);
        if (items.Failed())
            return -1;
        m_rates.push_back(rate);
        position = items.GetPosition();
    } while (!IsIntOf(record, position, DOC_MARK_SECTION_END));
    return static_cast<int>(position);
}

template <class TRead, class TDone>
auto CDocumentRecord::ReadAskingAgain(TRead readOnce, TDone done) -> decltype(readOnce())
{
    // Each try starts over the record as it was before the first; the
    // user's one notice of a refused write is kept.
    const CDocumentRecord unread = *this;
    auto result = readOnce();
    for (int tries = 0; tries < 2 && !done(result); ++tries)
    {
        const bool told = m_refusalTold;
        *this = unread;
        m_refusalTold = told;
        result = readOnce();
    }
    return result;
}

bool CDocumentRecord::ReadFromDictionary(const CSdsDictionary& parent)
{
    // Every drawing the plug-in has worked in holds its record: one not
    // found may be a look-up the host failed (which answers "none" as well),
    // and is asked for again, twice, before the defaults stand for it.
    // An item of it not read may be such a look-up as well: the record is
    // then read afresh.
    return ReadAskingAgain([&] { return ReadTakeoffRecord(*this, parent); },
                           [this](bool read) { return read && !WasNoneStored(); });
}

bool CDocumentRecord::WriteToDictionary(CSdsDictionary& parent) const
{
    return WriteTakeoffRecord(*this, parent, m_refusalTold);
}

bool CDocumentRecord::ReadFromDrawing()
{
    return ReadFromDictionary(GetNamedObjectsDictionary());
}

CDocumentRecord::StoredForm CDocumentRecord::ReadStored(const CSdsDictionary& namedObjects)
{
    // A look-up the host failed reads as no record, or an item of it as
    // damage: the record is read afresh (twice more, as a host may fail
    // twice) before it counts as none (its defaults would be written over
    // the drawing's data) or as damaged (which keeps every later write off).
    return ReadAskingAgain([&] { return ReadStoredOnce(namedObjects); },
                           [](StoredForm form) { return form != STORED_DAMAGED && form != STORED_NONE; });
}

CDocumentRecord::StoredForm CDocumentRecord::ReadStoredOnce(const CSdsDictionary& namedObjects)
{
    SetNoneStored(!HoldsTakeoffRecord(namedObjects));
    if (WasNoneStored())
        return STORED_NONE;
    CSdsRecord stored;
    if (!stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects) || GetRecordType(stored) != RECORD_TYPE_DOCUMENT)
        return STORED_OTHER;
    ReadFrom(stored);
    return m_readIncomplete ? STORED_DAMAGED : STORED_WHOLE;
}

CDocumentRecord::StoredForm CDocumentRecord::ReadStoredFromDrawing()
{
    return ReadStored(GetNamedObjectsDictionary());
}

bool CDocumentRecord::WriteToDrawing() const
{
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    return WriteToDictionary(namedObjects);
}
