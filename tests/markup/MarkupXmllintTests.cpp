// Documents built like the XML export, read by libxml2's xmllint (native build only).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "ExportShape.h"
#include "Markup.h"
#include "ReaderCommand.h"

namespace
{
class XmllintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/markup-xmllint-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_file = m_folder + "/export.xml";
    }
    void TearDown() override
    {
        std::remove(m_file.c_str());
        rmdir(m_folder.c_str());
    }

    void Write(const CString& doc)
    {
        std::ofstream out(m_file, std::ios::binary);
        out.write(doc.GetString(), doc.GetLength());
    }

    // Runs xmllint on the file; its standard output, and its exit code in nStatus.
    std::string Xmllint(const std::string& args, int& nStatus)
    {
        return RunCommand("xmllint " + args + " '" + m_file + "' 2>&1", nStatus);
    }

    // The text of an XPath expression, as UTF-8.
    std::string XPath(const std::string& expression)
    {
        int nStatus = 0;
        std::string output = Xmllint("--xpath '" + expression + "'", nStatus);
        EXPECT_EQ(nStatus, 0) << expression << ": " << output;
        if (!output.empty() && output.back() == '\n')
            output.pop_back(); // xmllint ends its answer with a line break
        return output;
    }

    std::string m_folder;
    std::string m_file;
};
} // namespace

TEST_F(XmllintTest, ExportDocumentWithPolishLettersIsAcceptedAndReadsBack)
{
    // "Ściana żółta", "Łęg ąź ńć", all Polish letters of the code page
    const markup_test::Fields object = {
        "\x8C"
        "ciana \xBF\xF3\xB3ta",
        "\xA3\xEAg \xB9\x9F \xF1\xE6",
        "2*3",
        "6.00",
        "m\xB3",
    };
    const markup_test::Fields params[] = {
        {"\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF", "", "", "1", "m"},
        {"<&>'\"", "two\r\nlines\tand tab", "", "2", "szt"},
    };
    Write(markup_test::BuildExportDocument(object, params, 2, "Uwaga: \x9Cwiat\xB3o & cie\xF1"));

    int nStatus = 0;
    const std::string output = Xmllint("--noout", nStatus);
    ASSERT_EQ(nStatus, 0) << output;
    EXPECT_EQ(output, "");

    EXPECT_EQ(XPath("string(//Object/Name/@value)"), "\u015aciana \u017c\u00f3\u0142ta");
    EXPECT_EQ(XPath("string(//Object/Description/@value)"), "\u0141\u0119g \u0105\u017a \u0144\u0107");
    EXPECT_EQ(XPath("string(//Object/Unit/@value)"), "m\u0142");
    EXPECT_EQ(XPath("string(//ExtraParameter[@value=\"1\"]/Name/@value)"),
              "\u0104\u0105\u0106\u0107\u0118\u0119\u0141\u0142\u0143\u0144\u00d3\u00f3\u015a\u015b"
              "\u0179\u017a\u017b\u017c");
    EXPECT_EQ(XPath("string(//ExtraParameter[@value=\"2\"]/Name/@value)"), "<&>'\"");
    // line breaks and tabs in a value survive the reader's normalisation
    EXPECT_EQ(XPath("string(//ExtraParameter[@value=\"2\"]/Description/@value)"), "two\r\nlines\tand tab");
    EXPECT_EQ(XPath("count(//Object/*)"), "6");
    EXPECT_EQ(XPath("string(//Comment/@value)"), "Uwaga: \u015bwiat\u0142o & cie\u0144");
}

TEST_F(XmllintTest, CharactersXmlCannotCarryDoNotSpoilTheDocument)
{
    const markup_test::Fields object = {"a\x01"
                                        "b",
                                        "\x81\x83\x88\x90\x98", "\x1F", "", ""};
    Write(markup_test::BuildExportDocument(object, nullptr, 0,
                                           "x\x0B"
                                           "y"));
    int nStatus = 0;
    const std::string output = Xmllint("--noout", nStatus);
    EXPECT_EQ(nStatus, 0) << output;
    EXPECT_EQ(XPath("string(//Object/Name/@value)"), "a?b");
}

TEST_F(XmllintTest, CarriageReturnInElementTextReachesTheReader)
{
    CMarkup xml(markup_test::kProlog);
    xml.AddElement("r");
    xml.EnterElement();
    xml.AddElement("t", "one\r\ntwo\rthree");
    Write(xml.GetDocument());
    EXPECT_EQ(XPath("string(//t)"), "one\r\ntwo\rthree");
}

// Every byte of the code page, in a name and first in a name: what the class
// accepts is what the reader accepts. One xmllint run reads all the files.
TEST_F(XmllintTest, NamesTheClassAcceptsAreTheNamesTheReaderAccepts)
{
    std::vector<std::string> files, names;
    std::vector<bool> accepted;
    for (int b = 1; b < 256; ++b)
    {
        // blanks end a name early and leave a different document
        if (b == ' ' || b == '\t' || b == '\n' || b == '\r')
            continue;
        const std::string letter(1, static_cast<char>(b));
        for (const std::string& name : {"a" + letter, letter + "a"})
        {
            CMarkup xml(markup_test::kProlog);
            xml.AddElement("r");
            xml.EnterElement();
            const bool bElement = xml.AddElement(name.c_str());
            const bool bAttribute = xml.SetAttributeAt(1, name.c_str(), "1");
            ASSERT_EQ(bElement, bAttribute) << b;
            accepted.push_back(bElement);
            // written by hand, so that the reader sees the name whatever the class does
            const std::string file = m_folder + "/n" + std::to_string(files.size()) + ".xml";
            std::ofstream(file, std::ios::binary)
                << markup_test::kProlog << "<r " << name << "=\"1\"><" << name << "/></r>\r\n";
            files.push_back(file);
            names.push_back(name);
        }
    }
    std::string command = "cd '" + m_folder + "' && xmllint --noout";
    for (size_t i = 0; i < files.size(); ++i)
        command += " n" + std::to_string(i) + ".xml";
    command += " 2>&1";
    int status = 0;
    const std::string output = RunCommand(command, status);
    std::set<size_t> refused;
    for (size_t at = 0; (at = output.find(".xml:", at)) != std::string::npos; ++at)
    {
        size_t first = at;
        while (first > 0 && std::isdigit(static_cast<unsigned char>(output[first - 1])))
            --first;
        if (first > 0 && output[first - 1] == 'n' && first < at)
            refused.insert(std::stoul(output.substr(first, at - first)));
    }
    int nAccepted = 0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        std::string shown;
        for (char c : names[i])
            shown += std::to_string(static_cast<unsigned char>(c)) + " ";
        EXPECT_EQ(accepted[i], refused.count(i) == 0) << "name of bytes " << shown;
        nAccepted += accepted[i] ? 1 : 0;
        std::remove(files[i].c_str());
    }
    EXPECT_GT(nAccepted, 200); // the letters of the code page and ASCII
}
