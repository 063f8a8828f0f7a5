/*
 * Wraps a single-line text entity. The two Create methods build a host group list from their
 * arguments and hand it, with this object, to MakeEntity. Each accessor then reads or writes one
 * group of that entity through the SdsProperties helpers, keyed by the name from GetName, so the
 * wrapper needs a name before any accessor is called. Move passes the entity's list from EntGet to
 * MoveTextPoints along with the displacement.
 */
#include "SdsText.h"

#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "TextUtilities.h"

using namespace SdsProperties;

void CSdsText::Create(const char* text, const CSdsVector& insertionPoint, const CSdsVector& alignmentPoint,
                      double height, double rotation, const char* styleName, int generationFlags,
                      int horizontalAlignment, int verticalAlignment, const char* layerName, int color)
{
    // sds_buildlist takes a point group as an array of three doubles, so each vector is copied out
    // component by component.
    const double insertion[3] = {insertionPoint.x, insertionPoint.y, insertionPoint.z};
    const double alignment[3] = {alignmentPoint.x, alignmentPoint.y, alignmentPoint.z};
    // Each group code is followed by its value: 8 layer, 62 color, 10 insertion, 40 height, 71
    // generation flags, 72 horizontal alignment, 1 text, 7 style, 11 alignment point, 50 rotation
    // and 73 vertical alignment. The wide strings from NarrowToWide are temporaries that live
    // until the end of the full expression, so their pointers stay valid until MakeEntity has
    // taken the list.
    MakeEntity(sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 8, NarrowToWide(layerName).c_str(),
                             62, color, 10, insertion, 40, height, 71, generationFlags, 72, horizontalAlignment, 1,
                             NarrowToWide(text).c_str(), 7, NarrowToWide(styleName).c_str(), 11, alignment, 50,
                             rotation, 73, verticalAlignment, SDS_LIST_END),
               *this);
}

void CSdsText::CreateSimple(const char* text, const CSdsVector& insertionPoint, double height, double rotation,
                            const char* styleName, int generationFlags, int horizontalAlignment, int verticalAlignment,
                            const char* layerName, int color)
{
    const double insertion[3] = {insertionPoint.x, insertionPoint.y, insertionPoint.z};
    // The same list as Create, but without group 11.
    MakeEntity(sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 8, NarrowToWide(layerName).c_str(),
                             62, color, 10, insertion, 40, height, 71, generationFlags, 72, horizontalAlignment, 1,
                             NarrowToWide(text).c_str(), 7, NarrowToWide(styleName).c_str(), 50, rotation, 73,
                             verticalAlignment, SDS_LIST_END),
               *this);
}

std::string CSdsText::GetString() const
{
    return GetText(GetName(), 1);
}
bool CSdsText::SetString(const char* text)
{
    return SetText(GetName(), 1, text, COMPARE_EXACT);
}
std::string CSdsText::GetStyleName() const
{
    return GetText(GetName(), 7);
}
bool CSdsText::SetStyleName(const char* styleName)
{
    return SetText(GetName(), 7, styleName, COMPARE_NAME);
}
double CSdsText::GetHeight() const
{
    return GetReal(GetName(), 40);
}
bool CSdsText::SetHeight(double height)
{
    return SetReal(GetName(), 40, height);
}
double CSdsText::GetRotation() const
{
    return GetReal(GetName(), 50);
}
bool CSdsText::SetRotation(double rotation)
{
    // Written through SetAngle rather than SetReal, unlike the style's oblique angle, which goes
    // through SetReal.
    return SetAngle(GetName(), 50, rotation);
}
int CSdsText::GetGenerationFlags() const
{
    return GetShort(GetName(), 71);
}
bool CSdsText::SetGenerationFlags(int flags)
{
    return SetShort(GetName(), 71, flags);
}
int CSdsText::GetHorizontalAlignment() const
{
    return GetShort(GetName(), 72);
}
bool CSdsText::SetHorizontalAlignment(int alignment)
{
    return SetShort(GetName(), 72, alignment);
}
int CSdsText::GetVerticalAlignment() const
{
    return GetShort(GetName(), 73);
}
bool CSdsText::SetVerticalAlignment(int alignment)
{
    return SetShort(GetName(), 73, alignment);
}
CSdsVector CSdsText::GetInsertionPoint() const
{
    return GetPoint(GetName(), 10);
}
bool CSdsText::SetInsertionPoint(const CSdsVector& point)
{
    return SetPoint(GetName(), 10, point);
}
CSdsVector CSdsText::GetAlignmentPoint() const
{
    return GetPoint(GetName(), 11);
}
bool CSdsText::SetAlignmentPoint(const CSdsVector& point)
{
    return SetPoint(GetName(), 11, point);
}

bool CSdsText::Move(const CSdsVector& displacement)
{
    // Returning before EntGet means a zero displacement reads nothing from the host either.
    if (displacement.IsZero())
        return false;
    MoveTextPoints(EntGet(), displacement);
    return true;
}

bool CSdsText::IsNearGripPoint(const CSdsVector& point) const
{
    (void)point;
    return false;
}
