// The notebook of the drawing's extra objects and comment lines over a
// seeded drawing, edited through real clicks and typing: what it shows, what
// OK stores (read back from the drawing), "Usuń", and the records it must
// leave alone.
#include <string>
#include <vector>

#include "DocumentRecord.h"
#include "ExtraObjectsDlg.h"
#include "GridUser.h"
#include "ObjectDialogFixture.h"
#include "PluginDialogs.h"

using afxtest::DialogScript;
using gridtest::ClickCell;
using gridtest::Text;
using gridtest::TypeIntoCell;

namespace
{
CExtraParameterRecord ExtraObject(int type, const char* name, const char* expression, double value)
{
    CExtraParameterRecord object;
    object.SetType(type);
    object.SetName(name);
    object.SetDescription("opis");
    object.SetExpression(expression);
    object.SetValue(value);
    object.SetUnit("m2");
    return object;
}

std::vector<std::string> Texts(const std::vector<CString>& lines)
{
    std::vector<std::string> out;
    for (const CString& line : lines)
        out.push_back(line.GetString());
    return out;
}

std::string Describe(const CExtraParameterRecord& o)
{
    char value[32];
    snprintf(value, sizeof value, "%g", o.GetValue());
    return std::to_string(o.GetType()) + "|" + o.GetName().GetString() + "|" + o.GetExpression().GetString() + "|" +
           value + "|" + o.GetUnit().GetString();
}

std::vector<std::string> Describe(const std::vector<CExtraParameterRecord>& objects)
{
    std::vector<std::string> out;
    for (const CExtraParameterRecord& o : objects)
        out.push_back(Describe(o));
    return out;
}

class NotebookDialogTest : public ObjectDialogTest
{
protected:
    static void Seed(std::vector<CExtraParameterRecord> objects, std::vector<CString> comments)
    {
        CDocumentRecord record;
        record.m_listNames = {"*", "A"};
        record.m_extraObjects = std::move(objects);
        record.m_comments = std::move(comments);
        ASSERT_TRUE(record.WriteToDrawing());
    }
    static CDocumentRecord Stored()
    {
        CDocumentRecord record;
        EXPECT_TRUE(record.ReadFromDrawing());
        return record;
    }
    static CExtraObjectsDlg& Dlg(CDialog& d) { return static_cast<CExtraObjectsDlg&>(d); }

    INT_PTR Run(DialogScript script)
    {
        CExtraObjectsDlg dlg;
        driver.Expect(script);
        return dlg.DoModal();
    }
};

// The user's objects and the comments are shown; OK without a change stores
// them again, each value computed afresh from its formula (an empty formula
// giving 0), and the other lists of the record untouched.
TEST_F(NotebookDialogTest, OkWithoutChangesStoresTheListsWithValuesComputedAfresh)
{
    Seed({ExtraObject(PARAM_TYPE_USER, Ansi(u8"Tynk ściany"), "2*3", 99.0),
          ExtraObject(PARAM_TYPE_USER, "pusty", "", 5.0)},
         {"a", "", "b"});
    std::vector<std::string> objectRows, commentRows;
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) {
                          ExtraParametersGrid& objects = Dlg(d).m_objectsGrid;
                          for (int row = 0; row < objects.GetRowCount(); ++row)
                              objectRows.push_back(Text(objects, -1, row) + " " + Text(objects, 0, row) + " " +
                                                   Text(objects, 3, row));
                          CommentsGrid& comments = Dlg(d).m_commentsGrid;
                          for (int row = 0; row < comments.GetRowCount(); ++row)
                              commentRows.push_back(Text(comments, -1, row) + " " + Text(comments, 0, row));
                      })
                      .Capture("notebook")
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(objectRows, (std::vector<std::string>{Ansi(u8"1 Tynk ściany 99.00").GetString(), "2 pusty 5.00", "3  "}));
    EXPECT_EQ(commentRows, (std::vector<std::string>{"1 a", "2 ", "3 b", "4 "}));
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(
        Describe(stored.m_extraObjects),
        (std::vector<std::string>{"10022|" + std::string(Ansi(u8"Tynk ściany")) + "|2*3|6|m2", "10022|pusty||0|m2"}));
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "A"}));
}

// Typing into the last row adds the empty row below it; emptying the last
// line makes it the empty row again; a line emptied further up stays an
// empty line, and the last line typed is always stored.
TEST_F(NotebookDialogTest, TypedLinesAndObjectsAreStoredAndNoneIsLost)
{
    Seed({}, {"a", "b"});
    std::vector<int> rowCounts;
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) {
                          CommentsGrid& comments = Dlg(d).m_commentsGrid;
                          TypeIntoCell(comments, 0, 2, Ansi(u8"żółty strop").GetString());
                          rowCounts.push_back(comments.GetRowCount());
                          TypeIntoCell(comments, 0, 3, "x");
                          TypeIntoCell(comments, 0, 3, "");
                          rowCounts.push_back(comments.GetRowCount());
                          TypeIntoCell(comments, 0, 0, "");
                          rowCounts.push_back(comments.GetRowCount());
                          ExtraParametersGrid& objects = Dlg(d).m_objectsGrid;
                          TypeIntoCell(objects, 0, 0, "Okno");
                          TypeIntoCell(objects, 2, 0, "1,5*2");
                          rowCounts.push_back(objects.GetRowCount());
                      })
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(rowCounts, (std::vector<int>{4, 4, 4, 2}));
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"", "b", Ansi(u8"żółty strop").GetString()}));
    EXPECT_EQ(Describe(stored.m_extraObjects), (std::vector<std::string>{"10022|Okno|1,5*2|3|"}));
}

// "Usuń" removes the selected row of the grid clicked last, renumbers the
// rest and never takes the empty row at the end.
TEST_F(NotebookDialogTest, DeleteActsOnTheGridClickedLastAndKeepsTheEmptyRow)
{
    Seed({ExtraObject(PARAM_TYPE_USER, "o1", "1", 1), ExtraObject(PARAM_TYPE_USER, "o2", "2", 2)}, {"a", "b", "c"});
    std::vector<std::string> headings;
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) {
                          ClickCell(Dlg(d).m_objectsGrid, 0, 0);
                          ClickCell(Dlg(d).m_commentsGrid, 0, 1);
                      })
                      .Click(IDC_NOTEBOOK_DELETE)
                      .Do([&](CDialog& d) {
                          CommentsGrid& comments = Dlg(d).m_commentsGrid;
                          for (int row = 0; row < comments.GetRowCount(); ++row)
                              headings.push_back(Text(comments, -1, row));
                          ClickCell(comments, 0, comments.GetRowCount() - 1);
                      })
                      .Click(IDC_NOTEBOOK_DELETE)
                      .Do([&](CDialog& d) { ClickCell(Dlg(d).m_objectsGrid, 0, 1); })
                      .Click(IDC_NOTEBOOK_DELETE)
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(headings, (std::vector<std::string>{"1", "2", "3"}));
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Describe(stored.m_extraObjects), (std::vector<std::string>{"10022|o1|1|1|m2"}));
}

// A faulty formula keeps the dialog open with its warning; Cancel then
// leaves the drawing as it was.
TEST_F(NotebookDialogTest, AFaultyFormulaRefusesOkAndCancelStoresNothing)
{
    Seed({ExtraObject(PARAM_TYPE_USER, "o1", "1", 1)}, {"a"});
    bool openAfterOk = false;
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) { TypeIntoCell(Dlg(d).m_objectsGrid, 2, 0, "2*(3+"); })
                      .Do([&](CDialog& d) { TypeIntoCell(Dlg(d).m_commentsGrid, 0, 0, "zmiana"); })
                      .Click(IDOK)
                      .Do([&](CDialog& d) { openAfterOk = ::IsWindowVisible(d.m_hWnd) != FALSE; })
                      .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_TRUE(openAfterOk);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0], LoadDialogString(IDS_EXTRA_PARAM_SYNTAX_ERROR).GetString());
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(Describe(stored.m_extraObjects), (std::vector<std::string>{"10022|o1|1|1|m2"}));
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"a"}));
}

TEST_F(NotebookDialogTest, ADrawingWithoutARecordGetsOneWithTheDefaultsAndTheLines)
{
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) { TypeIntoCell(Dlg(d).m_commentsGrid, 0, 0, "pierwsza"); })
                      .Click(IDOK)),
              IDOK);
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"pierwsza"}));
    EXPECT_TRUE(stored.m_extraObjects.empty());
    EXPECT_EQ(stored.GetCurrentList(), "*");
    EXPECT_EQ(stored.GetTextStyle(), "Standard");
}

// A record that does not read whole is never written over: OK tells the
// user and ends as cancelled.
TEST_F(NotebookDialogTest, ADamagedRecordIsToldAndLeftAsItIs)
{
    Seed({ExtraObject(PARAM_TYPE_USER, "o1", "1", 1)}, {"a"});
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CSdsRecord damaged;
    ASSERT_TRUE(damaged.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    damaged.m_entries.erase(damaged.m_entries.begin() + 4, damaged.m_entries.end());
    damaged.m_entries.push_back(damaged.m_entries[0]); // an int where a text belongs
    damaged.WriteToDictionary(TAKEOFF_RECORD_KEY, namedObjects);
    const std::string before = ::Describe(damaged);

    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) { TypeIntoCell(Dlg(d).m_commentsGrid, 0, 0, "nowa"); })
                      .Click(IDOK)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_NE(driver.Boxes()[0].find(Ansi(u8"niekompletne").GetString()), std::string::npos);
    CSdsRecord now;
    ASSERT_TRUE(now.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    EXPECT_EQ(::Describe(now), before);
}

TEST_F(NotebookDialogTest, TheNotebookCommandOpensTheDialogAndSucceedsWhateverTheUserDoes)
{
    InstallCommandDialogs();
    driver.Expect(DialogScript(IDD_EXTRA_OBJECTS).Click(IDCANCEL));
    EXPECT_TRUE(commands.ShowExtraObjects());
    driver.Expect(DialogScript(IDD_EXTRA_OBJECTS).Click(IDOK));
    EXPECT_TRUE(commands.ShowExtraObjects());
}
} // namespace
