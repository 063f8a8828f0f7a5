#include "SystemVariables.h"

#include "SdsException.h"
#include "SdsHostQueries.h"
#include "TextUtilities.h"
#include "sds.h"

namespace
{
sds_resbuf ReadVariable(const char* name)
{
    sds_resbuf value = {};
    const int result = sds_getvar(NarrowToWide(name), &value);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    return value;
}

void WriteVariable(const char* name, const sds_resbuf& value)
{
    const int result = sds_setvar(NarrowToWide(name), &value);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}
} // namespace

int GetSysVarInt(const char* name)
{
    return ReadVariable(name).resval.rint;
}

void SetSysVarInt(const char* name, int value)
{
    sds_resbuf rb = ReadVariable(name);
    rb.resval.rint = static_cast<short>(value);
    WriteVariable(name, rb);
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
    return ReadVariable(name).resval.rreal;
}

void SetSysVarReal(const char* name, double value)
{
    sds_resbuf rb = ReadVariable(name);
    rb.resval.rreal = value;
    WriteVariable(name, rb);
}

std::string GetSysVarString(const char* name)
{
    sds_resbuf rb = ReadVariable(name);
    std::string text = ConvertWideToNarrow(rb.resval.rstring ? rb.resval.rstring : L"");
    sds_free(rb.resval.rstring);
    return text;
}

void SetSysVarString(const char* name, const char* value)
{
    sds_resbuf rb = ReadVariable(name);
    FreeWideText(rb.resval.rstring);
    const std::wstring wide = NarrowToWide(value).str();
    rb.resval.rstring = AllocWideText(wide.size());
    if (!rb.resval.rstring)
        CSdsException::Throw(SDS_ERROR);
    CopyWideText(rb.resval.rstring, wide.c_str());
    const int result = sds_setvar(NarrowToWide(name), &rb);
    FreeWideText(rb.resval.rstring);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

CSdsVector GetSysVarPoint(const char* name)
{
    const double* p = ReadVariable(name).resval.rpoint;
    return CSdsVector(p[0], p[1], p[2]);
}

void SetSysVarPoint(const char* name, const CSdsVector& value)
{
    sds_resbuf rb = ReadVariable(name);
    rb.resval.rpoint[0] = value.x;
    rb.resval.rpoint[1] = value.y;
    rb.resval.rpoint[2] = value.z;
    WriteVariable(name, rb);
}
