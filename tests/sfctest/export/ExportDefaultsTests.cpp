// The export defaults' section: the eleven keys written in their order and
// read back, and what a damaged or foreign value does (nothing).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ExportDefaults.h"
#include "TakeoffCodes.h"

namespace
{
// One stored section as key-to-text pairs; keys absent from it are reported as not found.
typedef std::map<std::string, std::string> Section;

// Gives ApplyExportDefaults a reader over the section. For each key it is asked about, the lambda
// returns false when the section lacks the key. Otherwise it copies the text into value and
// returns true.
void Apply(ExportSettings& settings, const Section& section)
{
    ApplyExportDefaults(settings, [&](const char* key, CString& value) {
        const auto found = section.find(key);
        if (found == section.end())
            return false;
        value = found->second.c_str();
        return true;
    });
}

TEST(ExportDefaults, TheElevenKeysAreWrittenInOrderAndReadBackWhole)
{
    ExportSettings changed;
    changed.exportType = EXPORT_TYPE_ATH;
    changed.groupingType = GROUPING_MANUAL;
    changed.precision = "4";
    changed.extraParameters = false;
    changed.comments = false;
    // hideColumn is indexed in the same order as the five column keys, so indexes 1 and 4 come out
    // as 1 for DescriptionColumn and UnitColumn.
    changed.hideColumn[1] = true; // the description column
    changed.hideColumn[4] = true;

    std::string keys, values;
    Section section;
    for (const auto& pair : FormatExportDefaults(changed))
    {
        keys += std::string(pair.first.GetString()) + " ";
        values += std::string(pair.second.GetString()) + " ";
        section[pair.first.GetString()] = pair.second.GetString();
    }
    EXPECT_EQ(keys, "ExportType GroupingType Precision ExportExtraParameters ExportExtraObjects ExportComments "
                    "NameColumn DescriptionColumn MeasureColumn MeasureValueColumn UnitColumn ");
    // A set column flag is written as 1. ExportExtraObjects was left alone and keeps its built-in
    // 1.
    EXPECT_EQ(values, "10048 10044 4 0 1 0 0 1 0 0 1 ");

    ExportSettings loaded;
    Apply(loaded, section);
    // Compares the whole formatted lists, so both key order and every value must survive the round
    // trip.
    EXPECT_EQ(FormatExportDefaults(loaded), FormatExportDefaults(changed));

    // The built-in values.
    const ExportSettings builtIn;
    std::string builtInValues;
    for (const auto& pair : FormatExportDefaults(builtIn))
        builtInValues += std::string(pair.second.GetString()) + " ";
    EXPECT_EQ(builtInValues, "10039 10040 2 1 1 1 0 0 0 0 0 ");
}

// Each case starts from the same altered settings, so a rejected value leaves the altered text:
// 10048, 10044, 4, or flags 0 and 1. Precision takes 0 to 15 only. A leading space, trailing text,
// 16 and -1 are all refused.
TEST(ExportDefaults, OnlyValuesOfTheirKindAreTakenAndMissingKeysKeepTheValues)
{
    const struct
    {
        const char* key;
        const char* value;
        const char* expected; // the key's text after loading over settings "changed"
    } cases[] = {
        {"ExportType", "10038", "10038"},
        {"ExportType", "abc", "10048"},
        {"ExportType", "10040", "10048"}, // a grouping code
        {"ExportType", "10038x", "10048"},
        {"ExportType", "", "10048"},
        {"GroupingType", "10042", "10042"},
        {"GroupingType", "10045", "10044"},
        {"GroupingType", "-1", "10044"},
        {"Precision", "0", "0"},
        {"Precision", "15", "15"},
        {"Precision", "16", "4"},
        {"Precision", "2f%s", "4"},
        {"Precision", "-1", "4"},
        {"Precision", "", "4"},
        {"Precision", " 3", "4"},
        // A flag is true unless it is exactly "0".
        {"ExportExtraObjects", "no", "1"},
        {"ExportExtraObjects", "0", "0"},
        {"ExportExtraParameters", "", "1"},
        {"NameColumn", "00", "1"},
        {"UnitColumn", "0", "0"},
    };
    for (const auto& c : cases)
    {
        ExportSettings settings;
        settings.exportType = EXPORT_TYPE_ATH;
        settings.groupingType = GROUPING_MANUAL;
        settings.precision = "4";
        settings.extraParameters = false;
        settings.hideColumn[4] = true;
        // Taken before Apply so every key other than the case's key can be compared afterwards.
        const auto before = FormatExportDefaults(settings);
        // A section holding only the case's key, so only that setting may change.
        Apply(settings, {{c.key, c.value}});
        for (const auto& pair : FormatExportDefaults(settings))
        {
            if (pair.first == c.key)
            {
                EXPECT_STREQ(pair.second.GetString(), c.expected) << c.key << "=" << c.value;
            }
        }
        // Every other key keeps its value.
        const auto after = FormatExportDefaults(settings);
        // Comparing by position relies on FormatExportDefaults giving the same keys in the same
        // order each time.
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i].first != c.key)
            {
                EXPECT_EQ(after[i], before[i]) << c.key << "=" << c.value;
            }
    }
}
} // namespace
