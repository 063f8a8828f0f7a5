// Every host call of one dialog action failing in turn, against the
// stand-in host: a clean run shows which calls the action makes and how
// often; then for each call and occurrence the same run is played with that
// one call failing. After each run the drawing must be as before the action
// or as after the clean run, with no selection set or undo group left open
// and the command echo as the user had it. A look-up whose failure a real
// host cannot report (it answers none, as for what is not there) may also end
// as a miss, but a sound one: nothing half-made and no stored record
// overwritten.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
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
    if (count <= most)
    {
        for (int i = most / 2 + 1; i <= count; ++i)
            out.push_back(i);
        return out;
    }
    const int rest = most - most / 2;
    for (int i = 0; i < rest; ++i)
        out.push_back(most / 2 + (count - most / 2) * (i + 1) / rest);
    return out;
}

// The calls a real host answers none for, whether they failed or found
// nothing: a failure of theirs cannot be told from a miss.
inline bool IsLookup(const std::string& call)
{
    static const std::set<std::string> lookups = {"sds_dictnext", "sds_dictsearch", "sds_entget",  "sds_entnext",
                                                  "sds_handent",  "sds_ssget",      "sds_tblnext", "sds_tblsearch"};
    return lookups.count(call) != 0;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A stored record's line ("record HANDLE ...", the document's) by its key.
inline std::map<std::string, std::string> Records(const std::vector<std::string>& lines)
{
    std::map<std::string, std::string> records;
    for (const std::string& line : lines)
    {
        if (line.rfind("record ", 0) == 0)
            records[line.substr(0, line.find(' ', 7))] = line;
        else if (line.rfind("document ", 0) == 0)
            records[line.substr(0, line.find(' '))] = line;
    }
    return records;
}

// The audit's counts of what is half-made (inserts without record, labels
// without owner, blocks not inserted, groups without members, a block open).
inline std::vector<int> HalfMadeCounts(const std::vector<std::string>& lines)
{
    std::vector<int> counts;
    for (const std::string& line : lines)
    {
        if (line.rfind("inserts without record", 0) != 0)
            continue;
        for (size_t at = 0; at < line.size();)
        {
            const size_t digit = line.find_first_of("0123456789", at);
            if (digit == std::string::npos)
                break;
            size_t end = digit;
            counts.push_back(std::stoi(line.substr(digit), &end));
            at = digit + end;
        }
    }
    return counts;
}

// A miss that is sound: nothing half-made (no more inserts without their
// record, labels without their object, blocks left over or open, empty
// groups than before or after a clean run; no plain entity that is in
// neither), and every record stored before as it was or as the clean run
// left it.
inline bool SoundMiss(const std::string& before, const std::string& clean, const std::string& after)
{
    const std::vector<std::string> beforeLines = Lines(before), cleanLines = Lines(clean), afterLines = Lines(after);
    const std::set<std::string> known(beforeLines.begin(), beforeLines.end());
    const std::set<std::string> cleanKnown(cleanLines.begin(), cleanLines.end());
    for (const std::string& line : afterLines)
    {
        const bool part = line.rfind("entity (0 \"INSERT\")", 0) == 0 || line.rfind("entity (0 \"TEXT\")", 0) == 0;
        if (line.rfind("entity ", 0) == 0 && !part && !known.count(line) && !cleanKnown.count(line))
            return false;
    }
    const std::vector<int> was = HalfMadeCounts(beforeLines), cleanCounts = HalfMadeCounts(cleanLines),
                           now = HalfMadeCounts(afterLines);
    if (now.size() != was.size() || now.size() != cleanCounts.size())
        return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] > std::max(was[i], cleanCounts[i]))
            return false;
    const std::map<std::string, std::string> stored = Records(beforeLines), cleanRecords = Records(cleanLines),
                                             records = Records(afterLines);
    for (const auto& record : stored)
    {
        const auto found = records.find(record.first);
        const auto cleanFound = cleanRecords.find(record.first);
        if (found == records.end())
        {
            if (cleanFound != cleanRecords.end())
                return false; // lost where the clean run keeps it
        }
        else if (found->second != record.second &&
                 (cleanFound == cleanRecords.end() || found->second != cleanFound->second))
        {
            return false;
        }
    }
    return true;
}

struct Result
{
    int runs = 0;
    std::vector<std::string> unsound; // "call #n" that left a part-made change
    std::vector<std::string> untold;  // ... that changed nothing and told nobody
    std::vector<std::string> misses;  // ... a look-up that ended as a sound miss
};

// play(beforeAction) runs the dialog on the drawing as it stands and calls
// beforeAction right before the action swept. The drawing is kept and put
// back around every run.
inline Result Sweep(afxtest::DialogDriver& driver, const std::function<void(const std::function<void()>&)>& play)
{
    static const std::set<std::string> forceable = {
        "sds_dictadd",  "sds_dictdel",   "sds_dictnext", "sds_dictsearch", "sds_entdel",    "sds_entget",
        "sds_entmakex", "sds_entmod_ex", "sds_entnext",  "sds_entupd",     "sds_handent",   "sds_namedobjdict",
        "sds_ssget",    "sds_sslength",  "sds_ssname",   "sds_tblnext",    "sds_tblsearch", "sds_redraw"};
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

    for (const auto& call : calls)
    {
        for (int nth : Occurrences(call.second))
        {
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
            {
                if (IsLookup(call.first) && SoundMiss(before, clean, after))
                    result.misses.push_back(what);
                else
                    result.unsound.push_back(what);
                if (std::getenv("SHOW_UNSOUND"))
                {
                    std::printf("%s:\n", what.c_str());
                    const std::vector<std::string> b = Lines(before), c = Lines(clean), a = Lines(after);
                    for (const std::string& line : a)
                        if (std::find(c.begin(), c.end(), line) == c.end())
                            std::printf("  + %s\n", line.c_str());
                    for (const std::string& line : c)
                        if (std::find(a.begin(), a.end(), line) == a.end())
                            std::printf("  - %s\n", line.c_str());
                }
            }
            else if (after != clean && driver.Boxes().size() == boxes && !IsLookup(call.first))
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
        std::printf("unsound %zu of %d:%s\nnot told:%s\nmisses:%s\n", r.unsound.size(), r.runs, List(r.unsound).c_str(),
                    List(r.untold).c_str(), List(r.misses).c_str());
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
