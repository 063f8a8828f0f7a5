/*
 * Builds and edits LWPOLYLINE entities, whose vertices live in the entity list as runs of four
 * items: point 10, widths 40 and 41, bulge 42. BuildVertexItems turns vertices into such a chain.
 * Create appends that chain after the header items. SetVertices splices it in where the old vertex
 * items stood and updates the count in group 90. Reads take the i-th item of each of the four
 * codes as vertex i.
 */
#include "SdsPolyline.h"

#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "TextUtilities.h"

using namespace SdsProperties;

namespace
{
bool IsVertexItem(int code)
{
    // These are the four group codes that make up a vertex; SetVertices unlinks every item with
    // one of them.
    return code == 10 || code == 40 || code == 41 || code == 42;
}

// The four items of every vertex, in order, as one chain.
sds_resbuf* BuildVertexItems(const std::vector<CSdsPolylineVertex>& vertices)
{
    CSdsResBufOwner chain;
    sds_resbuf* last = nullptr;
    for (const CSdsPolylineVertex& v : vertices)
    {
        // The point is made first. If a later item fails, all four slots are released and the
        // exception goes on, while vertices already linked are freed with chain.
        sds_resbuf* items[4] = {NewPointItem(10, CSdsVector(v.x, v.y, v.z)), nullptr, nullptr, nullptr};
        try
        {
            items[1] = NewRealItem(40, v.startWidth);
            items[2] = NewRealItem(41, v.endWidth);
            items[3] = NewRealItem(42, v.bulge);
        }
        catch (...)
        {
            for (sds_resbuf* item : items)
                ReleaseResBufList(item);
            throw;
        }
        // Items link in the order 10, 40, 41, 42, and the first one made becomes the head owned by
        // chain.
        for (sds_resbuf* item : items)
        {
            if (last)
                last->rbnext = item;
            else
                chain.Attach(true, item);
            last = item;
        }
    }
    // The caller takes over the whole chain; nothing is freed here on success.
    return chain.Detach();
}
} // namespace

void CSdsPolyline::Create(const std::vector<CSdsPolylineVertex>& vertices, int flags, const char* layerName, int color,
                          const char* linetype, double linetypeScale, double thickness, int lineweight)
{
    if (vertices.empty())
        CSdsException::Throw(SDS_ERROR);
    // Hosts of the other family read the subclass markers (there a list
    // without them may be refused); the public family ignores them.
    CSdsResBufOwner list(true,
                         sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 100, L"AcDbEntity", 8,
                                       NarrowToWide(layerName).c_str(), 62, color, 6, NarrowToWide(linetype).c_str(),
                                       370, lineweight, 48, linetypeScale, 100, L"AcDbPolyline", 90,
                                       static_cast<int32_t>(vertices.size()), 70, flags, 39, thickness, SDS_LIST_END));
    if (list.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    // The chain is built while list still owns the header, so a failing vertex allocation frees
    // the header too. MakeEntity takes the whole list once it is detached.
    AppendItem(list.GetList(), BuildVertexItems(vertices));
    MakeEntity(list.Detach(), *this);
}

void CSdsPolyline::GetVertices(std::vector<CSdsPolylineVertex>& vertices) const
{
    vertices.clear();
    const CSdsResBufOwner list = EntGet();
    for (int i = 0;; ++i)
    {
        // Vertex i pairs the i-th item of each code, so five points with four bulges give four
        // vertices.
        const sds_resbuf* point = list.FindNthItem(10, i);
        const sds_resbuf* start = list.FindNthItem(40, i);
        const sds_resbuf* end = list.FindNthItem(41, i);
        const sds_resbuf* bulge = list.FindNthItem(42, i);
        if (!point || !start || !end || !bulge)
            return;
        CSdsPolylineVertex v;
        v.x = point->resval.rpoint[0];
        v.y = point->resval.rpoint[1];
        v.z = point->resval.rpoint[2];
        v.startWidth = start->resval.rreal;
        v.endWidth = end->resval.rreal;
        v.bulge = bulge->resval.rreal;
        vertices.push_back(v);
    }
}

bool CSdsPolyline::SetVertices(const std::vector<CSdsPolylineVertex>& vertices)
{
    if (vertices.empty())
        CSdsException::Throw(SDS_ERROR);
    const CSdsResBufOwner list = EntGet();
    // A list without the count item raises here, before any item is unlinked.
    sds_resbuf* count = RequireItem(list, 90);
    // The new chain stays owned until it is spliced in, so an early raise frees it.
    CSdsResBufOwner added(true, BuildVertexItems(vertices));

    // Unlink the old vertex items; the new ones go where the first one stood.
    sds_resbuf* place = nullptr;
    sds_resbuf* previous = list.GetList();
    CSdsResBufOwner removed;
    sds_resbuf* removedLast = nullptr;
    // previous stays on the item before the one examined, so after an unlink the next item is
    // examined from the same place. The head item is never examined.
    while (sds_resbuf* item = previous->rbnext)
    {
        if (!IsVertexItem(item->restype))
        {
            previous = item;
            continue;
        }
        if (!place)
            place = previous;
        previous->rbnext = item->rbnext;
        item->rbnext = nullptr;
        if (removedLast)
            removedLast->rbnext = item;
        else
            removed.Attach(true, item);
        removedLast = item;
    }
    if (!place)
        place = GetLastItem(list.GetList());
    sds_resbuf* chainLast = GetLastItem(added.GetList());
    // With items ..., 70, 39, 10, 40, 41, 42, 210, place is 39, and the result is ..., 70, 39, the
    // new vertex items, 210.
    chainLast->rbnext = place->rbnext;
    place->rbnext = added.Detach();
    // The count follows the new sequence, so group 90 matches the number of vertices written.
    count->resval.rlong = static_cast<int32_t>(vertices.size());
    WriteBack(list);
    return true;
}

bool CSdsPolyline::Move(const CSdsVector& displacement)
{
    const CSdsResBufOwner list = EntGet();
    for (int i = 0;; ++i)
    {
        sds_resbuf* point = list.FindNthItem(10, i);
        if (!point)
            break;
        // Every point item moves while widths and bulges are kept, so the shape is unchanged.
        StorePoint(point, ItemPoint(point) + displacement);
    }
    WriteBack(list);
    return !displacement.IsZero();
}

bool CSdsPolyline::IsNearGripPoint(const CSdsVector& point) const
{
    (void)point;
    return false;
}

bool CSdsPolyline::IsClosed() const
{
    return GetShort(GetName(), 70) != 0;
}

int CSdsPolyline::GetVertexCount() const
{
    const CSdsResBufOwner list = EntGet();
    // The answer is the stored group 90, not a count of the vertex items.
    return RequireItem(list, 90)->resval.rlong;
}

const std::vector<int>& GetStandardLineweights()
{
    static const std::vector<int> lineweights = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                                 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    return lineweights;
}
