// Scaling and moving an insert with its attributes, and the two ways of
// placing a block.
#include <cmath>

#include "DrawingHelpers.h"
#include "SdsAttrib.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "SdsInput.h"
#include "SdsSelSet.h"
#include "SystemVariables.h"
#include "TextUtilities.h"

using namespace SdsProperties;

// Each factor is a group of its own (41 for x, 42 for y, 43 for z), and the setters change only
// that group.
double CSdsBlockInst::GetScaleX() const
{
    return GetReal(GetName(), 41);
}
double CSdsBlockInst::GetScaleY() const
{
    return GetReal(GetName(), 42);
}
double CSdsBlockInst::GetScaleZ() const
{
    return GetReal(GetName(), 43);
}
bool CSdsBlockInst::SetScaleX(double scale)
{
    return SetReal(GetName(), 41, scale);
}
bool CSdsBlockInst::SetScaleY(double scale)
{
    return SetReal(GetName(), 42, scale);
}
bool CSdsBlockInst::SetScaleZ(double scale)
{
    return SetReal(GetName(), 43, scale);
}

namespace
{
// The ratio new/old that an attribute's offset and height are multiplied by: old 2, new 3 gives
// 1.5. An old factor within 1e-11 of zero gives the new factor itself, 3.
double ScaleChange(double oldScale, double newScale)
{
    return IsNearZero(oldScale, 1e-11) ? newScale : newScale / oldScale;
}
} // namespace

bool CSdsBlockInst::SetScale(double x, double y, double z)
{
    CSdsVector old;
    {
        // The three groups come from one fetched list and go back in one WriteBack.
        const CSdsResBufOwner list = EntGet();
        sds_resbuf* sx = RequireItem(list, 41);
        sds_resbuf* sy = RequireItem(list, 42);
        sds_resbuf* sz = RequireItem(list, 43);
        if (ValuesEqual(sx->resval.rreal, x, 1e-11) && ValuesEqual(sy->resval.rreal, y, 1e-11) &&
            ValuesEqual(sz->resval.rreal, z, 1e-11))
            return false;
        old = CSdsVector(sx->resval.rreal, sy->resval.rreal, sz->resval.rreal);
        sx->resval.rreal = x;
        sy->resval.rreal = y;
        sz->resval.rreal = z;
        WriteBack(list);
    }
    if (!HasAttributes())
        return true;
    // Attributes are scaled about the insertion point read after the write, which SetScale does
    // not move.
    const CSdsVector origin = GetInsertionPoint();
    std::vector<CSdsEntityName> names;
    ListAttributeEntities(names);
    for (const CSdsEntityName& name : names)
    {
        CSdsAttrib attrib;
        if (!OpenAttrib(name, attrib))
            continue;
        // An alignment point of (0, 0, 0) counts as unset, and the insertion point then serves as
        // the attribute's reference.
        CSdsVector reference = attrib.GetAlignmentPoint();
        if (reference.IsZero())
            reference = attrib.GetInsertionPoint();
        CSdsVector offset(origin.x - reference.x, origin.y - reference.y, origin.z - reference.z);
        // The first move puts the reference on the origin; the second moves it out by the scaled
        // offset. With origin (10, 0, 0), reference (12, 4, 0) and factors going from 1 to 2, the
        // offset is (-2, -4, 0). The reference is moved to (10, 0, 0), then by (4, 8, 0) to (14,
        // 8, 0).
        attrib.Move(offset);
        // Each direction changes by its own factor, so that scaling back
        // returns the attribute to its place; a collapsed old factor leaves
        // nothing to divide by and the new one alone applies.
        offset = CSdsVector(offset.x * ScaleChange(old.x, x), offset.y * ScaleChange(old.y, y),
                            offset.z * ScaleChange(old.z, z));
        // Height follows the y change alone, whatever x and z do.
        attrib.SetHeight(attrib.GetHeight() * ScaleChange(old.y, y));
        attrib.Move(CSdsVector(-offset.x, -offset.y, -offset.z));
        // Each attribute is written on its own; one that fails to open is skipped.
        attrib.Update();
    }
    return true;
}

bool CSdsBlockInst::Move(const CSdsVector& displacement)
{
    if (displacement.IsZero())
        return false;
    {
        const CSdsResBufOwner list = EntGet();
        sds_resbuf* insertion = RequireItem(list, 10);
        // Only the insertion point moves in the insert's own list; its attributes are separate
        // entities, moved one by one below.
        StorePoint(insertion, ItemPoint(insertion) + displacement);
        WriteBack(list);
    }
    if (!HasAttributes())
        return true;
    std::vector<CSdsEntityName> names;
    ListAttributeEntities(names);
    for (const CSdsEntityName& name : names)
    {
        CSdsAttrib attrib;
        if (!OpenAttrib(name, attrib))
            continue;
        attrib.Move(displacement);
        attrib.Update();
    }
    return true;
}

bool CSdsBlockInst::IsNearGripPoint(const CSdsVector& point) const
{
    return IsPointNear(GetInsertionPoint(), point);
}

bool CSdsBlockInst::HasAttributes() const
{
    const CSdsResBufOwner list = EntGet();
    // A missing group 66 reads as no attributes.
    const sds_resbuf* follow = list.FindItem(66);
    return follow && follow->resval.rint != 0;
}

void CSdsBlockInst::SetAttributesFollow()
{
    const CSdsResBufOwner list = EntGet();
    if (sds_resbuf* follow = list.FindItem(66))
    {
        follow->resval.rint = 1;
    }
    else
    {
        // The new 66 item is linked after the item before group 2, so it lands just ahead of the
        // block name. Without such an item, SDS_ERROR is raised.
        sds_resbuf* before = list.FindPredecessor(2);
        if (!before)
            CSdsException::Throw(SDS_ERROR);
        sds_resbuf* item = NewShortItem(66, 1);
        item->rbnext = before->rbnext;
        before->rbnext = item;
    }
    WriteBack(list);
}

void CSdsBlockInst::ListAttributeEntities(std::vector<CSdsEntityName>& out) const
{
    out.clear();
    CSdsEntityName current(GetName());
    CSdsEntityName next;
    // Only ATTRIBs belong to the insert: whatever else follows (the next main
    // entity, for an insert without attributes) ends the walk as SEQEND does.
    int result;
    while ((result = EntityAfter(current, next)) == SDS_OK)
    {
        if (GetEntityType(next) != CSdsAttrib::TypeName)
            return;
        out.push_back(next);
        current = next;
    }
    // Lets the end of the drawing pass as a normal end and raises any other failure the walk
    // stopped on.
    ThrowUnlessFoundOrNone(result);
}

namespace
{
// Raises the attribute variables that are 0 to 1 for the command and sets
// them back afterwards, also when the command path raises.
class CAttributeVariablesRaised
{
public:
    // Only variables found at 0 are raised and marked, so Restore puts back only those and leaves
    // any already at 1 as they were.
    CAttributeVariablesRaised()
    {
        try
        {
            for (int i = 0; i < kCount; ++i)
            {
                if (GetSysVarInt(kNames[i]) == 0)
                {
                    SetSysVarInt(kNames[i], 1);
                    m_raised[i] = true;
                }
            }
        }
        catch (CSdsException*)
        {
            // a half-made guard has no destructor run: put back what was raised
            Restore();
            throw;
        }
    }
    // Runs on any exit from the function holding the guard, so the variables are back before the
    // caller sees the result or the exception.
    ~CAttributeVariablesRaised() { Restore(); }
    CAttributeVariablesRaised(const CAttributeVariablesRaised&) = delete;
    CAttributeVariablesRaised& operator=(const CAttributeVariablesRaised&) = delete;

private:
    void Restore()
    {
        for (int i = 0; i < kCount; ++i)
        {
            if (!m_raised[i])
                continue;
            // A failed reset is dropped and its exception object released with Delete, so one
            // variable's failure neither escapes the destructor nor stops the others being reset.
            try
            {
                SetSysVarInt(kNames[i], 0);
            }
            catch (CSdsException* e)
            {
                e->Delete();
            }
            m_raised[i] = false;
        }
    }

    static constexpr int kCount = 3;
    static constexpr const char* kNames[kCount] = {"ATTDIA", "ATTMODE", "ATTREQ"};
    bool m_raised[kCount] = {false, false, false};
};
} // namespace

CSdsBlockInst InsertBlockByCommand(const char* blockName, const CSdsVector& insertionPoint, double xScale,
                                   double yScale, double rotation)
{
    CSdsBlockInst result;
    // Raised before the command runs and set back when the function returns.
    CAttributeVariablesRaised raised;
    // What was last before tells a new insert from an old one: a failed
    // command leaves the drawing's end as it was.
    CSdsEntityName before;
    if (!GetLastEntity(before))
        before = CSdsEntityName();
    const double point[3] = {insertionPoint.x, insertionPoint.y, insertionPoint.z};
    // The command's own answer is not looked at; the last-entity test below decides the result.
    // The rotation goes in degrees, so pi/2 becomes 90.
    sds_command(SDS_ARG_STRING, L"_INSERT", SDS_ARG_STRING, NarrowToWide(blockName).c_str(), SDS_ARG_POINT, point,
                SDS_ARG_REAL, xScale, SDS_ARG_REAL, yScale, SDS_ARG_REAL, rotation * 180.0 / 3.141592653589793,
                SDS_LIST_END);
    CSdsEntityName last;
    if (GetLastEntity(last) && !EntityNamesEqual(last, before))
        OpenTyped(last, result);
    return result;
}

CSdsBlockInst CreateInsertFromSelection(CSdsSelSet& selSet, const CSdsVector& basePoint, double xScale, double yScale,
                                        double zScale)
{
    CSdsBlockInst insert;
    CSdsBlockDef block;
    const std::string name = block.Create(selSet, basePoint, "*BL", "", "0", false);
    // When the header no longer exists, an empty insert is answered and the set is left as it was.
    if (!EntityExists(block.GetName()))
        return insert;
    // The insert uses the name the host gave the anonymous block, at the same base point, with
    // rotation 0, on layer "0".
    insert.Create(name.c_str(), basePoint, xScale, yScale, zScale, 0.0, "0");
    // Freed only after the insert is made, so a failure before it leaves the set and its members
    // as they were.
    selSet.Free(true);
    RedrawEntity(insert.GetName(), REDRAW_DRAW, false);
    return insert;
}
