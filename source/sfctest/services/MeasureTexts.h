// The texts a take-off object shows: how its value was measured (the
// formula), the value with its unit, its unit and the units it may be shown
// in. The record is taken by value and never changed, except by
// RescaleObjectValue.
#pragma once

#include "ObjectRecord.h"
#include "afxstr.h"

// What the texts take from the settings besides their own arguments.
struct MeasureTextSettings
{
    double scaleFactor = 1.0; // drawing lengths to real lengths
    CString unit = "m";       // the base unit
};

// Whether the kind's texts depend on how many objects share its number.
bool IsNumberedKind(int kind);
// The name tying a count or line-with-height object to its group: the name
// of its first extra parameter when that is a number parameter. False for the
// other kinds, and for a damaged record without one: it is in no group.
bool GetNumberName(const CObjectRecord& record, CString& name);

// count is how many objects share the record's number name (numbered kinds
// only; 0 for none or no group). A parameter that the kind reads and the
// record lacks gives the empty formula, never an exception.
CString FormatMeasureFormula(const CObjectRecord& record, double factor, const char* precision,
                             const MeasureTextSettings& settings, int count);
// " " when there is nothing to show (both flags off, a kind without a value,
// or a parameter that the value needs is missing).
CString FormatMeasureValueText(const CObjectRecord& record, bool showValue, bool showUnit, double factor,
                               const char* precision, const MeasureTextSettings& settings, int count);

// Whether the measure texts show numbers: false when either is the error
// shown in place of a number out of range (a stored height of 1e308 times an
// area, or a stored value that is no number).
bool MeasureTextsInRange(const CString& formula, const CString& valueText);

// The unit of an object of the kind: the base unit with the kind's power,
// or pieces for a count; empty for an unknown kind.
CString GetKindUnitOf(int kind, const CString& baseUnit);
CString GetObjectUnitOf(const CObjectRecord& record, const CString& baseUnit);
// The unit names, each followed by a line feed; empty for a kind without units.
CString GetObjectUnitChoicesOf(const CObjectRecord& record);
// Millimetres per unit of length; 1000 (the metre's) for a text that names no unit.
int GetUnitFactorOf(const char* unit);
void RescaleObjectValueOf(double factor, CObjectRecord& record);
