// Whatever a measuring command's run ends with, the picked outline does not
// stay behind on its own: a created object took it over, anything else
// erases it.
#pragma once

#include "SdsEntity.h"
#include "SdsException.h"
#include "SdsPolyline.h"
#include "PutBack.h"

class COutlineGuard
{
public:
    explicit COutlineGuard(CSdsPolyline& outline) : m_outline(outline) {}
    ~COutlineGuard()
    {
        // one the host will not erase (twice) is told when the command ends
        try
        {
            const CSdsEntityName outline(m_outline.GetName());
            if (EntityExists(outline) && PutBackEntDel(outline) != SDS_OK)
            {
                CPutBackLeft left;
                left.NotRemoved(NameForUser(outline));
                NoteLeftBehind(left);
            }
        }
        catch (CException* e)
        {
            e->Delete();
        }
        catch (...)
        {
        }
    }
    COutlineGuard(const COutlineGuard&) = delete;
    COutlineGuard& operator=(const COutlineGuard&) = delete;

private:
    CSdsPolyline& m_outline;
};
