// No C++ exception leaves the host: an export that runs out of memory answers
// its error value to the plug-in, which has a runtime of its own.
#include <functional>
#include <string>

#include "HostFixture.h"

using namespace hosttest;

namespace
{
// Each case pairs the export's name, which is handed to sdshost_throw_next and must reappear in
// the transcript line, with a call that reports whether the export answered its own error value.
struct GuardCase
{
    const char* call;
    std::function<bool()> answersError; // calls the export; true when it answered its error value
};

// Does nothing but answer SDS_OK, so sds_setcallbackfunc has a real function to register and only
// the armed failure can make it answer SDS_ERROR.
int Callback(int, void*, intptr_t, intptr_t)
{
    return SDS_OK;
}
} // namespace

class ExportGuardTest : public HostTest
{
};

// Every call is one that would succeed, so that only the failure explains the error answer.
TEST_F(ExportGuardTest, AnExceptionInsideAnyCallBecomesItsErrorAnswer)
{
    // Two lines: `other` is the one given to sds_entdel and sds_ssmemb, so `line` stays there for
    // the cases that read, update, redraw or add it.
    Name line = Make("0=LINE 8=0 10=0,0 11=5,0");
    Name other = Make("0=LINE 8=0 10=0,1 11=5,1");
    const Name nod = NamedObjects();
    Name xrecord = Make("0=XRECORD 1=x");
    Name set;
    // The "X" set is made once before the loop and freed only at the end, so each set-based case
    // works on a live set; TearDown fails if it is still open.
    ASSERT_EQ(sds_ssget(L"X", nullptr, nullptr, nullptr, set), SDS_OK);
    // The list feeds sds_entmod_ex, and its group 5 text gives sds_handent a handle that exists.
    List lineList = EntGet(line);
    sds_point origin = {0, 0, 0}, east = {1, 0, 0}, north = {0, 1, 0}, out = {0, 0, 0};
    // With an identity matrix, sds_xformss would leave the set unchanged if it ran.
    sds_matrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    sds_resbuf value = {};
    sds_resbuf* first = nullptr;
    sds_resbuf* gripped = nullptr;
    wchar_t self[MAX_PATH] = {}; // a help file that is there
    // The path of the running executable is a file that surely exists, so sds_help could succeed
    // were it not for the armed failure.
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t text[SDS_INPUT_MAX] = {};
    Name got;
    int32_t length = 0;
    void* dib = nullptr;
    short dibSize = 0;
    // Built once and released at the end; TearDown compares live host blocks, so dropping any
    // sds_relrb here fails the test.
    sds_resbuf* args = sds_buildlist(SDS_ARG_STRING, L"_REDRAW", SDS_LIST_END);
    sds_resbuf* layerValue = sds_buildlist(SDS_ARG_STRING, L"0", SDS_LIST_END);
    sds_resbuf* lineItems = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 10, origin, 11, east, SDS_LIST_END);

    // Pointer exports count nullptr as their error, sds_getrgbvalue -1, and sds_angle and
    // sds_distance 0.0: from origin to north a real answer is pi/2 and 1, so 0.0 can only be the
    // error.
    const GuardCase cases[] = {
        {"icrxRegisterAppMDIAware", [&] { return icrxRegisterAppMDIAware(nullptr) == SDS_ERROR; }},
        {"sds_setcallbackfunc", [&] { return sds_setcallbackfunc(Callback) == SDS_ERROR; }},
        {"sds_defun", [&] { return sds_defun(L"c:guarded", 0) == SDS_ERROR; }},
        {"sds_undef", [&] { return sds_undef(L"c:guarded", 0) == SDS_ERROR; }},
        {"sds_getfuncode", [&] { return sds_getfuncode() == SDS_ERROR; }},
        {"sds_getargs", [&] { return sds_getargs() == nullptr; }},
        {"sds_retvoid", [&] { return sds_retvoid() == SDS_ERROR; }},
        {"sds_entget", [&] { return sds_entget(line) == nullptr; }},
        {"sds_entmakex", [&] { return sds_entmakex(lineItems, got) == SDS_ERROR; }},
        {"sds_entmake", [&] { return sds_entmake(lineItems) == SDS_ERROR; }},
        {"sds_entmod_ex", [&] { return sds_entmod_ex(lineList.get(), 1) == SDS_ERROR; }},
        {"sds_entdel", [&] { return sds_entdel(other) == SDS_ERROR; }},
        {"sds_entnext", [&] { return sds_entnext(line, got) == SDS_ERROR; }},
        {"sds_entlast", [&] { return sds_entlast(got) == SDS_ERROR; }},
        {"sds_entupd", [&] { return sds_entupd(line) == SDS_ERROR; }},
        {"sds_handent", [&] { return sds_handent(lineList.Text(5).c_str(), got) == SDS_ERROR; }},
        {"sds_redraw", [&] { return sds_redraw(line, 3) == SDS_ERROR; }},
        {"sds_tblsearch", [&] { return sds_tblsearch(L"LAYER", L"0", 0) == nullptr; }},
        {"sds_tblnext", [&] { return sds_tblnext(L"LAYER", 1) == nullptr; }},
        {"sds_namedobjdict", [&] { return sds_namedobjdict(got) == SDS_ERROR; }},
        {"sds_dictsearch", [&] { return sds_dictsearch(nod, L"ACAD_GROUP", 0) == nullptr; }},
        {"sds_dictnext", [&] { return sds_dictnext(nod, 1) == nullptr; }},
        {"sds_dictadd", [&] { return sds_dictadd(nod, L"GUARDED", xrecord) == SDS_ERROR; }},
        {"sds_dictdel", [&] { return sds_dictdel(nod, L"ACAD_GROUP") == SDS_ERROR; }},
        {"sds_ssget", [&] { return sds_ssget(L"X", nullptr, nullptr, nullptr, got) == SDS_ERROR; }},
        {"sds_ssadd", [&] { return sds_ssadd(line, set, got) == SDS_ERROR; }},
        {"sds_ssdel", [&] { return sds_ssdel(line, set) == SDS_ERROR; }},
        {"sds_sslength", [&] { return sds_sslength(set, &length) == SDS_ERROR; }},
        {"sds_ssname", [&] { return sds_ssname(set, 0, got) == SDS_ERROR; }},
        {"sds_ssmemb", [&] { return sds_ssmemb(other, set) == SDS_ERROR; }},
        {"sds_ssgetfirst", [&] { return sds_ssgetfirst(&gripped, &first) == SDS_ERROR; }},
        {"sds_sssetfirst", [&] { return sds_sssetfirst(nullptr, nullptr) == SDS_ERROR; }},
        {"sds_xformss", [&] { return sds_xformss(set, identity) == SDS_ERROR; }},
        {"sds_ssfree", [&] { return sds_ssfree(set) == SDS_ERROR; }},
        {"sds_getpoint", [&] { return sds_getpoint(nullptr, L"p", out) == SDS_ERROR; }},
        {"sds_getcorner", [&] { return sds_getcorner(origin, L"c", out) == SDS_ERROR; }},
        {"sds_entsel", [&] { return sds_entsel(L"e", got, out) == SDS_ERROR; }},
        {"sds_getkword", [&] { return sds_getkword(L"k", text) == SDS_ERROR; }},
        {"sds_getstring", [&] { return sds_getstring(0, L"s", text) == SDS_ERROR; }},
        {"sds_getinput", [&] { return sds_getinput(text, SDS_INPUT_MAX) == SDS_ERROR; }},
        {"sds_command", [&] { return sds_command(SDS_ARG_STRING, L"_REDRAW", SDS_LIST_END) == SDS_ERROR; }},
        {"sds_cmd", [&] { return sds_cmd(args) == SDS_ERROR; }},
        {"sds_getvar", [&] { return sds_getvar(L"CMDECHO", &value) == SDS_ERROR; }},
        {"sds_setvar", [&] { return sds_setvar(L"CLAYER", layerValue) == SDS_ERROR; }},
        {"sds_printf", [&] { return sds_printf(L"%ls", L"tekst") == SDS_ERROR; }},
        {"sds_progressstart", [&] { return sds_progressstart() == SDS_ERROR; }},
        {"sds_progresspercent", [&] { return sds_progresspercent(50) == SDS_ERROR; }},
        {"sds_progressstop", [&] { return sds_progressstop() == SDS_ERROR; }},
        {"sds_help", [&] { return sds_help(self, L"", 0) == SDS_ERROR; }},
        {"sds_getmainhwnd", [&] { return sds_getmainhwnd() == nullptr; }},
        {"sds_getviewhwnd", [&] { return sds_getviewhwnd() == nullptr; }},
        {"sds_getrgbvalue", [&] { return sds_getrgbvalue(1) == -1; }},
        {"sds_osnap", [&] { return sds_osnap(origin, L"_end", out) == SDS_ERROR; }},
        {"sds_inters", [&] { return sds_inters(origin, east, north, east, 0, out) == SDS_ERROR; }},
        {"sds_polar", [&] { return sds_polar(origin, 0.0, 1.0, out) == SDS_ERROR; }},
        {"sds_angle", [&] { return sds_angle(origin, north) == 0.0; }},
        {"sds_distance", [&] { return sds_distance(origin, north) == 0.0; }},
        {"sds_loaded", [&] { return sds_loaded() == nullptr; }},
        {"sds_getpreviewbmp", [&] { return sds_getpreviewbmp(L"*Model_Space", &dib, &dibSize) == SDS_ERROR; }},
    };
    for (const GuardCase& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Cleared first so that TranscriptLines("exception") holds only this case's line.
        sdshost_clear_transcript();
        sdshost_throw_next(c.call);
        sdshost_queue_point(1, 2, 0); // an answer the input calls would take
        bool answeredError = false;
        try
        {
            answeredError = c.answersError();
        }
        catch (...)
        {
            ADD_FAILURE() << "an exception left the host";
        }
        EXPECT_TRUE(answeredError);
        EXPECT_EQ(TranscriptLines("exception"), std::vector<std::string>{std::string(c.call) + ": std::bad_alloc"});
        // The point queued above is still pending, which proves the failing call consumed no
        // scripted answer.
        EXPECT_EQ(sdshost_pending_input(), 1) << "the failed call took nothing";
        // Drains the queue so the next case starts with an empty script, whether or not this call
        // took the point.
        while (sdshost_pending_input() > 0)
            sds_getpoint(nullptr, L"", out);
    }

    // The host goes on serving after the failures, and the failure was taken once.
    sdshost_throw_next("sds_entget");
    EXPECT_EQ(sds_entget(line), nullptr);
    EXPECT_TRUE(EntGet(line)) << "the next call works again";
    // TearDown requires that no selection set is still open.
    EXPECT_EQ(sds_ssfree(set), SDS_OK);
    sds_relrb(args);
    sds_relrb(layerValue);
    sds_relrb(lineItems);
}
