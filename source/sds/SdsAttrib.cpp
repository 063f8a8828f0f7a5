/*
 * Wraps an attribute entity: both Create overloads build a list of DXF group codes for the host
 * and hand it to MakeEntity with this wrapper, and each accessor reads or writes one group code of
 * the entity GetName names. Move shifts the text points of the entity's data, and OpenAttrib opens
 * a named entity as an attribute through OpenTyped.
 */
#include "SdsAttrib.h"

#include "SdsEntityProperties.h"
#include "TextUtilities.h"

using namespace SdsProperties;

void CSdsAttrib::Create(const char* tag, const char* value, const CSdsVector& insertionPoint, double height,
                        double rotation, int flags, const char* styleName, int generationFlags, const char* layerName,
                        int color)
{
    const double insertion[3] = {insertionPoint.x, insertionPoint.y, insertionPoint.z};
    // Group codes: 8 layer, 62 colour, 10 insertion point, 40 height, 1 value, 2 tag, 70 flags, 50
    // rotation, 7 style, 71 generation flags; the list ends at SDS_LIST_END.
    MakeEntity(sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 8, NarrowToWide(layerName).c_str(),
                             62, color, 10, insertion, 40, height, 1, NarrowToWide(value).c_str(), 2,
                             NarrowToWide(tag).c_str(), 70, flags, 50, rotation, 7, NarrowToWide(styleName).c_str(), 71,
                             generationFlags, SDS_LIST_END),
               *this);
}

void CSdsAttrib::Create(const char* tag, const char* value, const CSdsVector& insertionPoint,
                        const CSdsVector& alignmentPoint, double height, double rotation, int flags,
                        const char* styleName, int generationFlags, int horizontalAlignment, int verticalAlignment,
                        const char* layerName, int color)
{
    const double insertion[3] = {insertionPoint.x, insertionPoint.y, insertionPoint.z};
    const double alignment[3] = {alignmentPoint.x, alignmentPoint.y, alignmentPoint.z};
    // Adds alignment (72 horizontal, 74 vertical, 11 alignment point) and subclass markers: the
    // text fields follow the AcDbText marker and the tag and flags follow the AcDbAttribute one,
    // so the order of pairs here is tied to those markers.
    MakeEntity(sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 8, NarrowToWide(layerName).c_str(),
                             62, color, 100, L"AcDbText", 10, insertion, 40, height, 1, NarrowToWide(value).c_str(), 50,
                             rotation, 7, NarrowToWide(styleName).c_str(), 71, generationFlags, 72, horizontalAlignment,
                             74, verticalAlignment, 11, alignment, 100, L"AcDbAttribute", 2, NarrowToWide(tag).c_str(),
                             70, flags, SDS_LIST_END),
               *this);
}

std::string CSdsAttrib::GetTag() const
{
    return GetText(GetName(), 2);
}
bool CSdsAttrib::SetTag(const char* tag)
{
    // Tag and style name are written with COMPARE_NAME, the value with COMPARE_EXACT.
    return SetText(GetName(), 2, tag, COMPARE_NAME);
}
std::string CSdsAttrib::GetString() const
{
    return GetText(GetName(), 1);
}
bool CSdsAttrib::SetString(const char* value)
{
    return SetText(GetName(), 1, value, COMPARE_EXACT);
}
double CSdsAttrib::GetHeight() const
{
    return GetReal(GetName(), 40);
}
bool CSdsAttrib::SetHeight(double height)
{
    return SetReal(GetName(), 40, height);
}
double CSdsAttrib::GetRotation() const
{
    return GetReal(GetName(), 50);
}
bool CSdsAttrib::SetRotation(double rotation)
{
    // Written through SetAngle, though GetRotation reads it back with GetReal.
    return SetAngle(GetName(), 50, rotation);
}
int CSdsAttrib::GetGenerationFlags() const
{
    return GetShort(GetName(), 71);
}
bool CSdsAttrib::SetGenerationFlags(int flags)
{
    return SetShort(GetName(), 71, flags);
}
int CSdsAttrib::GetHorizontalAlignment() const
{
    return GetShort(GetName(), 72);
}
bool CSdsAttrib::SetHorizontalAlignment(int alignment)
{
    return SetShort(GetName(), 72, alignment);
}
int CSdsAttrib::GetVerticalAlignment() const
{
    return GetShort(GetName(), 74);
}
bool CSdsAttrib::SetVerticalAlignment(int alignment)
{
    return SetShort(GetName(), 74, alignment);
}
std::string CSdsAttrib::GetStyleName() const
{
    return GetText(GetName(), 7);
}
bool CSdsAttrib::SetStyleName(const char* styleName)
{
    return SetText(GetName(), 7, styleName, COMPARE_NAME);
}
CSdsVector CSdsAttrib::GetInsertionPoint() const
{
    return GetPoint(GetName(), 10);
}
bool CSdsAttrib::SetInsertionPoint(const CSdsVector& point)
{
    return SetPoint(GetName(), 10, point);
}
CSdsVector CSdsAttrib::GetAlignmentPoint() const
{
    return GetPoint(GetName(), 11);
}
bool CSdsAttrib::SetAlignmentPoint(const CSdsVector& point)
{
    return SetPoint(GetName(), 11, point);
}
int CSdsAttrib::GetFlags() const
{
    return GetShort(GetName(), 70);
}
bool CSdsAttrib::SetFlags(int flags)
{
    return SetShort(GetName(), 70, flags);
}

bool CSdsAttrib::Move(const CSdsVector& displacement)
{
    // A zero displacement leaves the entity untouched and answers false; any other is applied to
    // the data EntGet reads.
    if (displacement.IsZero())
        return false;
    MoveTextPoints(EntGet(), displacement);
    return true;
}

// An attribute reports no grip near any point.
bool CSdsAttrib::IsNearGripPoint(const CSdsVector& point) const
{
    (void)point;
    return false;
}

bool OpenAttrib(const sds_name name, CSdsAttrib& attrib)
{
    return OpenTyped(name, attrib);
}
