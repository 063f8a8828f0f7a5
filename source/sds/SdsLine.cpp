/*
 * Creates and edits a LINE entity through its start (group 10) and end (group 11) points. Each
 * edit reads the entity list, changes the point items in place and writes the list back.
 */
#include "SdsLine.h"

#include <vector>

#include "DrawingHelpers.h"
#include "SdsEntityProperties.h"
#include "TextUtilities.h"

using namespace SdsProperties;

void CSdsLine::Create(const CSdsVector& start, const CSdsVector& end, const char* layerName, int color,
                      const char* linetype, double linetypeScale, double thickness, int lineweight)
{
    // The points are passed as three-double arrays for groups 10 and 11.
    const double from[3] = {start.x, start.y, start.z};
    const double to[3] = {end.x, end.y, end.z};
    MakeEntity(sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 8, NarrowToWide(layerName).c_str(),
                             62, color, 6, NarrowToWide(linetype).c_str(), 370, lineweight, 48, linetypeScale, 39,
                             thickness, 10, from, 11, to, SDS_LIST_END),
               *this);
}

void CSdsLine::GetPoints(CSdsVector& start, CSdsVector& end) const
{
    const CSdsResBufOwner list = EntGet();
    // The start is read into a local first, so neither output changes unless both points are
    // found.
    const CSdsVector from = ItemPoint(RequireItem(list, 10));
    end = ItemPoint(RequireItem(list, 11));
    start = from;
}

bool CSdsLine::SetPoints(const CSdsVector& start, const CSdsVector& end)
{
    const CSdsResBufOwner list = EntGet();
    sds_resbuf* from = RequireItem(list, 10);
    sds_resbuf* to = RequireItem(list, 11);
    // When both points equal the stored ones, nothing is written and false is answered.
    if (PointsEqual(ItemPoint(from), start) && PointsEqual(ItemPoint(to), end))
        return false;
    StorePoint(from, start);
    StorePoint(to, end);
    WriteBack(list);
    return true;
}

bool CSdsLine::Move(const CSdsVector& displacement)
{
    const CSdsResBufOwner list = EntGet();
    sds_resbuf* from = RequireItem(list, 10);
    sds_resbuf* to = RequireItem(list, 11);
    // Both ends shift by the same displacement, so the line keeps its length and direction.
    StorePoint(from, ItemPoint(from) + displacement);
    StorePoint(to, ItemPoint(to) + displacement);
    WriteBack(list);
    return !displacement.IsZero();
}

bool CSdsLine::IsNearGripPoint(const CSdsVector& point) const
{
    CSdsVector start, end;
    GetPoints(start, end);
    // The grips are the ends and their middle: from (0,0,0) to (4,2,0) the middle grip is (2,1,0).
    const std::vector<CSdsVector> grips = {start, (start + end) / 2.0, end};
    return IsNearAnyPoint(grips, point);
}
