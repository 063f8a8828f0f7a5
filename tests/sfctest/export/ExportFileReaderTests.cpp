// Exported .zpr, .ath and .xls files read back by readers that know only the
// formats (native build only): a parser of the two text formats written for
// these tests, python3-xlrd and LibreOffice's conversion to CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ExportAth.h"
#include "ExportFileFixture.h"
#include "ExportXls.h"
#include "ExportZpr.h"
#include "ReaderCommand.h"
#include "XlsWorkbook.h"

#if !defined(EXPORT_TEXT_READER) || !defined(EXPORT_XLS_READER)
#error "EXPORT_TEXT_READER and EXPORT_XLS_READER name the reader scripts"
#endif

namespace
{
// Each test gets its own folder under /tmp. Every path handed out by Path is removed after the
// test, and then the folder, so a rerun never meets an earlier test's files.
class ExportFileReaderTest : public ::testing::Test
{
protected:
    // mkdtemp rewrites the trailing XXXXXX of the array in place, so the template has to be a
    // writable array rather than a pointer to a literal. A fatal failure here keeps the test body
    // from running.
    void SetUp() override
    {
        char folder[] = "/tmp/export-files-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        // Files go before the folder because rmdir only removes an empty folder. A path whose file
        // was never written just makes remove fail quietly.
        for (const std::string& file : m_files)
            std::remove(file.c_str());
        rmdir(m_folder.c_str());
    }

    std::string Path(const char* name)
    {
        // The path is recorded before any file exists, so TearDown still removes it when the test
        // stops between writing and reading.
        m_files.push_back(m_folder + "/" + name);
        return m_files.back();
    }

    // The reader's records; fails the test when the reader refuses the file.
    std::string Read(const char* script, const std::string& path, const char* options = "")
    {
        int status = 0;
        // Script and path are wrapped in single quotes for the shell. 2>&1 folds the reader's
        // error text into the returned output, so a non-zero status prints the reason next to the
        // comparison that follows.
        const std::string read =
            RunCommand(std::string("/usr/bin/python3 '") + script + "' " + options + " '" + path + "' 2>&1", status);
        EXPECT_EQ(status, 0) << read;
        return read;
    }

    std::string ReadText(const char* name, const CString& text)
    {
        const std::string path = Path(name);
        // Binary mode keeps the writer's bytes as built, CR LF pairs included. The temporary
        // stream closes at the end of the statement, before the reader opens the file.
        std::ofstream(path, std::ios::binary).write(text.GetString(), text.GetLength());
        return Read(EXPORT_TEXT_READER, path);
    }

    std::string m_folder;
    std::vector<std::string> m_files;
};

TEST_F(ExportFileReaderTest, ZprReadsBackAsTheGridShowsIt)
{
    // The factor 2.5 comes back as the wsp line with ten decimals, and the fixed time gives the
    // month/day/year date line.
    const CString zpr = BuildExportZpr(FullExportTable(), FullExportSettings(), 2.5, FixedExportTime());
    // An unticked row drops out with its unticked child, but a ticked child under an unticked item
    // stays. Bars, tabs and each CR or LF become spaces, so CR LF gives two spaces. The extra
    // object of the other type is left out, and the kept ones round to the one-decimal precision:
    // 7.26 to 7.3, 0.04 to 0.0.
    EXPECT_EQ(ReadText("eksport.zpr", zpr), "date 12/10/26, 01:36:01\n"
                                            "item Ściana|opis|2.50*3.00|7.50|m2\n"
                                            "child Tynk|opis Tynk|1+1|2.00|m\n"
                                            "child Klamka||1|1|szt.\n"
                                            "item Drzwi A|a  b c|2|2.00|\n"
                                            "item Transport|km|3+4|7.3|kurs\n"
                                            "item Żwir|||0.0|\n"
                                            "comment Uwaga: żółw\n"
                                            "comment druga|linia  x\n"
                                            "wsp 2.5000000000\n"
                                            "dok 1\n");
}

TEST_F(ExportFileReaderTest, AthReadsBackWithUniquePositionNumbers)
{
    const CString ath = BuildExportAth(FullExportTable(), FullExportSettings(), kExportProduct, FixedExportTime());
    // Positions are numbered 1 to 6 in writing order, while nu keeps the grid heading; the extra
    // objects go on from the last heading 3 as 4 and 5. Name and description join with a
    // semicolon, an empty unit is written as a dash, and the bar stays in this format.
    EXPECT_EQ(ReadText("eksport.ath", ath), "pr Kormavent-Quantara 1.7.0\n"
                                            "dt 10.12.2026\n"
                                            "item id=1 na=Ściana;opis nu=1 ob=7.50 jm=m2\n"
                                            "child id=2 na=Tynk;opis Tynk nu=1.1 ob=2.00 jm=m\n"
                                            "child id=3 na=Klamka; nu=2.1 ob=1 jm=szt.\n"
                                            "item id=4 na=Drzwi|A;a  b c nu=3 ob=2.00 jm=-\n"
                                            "item id=5 na=Transport;km nu=4 ob=7.3 jm=kurs\n"
                                            "item id=6 na=Żwir; nu=5 ob=0.0 jm=-\n");
}

TEST_F(ExportFileReaderTest, HostileTextsKeepBothFormatsReadable)
{
    // Each text is shaped like something a line-based reader could split on or take for structure:
    // a bar, line breaks paired or alone, a tab, a section header followed by a key, a backslash,
    // and a key assignment.
    const char* const texts[] = {"a|b", "a\r\nb", "\rx\n", "t\tt", "[POZYCJA]\r\nid=1", "\\x", "$wsp=3"};
    int n = 0;
    for (const char* text : texts)
    {
        // The same text fills every field of an item and its child, the extra object and both
        // comment lines, so any field that leaks a line break changes the counts below.
        ExportTable rows(
            {{true, true, {text, text, text, text, text}, "1"}, {false, true, {text, text, text, text, text}, "1.1"}});
        ExportXmlSettings settings;
        settings.drawingExtraObjects = {{10022, text, text, text, 1.0, text}};
        settings.commentLines = {text, text};
        // A numbered name per text gives each text its own pair of files, all recorded for
        // removal.
        const std::string name = "hostile" + std::to_string(++n);
        const std::string zpr =
            ReadText((name + ".zpr").c_str(), BuildExportZpr(rows, settings, 1.0, FixedExportTime()));
        const std::string ath =
            ReadText((name + ".ath").c_str(), BuildExportAth(rows, settings, kExportProduct, FixedExportTime()));
        // Three row lines and two comments; two grid positions and one extra object.
        EXPECT_EQ(std::count(zpr.begin(), zpr.end(), '\n'), 1 + 3 + 2 + 2) << text << "\n" << zpr;
        // The .zpr count is the date line, item, child and extra object, two comments, then the
        // wsp and dok lines. The .ath count is the product and date lines plus three positions.
        EXPECT_EQ(std::count(ath.begin(), ath.end(), '\n'), 2 + 3) << text << "\n" << ath;
    }
}

TEST_F(ExportFileReaderTest, XlsReadsBackInXlrdAndLibreOffice)
{
    const CString titles[6] = {"Lp.", "Nazwa", "Opis", "Obmiar", "Warto\x9c\xe6", "Jednostka"};
    CXlsWorkbook workbook;
    // A failed fill stops the test here, since saving an unfilled workbook would only give a
    // confusing mismatch.
    ASSERT_TRUE(FillExportWorkbook(workbook, FullExportTable(), FullExportSettings(), titles));
    const std::string path = Path("eksport.xls");
    ASSERT_TRUE(workbook.SaveToFile(path.c_str()));
    // Cells come back as row,column=text, with empty cells missing: titles on row 2, comments on
    // rows 11 and 12. The workbook numbers the kept rows itself, so the ticked child under the
    // dropped item reads 1.2 under the first item. Line breaks and tabs stay inside the cell and
    // show escaped in the reader's output.
    EXPECT_EQ(Read(EXPORT_XLS_READER, path, "--soffice"),
              "2,0=Lp.\n2,1=Nazwa\n2,2=Opis\n2,3=Obmiar\n2,4=Wartość\n2,5=Jednostka\n"
              "3,0=1\n3,1=Ściana\n3,2=opis\n3,3=2.50*3.00\n3,4=7.50\n3,5=m2\n"
              "4,0=1.1\n4,1=Tynk\n4,2=opis Tynk\n4,3=1+1\n4,4=2.00\n4,5=m\n"
              "5,0=1.2\n5,1=Klamka\n5,3=1\n5,4=1\n5,5=szt.\n"
              "6,0=2\n6,1=Drzwi|A\n6,2=a\\r\\nb\\tc\n6,3=2\n6,4=2.00\n"
              "7,0=3\n7,1=Transport\n7,2=km\n7,3=3+4\n7,4=7.3\n7,5=kurs\n"
              "8,0=4\n8,1=Żwir\n8,4=0.0\n"
              "11,0=Uwaga: żółw\n"
              "12,0=druga|linia\\r\\nx\n");
}
} // namespace
