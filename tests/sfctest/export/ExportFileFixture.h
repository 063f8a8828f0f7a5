// One take-off as the export grid and the record copy give it, for the file
// writers' tests: an item with a ticked and an unticked child, an unticked
// item whose child stays ticked, an item whose texts hold a bar, line breaks
// and a tab; extra objects of the user type and another; two comment lines.
#pragma once

#include <ctime>
#include <limits>
#include <string>

#include "ExportTable.h"
#include "ExportXml.h"

inline ExportTable FullExportTable()
{
    return ExportTable({
        {true,
         true,
         {"\x8c"
          "ciana",
          "opis", "2.50*3.00", "7.50", "m2"},
         "1"}, // Ściana
        {false, true, {"Tynk", "opis Tynk", "1+1", "2.00", "m"}, "1.1"},
        {false, false, {"Farba", "", "4", "4.00", "m"}, "1.2"},
        {true, false, {"Okno", "", "1", "1.00", "szt."}, "2"},
        {false, true, {"Klamka", "", "1", "1", "szt."}, "2.1"},
        {true, true, {"Drzwi|A", "a\r\nb\tc", "2", "2.00", ""}, "3"},
    });
}

inline ExportXmlSettings FullExportSettings()
{
    ExportXmlSettings settings;
    settings.precision = "1";
    settings.drawingExtraObjects = {{10022, "Transport", "km", "3+4", 7.26, "kurs"},
                                    {10025, "h", "", "", 1.0, "m"},
                                    {10022,
                                     "\xaf"
                                     "wir",
                                     "", "", 0.04, ""}};                  // Żwir
    settings.commentLines = {"Uwaga: \xbf\xf3\xb3w", "druga|linia\r\nx"}; // żółw
    return settings;
}

// The notebook's extra objects as another program may store them: five whose
// measure is out of range (a value that is no finite number, a formula whose
// number or result overflows) among three kept: one huge but a number, one
// whose formula no evaluator reads (a text, not a measure out of range).
inline ExportXmlSettings OutOfRangeExtraObjectSettings()
{
    const double inf = std::numeric_limits<double>::infinity();
    ExportXmlSettings settings;
    settings.precision = "1";
    settings.drawingExtraObjects = {
        {10022, "Transport", "", "3+4", 7.0, "kurs"},
        {10022, "Infinite", "", "", inf, "m"},
        {10022, "Below", "", "", -inf, "m"},
        {10022, "NoNumber", "", "", std::numeric_limits<double>::quiet_NaN(), "m"},
        {10022, "Power", "", "10^400", 1.0, "m"},
        {10022, "Digits", "", std::string(400, '9').c_str(), 1.0, "m"},
        {10022, "Huge", "", "", 1e300, "m"},
        {10022, "Typed", "", "2*x", 3.0, "m"},
    };
    return settings;
}

// 10 December 2026, 01:36:01.
inline std::tm FixedExportTime()
{
    std::tm t = {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 10;
    t.tm_hour = 1;
    t.tm_min = 36;
    t.tm_sec = 1;
    t.tm_wday = 4;
    t.tm_yday = 343;
    return t;
}

const char kExportProduct[] = "Kormavent-Quantara 1.7.0";
