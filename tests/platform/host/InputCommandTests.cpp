// Scripted input, host commands, system variables and the small host calls.
#include <cmath>
#include <limits>

#include "HostFixture.h"

using namespace hosttest;

namespace
{
const double kInf = std::numeric_limits<double>::infinity();
const sds_point kNoBase = {-kInf, -kInf, -kInf};
} // namespace

class InputTest : public HostTest
{
};

TEST_F(InputTest, PointPromptsTakeTheScriptedAnswersInOrder)
{
    // Five answers for five prompts, taken in order: a point, Esc (SDS_CANCEL), ENTER (SDS_NONE),
    // a forced result code, and text, which a point prompt answers as SDS_KEYWORD.
    sdshost_queue_point(1, 2, 0);
    sdshost_queue_cancel();
    sdshost_queue_enter();
    sdshost_queue_result(SDS_ERROR);
    sdshost_queue_text("Zamknij");
    EXPECT_EQ(sdshost_pending_input(), 5);
    sds_point p = {9, 9, 9};
    EXPECT_EQ(sds_getpoint(kNoBase, L"Pierwszy punkt: ", p), SDS_OK);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(sds_getpoint(kNoBase, L"Następny punkt: ", p), SDS_CANCEL);
    EXPECT_EQ(sds_getpoint(kNoBase, L"Następny punkt: ", p), SDS_NONE) << "ENTER is not SDS_OK";
    const sds_point base = {1, 2, 0};
    // The forced result is returned as it stands, and a real base is added to the prompt line as
    // "{base 1,2,0}".
    EXPECT_EQ(sds_getcorner(base, L"Róg: ", p), SDS_ERROR);
    EXPECT_EQ(sds_getpoint(nullptr, L"Punkt lub [Zamknij]: ", p), SDS_KEYWORD);
    wchar_t keyword[SDS_INPUT_MAX] = {};
    // sds_getinput hands back the text of the last keyword answer.
    EXPECT_EQ(sds_getinput(keyword, SDS_INPUT_MAX), SDS_OK);
    EXPECT_STREQ(keyword, L"Zamknij");
    EXPECT_EQ(TranscriptLines("prompt"),
              (std::vector<std::string>{"Pierwszy punkt: ", "Następny punkt: ", "Następny punkt: ",
                                        "Róg:  {base 1,2,0}", "Punkt lub [Zamknij]: "}));
    EXPECT_EQ(TranscriptLines("input"),
              (std::vector<std::string>{"point 1,2,0", "Esc", "ENTER", "result -5001", "text \"Zamknij\""}));
}

TEST_F(InputTest, AnExhaustedScriptAnswersEscSoNoLoopHangs)
{
    sdshost_queue_point(0, 0, 0);
    sdshost_queue_point(1, 0, 0);
    int points = 0;
    sds_point p;
    int answer;
    // The loop ends only because the exhausted script answers Esc; two queued points give two
    // SDS_OK answers, then SDS_CANCEL.
    while ((answer = sds_getpoint(kNoBase, L"Punkt: ", p)) == SDS_OK)
        ++points;
    EXPECT_EQ(points, 2);
    EXPECT_EQ(answer, SDS_CANCEL);
    Name ent;
    // Every input call, not only sds_getpoint, answers SDS_CANCEL once the script is empty.
    EXPECT_EQ(sds_entsel(L"Wskaż: ", ent, p), SDS_CANCEL);
    wchar_t text[SDS_INPUT_MAX];
    EXPECT_EQ(sds_getkword(L"Opcja: ", text), SDS_CANCEL);
    EXPECT_EQ(sds_getstring(0, L"Tekst: ", text), SDS_CANCEL);
    EXPECT_NE(Transcript().find("[input] none left: Esc"), std::string::npos);
}

TEST_F(InputTest, EntitySelectionAnswers)
{
    Name line = Make("0=LINE 10=0,0 11=5,0");
    // Made and then erased, so that a scripted pick can name an entity that is gone.
    Name gone = Make("0=LINE");
    sds_entdel(gone);
    // Five answers for five sds_entsel calls: a hit on `line` at x=2, a bare point that hits
    // nothing, ENTER, a pick of the erased entity, and Esc; only Esc gives SDS_CANCEL, while the
    // three failures all give SDS_ERROR.
    sdshost_queue_pick(line, 2, 0, 0);
    sdshost_queue_point(50, 50, 0);
    sdshost_queue_enter();
    sdshost_queue_pick(gone, 0, 0, 0);
    sdshost_queue_cancel();
    Name picked;
    sds_point at = {0, 0, 0};
    ASSERT_EQ(sds_entsel(L"Wskaż obiekt: ", picked, at), SDS_OK);
    EXPECT_TRUE(picked == line);
    EXPECT_EQ(at[0], 2);
    EXPECT_EQ(sds_entsel(L"Wskaż obiekt: ", picked, at), SDS_ERROR) << "a pick that hit nothing";
    // A miss leaves the name null rather than keeping the earlier pick.
    EXPECT_TRUE(picked.IsNull());
    EXPECT_EQ(sds_entsel(L"Wskaż obiekt: ", picked, at), SDS_ERROR) << "ENTER";
    EXPECT_EQ(sds_entsel(L"Wskaż obiekt: ", picked, at), SDS_ERROR) << "an erased entity";
    EXPECT_EQ(sds_entsel(L"Wskaż obiekt: ", picked, at), SDS_CANCEL);
    // Picks are logged by handle and point.
    EXPECT_EQ(TranscriptLines("input")[0], "pick " + HandleOf(line) + " at 2,0,0");
}

TEST_F(InputTest, TextPrompts)
{
    sdshost_queue_text("Tak");
    sdshost_queue_enter();
    // 400 characters overflow the buffer, so sds_getstring cuts the text to SDS_INPUT_MAX - 1
    // characters plus the terminator.
    sdshost_queue_text(std::string(400, 'x').c_str());
    sdshost_queue_point(1, 1, 1);
    wchar_t text[SDS_INPUT_MAX];
    ASSERT_EQ(sds_getkword(L"[Tak/Nie]: ", text), SDS_OK);
    EXPECT_STREQ(text, L"Tak");
    // ENTER on a text prompt answers SDS_NONE and leaves an empty string.
    EXPECT_EQ(sds_getstring(1, L"Opis: ", text), SDS_NONE);
    EXPECT_STREQ(text, L"");
    ASSERT_EQ(sds_getstring(1, L"Opis: ", text), SDS_OK);
    EXPECT_EQ(std::wstring(text).size(), static_cast<size_t>(SDS_INPUT_MAX - 1)) << "cut to the buffer";
    EXPECT_EQ(sds_getkword(L"[Tak/Nie]: ", text), SDS_ERROR) << "a point is no keyword";
    wchar_t small[4];
    // It gives the last keyword, "Tak", not the longer sds_getstring text; three letters plus the
    // terminator fill the four places exactly.
    ASSERT_EQ(sds_getinput(small, 4), SDS_OK);
    EXPECT_STREQ(small, L"Tak");
    EXPECT_EQ(sds_getinput(nullptr, 4), SDS_ERROR);
    // The script is empty, so without FailNext the prompt would answer SDS_CANCEL; SDS_ERROR can
    // only come from the forced failure.
    FailNext("sds_getpoint", SDS_ERROR);
    sds_point p;
    EXPECT_EQ(sds_getpoint(nullptr, L"x", p), SDS_ERROR);
}

class CommandTest : public HostTest
{
};

TEST_F(CommandTest, UndoMarksAreRecordedAndAnswersScripted)
{
    // _BEGIN raises the undo depth to 1 and a matching _END lowers it back to 0.
    EXPECT_EQ(sds_command(SDS_ARG_STRING, L"_UNDO", SDS_ARG_STRING, L"_BEGIN", SDS_LIST_END), SDS_OK);
    EXPECT_EQ(sdshost_undo_depth(), 1);
    // A forced refusal is still logged, with its answer after "->", but leaves the undo depth
    // untouched.
    FailNext("sds_command", SDS_CANCEL);
    EXPECT_EQ(sds_command(SDS_ARG_STRING, L"_UNDO", SDS_ARG_STRING, L"_END", SDS_LIST_END), SDS_CANCEL);
    EXPECT_EQ(sdshost_undo_depth(), 1) << "a refused command does nothing";
    EXPECT_EQ(sds_command(SDS_ARG_STRING, L"_UNDO", SDS_ARG_STRING, L"_END", SDS_LIST_END), SDS_OK);
    EXPECT_EQ(sdshost_undo_depth(), 0);
    // The empty command logs an empty line.
    EXPECT_EQ(sds_command(SDS_LIST_END), SDS_OK) << "the empty command";
    // Its argument list ends with a literal 0, and it is still answered SDS_OK and logged in full.
    EXPECT_EQ(sds_command(SDS_ARG_STRING, L"_menuload", SDS_ARG_STRING, L"Tarvelonium\\Tarvelonium.cui", 0), SDS_OK);
    EXPECT_EQ(TranscriptLines("command"),
              (std::vector<std::string>{"\"_UNDO\" \"_BEGIN\"", "\"_UNDO\" \"_END\" -> -5002", "\"_UNDO\" \"_END\"", "",
                                        "\"_menuload\" \"Tarvelonium\\Tarvelonium.cui\""}));
}

TEST_F(CommandTest, ViewAndInsertCommandsShowInTheDrawing)
{
    // List owns the built arguments, so the same list can be run twice and is released with it.
    List args(sds_buildlist(SDS_ARG_STRING, L"_-VIEW", SDS_ARG_STRING, L"_S", SDS_ARG_STRING, L"tarvelonium_view",
                            SDS_LIST_END));
    EXPECT_EQ(sds_cmd(args.get()), SDS_OK);
    EXPECT_EQ(sds_cmd(args.get()), SDS_OK) << "saving again replaces the view";
    List view(sds_tblsearch(L"VIEW", L"tarvelonium_view", 0));
    ASSERT_TRUE(view);
    int views = 0;
    // The flag 1 on the first sds_tblnext call rewinds the table, and 0 walks on; one view after
    // two saves shows the second save replaced the first.
    for (List v(sds_tblnext(L"VIEW", 1)); v; v = List(sds_tblnext(L"VIEW", 0)))
        ++views;
    EXPECT_EQ(views, 1);
    // The uppercase name still removes the lowercase view, so view names match without regard to
    // case; a second delete then finds nothing.
    List remove(sds_buildlist(SDS_ARG_STRING, L"_-VIEW", SDS_ARG_STRING, L"_D", SDS_ARG_STRING, L"TARVELONIUM_VIEW",
                              SDS_LIST_END));
    EXPECT_EQ(sds_cmd(remove.get()), SDS_OK);
    EXPECT_FALSE(List(sds_tblsearch(L"VIEW", L"tarvelonium_view", 0)));
    EXPECT_EQ(sds_cmd(remove.get()), SDS_ERROR) << "no such view";

    // BLOCK, its entity and ENDBLK, made one after another, define block "okno" for the INSERT
    // below.
    Make("0=BLOCK 2=okno 70=0 10=0,0");
    Make("0=LINE 10=0,0 11=1,0");
    Make("0=ENDBLK");
    const double at[3] = {4, 5, 0};
    // Arguments are block name, insertion point, X scale, Y scale and rotation in degrees; 90 is
    // stored in group 50 as pi/2 radians.
    EXPECT_EQ(sds_command(SDS_ARG_STRING, L"_INSERT", SDS_ARG_STRING, L"okno", SDS_ARG_POINT, at, SDS_ARG_REAL, 2.0,
                          SDS_ARG_REAL, 2.0, SDS_ARG_REAL, 90.0, SDS_LIST_END),
              SDS_OK);
    Name last;
    ASSERT_EQ(sds_entlast(last), SDS_OK);
    List insert = EntGet(last);
    EXPECT_EQ(insert.Text(0), L"INSERT");
    EXPECT_EQ(insert.Text(2), L"okno");
    EXPECT_DOUBLE_EQ(insert.Real(41), 2.0);
    EXPECT_NEAR(insert.Real(50), std::acos(-1.0) / 2, 1e-12) << "rotation given in degrees";
    EXPECT_EQ(insert.Count(66), 0) << "a block without attribute definitions gives no attributes";
    // Inserting a block name that was never defined answers SDS_ERROR.
    EXPECT_EQ(sds_command(SDS_ARG_STRING, L"_INSERT", SDS_ARG_STRING, L"brak", SDS_ARG_POINT, at, SDS_ARG_REAL, 1.0,
                          SDS_ARG_REAL, 1.0, SDS_ARG_REAL, 0.0, SDS_LIST_END),
              SDS_ERROR);
}

TEST_F(CommandTest, SystemVariablesHaveTheirTypesAndValues)
{
    // Each name is paired with the restype its value must carry; "cmdactive" in lower case shows
    // lookup ignores case.
    struct Case
    {
        const wchar_t* name;
        short type;
    };
    for (const Case& c :
         {Case{L"CMDECHO", SDS_ARG_SHORT}, Case{L"cmdactive", SDS_ARG_SHORT}, Case{L"OSMODE", SDS_ARG_SHORT},
          Case{L"GRIPSIZE", SDS_ARG_SHORT}, Case{L"ATTDIA", SDS_ARG_SHORT}, Case{L"ATTMODE", SDS_ARG_SHORT},
          Case{L"ATTREQ", SDS_ARG_SHORT}, Case{L"OSNAPHATCH", SDS_ARG_SHORT}, Case{L"VIEWSIZE", SDS_ARG_REAL},
          Case{L"SCREENSIZE", SDS_ARG_POINT}, Case{L"CLAYER", SDS_ARG_STRING}, Case{L"CMDNAMES", SDS_ARG_STRING}})
    {
        sds_resbuf v = {};
        ASSERT_EQ(sds_getvar(c.name, &v), SDS_OK);
        EXPECT_EQ(v.restype, c.type);
        // String values are allocated by the host and must be freed, or TearDown's live-block
        // count fails.
        if (v.restype == SDS_ARG_STRING)
            sds_free(v.resval.rstring);
    }
    sds_resbuf v = {};
    EXPECT_EQ(sds_getvar(L"NOSUCHVAR", &v), SDS_ERROR);
    // A writer reads first, replaces the value and writes the same item back.
    ASSERT_EQ(sds_getvar(L"CMDECHO", &v), SDS_OK);
    EXPECT_EQ(v.resval.rint, 1);
    // Only the value is replaced; the same item, type included, is written back.
    v.resval.rint = 0;
    ASSERT_EQ(sds_setvar(L"CMDECHO", &v), SDS_OK);
    EXPECT_EQ(sdshost_get_sysvar_int("CMDECHO"), 0);
    sdshost_set_sysvar_string("CMDNAMES", "C:QMK_RECT2D");
    ASSERT_EQ(sds_getvar(L"CMDNAMES", &v), SDS_OK);
    EXPECT_STREQ(v.resval.rstring, L"C:QMK_RECT2D");
    sds_free(v.resval.rstring);
    // A real written to a short variable is refused.
    v.resval.rreal = 1.0;
    v.restype = SDS_ARG_REAL;
    EXPECT_EQ(sds_setvar(L"OSMODE", &v), SDS_ERROR) << "a value of another type";
    FailNext("sds_getvar", SDS_ERROR);
    EXPECT_EQ(sds_getvar(L"CMDECHO", &v), SDS_ERROR);
    sdshost_reset_drawing();
    EXPECT_EQ(sdshost_get_sysvar_int("CMDECHO"), 1) << "a fresh drawing's value";
}

TEST_F(CommandTest, ProgressHelpAndColoursAreRecorded)
{
    sds_progressstart();
    sds_progresspercent(50);
    sds_progressstop();
    sds_help(L"tarvelonium.chm", L"obiekty", 0);
    // Colour 10 comes out red just like colour 1, and 256 is out of range and answers -1.
    EXPECT_EQ(sds_getrgbvalue(1), static_cast<int>(RGB(255, 0, 0)));
    EXPECT_EQ(sds_getrgbvalue(5), static_cast<int>(RGB(0, 0, 255)));
    EXPECT_EQ(sds_getrgbvalue(7), static_cast<int>(RGB(255, 255, 255)));
    EXPECT_EQ(sds_getrgbvalue(10), static_cast<int>(RGB(255, 0, 0)));
    EXPECT_EQ(sds_getrgbvalue(256), -1);
    EXPECT_EQ(TranscriptLines("progress"), (std::vector<std::string>{"start", "50", "stop"}));
    EXPECT_EQ(TranscriptLines("help"), (std::vector<std::string>{"tarvelonium.chm | obiekty | 0"}));
    // The log prints the value in hex; RGB keeps red in the low byte, so red reads 0000FF.
    EXPECT_EQ(TranscriptLines("rgb")[0], "1 -> 0000FF");
}

// The host looks a help file given by a relative name up in the current
// folder, then on its search path, then on its support path; a file it cannot
// find is answered SDS_ERROR and the user is told nothing, as a real host does.
TEST_F(CommandTest, AHelpFileIsLookedUpAlongTheHostsPathsAndAMissingOneIsAnError)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps concurrent runs from sharing the folders.
    const std::wstring base = std::wstring(temp) + L"sdshost-help-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring search = base + L"\\szukaj", support = base + L"\\wsparcie";
    for (const std::wstring& folder : {base, search, support, search + L"\\pomoc", support + L"\\pomoc"})
        CreateDirectoryW(folder.c_str(), nullptr);
    // Creates an empty file and closes its handle at once; only the file's existence matters to
    // the lookup.
    auto place = [](const std::wstring& path) {
        CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    };
    place(search + L"\\pomoc\\na-sciezce.chm");
    place(support + L"\\pomoc\\we-wsparciu.chm");
    const std::string searchUtf8(search.begin(), search.end()), supportUtf8(support.begin(), support.end());
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH); // a file that is there

    struct Case
    {
        std::wstring file;
        bool paths;
        int answer;
    };
    // An absolute file that exists, relative names found on the search or the support path, the
    // same name with no paths set, an absolute path that does not exist, a relative name found
    // nowhere, and the empty name.
    const Case cases[] = {
        {self, false, SDS_OK},
        {L"pomoc\\na-sciezce.chm", true, SDS_OK},
        {L"pomoc\\we-wsparciu.chm", true, SDS_OK},
        {L"pomoc\\na-sciezce.chm", false, SDS_ERROR},
        {L"Z:\\no\\such\\folder\\pomoc.chm", true, SDS_ERROR},
        {L"tarvelonium\\Kormavent-Quantara.chm", true, SDS_ERROR},
        {L"", true, SDS_ERROR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file.begin(), c.file.end()) + (c.paths ? " with paths" : " without paths"));
        // The search path is given with a trailing separator; the support path without one.
        sdshost_set_file_paths(c.paths ? (searchUtf8 + ";").c_str() : "", c.paths ? supportUtf8.c_str() : "");
        sdshost_clear_transcript();
        EXPECT_EQ(sds_help(c.file.c_str(), L"", 0), c.answer);
        EXPECT_TRUE(TranscriptLines("messagebox").empty());
    }
    // Paths are cleared so later tests do not inherit them; folders are removed deepest first,
    // since RemoveDirectoryW only removes empty folders.
    sdshost_set_file_paths("", "");
    DeleteFileW((search + L"\\pomoc\\na-sciezce.chm").c_str());
    DeleteFileW((support + L"\\pomoc\\we-wsparciu.chm").c_str());
    for (const std::wstring& folder : {search + L"\\pomoc", support + L"\\pomoc", search, support, base})
        RemoveDirectoryW(folder.c_str());
}

TEST_F(CommandTest, GeometryHelpers)
{
    // A 3-4-5 right triangle, so the distance from o to d is exactly 5.
    const sds_point o = {0, 0, 0}, x = {4, 0, 0}, y = {0, 3, 0}, d = {4, 3, 0};
    EXPECT_DOUBLE_EQ(sds_distance(o, d), 5.0);
    EXPECT_DOUBLE_EQ(sds_angle(o, y), std::acos(-1.0) / 2);
    // Straight down from y to o is 3pi/2, not -pi/2.
    EXPECT_DOUBLE_EQ(sds_angle(y, o), 3 * std::acos(-1.0) / 2) << "angles run 0 to 2 pi";
    sds_point r;
    ASSERT_EQ(sds_polar(o, std::acos(-1.0) / 2, 2.0, r), SDS_OK);
    EXPECT_NEAR(r[0], 0, 1e-12);
    EXPECT_NEAR(r[1], 2, 1e-12);
    // Segment o–d is t*(4,3) and x–y is (4-4s, 3s); equal when t = s = 0.5, at (2, 1.5).
    ASSERT_EQ(sds_inters(o, d, x, y, 1, r), SDS_OK);
    EXPECT_NEAR(r[0], 2, 1e-12);
    EXPECT_NEAR(r[1], 1.5, 1e-12);
    // Both o–x and y–d run horizontally.
    EXPECT_EQ(sds_inters(o, x, y, d, 0, r), SDS_NONE) << "parallel lines";
    const sds_point far1 = {10, -1, 0}, far2 = {10, 1, 0};
    // The vertical line x = 10 meets y = 0 only beyond the end of o–x, so it fails with the
    // segment flag 1 and succeeds with 0.
    EXPECT_EQ(sds_inters(o, x, far1, far2, 1, r), SDS_NONE) << "off the segments";
    EXPECT_EQ(sds_inters(o, x, far1, far2, 0, r), SDS_OK);
    EXPECT_NEAR(r[0], 10, 1e-12);
    ASSERT_EQ(sds_osnap(d, L"end", r), SDS_OK);
    EXPECT_EQ(r[0], 4);
    sdshost_add_loaded_app("tarvelonium.dll");
    List loaded(sds_loaded());
    ASSERT_TRUE(loaded);
    // The added app is expected as the last string in the list; it is removed afterwards so later
    // tests do not see it.
    EXPECT_EQ(loaded.Text(SDS_ARG_STRING, loaded.Count(SDS_ARG_STRING) - 1), L"tarvelonium.dll");
    sdshost_clear_loaded_apps();
}
