// The one pattern that every typed accessor and creator of the wrappers
// follows: read the entity's whole list, find the first item of the group,
// compare tolerantly, and write the whole list back only when something
// changes. A missing group raises SDS_ERROR unless the operation states a
// default; a host refusal raises with the host's code.
#pragma once

#include <string>

#include "SdsEntity.h"
#include "SdsResBuf.h"
#include "SdsVector.h"

class CSdsEntity;

namespace SdsProperties
{
// How a setter compares texts: content is compared exactly, names of host
// records (layers, styles, line types, blocks) without regard to case.
enum TextComparison
{
    COMPARE_EXACT,
    COMPARE_NAME,
};

// The first item of the group; SDS_ERROR when there is none.
sds_resbuf* RequireItem(const CSdsResBufOwner& list, int code);
// Writes the whole list back (mode 1); a refusal raises with the host's code.
void WriteBack(const CSdsResBufOwner& list);

std::string ItemText(const sds_resbuf* item);
CSdsVector ItemPoint(const sds_resbuf* item);
// Replaces the item's text with a new host copy.
void StoreText(sds_resbuf* item, const char* text);
void StorePoint(sds_resbuf* item, const CSdsVector& point);
// Moves a text or attribute by its list: the insertion point, and the
// alignment point unless it is unset (0,0,0); writes the list back.
void MoveTextPoints(const CSdsResBufOwner& list, const CSdsVector& displacement);
bool TextsEqual(const wchar_t* present, const char* wanted, TextComparison comparison);

// Fresh items made by the host, filled in.
sds_resbuf* NewTextItem(int code, const char* text);
sds_resbuf* NewShortItem(int code, int value);
sds_resbuf* NewRealItem(int code, double value);
sds_resbuf* NewPointItem(int code, const CSdsVector& point);
sds_resbuf* NewNameItem(int code, const sds_name name);

// Getters; the plain forms raise SDS_ERROR for a missing group.
std::string GetText(const sds_name name, int code);
std::string GetTextOr(const sds_name name, int code, const char* fallback);
int GetShort(const sds_name name, int code);
int GetShortOr(const sds_name name, int code, int fallback);
double GetReal(const sds_name name, int code);
double GetRealOr(const sds_name name, int code, double fallback);
CSdsVector GetPoint(const sds_name name, int code);

// Setters on a present group (missing: SDS_ERROR); they answer whether they wrote.
bool SetText(const sds_name name, int code, const char* text, TextComparison comparison);
bool SetShort(const sds_name name, int code, int value);
bool SetReal(const sds_name name, int code, double value);
bool SetAngle(const sds_name name, int code, double value);
bool SetPoint(const sds_name name, int code, const CSdsVector& point);

// Setters of groups with a stated default: a missing group counts as holding
// the default, so only a different value is appended at the end of the list.
bool SetTextOrAppend(const sds_name name, int code, const char* text, const char* fallback, TextComparison comparison);
bool SetShortOrAppend(const sds_name name, int code, int value, int fallback);
bool SetRealOrAppend(const sds_name name, int code, double value, double fallback);

// sds_entmakex of a built list; the list is released on every path. A list
// that was not built raises SDS_ERROR; the wrapper takes the new name only on
// success.
void MakeEntity(sds_resbuf* list, CSdsEntity& wrapper);
} // namespace SdsProperties
