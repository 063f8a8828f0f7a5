// Host system variables. A host result other than SDS_OK raises CSdsException
// with the host's code.
#pragma once

#include <string>

#include "SdsVector.h"

int GetSysVarInt(const char* name);
void SetSysVarInt(const char* name, int value);
bool GetSysVarBool(const char* name);
void SetSysVarBool(const char* name, bool value);
double GetSysVarReal(const char* name);
void SetSysVarReal(const char* name, double value);
std::string GetSysVarString(const char* name);
void SetSysVarString(const char* name, const char* value);
CSdsVector GetSysVarPoint(const char* name);
void SetSysVarPoint(const char* name, const CSdsVector& value);
