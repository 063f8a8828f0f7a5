// Walks of the host's symbol tables. Record names are compared without regard
// to case, as the host compares them; every record list is released.
#pragma once

#include <vector>

#include "SdsEntity.h"

// The first record of the table whose name (group 2) matches; the wrapper
// takes the record's entity name and changes only on a hit.
bool FindTextStyle(const char* name, CSdsEntity& wrapper);
bool FindBlock(const char* name, CSdsEntity& wrapper);
bool FindLayer(const char* name, CSdsEntity& wrapper);
bool FindLinetype(const char* name, CSdsEntity& wrapper);
// The first text style whose font file (group 3) matches.
bool FindTextStyleByFont(const char* fontFile, CSdsEntity& wrapper);

// The entity names of all records, in table order; the vector is cleared first.
void ListTextStyles(std::vector<CSdsEntityName>& out);
void ListLayers(std::vector<CSdsEntityName>& out);
void ListBlocks(std::vector<CSdsEntityName>& out);
void ListLinetypes(std::vector<CSdsEntityName>& out);

// A wrapper for every BLOCK record that opens as a BLOCK.
template <class TBlockDef>
void ListBlockDefs(std::vector<TBlockDef>& out)
{
    out.clear();
    std::vector<CSdsEntityName> names;
    ListBlocks(names);
    for (const CSdsEntityName& name : names)
    {
        TBlockDef block;
        if (OpenEntityOfType(name, "BLOCK", block))
            out.push_back(block);
    }
}

// The host's own line types, in exactly the letter cases the host writes them.
bool IsStandardLinetypeName(const char* name);
