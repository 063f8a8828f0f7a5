// The XML form of an export as text: precision texts, escaping and layout.
#include <gtest/gtest.h>

#include <string>

#include "ExportTable.h"
#include "ExportXml.h"

namespace
{
TEST(ExportPrecision, OnlyDigitsFromZeroToFifteenCount)
{
    const struct
    {
        const char* text;
        int digits;
    } cases[] = {
        {"0", 0},     {"2", 2},    {"3", 3},  {"15", 15}, {"015", 15}, {"16", 2}, {"99999999999", 2}, {"", 2},
        {nullptr, 2}, {"2f%s", 2}, {"%s", 2}, {" 3", 2},  {"3 ", 2},   {"-1", 2}, {"+3", 2},          {"3.5", 2},
    };
    // Only plain decimal digits with a value from 0 to 15 count, and leading zeros are allowed.
    // Null, empty, spaces, signs, a decimal point or anything above 15 give 2.
    for (const auto& c : cases)
        EXPECT_EQ(GetExportPrecisionDigits(c.text), c.digits) << (c.text ? c.text : "(null)");
}

TEST(ExportXmlDocument, ValuesAreEscapedInTheirAttribute)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"<&>'\"", "&lt;&amp;&gt;&apos;&quot;"},
        {"a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
        {"a\x01"
         "b\x1f"
         "c",
         "a?b?c"},
        {"\x81\x83\x88\x90\x98", "?????"},
        {"\xb9\xe6\xea\xb3\xf1\xf3\x9c\x9f\xbf", "\xb9\xe6\xea\xb3\xf1\xf3\x9c\x9f\xbf"}, // Polish letters
    };
    for (const auto& c : cases)
    {
        // Each input is the name of one ticked item. The match includes "/>\r\n", so nothing may
        // trail the escaped value.
        ExportTable rows({{true, true, {c.in, "", "", "", ""}}});
        const CString doc = BuildExportXml(rows, ExportXmlSettings());
        EXPECT_NE(doc.Find((std::string("<Name value=\"") + c.out + "\"/>\r\n").c_str()), -1) << doc.GetString();
    }
}

TEST(ExportXmlDocument, OneTickedObjectReadsLineByLine)
{
    ExportTable rows({{true,
                       true,
                       {"\x8c"
                        "ciana",
                        "opis", "2*3", "6.00", "m2"}}});
    ExportXmlSettings settings;
    settings.extraObjects = false;
    settings.comments = false;
    const CString doc = BuildExportXml(rows, settings);
    // Exact layout: each element on its own CR LF line under a windows-1250 declaration. The
    // child-less ExtraParameters closes itself, and with extra objects and comments off neither
    // element is written.
    EXPECT_STREQ(doc.GetString(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                                  "<Kormavent-QuantaraExport>\r\n"
                                  "<Objects>\r\n"
                                  "<Object>\r\n"
                                  "<Name value=\"\x8c"
                                  "ciana\"/>\r\n"
                                  "<Description value=\"opis\"/>\r\n"
                                  "<Measure value=\"2*3\"/>\r\n"
                                  "<MeasureValue value=\"6.00\"/>\r\n"
                                  "<Unit value=\"m2\"/>\r\n"
                                  "<ExtraParameters/>\r\n"
                                  "</Object>\r\n"
                                  "</Objects>\r\n"
                                  "</Kormavent-QuantaraExport>\r\n");
}

TEST(ExportXmlDocument, NothingTickedGivesEmptyObjects)
{
    ExportTable rows({{true, false, {"a", "", "", "", ""}}, {false, false, {"p", "", "", "", ""}}});
    ExportXmlSettings settings;
    settings.extraObjects = false;
    settings.comments = false;
    // With no ticked row, Objects is written as a single self-closed element.
    EXPECT_STREQ(BuildExportXml(rows, settings).GetString(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                                                             "<Kormavent-QuantaraExport>\r\n"
                                                             "<Objects/>\r\n"
                                                             "</Kormavent-QuantaraExport>\r\n");
}
} // namespace
