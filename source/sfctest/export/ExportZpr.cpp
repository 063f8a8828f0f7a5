/*
 * Builds the ZUZIA .zpr text of an export in one std::string, turned into a CString only at the
 * end. A fixed header with the creation time comes first, then one line per ticked row (child rows
 * only with the extra parameters), the extra objects, the comment lines, the scale factor and
 * precision lines, and a closing block. Row fields pass through Field, so each line keeps its
 * field count.
 */
#include "ExportZpr.h"

#include <string>

#include "ExportFileText.h"
#include "ScaleFactor.h"

namespace
{
void AddLine(std::string& out, const CString& line)
{
    out += line.str();
    out += "\r\n";
}

// A field of a row line: nothing in it may end the line or add a field.
std::string Field(const CString& text)
{
    return FlattenExportText(text, true).str();
}
} // namespace

CString BuildExportZpr(const ExportRowSource& rows, const ExportXmlSettings& settings, double scaleFactor,
                       const std::tm& now)
{
    const CString stars73('*', 73);
    std::string out;
    AddLine(out, "#v 1.1");
    AddLine(out, "#" + stars73);
    // 13 spaces, the 42-character title and 17 spaces make 72 characters, so the closing "*" sits
    // under the last of the 73 stars.
    AddLine(out, "#" + CString(' ', 13) + "Przedmiar dla systemu kosztorysowego ZUZIA" + CString(' ', 17) + "*");
    AddLine(out, "#" + stars73);
    AddLine(out, "#");
    AddLine(out, "#Data utworzenia zbioru: " + FlattenExportText(FormatExportTime(now, "%x, %X"), false));
    AddLine(out, "#");
    AddLine(out, "#");

    const int count = rows.GetRowCount();
    for (int r = 0; r < count; ++r)
    {
        if (!rows.IsRowTicked(r))
            continue;
        const bool item = rows.IsItemRow(r);
        if (!item && !settings.extraParameters)
            continue;
        auto field = [&](ExportColumn column) { return Field(GetExportColumnText(rows, settings, column, r)); };
        // The first character marks the line's kind: "|" for an item row, "?" for a child row.
        out += item ? "|" : "?";
        out += field(EXPORT_COLUMN_NAME) + "|" + field(EXPORT_COLUMN_DESCRIPTION) + "|" + field(EXPORT_COLUMN_FORMULA) +
               "|" + field(EXPORT_COLUMN_VALUE);
        // Item lines carry two empty fields before the unit that child lines lack.
        out += item ? "|||" : "|";
        out += field(EXPORT_COLUMN_UNIT) + "\r\n";
    }

    // Computed outside the extra-objects branch because the "$dok" line below writes it as well.
    const int digits = GetExportPrecisionDigits(settings.precision.GetString());
    if (settings.extraObjects)
    {
        for (const ExportExtraObject& extra : settings.drawingExtraObjects)
        {
            if (!IsExportedExtraObject(extra))
                continue;
            out += "|" + Field(extra.name) + "|" + Field(extra.description) + "|" + Field(extra.expression) + "|" +
                   FormatExportNumber(extra.value, digits).str() + "|||" + Field(extra.unit) + "\r\n";
        }
    }
    if (settings.comments)
    {
        for (const CString& comment : settings.commentLines)
            AddLine(out, "\\" + FlattenExportText(comment, false));
    }

    // The factor the values were scaled with: the scale rule's.
    AddLine(out, "$wsp=" + FormatExportNumber(UsableScaleFactor(scaleFactor), 10));
    // The decimals the values were written with, never the stored text as it stands.
    CString precision;
    precision.Format("%d", digits);
    AddLine(out, "$dok=" + precision);
    const CString stars74('*', 74);
    AddLine(out, "#" + stars74);
    // 30 spaces, "KONIEC" and 37 spaces make 73 characters, so the "*" closes the 74-star width.
    AddLine(out, "#" + CString(' ', 30) + "KONIEC" + CString(' ', 37) + "*");
    AddLine(out, "#" + stars74);
    return CString(out);
}
