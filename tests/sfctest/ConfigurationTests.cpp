// The configuration against a real settings file in a temporary
// application-data folder and the stand-in host's drawing; the hatch patterns
// it names, drawn into that drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Configuration.h"
#include "DocumentRecord.h"
#include "FlickeringHolder.h"
#include "HatchPatternSettings.h"
#include "HostDrawingFixture.h"
#include "IniFile.h"
#include "ReplacingFileWriter.h"
#include "SettingsFileLock.h"
#include "SettingsLockProbe.h"
#include "SdsRecord.h"
#include "SdsHostQueries.h"
#include "TakeoffRecordStorage.h"
#include "TempFolder.h"
#include "ThreadCpuTime.h"

namespace
{
const char kIniFolder[] = "\\Kormavent\\Kormavent-Quantara\\1.7";
const char kIniName[] = "\\tarvelonium.ini";
// "ściany" in Windows-1250
const char kWalls[] = "\x9C"
                      "ciany";

const char* const kDefaultLines[] = {
    "[CONFIGURATION]",
    "DefaultLayerNameLinePlus=przedmiar_lin_plus",
    "DefaultLayerNameLineMinus=przedmiar_lin_minus",
    "DefaultLayerNameAreaPlus=przedmiar_pow_plus",
    "DefaultLayerNameAreaMinus=przedmiar_pow_minus",
    "DefaultLayerNameVolumePlus=przedmiar_obj_plus",
    "DefaultLayerNameVolumeMinus=przedmiar_obj_minus",
    "ColorLinePlus=1",
    "ColorLineMinus=2",
    "ColorAreaPlus=3",
    "ColorAreaMinus=4",
    "ColorVolumePlus=5",
    "ColorVolumeMinus=6",
    "Unit=m",
    "Precision=2",
    "HatchingType=ANSI31_METRIC",
    "TextName=1",
    "TextDescription=1",
    "TextMeasure=1",
    "TextMeasureValue=1",
    "TextUnit=1",
};

std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The lines with each "Key=value" of the changes put over the line of its key.
std::vector<std::string> WithValues(std::vector<std::string> lines, const std::vector<std::string>& changes)
{
    for (const std::string& change : changes)
    {
        const std::string key = change.substr(0, change.find('=') + 1);
        for (std::string& line : lines)
            if (line.compare(0, key.size(), key) == 0)
                line = change;
    }
    return lines;
}

// Every option of the settings file as its line would read, in the file's order.
std::vector<std::string> OptionLines(const CConfiguration& c)
{
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    return {"[CONFIGURATION]",
            "DefaultLayerNameLinePlus=" + c.GetDefaultLayerNameLinePlus(),
            "DefaultLayerNameLineMinus=" + c.GetDefaultLayerNameLineMinus(),
            "DefaultLayerNameAreaPlus=" + c.GetDefaultLayerNameAreaPlus(),
            "DefaultLayerNameAreaMinus=" + c.GetDefaultLayerNameAreaMinus(),
            "DefaultLayerNameVolumePlus=" + c.GetDefaultLayerNameVolumePlus(),
            "DefaultLayerNameVolumeMinus=" + c.GetDefaultLayerNameVolumeMinus(),
            "ColorLinePlus=" + std::to_string(c.GetColorLinePlus()),
            "ColorLineMinus=" + std::to_string(c.GetColorLineMinus()),
            "ColorAreaPlus=" + std::to_string(c.GetColorAreaPlus()),
            "ColorAreaMinus=" + std::to_string(c.GetColorAreaMinus()),
            "ColorVolumePlus=" + std::to_string(c.GetColorVolumePlus()),
            "ColorVolumeMinus=" + std::to_string(c.GetColorVolumeMinus()),
            "Unit=" + c.GetUnit(),
            "Precision=" + c.GetPrecision(),
            "HatchingType=" + CHatchPatternSettings().GetPatternName(c.GetHatchingType()),
            std::string("TextName=") + flag(c.GetTextName()),
            std::string("TextDescription=") + flag(c.GetTextDescription()),
            std::string("TextMeasure=") + flag(c.GetTextMeasure()),
            std::string("TextMeasureValue=") + flag(c.GetTextMeasureValue()),
            std::string("TextUnit=") + flag(c.GetTextUnit())};
}

class ConfigurationTest : public HostDrawingTest
{
public:
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        ASSERT_EQ(sdshost_set_appdata_folder(m_appData.Path().c_str()), SDS_OK);
        sdshost_set_drawing_open(1);
        sdshost_queue_messagebox_answer(IDOK); // also puts the host's answering hook in place
        sdshost_clear_transcript();
    }
    void TearDown() override
    {
        sdshost_set_appdata_folder(nullptr);
        HostDrawingTest::TearDown();
    }

    std::string Folder() const { return m_appData.Path() + kIniFolder; }
    std::string IniPath() const { return Folder() + kIniName; }
    void MakeFolders() const
    {
        ::CreateDirectoryA((m_appData.Path() + "\\Kormavent").c_str(), nullptr);
        ::CreateDirectoryA((m_appData.Path() + "\\Kormavent\\Kormavent-Quantara").c_str(), nullptr);
        ::CreateDirectoryA(Folder().c_str(), nullptr);
    }
    void WriteIni(const std::string& text) const
    {
        MakeFolders();
        ASSERT_TRUE(WriteBytes(IniPath(), text));
    }
    static size_t MessageBoxes() { return Count(sdshost_transcript(), "[messagebox]"); }

    TempFolder m_appData;
};
} // namespace

TEST_F(ConfigurationTest, FirstStartWritesTheDefaultsInTheirOrder)
{
    CConfiguration config;
    config.Init();
    EXPECT_EQ(Lines(ReadBytes(IniPath())),
              std::vector<std::string>(std::begin(kDefaultLines), std::end(kDefaultLines)));
    EXPECT_EQ(config.GetUnit(), "m");
    EXPECT_EQ(config.GetPrecision(), "2");
    EXPECT_EQ(config.GetCurrentLayerAreaMinus(), "przedmiar_pow_minus");
    EXPECT_EQ(config.GetColorVolumeMinus(), 6);
    EXPECT_EQ(config.GetCurrentList(), "*");
    EXPECT_EQ(config.GetTextStyle(), "Standard");
    EXPECT_EQ(config.GetScaleFactor(), 1.0);
    EXPECT_EQ(config.GetHatchingType(), HATCH_ANSI31_METRIC);
    EXPECT_EQ(MessageBoxes(), 0u);
}

// A full start puts every option the file does not name back to its
// built-in value, whatever the object held before.
TEST_F(ConfigurationTest, AFullStartResetsEveryOptionTheFileLacks)
{
    const char* const changed[] = {
        "[CONFIGURATION]",
        "DefaultLayerNameLinePlus=a1",
        "DefaultLayerNameLineMinus=a2",
        "DefaultLayerNameAreaPlus=a3",
        "DefaultLayerNameAreaMinus=a4",
        "DefaultLayerNameVolumePlus=a5",
        "DefaultLayerNameVolumeMinus=a6",
        "ColorLinePlus=11",
        "ColorLineMinus=12",
        "ColorAreaPlus=13",
        "ColorAreaMinus=14",
        "ColorVolumePlus=15",
        "ColorVolumeMinus=16",
        "Unit=cm",
        "Precision=4",
        "HatchingType=STIPPLE",
        "TextName=0",
        "TextDescription=0",
        "TextMeasure=0",
        "TextMeasureValue=0",
        "TextUnit=0",
    };
    std::string text;
    for (const char* line : changed)
        text += std::string(line) + "\r\n";
    WriteIni(text);
    CConfiguration config;
    config.Init();
    ASSERT_EQ(OptionLines(config), std::vector<std::string>(std::begin(changed), std::end(changed)));

    WriteIni("[CONFIGURATION]\r\n");
    config.Init();
    EXPECT_EQ(config.GetCurrentLayerLinePlus(), "przedmiar_lin_plus");
    EXPECT_EQ(OptionLines(config), std::vector<std::string>(std::begin(kDefaultLines), std::end(kDefaultLines)));
    // what the file lacks is not written back: the session changed nothing
    config.SaveToIni();
    EXPECT_EQ(ReadBytes(IniPath()), "[CONFIGURATION]\r\n");
}

TEST_F(ConfigurationTest, ValuesFromTheFileAreChecked)
{
    typedef std::function<std::string(const CConfiguration&)> Getter;
    const Getter precision = [](const CConfiguration& c) { return c.GetPrecision(); };
    const Getter areaColor = [](const CConfiguration& c) { return std::to_string(c.GetColorAreaPlus()); };
    const Getter areaLayer = [](const CConfiguration& c) {
        return c.GetDefaultLayerNameAreaPlus() + "|" + c.GetCurrentLayerAreaPlus();
    };
    const Getter hatch = [](const CConfiguration& c) { return std::to_string(c.GetHatchingType()); };
    const Getter unitShown = [](const CConfiguration& c) { return std::to_string(c.GetTextUnit()); };
    const Getter unit = [](const CConfiguration& c) { return c.GetUnit(); };
    const struct
    {
        std::string line;
        Getter get;
        std::string expected;
    } cases[] = {
        {"Precision=3", precision, "3"},
        {"Precision=%n%n%s", precision, "2"},
        {"Precision=abc", precision, "2"},
        {"Precision=", precision, "2"},
        {"Precision=-4", precision, "0"},
        {"Precision=15", precision, "10"},
        {"Precision=99999999999999999999", precision, "10"},
        {"ColorAreaPlus=255", areaColor, "255"},
        {"ColorAreaPlus=7xyz", areaColor, "7"},
        {"ColorAreaPlus=abc", areaColor, "3"},
        {"ColorAreaPlus=0", areaColor, "3"},
        {"ColorAreaPlus=256", areaColor, "3"},
        {"ColorAreaPlus=-1", areaColor, "3"},
        {std::string("DefaultLayerNameAreaPlus=") + kWalls, areaLayer, std::string(kWalls) + "|" + kWalls},
        {"DefaultLayerNameAreaPlus=", areaLayer, "przedmiar_pow_plus|przedmiar_pow_plus"},
        {"HatchingType=STIPPLE", hatch, "10105"},
        {"HatchingType=stipple", hatch, "10101"}, // names compare with case
        {"HatchingType=CROSS", hatch, "10101"},
        {"TextUnit=0", unitShown, "0"},
        {"TextUnit=false", unitShown, "1"},
        {"TextUnit=", unitShown, "1"},
        {"Unit=cm", unit, "cm"},
        {"Unit=", unit, ""},
        {"Unrelated=1", unit, "m"},
    };
    for (const auto& c : cases)
    {
        WriteIni(std::string("[CONFIGURATION]\r\n") + c.line + "\r\n");
        CConfiguration config;
        config.Init();
        EXPECT_EQ(c.get(config), c.expected) << c.line;
    }
}

// A value longer than any the options could have set keeps the default: a
// layer name the host could not take, a unit, precision, hatching or number
// longer than the words they are chosen from.
TEST_F(ConfigurationTest, OverlongValuesKeepTheDefaults)
{
    const std::string name255(255, 'n');
    const struct
    {
        std::string line;
        std::function<std::string(const CConfiguration&)> get;
        std::string expected;
    } cases[] = {
        {"DefaultLayerNameLineMinus=" + name255,
         [](const CConfiguration& c) { return c.GetDefaultLayerNameLineMinus(); }, name255},
        {"DefaultLayerNameLineMinus=" + name255 + "n",
         [](const CConfiguration& c) { return c.GetDefaultLayerNameLineMinus(); }, "przedmiar_lin_minus"},
        {"DefaultLayerNameVolumePlus=" + std::string(100000, 'v'),
         [](const CConfiguration& c) { return c.GetCurrentLayerVolumePlus(); }, "przedmiar_obj_plus"},
        {"Unit=" + std::string(32, 'u'), [](const CConfiguration& c) { return c.GetUnit(); }, std::string(32, 'u')},
        {"Unit=" + std::string(33, 'u'), [](const CConfiguration& c) { return c.GetUnit(); }, "m"},
        {"Precision=" + std::string(33, '0') + "3", [](const CConfiguration& c) { return c.GetPrecision(); }, "2"},
        {"ColorLinePlus=" + std::string(40, '0') + "7",
         [](const CConfiguration& c) { return std::to_string(c.GetColorLinePlus()); }, "1"},
    };
    for (const auto& c : cases)
    {
        WriteIni("[CONFIGURATION]\r\n" + c.line + "\r\n");
        CConfiguration config;
        config.Init();
        EXPECT_EQ(c.get(config), c.expected) << c.line.substr(0, 40);
    }
}

// A settings file of 8 MB, one unit of 7 MB and a layer name of 1 MB: read at
// once and nothing of them kept; the file is written over only where the
// session changed a value.
TEST_F(ConfigurationTest, AHugeSettingsFileLoadsQuicklyAndKeepsNothingOfItsValues)
{
    std::string text = "[CONFIGURATION]\r\nUnit=";
    text.append(7u << 20, 'x');
    text += "\r\nDefaultLayerNameAreaPlus=";
    text.append(1u << 20, 'L');
    text += "\r\nPrecision=3\r\nColorAreaPlus=9\r\n";
    WriteIni(text);
    // written in an earlier session
    {
        HANDLE file = ::CreateFileA(IniPath().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        FILETIME now;
        ::GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER earlier;
        earlier.LowPart = now.dwLowDateTime;
        earlier.HighPart = now.dwHighDateTime;
        earlier.QuadPart -= 3600ull * 10000000ull;
        FILETIME then = {earlier.LowPart, earlier.HighPart};
        ASSERT_TRUE(::SetFileTime(file, nullptr, nullptr, &then));
        ::CloseHandle(file);
    }

    const double start = ThreadCpuSeconds();
    CConfiguration config;
    config.Init();
    const double seconds = ThreadCpuSeconds() - start;
    std::printf("loading a settings file of %.1f MB took %.3f s of the thread's time\n", text.size() / 1048576.0,
                seconds);
    EXPECT_EQ(config.GetUnit(), "m");
    EXPECT_EQ(config.GetDefaultLayerNameAreaPlus(), "przedmiar_pow_plus");
    EXPECT_EQ(config.GetCurrentLayerAreaPlus(), "przedmiar_pow_plus");
    // the other values of the file count
    EXPECT_EQ(config.GetPrecision(), "3");
    EXPECT_EQ(config.GetColorAreaPlus(), 9);
    EXPECT_EQ(config.FormatNumber(1.5), "1.500");

    // the session changed nothing: the file stays as it is
    config.SaveToIni();
    EXPECT_TRUE(ReadBytes(IniPath()) == text);
    // a unit the session sets takes the huge one's place, the rest stays
    config.SetUnit("cm");
    config.SaveToIni();
    const std::string saved = ReadBytes(IniPath());
    EXPECT_EQ(saved.size(), text.size() - (7u << 20) + 2);
    EXPECT_EQ(Count(saved, "Unit=cm\r\n"), 1u) << saved.substr(0, 200);
    // generous: a load that grows faster than the file shows up far above it
    EXPECT_LT(seconds, 5.0);
}

TEST_F(ConfigurationTest, NumbersAreWrittenWithTheCheckedPrecision)
{
    CConfiguration config;
    config.Init();
    const struct
    {
        const char* precision;
        const char* expected;
    } cases[] = {{"3", "3.142"}, {"0", "3"}, {"%s", "3.14"}, {"%n", "3.14"}, {"12", "3.1415926536"}};
    for (const auto& c : cases)
    {
        config.SetPrecision(c.precision);
        EXPECT_EQ(config.FormatNumber(3.14159265358979), c.expected) << c.precision;
    }
}

TEST_F(ConfigurationTest, ARefreshKeepsTheOptionsAndResetsTheSession)
{
    WriteIni("[CONFIGURATION]\r\nUnit=cm\r\n");
    CConfiguration config;
    config.Init();
    ASSERT_EQ(config.GetUnit(), "cm");
    config.SetUnit("mm"); // the options dialog
    config.SetColorLinePlus(9);
    config.SetCurrentLayerLinePlus("inna");
    config.SetCurrentList("Lista 2");
    WriteIni("[CONFIGURATION]\r\nUnit=km\r\n"); // another program writes the file meanwhile

    config.Init(false);
    EXPECT_EQ(config.GetUnit(), "mm");
    EXPECT_EQ(config.GetColorLinePlus(), 9);
    EXPECT_EQ(config.GetCurrentLayerLinePlus(), "przedmiar_lin_plus");
    EXPECT_EQ(config.GetCurrentList(), "*");

    config.SaveToIni();
    CIniFile ini(IniPath().c_str());
    EXPECT_STREQ(ini.GetValue("CONFIGURATION", "Unit"), "mm");
    EXPECT_STREQ(ini.GetValue("CONFIGURATION", "ColorLinePlus"), "9");
}

TEST_F(ConfigurationTest, SavingKeepsOtherSectionsWholeAndChangesItsOwnInPlace)
{
    std::string file = "[configuration]\r\nUnit=cm\r\nColorLinePlus=0\r\n[EXPORT_CONFIGURATION]\r\n";
    for (int i = 0; i < 800; ++i)
        file += "Kolumna" + std::to_string(i) + "=" + kWalls + std::to_string(i) + "\r\n";
    WriteIni(file);
    CConfiguration config;
    config.Init();
    EXPECT_EQ(config.GetUnit(), "cm"); // found without regard to case
    config.SetUnit("mm");
    config.SetPrecision("3");
    config.SaveToIni();

    // a changed key in its place, a new one at its section's end; the
    // damaged colour was not changed by the session and stays as it was
    const std::vector<std::string> lines = Lines(ReadBytes(IniPath()));
    ASSERT_EQ(lines.size(), 4u + 1u + 800u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"[configuration]", "Unit=mm", "ColorLinePlus=0", "Precision=3",
                                        "[EXPORT_CONFIGURATION]"}));
    EXPECT_EQ(lines.back(), std::string("Kolumna799=") + kWalls + "799");
}

// Only what this session changed goes over the file, as the file is at the
// save: the unit and precision another program (a second CAD window) saved
// meanwhile stay unless this session changed them itself.
TEST_F(ConfigurationTest, WhatAnotherProgramSavedMeanwhileSurvivesTheSave)
{
    typedef std::function<void(CConfiguration&)> Step;
    const Step nothing = [](CConfiguration&) {};
    const struct
    {
        const char* what;
        Step before; // the session, before the other program saves
        Step after;  // and after
        std::vector<std::string> written;
    } cases[] = {
        {"nothing changed", nothing, nothing, {}},
        {"another key changed", [](CConfiguration& c) { c.SetTextUnit(false); }, nothing, {"TextUnit=0"}},
        {"another key changed after their save",
         nothing,
         [](CConfiguration& c) { c.SetColorAreaPlus(9); },
         {"ColorAreaPlus=9"}},
        {"the unit changed here too", [](CConfiguration& c) { c.SetUnit("mm"); }, nothing, {"Unit=mm"}},
        {"the unit saved before their save",
         [](CConfiguration& c) {
             c.SetUnit("km");
             c.SaveToIni();
         },
         nothing,
         {}},
        {"a key set back to what was read",
         [](CConfiguration& c) { c.SetTextName(false); },
         [](CConfiguration& c) { c.SetTextName(true); },
         {}},
    };
    const std::vector<std::string> theirs = WithValues(
        std::vector<std::string>(std::begin(kDefaultLines), std::end(kDefaultLines)), {"Unit=cm", "Precision=3"});
    for (const auto& c : cases)
    {
        TempFolder::RemoveTree(m_appData.Path() + "\\Kormavent");
        sdshost_clear_transcript();
        CConfiguration config;
        config.Init(); // the first start writes the defaults
        c.before(config);
        WriteIni(Text(theirs));
        c.after(config);
        config.SaveToIni();
        if (c.written.empty())
            EXPECT_EQ(ReadBytes(IniPath()), Text(theirs)) << c.what;
        else
            EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(theirs, c.written)) << c.what;
        EXPECT_EQ(MessageBoxes(), 0u) << c.what << "\n" << sdshost_transcript();
    }
}

// A save the disk cannot take (full part-way, or the file held open by
// another program so that it cannot be replaced) leaves the file byte for
// byte as it was and nothing beside it; the user is told once, and the
// session's change is written by the next save that succeeds.
TEST_F(ConfigurationTest, ASaveTheDiskCannotTakeLeavesTheFileWholeAndIsTold)
{
    std::vector<std::string> lines(std::begin(kDefaultLines), std::end(kDefaultLines));
    lines.push_back("[EXPORT_CONFIGURATION]");
    for (int i = 0; i < 500; ++i)
        lines.push_back("Kolumna" + std::to_string(i) + "=" + kWalls + std::to_string(i));
    const std::string before = Text(lines);
    ASSERT_GT(before.size(), 8192u);
    const size_t newSize = before.size() + 1; // Unit=cm for Unit=m
    const struct
    {
        const char* what;
        size_t room;
        bool held;
    } cases[] = {
        {"a full disk", 0, false},
        {"a disk full after 4,096 bytes", 4096, false},
        {"a disk one byte short", newSize - 1, false},
        {"the file held open by another program", SIZE_MAX, true},
    };
    for (const auto& c : cases)
    {
        WriteIni(before);
        sdshost_clear_transcript();
        CConfiguration config;
        config.Init();
        config.SetUnit("cm");
        HANDLE held = c.held ? ::CreateFileA(IniPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        const size_t room = SetDiskRoomForTests(c.room);
        config.SaveToIni();
        config.SaveToIni();
        SetDiskRoomForTests(room);
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);

        EXPECT_TRUE(ReadBytes(IniPath()) == before) << c.what;
        EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"tarvelonium.ini"}) << c.what;
        const std::string transcript = sdshost_transcript();
        EXPECT_EQ(MessageBoxes(), 1u) << c.what << "\n" << transcript;
        EXPECT_NE(transcript.find(u8"[messagebox] IntelliCAD | Nie udało się zapisać ustawień w pliku " + IniPath() +
                                  u8". Plik pozostał bez zmian, a ustawienia zmienione w tej sesji nie zostały "
                                  u8"zapisane."),
                  std::string::npos)
            << c.what << "\n"
            << transcript;

        config.SaveToIni();
        EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(lines, {"Unit=cm"})) << c.what;
        EXPECT_EQ(MessageBoxes(), 1u) << c.what;
    }
}

TEST_F(ConfigurationTest, AnUnwritableSettingsFileLeavesTheDefaultsAndIsToldOnce)
{
    const struct
    {
        const char* what;
        std::function<std::string(const ConfigurationTest&)> spoil;
    } cases[] = {
        {"the file's name is a folder",
         [](const ConfigurationTest& t) {
             t.MakeFolders();
             ::CreateDirectoryA(t.IniPath().c_str(), nullptr);
             return t.IniPath();
         }},
        {"a file stands where a folder must be",
         [](const ConfigurationTest& t) {
             const std::string maker = t.m_appData.Path() + "\\Kormavent";
             WriteBytes(maker, "x");
             return maker;
         }},
    };
    for (const auto& c : cases)
    {
        TempFolder::RemoveTree(m_appData.Path() + "\\Kormavent");
        ::DeleteFileA((m_appData.Path() + "\\Kormavent").c_str());
        sdshost_clear_transcript();
        const std::string path = c.spoil(*this);
        CConfiguration config;
        config.Init();
        config.SaveToIni();
        config.Init(false);
        EXPECT_EQ(config.GetUnit(), "m") << c.what;
        EXPECT_EQ(config.GetColorAreaPlus(), 3) << c.what;
        const std::string transcript = sdshost_transcript();
        EXPECT_EQ(MessageBoxes(), 1u) << c.what << "\n" << transcript;
        // "Błąd zapisu konfiguracji! Należy zmienić nazwę folderu <path>."
        EXPECT_NE(
            transcript.find(u8"IntelliCAD | Błąd zapisu konfiguracji! Należy zmienić nazwę folderu " + path + "."),
            std::string::npos)
            << c.what << "\n"
            << transcript;
    }
}

TEST_F(ConfigurationTest, AFileThatCannotBeWrittenIsToldOnce)
{
    CConfiguration config;
    config.Init();
    config.SetUnit("cm");
    // another program holds the file shut while the settings are saved
    HANDLE held = ::CreateFileA(IniPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    config.SaveToIni();
    config.SaveToIni();
    ::CloseHandle(held);
    EXPECT_EQ(MessageBoxes(), 1u) << sdshost_transcript();
}

namespace
{
// The user's settings, the export defaults among them, as a second section.
std::vector<std::string> UserSettingsLines()
{
    std::vector<std::string> lines =
        WithValues(std::vector<std::string>(std::begin(kDefaultLines), std::end(kDefaultLines)), {"Unit=cm"});
    lines.push_back("[EXPORT_CONFIGURATION]");
    lines.push_back("ExportType=10038");
    lines.push_back(std::string("Kolumna1=") + kWalls);
    return lines;
}

std::vector<std::string> SortedEntries(const std::string& folder)
{
    std::vector<std::string> entries = FolderEntries(folder);
    std::sort(entries.begin(), entries.end());
    return entries;
}
} // namespace

// A save stopped after any of its steps, as when the host is killed or the
// power goes: the next start finds the settings as they were or as saved,
// every other key and section whole, never the built-in values.
TEST_F(ConfigurationTest, ASaveStoppedAfterAnyStepLeavesTheNextStartTheOldOrTheNewSettings)
{
    const std::vector<std::string> lines = UserSettingsLines();
    const struct
    {
        ReplaceStep step;
        const char* unit;
    } cases[] = {
        {ReplaceStep::temporaryMade, "cm"},
        {ReplaceStep::written, "cm"},
        {ReplaceStep::flushed, "cm"},
        {ReplaceStep::moved, "mm"},
    };
    for (const auto& c : cases)
    {
        TempFolder::RemoveTree(m_appData.Path() + "\\Kormavent");
        WriteIni(Text(lines));
        {
            CConfiguration session;
            session.Init();
            session.SetUnit("mm");
            const ReplaceStep before = StopReplaceAfterForTests(c.step);
            session.SaveToIni();
            StopReplaceAfterForTests(before);
        }
        CConfiguration next;
        next.Init();
        EXPECT_EQ(next.GetUnit(), c.unit) << static_cast<int>(c.step);
        EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(lines, {std::string("Unit=") + c.unit}))
            << static_cast<int>(c.step);
    }
}

// An older version's save stopped between its two renames left the file
// aside (".old~") and none under its name: the next start takes the copy
// back instead of starting afresh with built-in values.
TEST_F(ConfigurationTest, TheFileAnInterruptedSaveLeftAsideIsTakenBackAtTheNextStart)
{
    const std::vector<std::string> lines = UserSettingsLines();
    MakeFolders();
    ASSERT_TRUE(WriteBytes(IniPath() + ".old~", Text(lines)));
    // the new file that older version wrote before its renames, whole
    ASSERT_TRUE(WriteBytes(IniPath() + ".saving~", Text(WithValues(lines, {"Unit=mm"}))));
    CConfiguration config;
    config.Init();
    EXPECT_EQ(config.GetUnit(), "cm");
    EXPECT_TRUE(ReadBytes(IniPath()) == Text(lines));
    EXPECT_EQ(SortedEntries(Folder()), (std::vector<std::string>{"tarvelonium.ini", "tarvelonium.ini.saving~"}));
    EXPECT_EQ(MessageBoxes(), 0u) << sdshost_transcript();
    config.SetPrecision("3");
    config.SaveToIni();
    EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(lines, {"Precision=3"}));
}

// A settings file marked read-only (by the user or an administrator) stays as
// it is, mark included, with nothing beside it; a session that changed
// options hears of it once, one that changed nothing does not.
TEST_F(ConfigurationTest, AReadOnlySettingsFileStaysAsItIsAndIsToldOnce)
{
    const std::string before = Text(UserSettingsLines());
    WriteIni(before);
    ASSERT_TRUE(::SetFileAttributesA(IniPath().c_str(), FILE_ATTRIBUTE_READONLY));
    {
        CConfiguration unchanged;
        unchanged.Init();
        EXPECT_EQ(unchanged.GetUnit(), "cm");
        unchanged.SaveToIni();
        EXPECT_EQ(MessageBoxes(), 0u) << sdshost_transcript();
    }
    CConfiguration config;
    config.Init();
    config.SetUnit("mm");
    config.SaveToIni();
    config.SetPrecision("4");
    config.SaveToIni();
    EXPECT_TRUE(ReadBytes(IniPath()) == before);
    EXPECT_NE(::GetFileAttributesA(IniPath().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"tarvelonium.ini"});
    const std::string transcript = sdshost_transcript();
    EXPECT_EQ(MessageBoxes(), 1u) << transcript;
    EXPECT_NE(transcript.find(u8"[messagebox] IntelliCAD | Plik ustawień " + IniPath() +
                              u8" jest tylko do odczytu. Plik pozostał bez zmian, a ustawienia zmienione w tej sesji "
                              u8"nie zostały w nim zapisane."),
              std::string::npos)
        << transcript;
}

// A settings file another program (a backup, a sync) holds shut while the
// plug-in loads: the user hears that it could not be read and that the
// session goes by built-in values; the file stays as it is, and a later
// save writes only the keys the session changed.
TEST_F(ConfigurationTest, ASettingsFileHeldShutAtLoadIsToldAndLeftAsItIs)
{
    const std::vector<std::string> lines = UserSettingsLines();
    WriteIni(Text(lines));
    HANDLE held = ::CreateFileA(IniPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CConfiguration config;
    config.Init();
    ::CloseHandle(held);
    EXPECT_EQ(config.GetUnit(), "m");
    const std::string transcript = sdshost_transcript();
    EXPECT_EQ(MessageBoxes(), 1u) << transcript;
    EXPECT_NE(transcript.find(u8"[messagebox] IntelliCAD | Nie udało się odczytać pliku ustawień " + IniPath() +
                              u8" (być może używa go inny program). W tej sesji obowiązują ustawienia domyślne; plik "
                              u8"pozostał bez zmian."),
              std::string::npos)
        << transcript;
    EXPECT_TRUE(ReadBytes(IniPath()) == Text(lines));

    config.SaveToIni();
    EXPECT_TRUE(ReadBytes(IniPath()) == Text(lines)) << "nothing changed, nothing written";
    config.SetColorAreaPlus(9);
    config.SaveToIni();
    EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(lines, {"ColorAreaPlus=9"}));
    EXPECT_EQ(MessageBoxes(), 1u) << sdshost_transcript();
}

// Another program holding the settings file open in each way a backup, sync,
// indexing or scanning program opens it, while the session loads or saves:
// the file is read whole or not at all. It keeps every key and section, the
// session's change saved or told as not saved, and a load that could not read
// it is told.
TEST_F(ConfigurationTest, ASettingsFileAnotherProgramHoldsIsReadWholeOrNotAtAll)
{
    const std::vector<std::string> lines = UserSettingsLines();
    const struct
    {
        const char* what;
        DWORD access, share;
    } holders[] = {
        {"open to be renamed or deleted", DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {"open to be read and renamed", GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE},
        {"open to be read, no other writer", GENERIC_READ, FILE_SHARE_READ},
        {"open to be written", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"held shut", GENERIC_READ, 0},
    };
    for (const auto& h : holders)
        for (bool atLoad : {true, false})
        {
            const std::string what = std::string(h.what) + (atLoad ? ", at the load" : ", at the save");
            WriteIni(Text(lines));
            sdshost_clear_transcript();
            const auto hold = [&] {
                return ::CreateFileA(IniPath().c_str(), h.access, h.share, nullptr, OPEN_EXISTING, 0, nullptr);
            };
            CConfiguration config;
            HANDLE held = atLoad ? hold() : INVALID_HANDLE_VALUE;
            config.Init();
            if (atLoad)
            {
                ASSERT_NE(held, INVALID_HANDLE_VALUE) << what;
                ::CloseHandle(held);
                const bool told = MessageBoxes() == 1;
                EXPECT_EQ(config.GetUnit(), told ? "m" : "cm") << what << "\n" << sdshost_transcript();
                if (told)
                {
                    EXPECT_NE(
                        std::string(sdshost_transcript()).find(u8"Nie udało się odczytać pliku ustawień " + IniPath()),
                        std::string::npos)
                        << what;
                }
                else
                {
                    EXPECT_EQ(MessageBoxes(), 0u) << what << "\n" << sdshost_transcript();
                }
                EXPECT_TRUE(ReadBytes(IniPath()) == Text(lines)) << what;
                sdshost_clear_transcript();
            }
            config.SetPrecision("4");
            held = atLoad ? INVALID_HANDLE_VALUE : hold();
            config.SaveToIni();
            if (!atLoad)
            {
                ASSERT_NE(held, INVALID_HANDLE_VALUE) << what;
                ::CloseHandle(held);
            }
            const std::string saved = ReadBytes(IniPath());
            if (saved == Text(lines))
            {
                // not saved, and told so
                EXPECT_EQ(MessageBoxes(), 1u) << what << "\n" << sdshost_transcript();
                EXPECT_NE(
                    std::string(sdshost_transcript()).find(u8"Nie udało się zapisać ustawień w pliku " + IniPath()),
                    std::string::npos)
                    << what;
                config.SaveToIni();
            }
            else
            {
                EXPECT_EQ(MessageBoxes(), 0u) << what << "\n" << sdshost_transcript();
            }
            EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(lines, {"Precision=4"})) << what;
            EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"tarvelonium.ini"}) << what;
        }
}

// A read of the settings file that fails after the file opened (a lock
// another program holds on part of it, a disk error): a start goes by
// built-in values and says so, a save is not made and says so, and the file
// keeps every key and section; the session's change goes in with the next
// save that reads the file whole.
TEST_F(ConfigurationTest, ASettingsFileReadThatFailsPartWayIsToldAndWritesNothing)
{
    const std::vector<std::string> lines = UserSettingsLines();
    const size_t size = Text(lines).size();
    for (size_t bound : {size_t(0), size / 2})
        for (bool atLoad : {true, false})
        {
            const std::string what = std::to_string(bound) + (atLoad ? " at the load" : " at the save");
            TempFolder::RemoveTree(m_appData.Path() + "\\Kormavent");
            WriteIni(Text(lines));
            sdshost_clear_transcript();
            CConfiguration config;
            size_t was = atLoad ? FailIniReadsAfterForTests(bound) : SIZE_MAX;
            config.Init();
            if (atLoad)
                FailIniReadsAfterForTests(was);
            EXPECT_EQ(config.GetUnit(), atLoad ? "m" : "cm") << what;
            config.SetPrecision("4");
            if (!atLoad)
                was = FailIniReadsAfterForTests(bound);
            config.SaveToIni();
            if (!atLoad)
                FailIniReadsAfterForTests(was);
            const std::string transcript = sdshost_transcript();
            EXPECT_EQ(MessageBoxes(), 1u) << what << "\n" << transcript;
            if (atLoad)
            {
                // the file read whole at the save takes the change
                EXPECT_NE(transcript.find(u8"Nie udało się odczytać pliku ustawień " + IniPath()), std::string::npos)
                    << what << "\n"
                    << transcript;
                EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(lines, {"Precision=4"})) << what;
                continue;
            }
            EXPECT_NE(transcript.find(u8"Nie udało się zapisać ustawień w pliku " + IniPath()), std::string::npos)
                << what << "\n"
                << transcript;
            EXPECT_TRUE(ReadBytes(IniPath()) == Text(lines)) << what;
            EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"tarvelonium.ini"}) << what;
            config.SaveToIni();
            EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(lines, {"Precision=4"})) << what;
        }
}

namespace
{
// The file's bytes once another program's hold lets it be read.
std::string ReadWhenFree(const std::string& path)
{
    for (int attempt = 0; attempt < 100000; ++attempt)
    {
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE)
        {
            ::CloseHandle(file);
            const std::string bytes = ReadBytes(path);
            if (!bytes.empty())
                return bytes;
        }
        ::SwitchToThread();
    }
    return std::string();
}
} // namespace

// Another program holding the settings file shut for moments, over and over,
// while sessions start and save (a backup or sync program at work): each
// session's change is saved or told as not saved, and the file keeps every
// other key and section.
TEST_F(ConfigurationTest, ASettingsFileHeldForMomentsKeepsEveryKeyAndSection)
{
    const std::vector<std::string> lines = UserSettingsLines();
    WriteIni(Text(lines));
    std::string precision = "2";
    int saved = 0, notSaved = 0;
    FlickeringHolder holder(IniPath());
    for (int round = 0; round < 20; ++round)
    {
        sdshost_clear_transcript();
        const std::string next = std::to_string(3 + round % 5);
        {
            CConfiguration session;
            session.Init();
            session.SetPrecision(next);
            session.SaveToIni();
        }
        const std::string transcript = sdshost_transcript();
        const bool told = transcript.find(u8"Nie udało się zapisać ustawień") != std::string::npos;
        if (!told)
            precision = next;
        ++(told ? notSaved : saved);
        ASSERT_EQ(Lines(ReadWhenFree(IniPath())), WithValues(lines, {"Precision=" + precision})) << round << "\n"
                                                                                                 << transcript;
    }
    std::printf("%d sessions saved, %d told not saved\n", saved, notSaved);
}

namespace
{
// Holds the settings file's lock on a thread of its own, as another session
// saving would, until let go.
class OtherSession
{
public:
    explicit OtherSession(const std::string& path) : m_path(path)
    {
        m_taken = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_letGo = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = ::CreateThread(nullptr, 0, &OtherSession::Run, this, 0, nullptr);
        ::WaitForSingleObject(m_taken, INFINITE);
    }
    ~OtherSession()
    {
        LetGo();
        ::CloseHandle(m_thread);
        ::CloseHandle(m_taken);
        ::CloseHandle(m_letGo);
    }
    void LetGo()
    {
        ::SetEvent(m_letGo);
        ::WaitForSingleObject(m_thread, INFINITE);
    }
    bool held = false;

private:
    static DWORD WINAPI Run(void* self)
    {
        OtherSession& session = *static_cast<OtherSession*>(self);
        CSettingsFileLock lock(session.m_path);
        session.held = lock.IsHeld();
        ::SetEvent(session.m_taken);
        ::WaitForSingleObject(session.m_letGo, INFINITE);
        return 0;
    }
    std::string m_path;
    HANDLE m_taken, m_letGo, m_thread;
};

DWORD WINAPI TakeTheLockAndEnd(void* path)
{
    // the lock is never let go: the thread ends holding it, as a killed
    // session leaves it
    new CSettingsFileLock(*static_cast<const std::string*>(path));
    return 0;
}
} // namespace

namespace
{
// The user's settings file: every key away from its built-in value, and the
// sections of the export defaults and of another program.
std::vector<std::string> UsersLines()
{
    return {"[CONFIGURATION]",
            "DefaultLayerNameLinePlus=przedmiar_lin_plus",
            std::string("DefaultLayerNameAreaPlus=") + kWalls,
            "ColorAreaPlus=7",
            "Unit=cm",
            "Precision=3",
            "TextUnit=0",
            "[EXPORT_CONFIGURATION]",
            "ExportType=10038",
            "ExportPrecision=3",
            "[Inny program]",
            "Klucz=1"};
}

// The lines of the file that are not the key's.
std::vector<std::string> Without(std::vector<std::string> lines, const std::string& key)
{
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.compare(0, key.size() + 1, key + "=") == 0; }),
                lines.end());
    return lines;
}

// A folder of a network share, as Wine serves \\server\share from its
// "unc" folder: the server goes away (the share's folder renamed) and comes
// back (renamed back), as a server or a connection not there yet does.
class NetworkShare
{
public:
    NetworkShare()
    {
        char prefix[MAX_PATH] = {};
        if (!::GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH))
            return;
        char server[32];
        std::snprintf(server, sizeof server, "sfc%lx-share", static_cast<unsigned long>(::GetCurrentProcessId()));
        std::string unix = std::string("Z:") + prefix;
        std::replace(unix.begin(), unix.end(), '/', '\\');
        m_unc = unix + "\\dosdevices\\unc";
        ::CreateDirectoryA(m_unc.c_str(), nullptr);
        m_server = m_unc + "\\" + server;
        ::CreateDirectoryA(m_server.c_str(), nullptr);
        ::CreateDirectoryA((m_server + "\\share").c_str(), nullptr);
        m_path = std::string("\\\\") + server + "\\share";
    }
    ~NetworkShare()
    {
        Reach(true);
        if (!m_server.empty())
            TempFolder::RemoveTree(m_server);
    }
    NetworkShare(const NetworkShare&) = delete;
    NetworkShare& operator=(const NetworkShare&) = delete;

    // \\server\share, empty where this is not Wine
    const std::string& Path() const { return m_path; }
    void Reach(bool reachable)
    {
        if (m_server.empty() || reachable == m_reachable)
            return;
        const std::string away = m_server + "-away";
        if (reachable ? ::MoveFileA(away.c_str(), m_server.c_str()) : ::MoveFileA(m_server.c_str(), away.c_str()))
            m_reachable = reachable;
    }

private:
    std::string m_unc, m_server, m_path;
    bool m_reachable = true;
};
} // namespace

// A settings folder that cannot be reached when the plug-in loads (a network
// or redirected profile folder whose server is not there yet) is no sign of
// a new file: the session goes on with built-in values, is told so, and
// once the folder is back writes only the keys the user changed, into the
// file as it finds it; every other key and section stays.
TEST_F(ConfigurationTest, ASettingsFolderUnreachableAtLoadKeepsTheUsersFile)
{
    NetworkShare share;
    ASSERT_FALSE(share.Path().empty()) << "runs under Wine";
    const std::string appData = share.Path() + "\\appdata";
    const std::string folder = appData + kIniFolder;
    const std::string path = folder + kIniName;
    const struct
    {
        const char* what;
        const char* unit; // null: the session changes nothing
    } cases[] = {{"nothing changed", nullptr}, {"the unit changed", "mm"}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(::CreateDirectoryA(appData.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
        ::CreateDirectoryA((appData + "\\Kormavent").c_str(), nullptr);
        ::CreateDirectoryA((appData + "\\Kormavent\\Kormavent-Quantara").c_str(), nullptr);
        ::CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_TRUE(WriteBytes(path, Text(UsersLines())));
        ASSERT_EQ(sdshost_set_appdata_folder(appData.c_str()), SDS_OK);
        sdshost_clear_transcript();

        share.Reach(false);
        ASSERT_EQ(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
        CConfiguration config;
        config.Init();
        share.Reach(true);
        EXPECT_EQ(config.GetUnit(), "m") << c.what;
        const std::string transcript = sdshost_transcript();
        EXPECT_EQ(MessageBoxes(), 1u) << c.what << "\n" << transcript;
        // "Nie udało się dotrzeć do pliku ustawień <path>: jego folder jest niedostępny ..."
        EXPECT_NE(transcript.find(u8"Nie udało się dotrzeć do pliku ustawień " + path + u8": jego folder jest niedostępny"),
                  std::string::npos)
            << c.what << "\n"
            << transcript;
        if (c.unit)
            config.SetUnit(c.unit);
        config.SaveToIni();
        config.SaveToIni(); // the host's unload saves once more
        EXPECT_EQ(Lines(ReadBytes(path)),
                  c.unit ? WithValues(UsersLines(), {std::string("Unit=") + c.unit}) : UsersLines())
            << c.what;
        EXPECT_EQ(MessageBoxes(), 1u) << c.what << "\n" << sdshost_transcript();
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"tarvelonium.ini"}) << c.what;
    }
    sdshost_set_appdata_folder(m_appData.Path().c_str());
}

// Another program (a sync, a backup, a "safe save") moves the settings file
// away and back. At each step of a load, or of a save, where the program
// looks at, reads or replaces the file, it goes away, and comes back at that
// step or a later one (or after): every key and section of the file stays,
// the session's own change is in it or told, and no empty file, built-in
// value or temporary file is left.
TEST_F(ConfigurationTest, ASettingsFileMovedAwayAndBackKeepsEveryKeyAndSection)
{
    const std::string aside = IniPath() + ".away";
    const std::string ini = IniPath();
    // the steps of the load and of the save on the file, as the program takes them undisturbed
    const auto countSteps = [&](bool save) {
        WriteIni(Text(UsersLines()));
        CConfiguration config;
        if (save)
        {
            config.Init();
            config.SetUnit("mm");
        }
        int steps = 0;
        FileStepHook before = SetFileStepHookForTests([&](FileStep, const std::wstring&) { ++steps; });
        if (save)
            config.SaveToIni();
        else
            config.Init();
        SetFileStepHookForTests(before);
        return steps;
    };
    for (bool save : {false, true})
    {
        const int steps = countSteps(save);
        ASSERT_GT(steps, 0);
        // away before the first step (-1) or after one; back after a later step, or after the phase (steps)
        for (int away = -1; away < steps; ++away)
            for (int back = away + 1; back <= steps; ++back)
            {
                const std::string what = std::string(save ? "save" : "load") + ": away after step " +
                                         std::to_string(away) + ", back after step " + std::to_string(back);
                ::DeleteFileA(aside.c_str());
                WriteIni(Text(UsersLines()));
                CConfiguration config;
                if (save)
                {
                    config.Init();
                    config.SetUnit("mm");
                }
                sdshost_clear_transcript();
                int step = 0;
                const auto moveBack = [&] { ::MoveFileExA(aside.c_str(), ini.c_str(), MOVEFILE_REPLACE_EXISTING); };
                if (away < 0)
                {
                    ASSERT_TRUE(::MoveFileA(ini.c_str(), aside.c_str()));
                }
                FileStepHook before = SetFileStepHookForTests([&](FileStep, const std::wstring&) {
                    if (step == away)
                        ::MoveFileA(ini.c_str(), aside.c_str());
                    if (step == back)
                        moveBack();
                    ++step;
                });
                if (save)
                    config.SaveToIni();
                else
                    config.Init();
                SetFileStepHookForTests(before);
                const bool backInTime = step > back;
                moveBack();
                if (!save)
                {
                    // the host's unload: the session changed nothing
                    config.SaveToIni();
                }
                const std::vector<std::string> lines = Lines(ReadBytes(ini));
                EXPECT_EQ(Without(lines, "Unit"), Without(UsersLines(), "Unit")) << what;
                const bool saved =
                    std::find(lines.begin(), lines.end(), std::string("Unit=mm")) != lines.end();
                const bool told = MessageBoxes() > 0;
                if (!save)
                {
                    EXPECT_FALSE(saved) << what;
                }
                else if (backInTime)
                {
                    EXPECT_TRUE(saved || told) << what << "\n" << sdshost_transcript();
                }
                if (!saved)
                {
                    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("Unit=cm")), lines.end()) << what;
                }
                EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"tarvelonium.ini"}) << what;
            }
    }
}

// While another session reads, changes and replaces the file, a save waits
// for it; one that waited past the bound is not made and is told; a lock
// left by a session that ended holding it is taken over.
TEST_F(ConfigurationTest, ASaveWaitsForAnotherSessionsSaveAndTakesOverALockLeftBehind)
{
    const std::vector<std::string> lines = UserSettingsLines();
    WriteIni(Text(lines));
    CConfiguration config;
    config.Init();
    config.SetUnit("mm");
    {
        OtherSession other(IniPath());
        ASSERT_TRUE(other.held);
        const unsigned long patience = CSettingsFileLock::SetPatienceForTests(0);
        config.SaveToIni();
        CSettingsFileLock::SetPatienceForTests(patience);
        EXPECT_TRUE(ReadBytes(IniPath()) == Text(lines));
        EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"tarvelonium.ini"});
        const std::string transcript = sdshost_transcript();
        EXPECT_EQ(MessageBoxes(), 1u) << transcript;
        EXPECT_NE(transcript.find(u8"Nie udało się zapisać ustawień w pliku " + IniPath()), std::string::npos)
            << transcript;
    }
    const std::string path = IniPath();
    HANDLE ended = ::CreateThread(nullptr, 0, &TakeTheLockAndEnd, const_cast<std::string*>(&path), 0, nullptr);
    ::WaitForSingleObject(ended, INFINITE);
    ::CloseHandle(ended);
    config.SaveToIni();
    EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(lines, {"Unit=mm"}));
    EXPECT_EQ(MessageBoxes(), 1u) << sdshost_transcript();
}

// Each step that takes the settings file's lock lets it go when it is done,
// while its session goes on: another session saving meanwhile (a second host
// window) gets the lock at once, not only once this session ends.
TEST_F(ConfigurationTest, EveryStepLetsTheSettingsLockGoWhileItsSessionGoesOn)
{
    const std::vector<std::string> lines = UserSettingsLines();
    const struct
    {
        const char* what;
        bool file;
        std::function<void(CConfiguration&)> step;
    } cases[] = {
        {"the first start, which writes a new file", false, [](CConfiguration& c) { c.Init(); }},
        {"a start", true, [](CConfiguration& c) { c.Init(); }},
        {"a save", true,
         [](CConfiguration& c) {
             c.SetUnit("mm");
             c.SaveToIni();
         }},
        {"a save that changes nothing", true, [](CConfiguration& c) { c.SaveToIni(); }},
        {"a save refused by a read-only file", true,
         [this](CConfiguration& c) {
             ::SetFileAttributesA(IniPath().c_str(), FILE_ATTRIBUTE_READONLY);
             c.SetUnit("km");
             c.SaveToIni();
             ::SetFileAttributesA(IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
         }},
    };
    for (const auto& c : cases)
    {
        TempFolder::RemoveTree(m_appData.Path() + "\\Kormavent");
        if (c.file)
            WriteIni(Text(lines));
        CConfiguration session;
        if (c.file)
            session.Init();
        // the other session is already at work: the lock it will wait for
        // is open in it while this session's step runs
        HANDLE other = ::CreateMutexW(nullptr, FALSE, CSettingsFileLock::NameOf(IniPath()).c_str());
        c.step(session);
        EXPECT_TRUE(AnotherSessionGetsTheLockAtOnce(IniPath())) << c.what;
        ::CloseHandle(other);
    }
}

// The messages of a step taken under the settings file's lock are shown once
// the lock is let go: a message box waits for the user, and another
// session's save must not wait for it.
TEST_F(ConfigurationTest, NoMessageIsShownWhileTheSettingsLockIsHeld)
{
    static std::string s_path;
    static std::vector<bool> s_lockFree;
    static HHOOK s_hook;
    struct Hook
    {
        static LRESULT CALLBACK OnBox(int code, WPARAM wp, LPARAM lp)
        {
            // another program's windows on the desktop are reported here too
            if (code == HCBT_ACTIVATE &&
                ::GetWindowThreadProcessId(reinterpret_cast<HWND>(wp), nullptr) == ::GetCurrentThreadId())
            {
                wchar_t cls[16] = {};
                ::GetClassNameW(reinterpret_cast<HWND>(wp), cls, 16);
                if (wcscmp(cls, L"#32770") == 0)
                    s_lockFree.push_back(AnotherSessionGetsTheLockAtOnce(s_path));
            }
            return ::CallNextHookEx(s_hook, code, wp, lp);
        }
    };
    s_path = IniPath();
    const std::vector<std::string> lines = UserSettingsLines();
    const struct
    {
        const char* what;
        // answers a handle to close after the step, or none
        std::function<HANDLE(ConfigurationTest&)> spoil;
        std::function<void(CConfiguration&)> step;
    } cases[] = {
        {"a start over a file held shut",
         [](ConfigurationTest& t) {
             return ::CreateFileA(t.IniPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         },
         [](CConfiguration& c) { c.Init(); }},
        {"a start over a folder of the file's name",
         [](ConfigurationTest& t) {
             ::DeleteFileA(t.IniPath().c_str());
             ::CreateDirectoryA(t.IniPath().c_str(), nullptr);
             return INVALID_HANDLE_VALUE;
         },
         [](CConfiguration& c) { c.Init(); }},
        {"a save over a read-only file",
         [](ConfigurationTest& t) {
             ::SetFileAttributesA(t.IniPath().c_str(), FILE_ATTRIBUTE_READONLY);
             return INVALID_HANDLE_VALUE;
         },
         [](CConfiguration& c) {
             c.Init();
             c.SetUnit("mm");
             c.SaveToIni();
         }},
        {"a save onto a full disk", [](ConfigurationTest&) { return INVALID_HANDLE_VALUE; },
         [](CConfiguration& c) {
             c.Init();
             c.SetUnit("mm");
             const size_t room = SetDiskRoomForTests(0);
             c.SaveToIni();
             SetDiskRoomForTests(room);
         }},
    };
    for (const auto& c : cases)
    {
        TempFolder::RemoveTree(m_appData.Path() + "\\Kormavent");
        WriteIni(Text(lines));
        HANDLE held = c.spoil(*this);
        sdshost_clear_transcript();
        s_lockFree.clear();
        s_hook = ::SetWindowsHookExW(WH_CBT, &Hook::OnBox, nullptr, ::GetCurrentThreadId());
        {
            CConfiguration session;
            c.step(session);
        }
        ::UnhookWindowsHookEx(s_hook);
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        EXPECT_EQ(MessageBoxes(), 1u) << c.what << "\n" << sdshost_transcript();
        EXPECT_EQ(s_lockFree, std::vector<bool>{true}) << c.what;
        ::SetFileAttributesA(IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A save that finds the file missing while the copy an older version's save
// put aside (".old~") is there, that save stopped between its two renames
// in another host window since this session started: the copy takes the
// name back and the session's change goes over it, every other key and
// section kept.
TEST_F(ConfigurationTest, ASaveTakesBackTheCopyAnInterruptedSaveLeftAside)
{
    const std::vector<std::string> lines = UserSettingsLines();
    WriteIni(Text(lines));
    CConfiguration config;
    config.Init();
    config.SetUnit("mm");
    ASSERT_TRUE(::MoveFileA(IniPath().c_str(), (IniPath() + ".old~").c_str()));
    config.SaveToIni();
    EXPECT_EQ(Lines(ReadBytes(IniPath())), WithValues(lines, {"Unit=mm"}));
    EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"tarvelonium.ini"});
    EXPECT_EQ(MessageBoxes(), 0u) << sdshost_transcript();
}

// One file, one lock, however the path is written; two files, two locks;
// the name stays within what a name may hold.
TEST(SettingsFileLock, TheNameFollowsTheFileNotTheFormOfItsPath)
{
    const std::string deep = "C:\\" + std::string(300, 'd') + "\\tarvelonium.ini";
    const struct
    {
        std::string first, second;
        bool same;
    } cases[] = {
        {"C:\\Users\\Jan\\AppData\\tarvelonium.ini", "c:\\users\\JAN\\appdata\\TARVELONIUM.INI", true},
        {"C:\\Users\\Jan\\AppData\\tarvelonium.ini", "C:\\Users\\Jan\\AppData\\.\\x\\..\\tarvelonium.ini", true},
        {"C:\\Users\\Jan\\AppData\\tarvelonium.ini", "C:\\Users\\Anna\\AppData\\tarvelonium.ini", false},
        {deep, deep, true},
        {deep, "C:\\" + std::string(300, 'e') + "\\tarvelonium.ini", false},
    };
    for (const auto& c : cases)
    {
        const std::wstring first = CSettingsFileLock::NameOf(c.first), second = CSettingsFileLock::NameOf(c.second);
        EXPECT_EQ(first == second, c.same) << c.first.substr(0, 60) << " / " << c.second.substr(0, 60);
        for (const std::wstring& name : {first, second})
        {
            EXPECT_LT(name.size(), static_cast<size_t>(MAX_PATH));
            EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos) << "a backslash past the namespace";
        }
    }
}

TEST_F(ConfigurationTest, NetworkShareFolderKeepsItsRoot)
{
    CConfiguration config;
    config.Init();
    EXPECT_EQ(config.GetIniFilePath("\\\\serwer\\dane\\Roaming"),
              "\\\\serwer\\dane\\Roaming\\Kormavent\\Kormavent-Quantara\\1.7\\tarvelonium.ini");
}

TEST_F(ConfigurationTest, DrawingValuesComeFromTheDocumentRecord)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double measured, real, expected;
    } cases[] = {
        {2.0, 5.0, 2.5}, {4.0, 0.004, 0.001}, {0.0, 5.0, 1.0},  {-1.0, 5.0, 1.0},
        {1.0, 0.0, 1.0}, {1.0, 0.0005, 1.0},  {1.0, -2.0, 1.0}, {1e-300, 1e300, 1.0},
    };
    CConfiguration config;
    config.Init();
    for (const auto& c : cases)
    {
        CDocumentRecord document;
        document.SetMeasuredLength(c.measured);
        document.SetRealLength(c.real);
        document.SetCurrentList("Piwnica");
        document.SetTextStyle("Opisy");
        ASSERT_TRUE(document.WriteToDrawing());
        config.ApplyDocumentRecord();
        EXPECT_EQ(config.GetScaleFactor(), c.expected) << c.measured << " " << c.real;
        EXPECT_TRUE(std::isfinite(GetDocumentScaleFactor()));
        EXPECT_EQ(GetDocumentScaleFactor(), c.expected);
        EXPECT_EQ(config.GetCurrentList(), "Piwnica");
        EXPECT_EQ(config.GetTextStyle(), "Opisy");
    }
    for (double wrong : {0.0, -3.0, 0.0009, inf, std::nan("")})
    {
        config.SetScaleFactor(wrong);
        EXPECT_EQ(config.GetScaleFactor(), 1.0) << wrong;
    }
}

TEST_F(ConfigurationTest, DrawingWithoutARecordOrWithAForeignOneGivesTheDefaults)
{
    CConfiguration config;
    config.Init();
    config.SetCurrentList("x");
    config.SetScaleFactor(3.0);
    config.ApplyDocumentRecord();
    EXPECT_EQ(config.GetCurrentList(), "*");
    EXPECT_EQ(config.GetScaleFactor(), 1.0);

    // an object record where the document record belongs
    CSdsRecord foreign;
    foreign.Add<int>(10007);
    foreign.Add<double>(2.0);
    CSdsDictionary named = GetNamedObjectsDictionary();
    ASSERT_TRUE(foreign.WriteToDictionary(TAKEOFF_RECORD_KEY, named));
    config.SetScaleFactor(3.0);
    config.ApplyDocumentRecord();
    EXPECT_EQ(config.GetScaleFactor(), 1.0);
    EXPECT_EQ(config.GetTextStyle(), "Standard");
    EXPECT_EQ(GetDocumentScaleFactor(), 1.0);
}

TEST(HatchPatternSettings, EachPatternSelectsItsDefinition)
{
    const struct
    {
        int id;
        const char* name;
        double angle;
        size_t lines;
    } cases[] = {
        {HATCH_ANSI31_METRIC, "ANSI31_METRIC", 0, 1},
        {HATCH_ANSI33_METRIC, "ANSI33_METRIC", 0, 2},
        {HATCH_ANSI37_METRIC, "ANSI37_METRIC", 0, 2},
        {HATCH_ICAD_ISO02W100, "ICAD_ISO02W100", 45, 1},
        {HATCH_STIPPLE, "STIPPLE", 0, 17},
    };
    for (const auto& c : cases)
    {
        CHatchPatternSettings settings;
        settings.SelectPattern(c.id, 0.5);
        EXPECT_EQ(settings.GetName(), c.name);
        EXPECT_EQ(settings.GetAngle(), c.angle);
        EXPECT_EQ(settings.GetScale(), 0.5);
        EXPECT_EQ(settings.GetLines().size(), c.lines) << c.name;
        EXPECT_EQ(settings.GetPatternName(c.id), c.name);
        EXPECT_EQ(settings.FindPatternId(c.name), c.id);
    }
    CHatchPatternSettings settings;
    settings.SelectPattern(HATCH_STIPPLE, 0.5);
    CSdsHatchPatternLine first, last;
    ParseHatchPatternLine("0,0.040,0.020,0,1,0,-1", first);
    ParseHatchPatternLine("0,0.920,0.040,0,1,0,-1", last);
    EXPECT_EQ(settings.GetLines().front(), first);
    EXPECT_EQ(settings.GetLines().back(), last);
    for (int wrong : {10100, 10106})
    {
        settings.SelectPattern(wrong, 7.0); // changes nothing
        EXPECT_EQ(settings.GetName(), "STIPPLE");
        EXPECT_EQ(settings.GetScale(), 0.5);
        EXPECT_EQ(settings.GetLines().size(), 17u);
    }
    EXPECT_EQ(settings.FindPatternId("ansi31_metric"), 0);
    EXPECT_EQ(settings.GetPatternName(10106), "");
}

TEST_F(ConfigurationTest, EveryPatternIsDrawnOverAnOutline)
{
    std::vector<CSdsPolylineVertex> outline(4);
    outline[1].x = 10;
    outline[2].x = 10;
    outline[2].y = 5;
    outline[3].y = 5;
    const CHatchPatternSettings fresh;
    CSdsHatch first = fresh.CreateHatch(outline); // not selected yet: ANSI31_METRIC at scale 1
    EXPECT_EQ(first.EntGet().FindItem(2)->resval.rstring, std::wstring(L"ANSI31_METRIC"));
    EXPECT_EQ(first.EntGet().FindItem(41)->resval.rreal, 1.0);
    for (int id = HATCH_ANSI31_METRIC; id <= HATCH_STIPPLE; ++id)
    {
        CHatchPatternSettings settings;
        settings.SelectPattern(id, 0.5);
        CSdsHatch hatch = settings.CreateHatch(outline);
        const CSdsResBufOwner list = hatch.EntGet();
        const std::string name = settings.GetName();
        EXPECT_EQ(list.FindItem(2)->resval.rstring, std::wstring(name.begin(), name.end()));
        EXPECT_EQ(list.FindItem(8)->resval.rstring, std::wstring(L"0"));
        EXPECT_EQ(list.FindItem(62)->resval.rint, 256);
        EXPECT_EQ(list.FindItem(73)->resval.rint, 1);
        EXPECT_EQ(list.FindItem(78)->resval.rint, static_cast<int>(settings.GetLines().size()));
        EXPECT_EQ(list.FindItem(52)->resval.rreal, id == HATCH_ICAD_ISO02W100 ? 0.7853981633974483 : 0.0);
        EXPECT_EQ(list.FindItem(41)->resval.rreal, 0.5);
    }
}
