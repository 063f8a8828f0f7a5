#include "ExportXml.h"

#include "ExportFileText.h"
#include "Markup.h"

#include <utility>

namespace
{
const char kProlog[] = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n";
const char* const kFieldNames[EXPORT_DATA_COLUMN_COUNT] = {"Name", "Description", "Measure", "MeasureValue", "Unit"};

void AddField(CMarkup& xml, const char* name, const CString& value)
{
    xml.AddElement(name);
    // The document class escapes the value: markup characters as entities,
    // tab and line breaks as references, control and undefined bytes as "?".
    xml.SetAttribute("value", value.GetString());
}

void AddRowFields(CMarkup& xml, const ExportRowSource& rows, const ExportXmlSettings& settings, int row)
{
    for (int c = EXPORT_FIRST_DATA_COLUMN; c <= EXPORT_LAST_COLUMN; ++c)
        AddField(xml, kFieldNames[c - EXPORT_FIRST_DATA_COLUMN], GetExportColumnText(rows, settings, c, row));
}
} // namespace

CString BuildExportXml(const ExportRowSource& rows, const ExportXmlSettings& settings)
{
    CMarkup xml;
    xml.SetDocument(kProlog); // the prolog alone holds no element: the answer does not matter
    // Room for the whole document up front: at most seven elements a row
    // (an object, its five fields and its parameter list), six an extra
    // object, one a comment line, and about 32 bytes an element line.
    const long long elements = 8 + 7LL * rows.GetRowCount() +
                               6LL * static_cast<long long>(settings.drawingExtraObjects.size()) +
                               static_cast<long long>(settings.commentLines.size());
    if (elements < (1 << 25))
        xml.Reserve(static_cast<int>(elements * 32), static_cast<int>(elements));
    xml.AddElement("Kormavent-QuantaraExport");
    xml.EnterElement();
    xml.AddElement("Objects");
    xml.EnterElement();

    const int count = rows.GetRowCount();
    for (int r = 0; r < count;)
    {
        if (!rows.IsRowTicked(r))
        {
            ++r;
            continue;
        }
        xml.AddElement("Object");
        xml.EnterElement();
        AddRowFields(xml, rows, settings, r);
        xml.AddElement("ExtraParameters");
        xml.EnterElement();
        int number = 0;
        int j = r + 1;
        for (; j < count && !rows.IsItemRow(j); ++j)
        {
            if (!rows.IsRowTicked(j) || !settings.extraParameters)
                continue;
            CString text;
            text.Format("%d", ++number);
            xml.AddElement("ExtraParameter");
            xml.SetAttribute("value", text.GetString());
            xml.EnterElement();
            AddRowFields(xml, rows, settings, j);
            xml.LeaveElement();
        }
        xml.LeaveElement();
        xml.LeaveElement();
        r = j;
    }
    xml.LeaveElement();

    if (settings.extraObjects)
    {
        xml.AddElement("ExtraObjects");
        xml.EnterElement();
        const int digits = GetExportPrecisionDigits(settings.precision.GetString());
        for (const ExportExtraObject& extra : settings.drawingExtraObjects)
        {
            if (!IsExportedExtraObject(extra))
                continue;
            const CString value = FormatExportNumber(extra.value, digits);
            xml.AddElement("ExtraObject");
            xml.EnterElement();
            AddField(xml, "Name", extra.name);
            AddField(xml, "Description", extra.description);
            AddField(xml, "Measure", extra.expression);
            AddField(xml, "MeasureValue", value);
            AddField(xml, "Unit", extra.unit);
            xml.LeaveElement();
        }
        xml.LeaveElement();
    }
    if (settings.comments)
    {
        xml.AddElement("Comments");
        xml.EnterElement();
        for (const CString& line : settings.commentLines)
            AddField(xml, "Comment", line);
        xml.LeaveElement();
    }
    xml.LeaveElement();
    return std::move(xml).GetDocument();
}
