// Documents built the way the XML export builds them: the prolog, then one
// element per line whose data sits in a "value" attribute.
#pragma once

#include <string>

#include "Markup.h"

namespace markup_test
{
const char kProlog[] = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n";

struct Fields
{
    const char* name;
    const char* description;
    const char* measure;
    const char* value;
    const char* unit;
};

inline void AddFields(CMarkup& xml, const Fields& f)
{
    const char* const names[] = {"Name", "Description", "Measure", "MeasureValue", "Unit"};
    const char* const values[] = {f.name, f.description, f.measure, f.value, f.unit};
    for (int i = 0; i < 5; ++i)
    {
        xml.AddElement(names[i]);
        xml.SetAttribute("value", values[i]);
    }
}

// One object with the given parameters (none when nParams is 0) and, when
// szComment is given, a comments block with that one comment.
inline CString BuildExportDocument(const Fields& object, const Fields* params, int nParams, const char* szComment)
{
    CMarkup xml(kProlog);
    xml.AddElement("Kormavent-QuantaraExport");
    xml.EnterElement();
    xml.AddElement("Objects");
    xml.EnterElement();
    xml.AddElement("Object");
    xml.EnterElement();
    AddFields(xml, object);
    xml.AddElement("ExtraParameters");
    xml.EnterElement();
    for (int k = 0; k < nParams; ++k)
    {
        xml.AddElement("ExtraParameter");
        xml.SetAttribute("value", CString(std::to_string(k + 1)));
        xml.EnterElement();
        AddFields(xml, params[k]);
        xml.LeaveElement();
    }
    xml.LeaveElement();
    xml.LeaveElement();
    xml.LeaveElement();
    if (szComment)
    {
        xml.AddElement("Comments");
        xml.EnterElement();
        xml.AddElement("Comment");
        xml.SetAttribute("value", szComment);
        xml.LeaveElement();
    }
    xml.LeaveElement();
    return xml.GetDocument();
}
} // namespace markup_test
