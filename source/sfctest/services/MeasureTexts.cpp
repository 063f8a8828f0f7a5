/*
 * Builds the formula and value texts shown for a takeoff record, chosen by the record's kind, and
 * maps kinds to unit names, unit choices and unit sizes. The Parameters view reads the record's
 * extra parameters, where the leading measured lengths are followed by heights or slopes. Every
 * number in one text goes through a single NumberFormat, whose sticky overflow flag is checked
 * only after the whole text is built, so one infinite or NaN value turns the entire text into the
 * error text. RescaleObjectValueOf changes the stored value that both text builders later read.
 */
#include "MeasureTexts.h"

#include <cmath>
#include <cstring>

#include "PrecisionFormat.h"
#include "SdsApp.h"
#include "TakeoffCodes.h"
#include "res/resource.h"

namespace
{
// Groups the kinds by unit, so that GetKindUnitOf and GetObjectUnitChoicesOf pick the same class
// for each kind.
enum UnitClass
{
    UNIT_NONE,
    UNIT_LENGTH,
    UNIT_AREA,
    UNIT_VOLUME,
    UNIT_COUNT,
};

// Any kind not listed here gives UNIT_NONE, so its unit and its unit choices are empty strings.
UnitClass GetUnitClass(int kind)
{
    switch (kind)
    {
    case OBJECT_KIND_POLYLINE_LENGTH:
    case OBJECT_KIND_SEGMENTS_LENGTH:
    case OBJECT_KIND_LINE_WITH_HEIGHT:
        return UNIT_LENGTH;
    case OBJECT_KIND_RECT_AREA:
    case OBJECT_KIND_TRIANGLE_AREA:
    case OBJECT_KIND_CLOSED_AREA:
    case OBJECT_KIND_PATH_SURFACE:
    case OBJECT_KIND_TRAPEZOID_SURFACE:
    case OBJECT_KIND_RECT_SLOPE_AREA:
    case OBJECT_KIND_TRIANGLE_SLOPE_AREA:
    case OBJECT_KIND_CLOSED_SLOPE_AREA:
        return UNIT_AREA;
    case OBJECT_KIND_RECT_VOLUME:
    case OBJECT_KIND_TRIANGLE_VOLUME:
    case OBJECT_KIND_CLOSED_VOLUME:
        return UNIT_VOLUME;
    case OBJECT_KIND_POINT_COUNT:
        return UNIT_COUNT;
    default:
        return UNIT_NONE;
    }
}

CString LoadString(UINT id)
{
    std::string text;
    LoadAppString(id, text);
    return CString(text);
}

// Formats numbers with the precision and notes any that is no number a text
// may show: a value that overflows (a height of 1e308 times an area) is
// infinity, which the texts show as an error, never as "inf".
class NumberFormat
{
public:
    // Only the pointer is kept, so the precision string must outlive the formatter.
    explicit NumberFormat(const char* precision) : m_precision(precision) {}

    // A value that is not finite, NaN included, is still formatted; it only sets the flag, and the
    // flag never clears for the rest of this formatter's life.
    CString operator()(double x)
    {
        if (!std::isfinite(x))
            m_overflow = true;
        return FormatWithPrecision(x, m_precision);
    }
    bool Overflowed() const { return m_overflow; }

private:
    const char* m_precision;
    bool m_overflow = false;
};

// The text shown in place of a value that is no number.
CString ValueErrorText()
{
    return LoadString(IDS_SYNTAX_ERROR);
}

// The parameters of a record as the texts read them. A damaged record may
// lack any of them: every read says whether the value was there.
class Parameters
{
public:
    // The list is held by reference, so this view must not outlive the record.
    explicit Parameters(const CObjectRecord& record) : m_list(record.m_extraParameters) {}

    // At does no bounds check, so each caller first asks Has for one more than the highest index
    // it reads, e.g. Has(3) before At(2).
    bool Has(size_t count) const { return m_list.size() >= count; }
    double At(size_t index) const { return m_list[index].GetValue(); }

    // pm (the height, the slope or the first of two heights) and pn, the one
    // after it.
    bool GetNonMeasured(double& pm) const
    {
        // FindNonMeasured returns the list size when every parameter is measured, so an index at
        // or past the end means there is no height or slope.
        const size_t index = FindNonMeasured();
        if (index >= m_list.size())
            return false;
        pm = m_list[index].GetValue();
        return true;
    }
    bool GetNonMeasuredPair(double& pm, double& pn) const
    {
        const size_t index = FindNonMeasured();
        // Both values must exist: for [M, M, H1, H2] the index is 2, giving pm=H1 and pn=H2, while
        // [M, H] fails because 1+1 is not below 2.
        if (index + 1 >= m_list.size())
            return false;
        pm = m_list[index].GetValue();
        pn = m_list[index + 1].GetValue();
        return true;
    }

    // The measured lengths, joined by " + " (written before every measured
    // parameter but the record's first parameter).
    CString JoinMeasured(double factor, NumberFormat& format) const
    {
        // For [M 2, M 3, H 1.5] with factor 1 this gives "2 + 3"; the height is skipped.
        CString text;
        for (size_t i = 0; i < m_list.size(); ++i)
        {
            if (m_list[i].GetType() != PARAM_TYPE_MEASURED)
                continue;
            if (i != 0)
                text += " + ";
            text += format(m_list[i].GetValue() * factor);
        }
        return text;
    }

    // The last height, formatted; empty when there is none.
    CString LastHeight(double factor, NumberFormat& format) const
    {
        // The last height anywhere in the list wins, not the first non-measured parameter.
        const CExtraParameterRecord* last = nullptr;
        for (const CExtraParameterRecord& parameter : m_list)
        {
            if (parameter.GetType() == PARAM_TYPE_HEIGHT)
                last = &parameter;
        }
        return last ? format(last->GetValue() * factor) : CString();
    }

private:
    size_t FindNonMeasured() const
    {
        size_t index = 0;
        while (index < m_list.size() && m_list[index].GetType() == PARAM_TYPE_MEASURED)
            ++index;
        return index;
    }

    // A reference to the record's own vector; no copy is made.
    const std::vector<CExtraParameterRecord>& m_list;
};

// HeronRoot builds the root of Heron's formula from the side texts, and HeronHalf adds the
// half-perimeter definition after it. Callers append HeronHalf outside wrap, so a minus covers
// only the root.
CString HeronRoot(const CString& a, const CString& b, const CString& c)
{
    return "sqrt(p*(p-" + a + ")*(p-" + b + ")*(p-" + c + "))";
}

CString HeronHalf(const CString& a, const CString& b, const CString& c)
{
    return ", gdzie p=(" + a + "+" + b + "+" + c + ")/2.0";
}

// Joins count copies with "+", e.g. Repeat("1", 3) gives "1+1+1". A count of zero or less gives an
// empty string.
CString Repeat(const CString& term, int count)
{
    CString text;
    for (int i = 0; i < count; ++i)
    {
        if (i)
            text += "+";
        text += term;
    }
    return text;
}
} // namespace

bool IsNumberedKind(int kind)
{
    return kind == OBJECT_KIND_POINT_COUNT || kind == OBJECT_KIND_LINE_WITH_HEIGHT;
}

// name is left untouched unless the kind is numbered and the first parameter has the number type.
bool GetNumberName(const CObjectRecord& record, CString& name)
{
    if (!IsNumberedKind(record.GetKind()) || record.m_extraParameters.empty() ||
        record.m_extraParameters[0].GetType() != PARAM_TYPE_NUMBER)
        return false;
    name = record.m_extraParameters[0].GetName();
    return true;
}

namespace
{
// Side lengths are scaled by settings.scaleFactor times factor, heights by factor alone, and
// slopes not at all. A missing parameter gives an empty formula rather than a partial one.
CString BuildFormula(const CObjectRecord& record, double factor, NumberFormat& F, const MeasureTextSettings& settings,
                     int count)
{
    const Parameters p(record);
    const double v = record.GetValue();
    // The sign comes from the stored value, not from the parameters, which are printed as they
    // stand.
    const bool negative = v < 0;
    // For example, scaleFactor 0.5 and factor 1000 print a parameter of 2 as 1000.
    const double lengthFactor = settings.scaleFactor * factor;
    auto length = [&](size_t i) { return F(p.At(i) * lengthFactor); };
    auto wrap = [negative](const CString& text) { return negative ? "-(" + text + ")" : text; };

    switch (record.GetKind())
    {
    case OBJECT_KIND_RECT_AREA:
        if (!p.Has(2))
            return CString();
        return wrap(length(0) + " * " + length(1));
    case OBJECT_KIND_TRIANGLE_AREA: {
        if (!p.Has(3))
            return CString();
        const CString a = length(0), b = length(1), c = length(2);
        return wrap(HeronRoot(a, b, c)) + HeronHalf(a, b, c);
    }
    case OBJECT_KIND_POLYLINE_LENGTH:
    case OBJECT_KIND_SEGMENTS_LENGTH:
        return wrap(p.JoinMeasured(lengthFactor, F));
    case OBJECT_KIND_CLOSED_AREA:
        // A closed area has no side list to show, so the formula is the area itself, scaled by
        // factor squared; its sign is already in v, so there is no wrap.
        return F(v * factor * factor);
    case OBJECT_KIND_RECT_VOLUME:
        if (!p.Has(3))
            return CString();
        return wrap(length(0) + " * " + length(1) + " * " + F(p.At(2) * factor));
    case OBJECT_KIND_TRIANGLE_VOLUME:
    case OBJECT_KIND_TRIANGLE_SLOPE_AREA: {
        if (!p.Has(4))
            return CString();
        const CString a = length(0), b = length(1), c = length(2);
        // The slope coefficient is a plain number; the height is a length.
        const double third = record.GetKind() == OBJECT_KIND_TRIANGLE_VOLUME ? p.At(3) * factor : p.At(3);
        return wrap(HeronRoot(a, b, c) + " * " + F(third)) + HeronHalf(a, b, c);
    }
    case OBJECT_KIND_CLOSED_VOLUME:
    case OBJECT_KIND_CLOSED_SLOPE_AREA: {
        double pm = 0;
        if (!p.GetNonMeasured(pm))
            return CString();
        // pm is the first non-measured parameter: a height scaled as a length for a volume, a bare
        // slope coefficient for a slope area.
        return F(v * factor * factor) + " * " + F(record.GetKind() == OBJECT_KIND_CLOSED_VOLUME ? pm * factor : pm);
    }
    case OBJECT_KIND_POINT_COUNT:
        // Without a known count, the formula stored in the record is shown unchanged.
        if (count <= 0)
            return record.GetMeasureFormula();
        return Repeat("1", count);
    case OBJECT_KIND_PATH_SURFACE: {
        // With no height parameter, LastHeight is empty and the text ends in ") * ".
        const CString sum = "(" + p.JoinMeasured(lengthFactor, F) + ") * " + p.LastHeight(factor, F);
        return negative ? "-" + sum : sum;
    }
    case OBJECT_KIND_TRAPEZOID_SURFACE: {
        if (!p.Has(3))
            return CString();
        const CString text = length(0) + "*((" + F(p.At(1) * factor) + ")+(" + F(p.At(2) * factor) + "))/2.0";
        return negative ? "-" + text : text;
    }
    case OBJECT_KIND_LINE_WITH_HEIGHT:
        if (count <= 0)
            return record.GetMeasureFormula();
        if (!p.Has(2))
            return CString();
        // The height is repeated once per counted line, e.g. a height of 2.5 and a count of 3 give
        // "2.5+2.5+2.5" before precision is applied.
        return Repeat(F(p.At(1) * factor), count);
    case OBJECT_KIND_RECT_SLOPE_AREA:
        if (!p.Has(3))
            return CString();
        return wrap(length(0) + " * " + length(1) + " * " + F(p.At(2)));
    default:
        return CString();
    }
}
} // namespace

CString FormatMeasureFormula(const CObjectRecord& record, double factor, const char* precision,
                             const MeasureTextSettings& settings, int count)
{
    NumberFormat format(precision);
    const CString formula = BuildFormula(record, factor, format, settings, count);
    // An empty formula from missing parameters stays empty unless an earlier number had already
    // overflowed.
    return format.Overflowed() ? ValueErrorText() : formula;
}

// The number and the unit are joined with no space between them, e.g. "12.5m2".
CString FormatMeasureValueText(const CObjectRecord& record, bool showValue, bool showUnit, double factor,
                               const char* precision, const MeasureTextSettings& settings, int count)
{
    const Parameters p(record);
    const double v = record.GetValue();
    const double f2 = factor * factor;
    NumberFormat F(precision);
    CString number;
    CString unit;
    bool known = true;
    double pm = 0, pn = 0;

    switch (record.GetKind())
    {
    case OBJECT_KIND_RECT_AREA:
    case OBJECT_KIND_TRIANGLE_AREA:
    case OBJECT_KIND_CLOSED_AREA:
        number = F(v * f2);
        unit = settings.unit + "2";
        break;
    case OBJECT_KIND_PATH_SURFACE:
    case OBJECT_KIND_RECT_SLOPE_AREA:
    case OBJECT_KIND_TRIANGLE_SLOPE_AREA:
    case OBJECT_KIND_CLOSED_SLOPE_AREA:
        // When no slope or height is found, pm stays 0; known is false, so the resulting number is
        // never shown.
        known = p.GetNonMeasured(pm);
        number = F(pm * v * f2);
        unit = settings.unit + "2";
        break;
    case OBJECT_KIND_RECT_VOLUME:
    case OBJECT_KIND_TRIANGLE_VOLUME:
    case OBJECT_KIND_CLOSED_VOLUME:
        known = p.GetNonMeasured(pm);
        // The stored value of a volume is its base area, so it takes factor squared for the area
        // and one more factor for the height pm. For example, v=2, pm=3 and factor 10 give 6000.
        number = F(pm * v * f2 * factor);
        unit = settings.unit + "3";
        break;
    case OBJECT_KIND_POLYLINE_LENGTH:
    case OBJECT_KIND_SEGMENTS_LENGTH:
        number = F(v * factor);
        unit = settings.unit;
        break;
    case OBJECT_KIND_POINT_COUNT:
        // The count is printed as an integer and does not go through F, so it cannot set the
        // overflow flag.
        number.Format("%d", count);
        unit = LoadString(IDS_UNIT_PIECES);
        break;
    case OBJECT_KIND_TRAPEZOID_SURFACE:
        known = p.GetNonMeasuredPair(pm, pn);
        // Base times the mean of the two heights: pm 2, pn 4, v 5 and factor 1 give 15.
        number = F((pm + pn) * v * 0.5 * f2);
        unit = settings.unit + "2";
        break;
    case OBJECT_KIND_LINE_WITH_HEIGHT:
        known = p.Has(2);
        if (known)
            number = F(p.At(1) * count * factor);
        unit = settings.unit;
        break;
    default:
        known = false;
        break;
    }

    CString text;
    // The error text replaces the value only when the value is shown; with showValue false, the
    // unit alone still appears.
    if (known && showValue && F.Overflowed())
    {
        // no unit after the error: it measures nothing
        text = ValueErrorText();
    }
    else if (known)
    {
        if (showValue)
            text += number;
        if (showUnit)
            text += unit;
    }
    // The result is never empty: an unknown kind, or both flags off, gives a single space.
    return text.IsEmpty() ? CString(" ") : text;
}

bool MeasureTextsInRange(const CString& formula, const CString& valueText)
{
    // An empty text (a count's formula before its group is known) is no error,
    // whatever the resources hold.
    const CString error = ValueErrorText();
    // When the error text loads empty, every text counts as in range. Otherwise neither text may
    // equal it.
    return error.IsEmpty() || (formula != error && valueText != error);
}

CString GetObjectUnitOf(const CObjectRecord& record, const CString& baseUnit)
{
    return GetKindUnitOf(record.GetKind(), baseUnit);
}

// Area and volume units are the base unit with "2" or "3" appended, e.g. "m" gives "m2".
CString GetKindUnitOf(int kind, const CString& baseUnit)
{
    switch (GetUnitClass(kind))
    {
    case UNIT_LENGTH:
        return baseUnit;
    case UNIT_AREA:
        return baseUnit + "2";
    case UNIT_VOLUME:
        return baseUnit + "3";
    case UNIT_COUNT:
        return LoadString(IDS_UNIT_PIECES);
    default:
        return CString();
    }
}

CString GetObjectUnitChoicesOf(const CObjectRecord& record)
{
    switch (GetUnitClass(record.GetKind()))
    {
    case UNIT_LENGTH:
        return LoadString(IDS_UNITS_LINEAR);
    case UNIT_AREA:
        return LoadString(IDS_UNITS_AREA);
    case UNIT_VOLUME:
        return LoadString(IDS_UNITS_VOLUME);
    case UNIT_COUNT:
        return LoadString(IDS_UNIT_PIECES);
    default:
        return CString();
    }
}

// The size of the named unit in millimetres. Matching is exact and case sensitive, and "cm2" or
// "cm3" give the linear size 10, not its square. Any unknown name gives 1000, the size of "m".
int GetUnitFactorOf(const char* unit)
{
    static const struct
    {
        const char* name;
        int size;
    } units[] = {{"mm", 1}, {"cm", 10}, {"dm", 100}, {"m", 1000}, {"km", 1000000}};
    const CString text(unit);
    for (const auto& entry : units)
    {
        const CString name(entry.name);
        if (text == name || text == name + "2" || text == name + "3")
            return entry.size;
    }
    return 1000;
}

// Area, slope-area and volume kinds are multiplied by factor squared, since a volume stores its
// base area. Lengths and the two surfaces are multiplied once. Counts and lines with height are
// left unchanged; for example, factor 10 turns an area of 3 into 300.
void RescaleObjectValueOf(double factor, CObjectRecord& record)
{
    switch (record.GetKind())
    {
    case OBJECT_KIND_RECT_AREA:
    case OBJECT_KIND_TRIANGLE_AREA:
    case OBJECT_KIND_CLOSED_AREA:
    case OBJECT_KIND_RECT_VOLUME:
    case OBJECT_KIND_TRIANGLE_VOLUME:
    case OBJECT_KIND_CLOSED_VOLUME:
    case OBJECT_KIND_RECT_SLOPE_AREA:
    case OBJECT_KIND_TRIANGLE_SLOPE_AREA:
    case OBJECT_KIND_CLOSED_SLOPE_AREA:
        record.SetValue(record.GetValue() * factor * factor);
        break;
    case OBJECT_KIND_POLYLINE_LENGTH:
    case OBJECT_KIND_SEGMENTS_LENGTH:
    case OBJECT_KIND_PATH_SURFACE:
    case OBJECT_KIND_TRAPEZOID_SURFACE:
        record.SetValue(record.GetValue() * factor);
        break;
    default:
        break;
    }
}
