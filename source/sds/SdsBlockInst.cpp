/*
 * Makes an INSERT from a block name, point, scales and rotation, and reads and writes its groups
 * on the entity the wrapper holds: 2 for the block name, 10 for the point, 41 to 43 for the scales
 * and 50 for the rotation.
 */
#include "SdsBlockInst.h"

#include "SdsEntityProperties.h"
#include "TextUtilities.h"

using namespace SdsProperties;

void CSdsBlockInst::Create(const char* blockName, const CSdsVector& insertionPoint, double xScale, double yScale,
                           double zScale, double rotation, const char* layerName)
{
    const double point[3] = {insertionPoint.x, insertionPoint.y, insertionPoint.z};
    MakeEntity(sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 8, NarrowToWide(layerName).c_str(), 2,
                             NarrowToWide(blockName).c_str(), 10, point, 41, xScale, 42, yScale, 43, zScale, 50,
                             rotation, SDS_LIST_END),
               *this);
}

std::string CSdsBlockInst::GetBlockName() const
{
    return GetEntityName(GetName());
}
CSdsVector CSdsBlockInst::GetInsertionPoint() const
{
    return GetPoint(GetName(), 10);
}
bool CSdsBlockInst::SetInsertionPoint(const CSdsVector& point)
{
    return SetPoint(GetName(), 10, point);
}
double CSdsBlockInst::GetRotation() const
{
    return GetReal(GetName(), 50);
}
bool CSdsBlockInst::SetRotation(double rotation)
{
    // Written through SetAngle, while it is read back as a plain real.
    return SetAngle(GetName(), 50, rotation);
}

CSdsVector CSdsBlockInst::GetScale() const
{
    // One fetch serves all three factors; a missing one raises.
    const CSdsResBufOwner list = EntGet();
    return CSdsVector(RequireItem(list, 41)->resval.rreal, RequireItem(list, 42)->resval.rreal,
                      RequireItem(list, 43)->resval.rreal);
}
