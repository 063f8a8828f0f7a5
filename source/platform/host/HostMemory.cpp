/*
 * Builds, describes and frees chains of result buffers. KindOfCode maps a group code to the kind
 * of value it carries. BuildListV and sds_relrb both rely on that mapping to know which union
 * member to fill and which one owns memory. Code 0 is looked up as SDS_ARG_ENTITY_TYPE throughout,
 * because BuildListV stores that code as 0. Every allocation goes through sds_calloc and sds_free,
 * which keep a count of live blocks in the shared host state, and sdshost_live_blocks reports that
 * count.
 */
#include "HostMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HostState.h"

namespace host
{

ValueKind KindOfCode(int code)
{
    // Specific argument codes are checked first, then the ranges below. Any code in neither
    // answers None. For example, 40 gives Real, 1070 gives Short and 80 gives None.
    switch (code)
    {
    case SDS_ARG_REAL:
    case SDS_ARG_ANGLE:
    case SDS_ARG_ORIENT:
        return ValueKind::Real;
    case SDS_ARG_POINT:
    case SDS_ARG_3DPOINT:
        return ValueKind::Point;
    case SDS_ARG_SHORT:
        return ValueKind::Short;
    case SDS_ARG_STRING:
    case SDS_ARG_ENTITY_TYPE:
        return ValueKind::Text;
    case SDS_ARG_ENTITY_NAME:
    case SDS_ARG_SELECTION_SET:
        return ValueKind::Name;
    case SDS_ARG_LONG:
        return ValueKind::Long;
    case -1:
    case -2:
        return ValueKind::Name;
    case -4:
        return ValueKind::Text;
    case 1070:
        return ValueKind::Short;
    case 1071:
        return ValueKind::Long;
    default:
        break;
    }
    struct Range
    {
        int first, last;
        ValueKind kind;
    };
    static const Range ranges[] = {
        {0, 9, ValueKind::Text},       {10, 19, ValueKind::Point},    {20, 59, ValueKind::Real},
        {60, 79, ValueKind::Short},    {90, 99, ValueKind::Long},     {100, 109, ValueKind::Text},
        {110, 119, ValueKind::Point},  {120, 159, ValueKind::Real},   {160, 179, ValueKind::Short},
        {210, 219, ValueKind::Point},  {220, 239, ValueKind::Real},   {270, 299, ValueKind::Short},
        {300, 309, ValueKind::Text},   {310, 319, ValueKind::Binary}, {320, 369, ValueKind::Name},
        {370, 389, ValueKind::Short},  {390, 399, ValueKind::Name},   {400, 409, ValueKind::Short},
        {410, 419, ValueKind::Text},   {999, 1005, ValueKind::Text},  {1010, 1013, ValueKind::Point},
        {1020, 1042, ValueKind::Real},
    };
    for (const Range& r : ranges)
        if (code >= r.first && code <= r.last)
            return r.kind;
    return ValueKind::None;
}

wchar_t* CopyWideText(const std::wstring& text)
{
    // One extra unit holds the terminator. The result is null if the allocation fails.
    wchar_t* copy = static_cast<wchar_t*>(sds_calloc(text.size() + 1, sizeof(wchar_t)));
    if (copy)
        std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return copy;
}

sds_resbuf* NewTextItem(int code, const std::wstring& text)
{
    sds_resbuf* rb = sds_newrb(code);
    if (rb)
        rb->resval.rstring = CopyWideText(text);
    return rb;
}

// Reads code-then-value pairs until SDS_LIST_END or 0. An entity-type code is stored as restype 0.
sds_resbuf* BuildListV(int code, va_list args)
{
    sds_resbuf* head = nullptr;
    sds_resbuf* tail = nullptr;
    while (code != SDS_LIST_END && code != 0)
    {
        const ValueKind kind = KindOfCode(code);
        sds_resbuf* rb = sds_newrb(code == SDS_ARG_ENTITY_TYPE ? 0 : code);
        // An unknown or binary code releases everything built so far and returns null. No further
        // arguments are read after that.
        if (!rb || kind == ValueKind::None || kind == ValueKind::Binary)
        {
            sds_relrb(rb);
            sds_relrb(head);
            return nullptr;
        }
        switch (kind)
        {
        case ValueKind::Text: {
            const wchar_t* text = va_arg(args, const wchar_t*);
            // Null text, null points and null names become an empty string or zeros.
            rb->resval.rstring = CopyWideText(text ? text : L"");
            break;
        }
        case ValueKind::Point: {
            const double* pt = va_arg(args, const double*);
            for (int i = 0; i < 3; ++i)
                rb->resval.rpoint[i] = pt ? pt[i] : 0.0;
            break;
        }
        case ValueKind::Real:
            rb->resval.rreal = va_arg(args, double);
            break;
        case ValueKind::Short:
            rb->resval.rint = static_cast<short>(va_arg(args, int));
            break;
        case ValueKind::Long:
            // A long is read from the arguments as int32_t.
            rb->resval.rlong = va_arg(args, int32_t);
            break;
        case ValueKind::Name: {
            const intptr_t* name = va_arg(args, const intptr_t*);
            rb->resval.rlname[0] = name ? name[0] : 0;
            rb->resval.rlname[1] = name ? name[1] : 0;
            break;
        }
        default:
            break;
        }
        if (tail)
            tail->rbnext = rb;
        else
            head = rb;
        tail = rb;
        code = va_arg(args, int);
    }
    return head;
}

std::string DescribeList(const sds_resbuf* rb)
{
    std::string out;
    for (; rb; rb = rb->rbnext)
    {
        if (!out.empty())
            out += " ";
        const int code = rb->restype;
        // Items are separated by single spaces. Names and other kinds appear as their code in
        // angle brackets.
        switch (KindOfCode(code == 0 ? SDS_ARG_ENTITY_TYPE : code))
        {
        case ValueKind::Text:
            out += "\"" + WideToUtf8(rb->resval.rstring) + "\"";
            break;
        case ValueKind::Real:
            out += std::to_string(rb->resval.rreal);
            break;
        case ValueKind::Short:
            out += std::to_string(rb->resval.rint);
            break;
        case ValueKind::Long:
            out += std::to_string(rb->resval.rlong);
            break;
        case ValueKind::Point: {
            char buf[96];
            std::snprintf(buf, sizeof buf, "(%g,%g,%g)", rb->resval.rpoint[0], rb->resval.rpoint[1],
                          rb->resval.rpoint[2]);
            out += buf;
            break;
        }
        default:
            out += "<" + std::to_string(code) + ">";
            break;
        }
    }
    return out;
}

} // namespace host

using namespace host;

extern "C" {

SDS_API void* sds_calloc(size_t count, size_t size)
try
{
    // A zero count or size is treated as 1, so a block is still returned and counted.
    void* p = std::calloc(count ? count : 1, size ? size : 1);
    if (p)
        ++GetState().liveBlocks;
    return p;
}
HOST_CATCH(nullptr)

SDS_API void sds_free(void* p)
try
{
    // Null is ignored and does not change the count.
    if (p)
    {
        --GetState().liveBlocks;
        std::free(p);
    }
}
HOST_CATCH(void())

SDS_API struct sds_resbuf* sds_newrb(int type)
try
{
    sds_resbuf* rb = static_cast<sds_resbuf*>(sds_calloc(1, sizeof(sds_resbuf)));
    if (rb)
        rb->restype = static_cast<short>(type);
    return rb;
}
HOST_CATCH(nullptr)

SDS_API int sds_relrb(struct sds_resbuf* rb)
try
{
    while (rb)
    {
        // The next pointer is saved before the item is freed. The whole chain is released and the
        // result is always SDS_OK.
        sds_resbuf* next = rb->rbnext;
        const int code = rb->restype;
        // Code 0 is looked up as entity-type text, matching how BuildListV stores that code, so
        // its string is freed too.
        switch (KindOfCode(code == 0 ? SDS_ARG_ENTITY_TYPE : code))
        {
        case ValueKind::Text:
            sds_free(rb->resval.rstring);
            break;
        case ValueKind::Binary:
            sds_free(rb->resval.rbinary.buf);
            break;
        default:
            break;
        }
        sds_free(rb);
        rb = next;
    }
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API struct sds_resbuf* sds_buildlist(int code, ...)
try
{
    va_list args;
    va_start(args, code);
    sds_resbuf* list = BuildListV(code, args);
    va_end(args);
    return list;
}
HOST_CATCH(nullptr)

SDS_API int sdshost_live_blocks(void)
try
{
    return static_cast<int>(GetState().liveBlocks);
}
HOST_CATCH(0)

} // extern "C"
