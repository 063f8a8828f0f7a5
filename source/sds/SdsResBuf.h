// Holders for the result lists that the host hands out. A list from the host
// belongs to the caller and goes back through sds_relrb exactly once, on every
// path, exceptions included.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "sds.h"

// A shared owner of a whole list; the last owner to go releases it. A null
// list means the host gave no result.
class CSdsResBufListPtr : public boost::shared_ptr<sds_resbuf>
{
public:
    struct Deleter
    {
        void operator()(sds_resbuf* list) const;
    };

    explicit CSdsResBufListPtr(sds_resbuf* list = nullptr);

    // Drops the held list (released when this was its last owner) and takes the new one.
    void Reset(sds_resbuf* list);
};

// Walks a list it shares, so the list lives as long as the walk.
class CSdsResBufCursor
{
public:
    explicit CSdsResBufCursor(const CSdsResBufListPtr& list);

    // Moves to the n-th item (0 = the first) after the current one that carries
    // the code. The current item never matches itself; when the list ends
    // first the cursor stays where it was and the answer is false.
    bool Seek(short code, int n);

    sds_resbuf* GetCurrent() const { return m_current; }

private:
    CSdsResBufListPtr m_list;
    sds_resbuf* m_current;
};

// A single owner of a list; its owns flag says whether it releases the list.
// Moving hands the list and the flag on, so an owned list is released once.
class CSdsResBufOwner
{
public:
    CSdsResBufOwner() = default;
    CSdsResBufOwner(bool owns, sds_resbuf* list) : m_list(list), m_owns(owns) {}
    CSdsResBufOwner(CSdsResBufOwner&& other) noexcept;
    CSdsResBufOwner& operator=(CSdsResBufOwner&& other) noexcept;
    CSdsResBufOwner(const CSdsResBufOwner&) = delete;
    CSdsResBufOwner& operator=(const CSdsResBufOwner&) = delete;
    ~CSdsResBufOwner();

    // Releases the held list when owned, then holds the new one.
    void Attach(bool owns, sds_resbuf* list);
    // Gives the list up without releasing it.
    sds_resbuf* Detach();

    sds_resbuf* GetList() const { return m_list; }
    bool OwnsList() const { return m_owns; }
    bool IsEmpty() const { return m_list == nullptr; }

    // Look-ups; the head is the first item. Predecessors are searched after
    // the head, so the head itself never matches there.
    sds_resbuf* FindItem(int code) const;
    sds_resbuf* FindNthItem(int code, int n) const;
    sds_resbuf* FindPredecessor(int code) const;
    sds_resbuf* FindNthPredecessor(int code, int n) const;
    sds_resbuf* LastItem() const;
    int CountItems() const;

private:
    sds_resbuf* m_list = nullptr;
    bool m_owns = false;
};

// sds_relrb when the list is not null.
void ReleaseResBufList(sds_resbuf* list);

// Links the item after the last item of the list; a null list raises SDS_ERROR.
void AppendItem(sds_resbuf* list, sds_resbuf* item);

// A new item with the code, its link and value cleared; raises SDS_ERROR when
// the host gives none.
sds_resbuf* NewZeroedItem(int code);

// On a bare list position: moves to the next item with the code (the current
// one never matches); false, without moving, when there is none.
bool SeekItem(sds_resbuf*& position, int code);
// Moves one item on; false, without moving, at the end.
bool NextItem(sds_resbuf*& position);

// Tools on a bare list head; none of them allocates or releases items.
sds_resbuf* GetLastItem(sds_resbuf* list);
// The n-th item (from 0) that carries the code.
sds_resbuf* FindNthItem(sds_resbuf* list, int code, int n);
// Whether the item itself (not an equal one) is in the list.
bool ContainsItem(const sds_resbuf* list, const sds_resbuf* item);
int CountItems(const sds_resbuf* list);
// Puts the chain of items in place of the tail that begins at the first item
// after the head carrying the code; the old tail is left to the caller. False,
// and nothing changed, when no such item follows the head.
bool ReplaceTailFrom(sds_resbuf* list, int code, sds_resbuf* items);
// Puts the chain of items right after the first item carrying the code, with
// what followed that item after the chain. False, and nothing changed, when no
// item carries the code.
bool InsertItemsAfter(sds_resbuf* list, int code, sds_resbuf* items);

// Which member of the value union an item of the group code uses.
enum
{
    VALUE_KIND_UNKNOWN = 0,
    VALUE_KIND_REAL = 1,
    VALUE_KIND_POINT = 2,
    VALUE_KIND_SHORT = 3,
    VALUE_KIND_TEXT = 4,
    VALUE_KIND_NAME = 5,
    VALUE_KIND_LONG = 6,
    VALUE_KIND_BINARY = 7,
};
int GetValueKind(const sds_resbuf* item);

// A list as readable text for diagnostics: "10: point: { 1, 2, 0 }".
std::string FormatItem(const sds_resbuf* item);
// Every item, each followed by the separator.
std::string DumpList(const sds_resbuf* list, const char* separator);
