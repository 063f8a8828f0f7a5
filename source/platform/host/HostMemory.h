// Result lists: allocation, the value kind of each group code, building.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "sds.h"

namespace host
{

enum class ValueKind : uint8_t
{
    None,
    Text,
    Point,
    Real,
    Short,
    Long,
    Name,
    Binary
};

// Which member of the value union a list item with this code uses.
ValueKind KindOfCode(int code);

// A new list item with a copy of the text (allocated with sds_calloc).
sds_resbuf* NewTextItem(int code, const std::wstring& text);
wchar_t* CopyWideText(const std::wstring& text);

// Builds a list from (code, value) pairs up to SDS_LIST_END or 0; null for a
// code without a known value kind. SDS_ARG_ENTITY_TYPE becomes code 0.
sds_resbuf* BuildListV(int firstCode, va_list args);

// A list as transcript text: "\"_UNDO\" \"_BEGIN\"", points as (x,y,z).
std::string DescribeList(const sds_resbuf* list);

} // namespace host
