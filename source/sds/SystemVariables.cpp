/*
 * Each accessor first reads the variable through a CHostVariable, which checks the answered type
 * before any union member is touched, so a setter always writes in the type the variable already
 * has. Integers accept short or long variables, reals accept the real type and both angle types,
 * and points accept 2D or 3D. Any other type raises SDS_ERROR.
 */
#include "SystemVariables.h"

#include <limits>

#include "SdsException.h"
#include "SdsHostQueries.h"
#include "TextUtilities.h"
#include "sds.h"

namespace
{
// One variable as the host answered it. The host's copy of a text variable is
// freed with the holder, on every path.
class CHostVariable
{
public:
    explicit CHostVariable(const char* name) : m_name(name)
    {
        const int result = sds_getvar(NarrowToWide(name), &m_value);
        if (result != SDS_OK)
        {
            m_value.restype = 0; // nothing handed out
            CSdsException::Throw(result);
        }
    }
    ~CHostVariable()
    {
        if (m_value.restype == SDS_ARG_STRING)
            FreeWideText(m_value.resval.rstring);
    }
    CHostVariable(const CHostVariable&) = delete;
    CHostVariable& operator=(const CHostVariable&) = delete;

    short Type() const { return m_value.restype; }

    // The value, when it is of one of the types; a variable of another type
    // would be read through the wrong member of the union.
    const sds_resbuf& As(short type, short alternative = 0, short third = 0) const
    {
        // A zero alternative means no alternative: As(SDS_ARG_SHORT, SDS_ARG_LONG) accepts only
        // those two codes and throws for a string.
        const short t = m_value.restype;
        if (t != type && (alternative == 0 || t != alternative) && (third == 0 || t != third))
            CSdsException::Throw(SDS_ERROR);
        return m_value;
    }

    void Write(const sds_resbuf& value) const
    {
        const int result = sds_setvar(NarrowToWide(m_name), &value);
        if (result != SDS_OK)
            CSdsException::Throw(result);
    }

private:
    // The name pointer is kept, not copied, so it must outlive the holder, as the callers'
    // parameters do.
    const char* m_name;
    sds_resbuf m_value = {};
};

sds_resbuf Item(short type)
{
    // Zeroed so that only the member the caller fills carries a value.
    sds_resbuf rb = {};
    rb.restype = type;
    return rb;
}
} // namespace

int GetSysVarInt(const char* name)
{
    const CHostVariable variable(name);
    const sds_resbuf& rb = variable.As(SDS_ARG_SHORT, SDS_ARG_LONG);
    // A long variable answers rlong and a short one rint, both widened to int.
    return rb.restype == SDS_ARG_LONG ? rb.resval.rlong : rb.resval.rint;
}

void SetSysVarInt(const char* name, int value)
{
    const CHostVariable variable(name);
    sds_resbuf rb = Item(variable.As(SDS_ARG_SHORT, SDS_ARG_LONG).restype);
    if (rb.restype == SDS_ARG_LONG)
    {
        rb.resval.rlong = value;
    }
    else
    {
        // a value the variable cannot hold must not arrive cut to 16 bits
        if (value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max())
            CSdsException::Throw(SDS_ERROR);
        // With a short variable, 70000 throws while -5 is written as -5.
        rb.resval.rint = static_cast<short>(value);
    }
    variable.Write(rb);
}

bool GetSysVarBool(const char* name)
{
    return GetSysVarInt(name) != 0;
}

void SetSysVarBool(const char* name, bool value)
{
    SetSysVarInt(name, value ? 1 : 0);
}

double GetSysVarReal(const char* name)
{
    const CHostVariable variable(name);
    // An angle variable is read as the same double, with no unit conversion here.
    return variable.As(SDS_ARG_REAL, SDS_ARG_ANGLE, SDS_ARG_ORIENT).resval.rreal;
}

void SetSysVarReal(const char* name, double value)
{
    const CHostVariable variable(name);
    sds_resbuf rb = Item(variable.As(SDS_ARG_REAL, SDS_ARG_ANGLE, SDS_ARG_ORIENT).restype);
    rb.resval.rreal = value;
    variable.Write(rb);
}

std::string GetSysVarString(const char* name)
{
    const CHostVariable variable(name);
    const wchar_t* text = variable.As(SDS_ARG_STRING).resval.rstring;
    // A null text from the host reads as an empty string.
    return ConvertWideToNarrow(text ? text : L"");
}

void SetSysVarString(const char* name, const char* value)
{
    const CHostVariable variable(name);
    // Called only for its type check: writing text into a numeric variable throws before anything
    // is allocated.
    variable.As(SDS_ARG_STRING);
    const std::wstring wide = NarrowToWide(value).str();
    sds_resbuf rb = Item(SDS_ARG_STRING);
    rb.resval.rstring = AllocWideText(wide.size());
    if (!rb.resval.rstring)
        CSdsException::Throw(SDS_ERROR);
    CopyWideText(rb.resval.rstring, wide.size() + 1, wide.c_str());
    const int result = sds_setvar(NarrowToWide(name), &rb);
    // The host buffer is freed before the result is checked, so a refused write does not keep it.
    FreeWideText(rb.resval.rstring);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

CSdsVector GetSysVarPoint(const char* name)
{
    const CHostVariable variable(name);
    // All three coordinates are read and written, even for a 2D point type.
    const double* p = variable.As(SDS_ARG_POINT, SDS_ARG_3DPOINT).resval.rpoint;
    return CSdsVector(p[0], p[1], p[2]);
}

void SetSysVarPoint(const char* name, const CSdsVector& value)
{
    const CHostVariable variable(name);
    sds_resbuf rb = Item(variable.As(SDS_ARG_POINT, SDS_ARG_3DPOINT).restype);
    rb.resval.rpoint[0] = value.x;
    rb.resval.rpoint[1] = value.y;
    rb.resval.rpoint[2] = value.z;
    variable.Write(rb);
}
