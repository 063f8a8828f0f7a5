// Whatever a measuring command's run ends with, the picked outline does not
// stay behind on its own: a created object took it over, anything else
// erases it.
#pragma once

#include "SdsEntity.h"
#include "SdsException.h"
#include "SdsPolyline.h"

class COutlineGuard
{
public:
    explicit COutlineGuard(CSdsPolyline& outline) : m_outline(outline) {}
    ~COutlineGuard()
    {
        try
        {
            if (EntityExists(m_outline.GetName()))
                m_outline.Erase();
        }
        catch (CSdsException* e)
        {
            e->Delete();
        }
    }
    COutlineGuard(const COutlineGuard&) = delete;
    COutlineGuard& operator=(const COutlineGuard&) = delete;

private:
    CSdsPolyline& m_outline;
};
