// The stand-in host's test interface for C++ tests: header-only conveniences
// over the C exports of sds.h and sdshost.h, compiled into each test, so that
// no C++ object crosses the DLL boundary.
#pragma once

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "sdshost.h"

namespace hosttest
{

// An entity or selection-set name by value (sds_name is an array).
struct Name
{
    sds_name n = {0, 0};

    Name() = default;
    Name(const intptr_t* words)
    {
        if (words)
        {
            n[0] = words[0];
            n[1] = words[1];
        }
    }
    operator intptr_t*() { return n; }
    operator const intptr_t*() const { return n; }
    bool IsNull() const { return n[0] == 0 && n[1] == 0; }
    bool operator==(const Name& o) const { return n[0] == o.n[0] && n[1] == o.n[1]; }
    bool operator!=(const Name& o) const { return !(*this == o); }
};

// Owns a result list the host handed out; releases it with sds_relrb.
class List
{
public:
    List(sds_resbuf* head = nullptr) : head_(head) {}
    ~List() { sds_relrb(head_); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    List(List&& o) noexcept : head_(o.head_) { o.head_ = nullptr; }
    List& operator=(List&& o) noexcept
    {
        if (this != &o)
        {
            sds_relrb(head_);
            head_ = o.head_;
            o.head_ = nullptr;
        }
        return *this;
    }

    sds_resbuf* get() const { return head_; }
    explicit operator bool() const { return head_ != nullptr; }
    sds_resbuf* release()
    {
        sds_resbuf* h = head_;
        head_ = nullptr;
        return h;
    }

    // The n-th item (from 0) with the code, or null.
    const sds_resbuf* Find(int code, int nth = 0) const
    {
        for (sds_resbuf* rb = head_; rb; rb = rb->rbnext)
            if (rb->restype == code && nth-- == 0)
                return rb;
        return nullptr;
    }
    int Count(int code) const
    {
        int n = 0;
        for (sds_resbuf* rb = head_; rb; rb = rb->rbnext)
            n += rb->restype == code;
        return n;
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (sds_resbuf* rb = head_; rb; rb = rb->rbnext)
            codes.push_back(rb->restype);
        return codes;
    }
    // Position of the n-th item with the code, -1 when none.
    int IndexOf(int code, int nth = 0) const
    {
        int i = 0;
        for (sds_resbuf* rb = head_; rb; rb = rb->rbnext, ++i)
            if (rb->restype == code && nth-- == 0)
                return i;
        return -1;
    }
    std::wstring Text(int code, int nth = 0) const
    {
        const sds_resbuf* rb = Find(code, nth);
        return rb && rb->resval.rstring ? std::wstring(rb->resval.rstring) : std::wstring();
    }
    double Real(int code, int nth = 0) const
    {
        const sds_resbuf* rb = Find(code, nth);
        return rb ? rb->resval.rreal : 0.0;
    }
    int Short(int code, int nth = 0) const
    {
        const sds_resbuf* rb = Find(code, nth);
        return rb ? rb->resval.rint : 0;
    }
    int32_t Long(int code, int nth = 0) const
    {
        const sds_resbuf* rb = Find(code, nth);
        return rb ? rb->resval.rlong : 0;
    }
    std::vector<double> Point(int code, int nth = 0) const
    {
        const sds_resbuf* rb = Find(code, nth);
        if (!rb)
            return {};
        return {rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]};
    }
    Name EntityName(int code, int nth = 0) const
    {
        const sds_resbuf* rb = Find(code, nth);
        return rb ? Name(rb->resval.rlname) : Name();
    }

private:
    sds_resbuf* head_;
};

// A fresh drawing and an empty transcript.
inline void FreshDrawing()
{
    sdshost_reset_drawing();
    sdshost_clear_transcript();
}

// Makes an object from "code=value" words (see sdshost_make); a null name when refused.
inline Name Make(const char* spec)
{
    Name n;
    sdshost_make(spec, n);
    return n;
}

inline List EntGet(const Name& ent)
{
    return List(sds_entget(ent));
}

inline std::string HandleOf(const Name& ent)
{
    return sdshost_handle_of(ent);
}

inline Name ByHandle(const std::string& handle)
{
    Name n;
    sdshost_find_handle(handle.c_str(), n);
    return n;
}

inline std::string Describe(const Name& ent)
{
    return sdshost_describe(ent);
}

inline std::string Transcript()
{
    return sdshost_transcript();
}

// Lines of the transcript of one kind ("prompt", "input", "command", ...), without the "[kind] ".
inline std::vector<std::string> TranscriptLines(const char* kind)
{
    const std::string all = sdshost_transcript();
    const std::string tag = std::string("[") + kind + "] ";
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < all.size())
    {
        size_t end = all.find('\n', pos);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(pos, end - pos);
        if (line.compare(0, tag.size(), tag) == 0)
            out.push_back(line.substr(tag.size()));
        pos = end + 1;
    }
    return out;
}

inline Name NamedObjects()
{
    Name n;
    sds_namedobjdict(n);
    return n;
}

// The named-object dictionary's "ACAD_GROUP", where the drawing's groups are filed.
inline Name GroupDictionary()
{
    List groups(sds_dictsearch(NamedObjects(), L"ACAD_GROUP", 0));
    return groups ? groups.EntityName(-1) : Name();
}

// While it lives, the host is of the kind whose sds_dictadd makes the
// dictionary the owner of what it adds.
class EntryOwners
{
public:
    EntryOwners() { sdshost_set_entry_owners(1); }
    ~EntryOwners() { sdshost_set_entry_owners(0); }
    EntryOwners(const EntryOwners&) = delete;
    EntryOwners& operator=(const EntryOwners&) = delete;
};

inline Name TableRecord(const wchar_t* table, const wchar_t* name)
{
    List rec(sds_tblsearch(table, name, 0));
    return rec ? rec.EntityName(-1) : Name();
}

// Members of a selection set, in index order.
inline std::vector<Name> Members(const Name& ss)
{
    std::vector<Name> out;
    int32_t n = 0;
    if (sds_sslength(ss, &n) != SDS_OK)
        return out;
    for (int32_t i = 0; i < n; ++i)
    {
        Name e;
        sds_ssname(ss, i, e);
        out.push_back(e);
    }
    return out;
}

inline void FailNext(const char* hostCall, int result)
{
    sdshost_fail_next(hostCall, result);
}

inline void FailCalls(int skip, int count, int result)
{
    sdshost_fail_calls(skip, count, result);
}

} // namespace hosttest
