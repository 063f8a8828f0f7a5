// Exported XML read back by xmllint and python3-lxml (native build only).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "ExportTable.h"
#include "ExportXml.h"
#include "ReaderCommand.h"

#ifndef EXPORT_XML_READER
#error "EXPORT_XML_READER names the reader script"
#endif

namespace
{
class ExportXmlReaderTest : public ::testing::Test
{
protected:
    // Each test gets a fresh temporary folder and its own file path inside it.
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in this writable array; a failing ASSERT here stops the test
        // before any body runs.
        char folder[] = "/tmp/export-xml-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_file = m_folder + "/eksport.xml";
    }
    void TearDown() override
    {
        // The file goes first, because rmdir removes only an empty folder.
        std::remove(m_file.c_str());
        rmdir(m_folder.c_str());
    }

    // The document as lxml reads it; fails the test when xmllint refuses it.
    std::string ReadBack(const CString& doc)
    {
        // The document is written with its length. The temporary stream closes at the end of the
        // statement, before the commands read the file.
        std::ofstream(m_file, std::ios::binary).write(doc.GetString(), doc.GetLength());
        int status = 0;
        // xmllint with --noout prints only problems; 2>&1 brings them into the failure message
        // when the status is not 0.
        const std::string lint = RunCommand("xmllint --noout '" + m_file + "' 2>&1", status);
        EXPECT_EQ(status, 0) << lint;
        // The reader script prints the tree that the expected texts below spell out; its output is
        // returned even when the status check fails.
        const std::string read =
            RunCommand(std::string("/usr/bin/python3 '") + EXPORT_XML_READER + "' '" + m_file + "' 2>&1", status);
        EXPECT_EQ(status, 0) << read;
        return read;
    }

    std::string m_folder;
    std::string m_file;
};

// Path prefix of every line the reader prints.
const char kRoot[] = "/Kormavent-QuantaraExport";

TEST_F(ExportXmlReaderTest, ObjectsChildRowsExtraObjectsAndComments)
{
    // Item with three children, the middle one unticked; an unticked item
    // whose child is skipped with it; a single item.
    ExportTable rows({
        {true,
         true,
         {"\x8C"
          "ciana <A&B>",
          "opis 'x' \"y\"", "2*3", "6.00", "m2"}},              // Ściana
        {false, true, {"Cok\xf3\xb3", "d1", "4", "4.00", "m"}}, // Cokół
        {false, false, {"skip", "", "", "", ""}},
        {false, true, {"Listwa", "d3", "1+1", "2.00", "mb"}},
        {true, false, {"unticked", "", "", "", ""}},
        {false, false, {"its child", "", "", "", ""}},
        {true, true, {"Drzwi", "", "3", "3", "szt."}},
    });
    ExportXmlSettings settings;
    // Precision 3 rounds the extra object's value 3.14159 to "3.142", while its formula text
    // "3.14159" passes as given. The 10025 entry is expected nowhere.
    settings.precision = "3";
    settings.drawingExtraObjects = {{10022, "Transport", "km", "3.14159", 3.14159, "kurs"},
                                    {10025, "height", "", "", 1.0, "m"}};
    settings.commentLines = {"Uwaga: \xbf\xf3\xb3w", "druga\tlinia"}; // żółw
    const std::string got = ReadBack(BuildExportXml(rows, settings));
    const std::string r = kRoot;
    const std::string o = r + "/Objects/Object";
    const std::string p = o + "/ExtraParameters/ExtraParameter";
    // One line per element path, with "=value" where it has one. The ticked children are numbered
    // 1 and 2, since the unticked middle one is skipped. Drzwi keeps an empty ExtraParameters, and
    // the escaped name reads back as "<A&B>".
    const std::string expected =
        r + "\n" + r + "/Objects\n" + o + "\n" + o + "/Name=Ściana <A&B>\n" + o + "/Description=opis 'x' \"y\"\n" + o +
        "/Measure=2*3\n" + o + "/MeasureValue=6.00\n" + o + "/Unit=m2\n" + o + "/ExtraParameters\n" + p + "=1\n" + p +
        "/Name=Cokół\n" + p + "/Description=d1\n" + p + "/Measure=4\n" + p + "/MeasureValue=4.00\n" + p + "/Unit=m\n" +
        p + "=2\n" + p + "/Name=Listwa\n" + p + "/Description=d3\n" + p + "/Measure=1+1\n" + p +
        "/MeasureValue=2.00\n" + p + "/Unit=mb\n" + o + "\n" + o + "/Name=Drzwi\n" + o + "/Description=\n" + o +
        "/Measure=3\n" + o + "/MeasureValue=3\n" + o + "/Unit=szt.\n" + o + "/ExtraParameters\n" + r +
        "/ExtraObjects\n" + r + "/ExtraObjects/ExtraObject\n" + r + "/ExtraObjects/ExtraObject/Name=Transport\n" + r +
        "/ExtraObjects/ExtraObject/Description=km\n" + r + "/ExtraObjects/ExtraObject/Measure=3.14159\n" + r +
        "/ExtraObjects/ExtraObject/MeasureValue=3.142\n" + r + "/ExtraObjects/ExtraObject/Unit=kurs\n" + r +
        "/Comments\n" + r + "/Comments/Comment=Uwaga: żółw\n" + r + "/Comments/Comment=druga\tlinia\n";
    EXPECT_EQ(got, expected);
}

TEST_F(ExportXmlReaderTest, HiddenOrUntickedColumnsAndSwitchedOffParts)
{
    const struct
    {
        int hidden;   // column hidden by the settings, -1 none
        int unticked; // column whose heading box is off, -1 none
        bool parameters;
        const char* expectedDescription;
        const char* expectedUnit;
        int expectedParameters;
    } cases[] = {
        {-1, -1, true, "opis", "m2", 1}, {1, -1, true, "", "m2", 1},    {-1, 1, true, "", "m2", 1},
        {4, -1, false, "opis", "", 0},   {-1, 4, false, "opis", "", 0},
    };
    for (const auto& c : cases)
    {
        // A ticked item with one ticked child. A hidden column and an unticked column are expected
        // to empty the same element.
        ExportTable rows({{true, true, {"a", "opis", "1", "1.00", "m2"}}, {false, true, {"p", "o", "1", "1", "m"}}});
        ExportXmlSettings settings;
        if (c.hidden >= 0)
            settings.hideColumn[c.hidden] = true;
        if (c.unticked >= 0)
            rows.m_columns[c.unticked] = false;
        settings.extraParameters = c.parameters;
        settings.drawingExtraObjects = {{10025, "height", "", "", 1.0, "m"}};
        settings.comments = false;
        const std::string got = ReadBack(BuildExportXml(rows, settings));
        const std::string o = std::string(kRoot) + "/Objects/Object";
        EXPECT_NE(got.find(o + "/Description=" + c.expectedDescription + "\n"), std::string::npos) << got;
        EXPECT_NE(got.find(o + "/Unit=" + c.expectedUnit + "\n"), std::string::npos) << got;
        size_t count = 0;
        // Counts the "/ExtraParameter=" lines, one for each child row that was written.
        for (size_t at = got.find("/ExtraParameter="); at != std::string::npos;
             at = got.find("/ExtraParameter=", at + 1))
            ++count;
        EXPECT_EQ(count, static_cast<size_t>(c.expectedParameters)) << got;
        // Extra objects on but none of the user type: an empty element; no comments element.
        EXPECT_NE(got.find(std::string(kRoot) + "/ExtraObjects\n"), std::string::npos);
        EXPECT_EQ(got.find("/ExtraObjects/ExtraObject"), std::string::npos);
        EXPECT_EQ(got.find("/Comments"), std::string::npos);
    }
}

TEST_F(ExportXmlReaderTest, HostileTextsStayWellFormed)
{
    const char* const names[] = {
        "<tag>",
        "a&b",
        "it's",
        "say \"hi\"",
        "]]>",
        "bell\x07"
        "esc\x1b"
        "del\x7f",
        "\x81\x83\x88\x90\x98",
        "tab\there",
        "line\r\nbreak",
        "&#9;",
        "&amp;",
    };
    // Expected read-back: the bytes 0x07 and 0x1b become "?" while 0x7f stays, and each of the
    // five high bytes becomes "?". Tab and CR LF survive, and "&#9;" and "&amp;" come back as
    // written, because their "&" is escaped.
    const char* const readBack[] = {
        "<tag>", "a&b",       "it's",          "say \"hi\"", "]]>",   "bell?esc?del\x7f",
        "?????", "tab\there", "line\r\nbreak", "&#9;",       "&amp;",
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    {
        ExportTable rows({{true, true, {names[i], names[i], names[i], names[i], names[i]}}});
        ExportXmlSettings settings;
        // This text is no number of decimals, so the precision counts as 2 and 2.5 must read back
        // as "2.50".
        settings.precision = "2f%s";
        settings.drawingExtraObjects = {{10022, names[i], "", "", 2.5, ""}};
        settings.commentLines = {names[i]};
        const std::string got = ReadBack(BuildExportXml(rows, settings));
        const std::string r = kRoot;
        // The same text must read back unchanged, or changed only as above, both as an object name
        // and as a comment.
        EXPECT_NE(got.find(r + "/Objects/Object/Name=" + readBack[i] + "\n"), std::string::npos) << got;
        EXPECT_NE(got.find(r + "/Comments/Comment=" + readBack[i] + "\n"), std::string::npos) << got;
        EXPECT_NE(got.find("/ExtraObject/MeasureValue=2.50\n"), std::string::npos) << got;
    }
}
} // namespace
