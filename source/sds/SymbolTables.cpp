/*
 * Finds and lists symbol-table records through one walker over the host's table iterator. The
 * first call rewinds the table, each later call steps on, and each record's list is released when
 * its pass ends. The finders stop at the first record whose chosen text group matches without
 * regard to case, while the listers let every record pass.
 */
#include "SymbolTables.h"

#include <cstring>

#include "TextUtilities.h"

namespace
{
// Calls visit with every record of the table in order until it answers true.
template <class Visit>
bool WalkTable(const char* table, Visit visit)
{
    const CSdsWideText wideTable = NarrowToWide(table);
    // rewind is 1 only for the first sds_tblnext call, which restarts the table; an empty answer
    // marks the end.
    for (int rewind = 1;; rewind = 0)
    {
        const CSdsResBufOwner record(true, sds_tblnext(wideTable, rewind));
        if (record.IsEmpty())
            return false;
        if (visit(record))
            return true;
    }
}

bool FindRecordBy(const char* table, int code, const char* value, CSdsEntity& wrapper)
{
    const CSdsWideText wanted = NarrowToWide(value);
    return WalkTable(table, [&](const CSdsResBufOwner& record) {
        const sds_resbuf* item = record.FindItem(code);
        const sds_resbuf* name = record.FindItem(-1);
        // Records that lack the compared group or their entity name (-1) are skipped rather than
        // ending the search.
        if (!item || !name || CompareWideText(item->resval.rstring, wanted, false) != 0)
            return false;
        wrapper.SetName(name->resval.rlname);
        return true;
    });
}

void ListRecords(const char* table, std::vector<CSdsEntityName>& out)
{
    out.clear();
    WalkTable(table, [&](const CSdsResBufOwner& record) {
        if (const sds_resbuf* name = record.FindItem(-1))
            out.push_back(CSdsEntityName(name->resval.rlname));
        // Answering false keeps the walk going to the last record.
        return false;
    });
}
} // namespace

bool FindTextStyle(const char* name, CSdsEntity& wrapper)
{
    return FindRecordBy("STYLE", 2, name, wrapper);
}

bool FindBlock(const char* name, CSdsEntity& wrapper)
{
    return FindRecordBy("BLOCK", 2, name, wrapper);
}

bool FindLayer(const char* name, CSdsEntity& wrapper)
{
    return FindRecordBy("LAYER", 2, name, wrapper);
}

bool FindLinetype(const char* name, CSdsEntity& wrapper)
{
    return FindRecordBy("LTYPE", 2, name, wrapper);
}

bool FindTextStyleByFont(const char* fontFile, CSdsEntity& wrapper)
{
    return FindRecordBy("STYLE", 3, fontFile, wrapper);
}

void ListTextStyles(std::vector<CSdsEntityName>& out)
{
    ListRecords("STYLE", out);
}

void ListLayers(std::vector<CSdsEntityName>& out)
{
    ListRecords("LAYER", out);
}

void ListBlocks(std::vector<CSdsEntityName>& out)
{
    ListRecords("BLOCK", out);
}

void ListLinetypes(std::vector<CSdsEntityName>& out)
{
    ListRecords("LTYPE", out);
}

bool IsStandardLinetypeName(const char* name)
{
    // strcmp is case-sensitive, so "continuous" or "Bylayer" is not a standard name.
    static const char* const standard[] = {"Continuous", "ByBlock", "ByLayer", "BYBLOCK", "BYLAYER"};
    if (!name)
        return false;
    for (const char* s : standard)
        if (std::strcmp(name, s) == 0)
            return true;
    return false;
}
