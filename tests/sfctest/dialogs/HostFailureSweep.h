// Every host call of one dialog action failing in turn, against the
// stand-in host: a clean run shows which calls the action makes and how
// often; then for each call and occurrence the same run is played with that
// one call failing. After each run the drawing must be as before the action
// or as after the clean run, with no selection set or undo group left open
// and the command echo as the user had it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "HostTestApi.h"
#include "SdsDictionary.h"
#include "SdsHostQueries.h"
#include "SdsRecord.h"
#include "TakeoffRecordFixture.h"
#include "TakeoffRecordStorage.h"

namespace hostfailures
{
// The drawing as a take-off sees it: its live entities with the values of
// their records, blocks and groups, and the document record's values.
inline std::string Drawing()
{
    std::string text = sdshost_audit(TAKEOFF_RECORD_KEY);
    CSdsRecord document;
    if (document.ReadFromDictionary(TAKEOFF_RECORD_KEY, GetNamedObjectsDictionary()))
        text += "document " + Describe(document) + "\n";
    return text;
}

// Which occurrences of a call fail: all of them, or for a call made very
// often the first ones and then evenly spread ones up to the last.
inline std::vector<int> Occurrences(int count)
{
    const int most = 6;
    std::vector<int> out;
    for (int i = 1; i <= count && i <= most / 2; ++i)
        out.push_back(i);
    if (count <= most) {
        for (int i = most / 2 + 1; i <= count; ++i)
            out.push_back(i);
        return out;
    }
    const int rest = most - most / 2;
    for (int i = 0; i < rest; ++i)
        out.push_back(most / 2 + (count - most / 2) * (i + 1) / rest);
    return out;
}

struct Result
{
    int runs = 0;
    std::vector<std::string> unsound; // "call #n" that left a part-made change
    std::vector<std::string> untold;  // ... that changed nothing and told nobody
};

// play(beforeAction) runs the dialog on the drawing as it stands and calls
// beforeAction right before the action swept. The drawing is kept and put
// back around every run.
inline Result Sweep(afxtest::DialogDriver& driver, const std::function<void(const std::function<void()>&)>& play)
{
    static const std::set<std::string> forceable = {
        "sds_dictadd",   "sds_dictdel", "sds_dictnext", "sds_dictsearch", "sds_entdel",       "sds_entget",
        "sds_entmakex",  "sds_entmod_ex", "sds_entnext", "sds_entupd",     "sds_handent",      "sds_namedobjdict",
        "sds_ssget",     "sds_sslength", "sds_ssname",  "sds_tblnext",    "sds_tblsearch",    "sds_redraw"};
    Result result;
    sdshost_keep_drawing(0);
    const std::string before = Drawing();
    const int echo = sdshost_get_sysvar_int("CMDECHO");
    const size_t traced = hosttest::TranscriptLines("call").size();
    play([] { sdshost_trace_calls(1); });
    sdshost_trace_calls(0);
    const std::string clean = Drawing();
    EXPECT_NE(clean, before) << "the clean run changes the drawing";
    std::map<std::string, int> calls;
    const std::vector<std::string> lines = hosttest::TranscriptLines("call");
    for (size_t i = traced; i < lines.size(); ++i)
        if (forceable.count(lines[i]))
            ++calls[lines[i]];

    for (const auto& call : calls) {
        for (int nth : Occurrences(call.second)) {
            sdshost_keep_drawing(1);
            const size_t boxes = driver.Boxes().size();
            play([&] {
                for (int i = 1; i < nth; ++i)
                    sdshost_fail_next(call.first.c_str(), SDS_OK);
                sdshost_fail_next(call.first.c_str(), SDS_ERROR);
            });
            ++result.runs;
            const std::string after = Drawing();
            const std::string what = call.first + " #" + std::to_string(nth);
            if (after != before && after != clean)
                result.unsound.push_back(what);
            else if (after != clean && driver.Boxes().size() == boxes)
                result.untold.push_back(what);
            EXPECT_EQ(0, sdshost_open_selection_sets()) << what;
            EXPECT_EQ(0, sdshost_undo_depth()) << what;
            EXPECT_EQ(echo, sdshost_get_sysvar_int("CMDECHO")) << what;
        }
    }
    return result;
}

inline std::string List(const std::vector<std::string>& whats)
{
    std::string text;
    for (const std::string& w : whats)
        text += " " + w;
    return text;
}

inline void Report(const Result& r)
{
    if (std::getenv("SHOW_UNSOUND"))
        std::printf("unsound %zu of %d:%s\nnot told:%s\n", r.unsound.size(), r.runs, List(r.unsound).c_str(),
                    List(r.untold).c_str());
}

// More than `fewest` runs were played, and none left a part-made change or a
// change left out that nobody was told of.
inline void ExpectSound(const Result& r, int fewest)
{
    Report(r);
    EXPECT_GT(r.runs, fewest);
    EXPECT_TRUE(r.unsound.empty()) << r.unsound.size() << " of " << r.runs << ":" << List(r.unsound);
    EXPECT_TRUE(r.untold.empty()) << "not told:" << List(r.untold);
}
} // namespace hostfailures
