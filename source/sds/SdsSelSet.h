// A host selection set. A plain wrapper does not free its set when it goes:
// whoever selected or built a set frees it with Free. CSdsAutoSelSet frees
// its set on every path, so a scan that raises leaves no set behind.
#pragma once

#include <vector>

#include "SdsEntityName.h"
#include "SdsResBuf.h"

// Modes of CSdsSelSet::Select.
enum
{
    SELECT_CROSSING_POLYGON = 0,
    SELECT_FENCE = 1,
    SELECT_WHOLE_DRAWING = 2,
};

class CSdsSelSet
{
public:
    CSdsSelSet() = default;
    CSdsSelSet(const CSdsSelSet& other) = default;
    CSdsSelSet& operator=(const CSdsSelSet& other) = default;
    virtual ~CSdsSelSet() = default;

    // Frees the set held so far, then selects. The points (polygon or fence
    // vertices) and the filter reach the host for modes 0 and 1 only; the
    // whole drawing is selected without a filter. False for an unknown mode
    // and when nothing is selected (SDS_ERROR); other host failures raise.
    bool Select(int mode, const CSdsResBufOwner& points = CSdsResBufOwner(), int reserved = 0,
                const sds_resbuf* filter = nullptr);
    // Adds an entity; without a set the host makes one.
    void Add(const sds_name entity);
    // 0 without a set; a set the host cannot count raises its code.
    int GetLength() const;
    void GetEntity(int index, sds_name entity) const;
    bool IsMember(const sds_name entity) const;
    // A null name is ignored.
    void Remove(const sds_name entity);
    void RemoveAt(int index);
    // Optionally erases the members still in the drawing, then frees the set.
    // The set is freed also when an erase is refused; that refusal is raised.
    void Free(bool eraseMembers);
    // Takes a set the host handed out; answers whether it has members.
    bool Attach(const sds_name selSet);

    const SdsNameWord* GetName() const { return m_name; }
    bool IsEmpty() const { return m_name.IsNull(); }

private:
    CSdsEntityName m_name;
};

class CSdsAutoSelSet : public CSdsSelSet
{
public:
    explicit CSdsAutoSelSet(bool eraseMembers) : m_eraseMembers(eraseMembers) {}
    // Frees the held set (erasing its members first when asked to); host
    // errors are swallowed, so destruction never raises.
    ~CSdsAutoSelSet() override;
    CSdsAutoSelSet(const CSdsAutoSelSet&) = delete;
    CSdsAutoSelSet& operator=(const CSdsAutoSelSet&) = delete;

private:
    bool m_eraseMembers;
};

// The host's pick-first set into the first wrapper and its gripped set into
// the second; a wrapper whose set the host does not give stays empty. The
// caller frees both.
void GetPickfirstSets(CSdsSelSet& selected, CSdsSelSet& gripped);
// The members of the host's pick-first set, in index order (with onlyExisting,
// those still in the drawing); the sets the host handed out are freed.
void GetPickfirstEntities(std::vector<CSdsEntityName>& out, bool onlyExisting);

// Bits of CollectSelectedEntities' flags.
enum
{
    COLLECT_WHOLE_DRAWING = 1,
    COLLECT_PICKFIRST = 2,
    COLLECT_GRIPPED = 4,
};

// The whole drawing, or the members of the pick-first and gripped sets.
void CollectSelectedEntities(int flags, std::vector<CSdsEntityName>& out, bool onlyExisting);
