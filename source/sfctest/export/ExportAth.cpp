/*
 * Builds the whole estimate text in one string. The fixed header lines are copied first, with the
 * product and the date added after the two keys that stand empty. Then a position block follows
 * for each ticked row the settings let through, and after those one block for each exported extra
 * object in the settings' drawingExtraObjects. One counter gives every block its "id=" (1, 2, 3…
 * across both kinds). A second counter gives the "nu=" number, so extra objects carry on after the
 * highest item number seen.
 */
#include "ExportAth.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ExportFileText.h"

namespace
{
// The estimate's fixed lines; the product and the date are put in where
// their keys stand empty.
const char* const kHeader[] = {
    "[KOSZTORYS ATHENASOFT]",
    "wf=4",
    "pr=",
    "nan=",
    "pe=0",
    "op=1",
    "opn=1\t0\t2\t1\t1\t0\t1\t8\t0\t18\t1\t0\t0\t0\t1.\t1\t1\t0\t1",
    "prn=2\t2\t3\t3\t4\t0\t6\t0",
    "own=1\t1\t1\t0\t1\t1\t0\t1\t1\t0\t0\t0\t1\t0\t1\t1\tpoz.\t<\t>\t1\t0\t0\t0",
    "pm=element, obiekt",
    "pd=elementu, obiektu",
    "mm=elementy, obiekty",
    "md=element\xf3w, obiekt\xf3w",
    "wan=PLN",
    "kwn=PLN",
    "wk=0",
    "na=Koszty po\x9crednie\tZysk\tVAT",
    "wn=",
    "[STRONA TYT]",
    "na=KOSZTORYS",
    "nfn=",
    "afn=<<adres firmy opracowuj\xb9"
    "cej kosztorys>>",
    "nb=<<nazwa budowy>>",
    "ab=<<lokalizacja budowy>>",
    "ni=<<nazwa zamawiaj\xb9"
    "cego>>",
    "ai=<<adres zamawiaj\xb9"
    "cego>>",
    "nw=<<nazwa wykonawcy rob\xf3t>>",
    "aw=<<adres wykonawcy rob\xf3t>>",
    "nk=<<nazwiska i funkcje os\xf3"
    "b, kt\xf3re sporz\xb9"
    "dzi\xb3y kosztorys>>",
    "dt=",
    "[NARZUTY NORMA 1]",
    "na=VAT",
    "wa=22\t1\t0",
    "op=0\t0",
    "nc=1",
    "[NARZUTY NORMA 2]",
    "na=Koszty po\x9crednie",
    "wa=80\t1\t0",
    "op=1\t0",
    "nr=1",
    "ns=1",
    "[NARZUTY NORMA 2]",
    "na=Zysk",
    "wa=20\t1\t0",
    "op=1\t0",
    "nr=1",
    "ns=1",
};
// Ties the table to the 47 lines the header file promises: adding or dropping a line without
// changing the count stops the build.
static_assert(sizeof kHeader / sizeof kHeader[0] == 47, "the estimate header has 47 lines");

// Every text of a position, and the product, passes through FlattenExportText with the same second
// argument before it is put on a line.
std::string Text(const CString& text)
{
    return FlattenExportText(text, false).str();
}

// One position block's fields, already turned to text; child is set for a ticked row that is not
// an item row.
struct Position
{
    std::string name;
    std::string description;
    bool child = false;
    std::string number;
    std::string value;
    std::string unit;
};

// Appends a [POZYCJA] block and its [PRZEDMIAR] part, each line ended by CR LF. Name and
// description share the "na=" line, joined by ';'. The "op=" line differs only in its third field,
// 1 for a child. An empty unit writes "jm=-"; otherwise the unit is followed by a tab and 000. The
// value is written on "ob=" and twice on "wo=". Rows pass true for closingBlankLine and extra
// objects false, so only rows end with an empty line.
void AddPosition(std::string& out, int id, const Position& p, bool closingBlankLine)
{
    out += "[POZYCJA]\r\nid=" + std::to_string(id) + "\r\n";
    out += "pd=\t\t\t\t\t\t0\r\n";
    out += "na=" + p.name + ";" + p.description + "\r\n";
    out += p.child ? "op=0\t0\t1\t0\t0\t0\r\n" : "op=0\t0\t0\t0\t0\t0\r\n";
    out += "nu=" + p.number + "\r\n";
    out += "ob=" + p.value + "\r\n";
    out += p.unit.empty() ? std::string("jm=-\r\n") : "jm=" + p.unit + "\t000\r\n";
    out += "kj=0\t0\t0\r\ncj=0\r\nwn=\r\n[PRZEDMIAR]\r\n";
    out += "wo=" + p.value + "\t1\t" + p.value + "\r\n";
    if (closingBlankLine)
        out += "\r\n";
}
} // namespace

CString BuildExportAth(const ExportRowSource& rows, const ExportXmlSettings& settings, const CString& product,
                       const std::tm& now)
{
    std::string out;
    for (const char* line : kHeader)
    {
        out += line;
        // The whole line is compared, so only the lines that are exactly "pr=" or "dt=" get text;
        // "prn=…" or "dt" inside another key never match.
        if (std::string(line) == "pr=")
            out += Text(product);
        else if (std::string(line) == "dt=")
            out += FormatExportTime(now, "%d.%m.%Y").str();
        out += "\r\n";
    }

    int id = 0;
    int items = 0;
    const int count = rows.GetRowCount();
    for (int r = 0; r < count; ++r)
    {
        const bool item = rows.IsItemRow(r);
        // An unticked row is never written; a row that is not an item row is written only when
        // extraParameters is set.
        if ((!item && !settings.extraParameters) || !rows.IsRowTicked(r))
            continue;
        Position p;
        p.number = Text(rows.GetHeading(r));
        if (item)
        {
            // The grid numbers unticked items too: extra objects follow the
            // highest number written, not the count of items written.
            const int shown = std::atoi(p.number.c_str());
            // Example: the grid numbers items 1 to 5 and only 1, 2 and 5 are ticked. After 1 and
            // 2, items is 2; row 5 gives max(3, 5) = 5, so the first extra object gets 6. A
            // heading that atoi reads as 0 still moves the count up by one.
            items = std::max(items + 1, shown);
        }
        p.name = Text(GetExportColumnText(rows, settings, EXPORT_COLUMN_NAME, r));
        p.description = Text(GetExportColumnText(rows, settings, EXPORT_COLUMN_DESCRIPTION, r));
        p.child = !item;
        p.value = Text(GetExportColumnText(rows, settings, EXPORT_COLUMN_VALUE, r));
        p.unit = Text(GetExportColumnText(rows, settings, EXPORT_COLUMN_UNIT, r));
        // Items and child rows alike take the next id, starting at 1; extra objects continue the
        // same count.
        AddPosition(out, ++id, p, true);
    }

    if (settings.extraObjects)
    {
        // Extra objects are numbered on after the items, each its own number.
        const int digits = GetExportPrecisionDigits(settings.precision.GetString());
        for (const ExportExtraObject& extra : settings.drawingExtraObjects)
        {
            if (!IsExportedExtraObject(extra))
                continue;
            Position p;
            p.name = Text(extra.name);
            p.description = Text(extra.description);
            // Numbered from items + 1 upward; an extra object that IsExportedExtraObject turns
            // away takes no number and no id.
            p.number = std::to_string(++items);
            p.value = FormatExportNumber(extra.value, digits).str();
            p.unit = Text(extra.unit);
            AddPosition(out, ++id, p, false);
        }
    }
    return CString(out);
}
