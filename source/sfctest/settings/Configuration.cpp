#include "Configuration.h"

#include <windows.h>
#include <shlobj.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "DocumentRecord.h"
#include "FileUtilities.h"
#include "HatchPatternSettings.h"
#include "IniFile.h"
#include "PrecisionFormat.h"
#include "SdsApp.h"
#include "SdsDictionary.h"
#include "SdsHostQueries.h"
#include "SdsRecord.h"
#include "ScaleFactor.h"
#include "ProductNames.h"
#include "ReplacingFileWriter.h"
#include "SettingsFileLock.h"
#include "TakeoffRecordStorage.h"
#include "TextUtilities.h"
#include "res/resource.h"

namespace
{
const char kSection[] = "CONFIGURATION";

std::string AppString(UINT id)
{
    std::string text;
    LoadAppString(id, text);
    return text;
}

bool IsMissing(const CString& value)
{
    return CIniFile::IsMissingValue(value);
}

// Colour indexes the host accepts for a layer; anything else keeps the default.
bool IsLayerColor(int color)
{
    return color >= 1 && color <= 255;
}

// The longest value of each kind a user could have set: a layer name as long
// as the host takes one; the unit, precision and hatching choices and the
// numbers are short words picked from lists. A longer value was not set by
// the options and keeps the default.
const size_t kMaxLayerNameLength = 255;
const size_t kMaxChoiceLength = 32;

// A settings file found gone between a look and its read, or come back
// between a look and its making, is looked at that many times in all.
const int kSettingsFileTries = 3;
} // namespace

void CConfiguration::SetScaleFactor(double value)
{
    m_scaleFactor = UsableScaleFactor(value);
}

int CConfiguration::GetPrecisionDigits() const
{
    return ::GetPrecisionDigits(m_precision.c_str());
}

std::string CConfiguration::FormatNumber(double value) const
{
    return FormatWithPrecision(value, m_precision.c_str()).str();
}

void CConfiguration::Init(bool readSettingsFile)
{
    m_registryKeyPath = "Software\\" + APP_MAKER_NAME + "\\" + APP_PRODUCT_NAME + "\\Config\\";
    m_iniFileName = "tarvelonium.ini";
    if (readSettingsFile)
    {
        ResetKeys();
        // a read cut short by an error leaves no built-in value to write
        // over the file at the next save
        m_savedValues = FormatKeys();
    }
    m_currentList = "*";
    m_defaultList = "*";
    m_defaultTextStyle = "Standard";
    m_textStyle = "Standard";
    m_relabelTextStyle = "Standard";
    m_defaultTextHeight = 10.0;
    m_scaleFactor = 1.0;
    m_drawingSpareText.clear();

    std::string folder;
    if (readSettingsFile && GetAppDataFolder(folder))
    {
        const std::string path = GetIniFilePath(folder);
        // read whole between other sessions' saves; a lock that cannot be
        // had does not stop the read, each of whose steps sees a whole file
        HeldMessages messages(*this);
        CSettingsFileLock lock(path);
        // the file an older version's save left aside is the user's file
        TakeBackAsideCopy(path.c_str());
        LoadOrMakeIniFile(folder, path);
    }
    // the session starts from what the file holds, built-in values for what
    // it lacks or for a file not read: a later save writes only what the
    // user changes
    if (readSettingsFile)
        m_savedValues = FormatKeys();

    m_currentLayerLinePlus = m_defaultLayerLinePlus;
    m_currentLayerLineMinus = m_defaultLayerLineMinus;
    m_currentLayerAreaPlus = m_defaultLayerAreaPlus;
    m_currentLayerAreaMinus = m_defaultLayerAreaMinus;
    m_currentLayerVolumePlus = m_defaultLayerVolumePlus;
    m_currentLayerVolumeMinus = m_defaultLayerVolumeMinus;
}

bool CConfiguration::GetAppDataFolder(std::string& folder) const
{
    char buffer[MAX_PATH] = {0};
    if (!::SHGetSpecialFolderPathA(nullptr, buffer, CSIDL_APPDATA, FALSE) || buffer[0] == '\0')
        return false;
    folder = buffer;
    return true;
}

std::string CConfiguration::GetIniFilePath(const std::string& folder) const
{
    return JoinPath(JoinPath(JoinPath(JoinPath(folder, APP_MAKER_NAME), APP_PRODUCT_NAME), APP_VERSION), m_iniFileName);
}

void CConfiguration::ReportWriteError(unsigned int messageId, const std::string& path)
{
    if (m_writeErrorReported)
        return;
    m_writeErrorReported = true;
    Tell(messageId, path);
}

void CConfiguration::Tell(unsigned int messageId, const std::string& path)
{
    if (m_heldMessages)
        m_heldMessages->push_back(std::make_pair(messageId, path));
    else
        ShowResMessageBox(messageId, path.c_str());
}

CConfiguration::HeldMessages::HeldMessages(CConfiguration& configuration) : m_configuration(configuration)
{
    m_configuration.m_heldMessages = &m_messages;
}

CConfiguration::HeldMessages::~HeldMessages()
{
    m_configuration.m_heldMessages = nullptr;
    for (const auto& message : m_messages)
        ShowResMessageBox(message.first, message.second.c_str());
}

bool CConfiguration::EnsureIniFile(const std::string& folder)
{
    const std::string iniPath = GetIniFilePath(folder);
    const DWORD attributes = ::GetFileAttributesA(iniPath.c_str());
    // a folder of the file's name: nothing can be written there
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        ReportWriteError(IDS_CONFIG_WRITE_ERROR, iniPath);
        return false;
    }
    std::string failed;
    if (!CreateSettingsFolder(folder, failed))
    {
        // a file standing where a folder must be is the user's to rename; a
        // folder that cannot be reached now is no reason to
        ReportWriteError(StandsInTheWay(failed) ? IDS_CONFIG_WRITE_ERROR : IDS_CONFIG_NOT_SAVED,
                         StandsInTheWay(failed) ? failed : iniPath);
        return false;
    }
    // The file itself is made by the save, whole, and only where none is
    // (see SaveToIni): a file made empty here could cut one that came back.
    return true;
}

bool CConfiguration::StandsInTheWay(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CConfiguration::LoadOrMakeIniFile(const std::string& folder, const std::string& path)
{
    bool seen = false;
    for (int attempt = 0; attempt < kSettingsFileTries; ++attempt)
    {
        std::string failed;
        if (!CreateSettingsFolder(folder, failed) && StandsInTheWay(failed))
        {
            // no file can be there, and none can be made
            ReportWriteError(IDS_CONFIG_WRITE_ERROR, failed);
            return;
        }
        const FileState state = ProbeFile(path.c_str());
        if (state == FileState::present)
        {
            seen = true;
            if (::GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY)
            {
                ReportWriteError(IDS_CONFIG_WRITE_ERROR, path); // nothing to read, and every save would fail
                return;
            }
            // gone between the look and the read (moved away by another
            // program for a moment): looked at once more
            if (ReadIniFile(path) != IniRead::missing)
                return;
            continue;
        }
        // Only a file the system says is not there, in a folder that is,
        // and not seen in this load, is new: it gets every key, made where
        // no file came meanwhile; one that came is read.
        if (state == FileState::unknown && !seen)
        {
            // a folder away (a network folder whose server or connection is
            // not there yet): the file may well be there
            Tell(IDS_CONFIG_UNREACHABLE, path);
            return;
        }
        if (state != FileState::missing || seen)
            break;
        const FileReplaceResult made = WriteNewIniFile(path);
        if (made == FileReplaceResult::replaced)
            return;
        if (made != FileReplaceResult::appeared)
        {
            ReportWriteError(IDS_CONFIG_NOT_SAVED, path);
            return;
        }
        seen = true;
    }
    // The file may be there, unread: the session goes on with built-in
    // values and writes only the keys the user changes.
    Tell(IDS_CONFIG_NOT_READ, path);
}

bool CConfiguration::CreateSettingsFolder(const std::string& appData, std::string& failed)
{
    std::string path = appData;
    for (const std::string* part : {&APP_MAKER_NAME, &APP_PRODUCT_NAME, &APP_VERSION})
    {
        path = JoinPath(path, *part);
        if (!CreateFolderIfMissing(path))
        {
            failed = path;
            return false;
        }
    }
    return true;
}

struct CConfiguration::IniKey
{
    enum Kind
    {
        LAYER,
        COLOR,
        UNIT,
        PRECISION,
        HATCH,
        FLAG
    };
    const char* name;
    Kind kind;
    std::string CConfiguration::*text;
    int CConfiguration::*number;
    bool CConfiguration::*flag;
    // What Init sets: the number, the flag, the decimals, or the id of the
    // layer name's string; the unit's text.
    int builtIn;
    const char* builtInText;
};

#define SFC_LAYER_KEY(name, field, stringId)                                                                           \
    {                                                                                                                  \
        name, IniKey::LAYER, &CConfiguration::field, nullptr, nullptr, stringId, nullptr                               \
    }
#define SFC_TEXT_KEY(name, kind, field, builtIn, builtInText)                                                          \
    {                                                                                                                  \
        name, IniKey::kind, &CConfiguration::field, nullptr, nullptr, builtIn, builtInText                             \
    }
#define SFC_INT_KEY(name, kind, field, builtIn)                                                                        \
    {                                                                                                                  \
        name, IniKey::kind, nullptr, &CConfiguration::field, nullptr, builtIn, nullptr                                 \
    }
#define SFC_FLAG_KEY(name, field, builtIn)                                                                             \
    {                                                                                                                  \
        name, IniKey::FLAG, nullptr, nullptr, &CConfiguration::field, builtIn, nullptr                                 \
    }

// The keys of the section in the order they are written; one table for
// writing, reading and the built-in values.
const CConfiguration::IniKey* CConfiguration::GetIniKeys(size_t& count)
{
    static const IniKey kKeys[] = {
        SFC_LAYER_KEY("DefaultLayerNameLinePlus", m_defaultLayerLinePlus, IDS_LAYER_LIN_PLUS),
        SFC_LAYER_KEY("DefaultLayerNameLineMinus", m_defaultLayerLineMinus, IDS_LAYER_LIN_MINUS),
        SFC_LAYER_KEY("DefaultLayerNameAreaPlus", m_defaultLayerAreaPlus, IDS_LAYER_POW_PLUS),
        SFC_LAYER_KEY("DefaultLayerNameAreaMinus", m_defaultLayerAreaMinus, IDS_LAYER_POW_MINUS),
        SFC_LAYER_KEY("DefaultLayerNameVolumePlus", m_defaultLayerVolumePlus, IDS_LAYER_OBJ_PLUS),
        SFC_LAYER_KEY("DefaultLayerNameVolumeMinus", m_defaultLayerVolumeMinus, IDS_LAYER_OBJ_MINUS),
        SFC_INT_KEY("ColorLinePlus", COLOR, m_colorLinePlus, 1),
        SFC_INT_KEY("ColorLineMinus", COLOR, m_colorLineMinus, 2),
        SFC_INT_KEY("ColorAreaPlus", COLOR, m_colorAreaPlus, 3),
        SFC_INT_KEY("ColorAreaMinus", COLOR, m_colorAreaMinus, 4),
        SFC_INT_KEY("ColorVolumePlus", COLOR, m_colorVolumePlus, 5),
        SFC_INT_KEY("ColorVolumeMinus", COLOR, m_colorVolumeMinus, 6),
        SFC_TEXT_KEY("Unit", UNIT, m_unit, 0, "m"),
        SFC_TEXT_KEY("Precision", PRECISION, m_precision, PRECISION_DEFAULT_DIGITS, nullptr),
        SFC_INT_KEY("HatchingType", HATCH, m_hatchingType, HATCH_ANSI31_METRIC),
        SFC_FLAG_KEY("TextName", m_textName, true),
        SFC_FLAG_KEY("TextDescription", m_textDescription, true),
        SFC_FLAG_KEY("TextMeasure", m_textMeasure, true),
        SFC_FLAG_KEY("TextMeasureValue", m_textMeasureValue, true),
        SFC_FLAG_KEY("TextUnit", m_textUnit, true),
    };
    count = sizeof kKeys / sizeof kKeys[0];
    return kKeys;
}

std::string CConfiguration::FormatKey(const IniKey& key) const
{
    switch (key.kind)
    {
    case IniKey::LAYER:
    case IniKey::UNIT:
    case IniKey::PRECISION:
        return this->*key.text;
    case IniKey::COLOR:
        return std::to_string(this->*key.number);
    case IniKey::HATCH: {
        const CHatchPatternSettings patterns;
        return patterns.GetPatternName(this->*key.number);
    }
    case IniKey::FLAG:
        return this->*key.flag ? "1" : "0";
    }
    return std::string();
}

std::vector<std::string> CConfiguration::FormatKeys() const
{
    size_t count = 0;
    const IniKey* table = GetIniKeys(count);
    std::vector<std::string> values;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i)
        values.push_back(FormatKey(table[i]));
    return values;
}

void CConfiguration::ParseKey(const IniKey& key, const std::string& value)
{
    if (value.size() > (key.kind == IniKey::LAYER ? kMaxLayerNameLength : kMaxChoiceLength))
        return;
    switch (key.kind)
    {
    case IniKey::LAYER:
        // an empty name could not make a layer: the current one stays
        if (!value.empty())
            this->*key.text = value;
        break;
    case IniKey::UNIT:
        this->*key.text = value;
        break;
    case IniKey::PRECISION:
        this->*key.text = std::to_string(::GetPrecisionDigits(value.c_str()));
        break;
    case IniKey::COLOR: {
        const int color = std::atoi(value.c_str());
        if (IsLayerColor(color))
            this->*key.number = color;
        break;
    }
    case IniKey::HATCH: {
        // an unknown name keeps the current pattern
        const CHatchPatternSettings patterns;
        const int id = patterns.FindPatternId(value);
        if (id != 0)
            this->*key.number = id;
        break;
    }
    case IniKey::FLAG:
        this->*key.flag = value != "0";
        break;
    }
}

void CConfiguration::ResetKeys()
{
    size_t count = 0;
    const IniKey* table = GetIniKeys(count);
    for (size_t i = 0; i < count; ++i)
        ResetKey(table[i]);
}

void CConfiguration::ResetKey(const IniKey& key)
{
    switch (key.kind)
    {
    case IniKey::LAYER:
        this->*key.text = AppString(static_cast<UINT>(key.builtIn));
        break;
    case IniKey::UNIT:
        this->*key.text = key.builtInText;
        break;
    case IniKey::PRECISION:
        this->*key.text = std::to_string(key.builtIn);
        break;
    case IniKey::COLOR:
    case IniKey::HATCH:
        this->*key.number = key.builtIn;
        break;
    case IniKey::FLAG:
        this->*key.flag = key.builtIn != 0;
        break;
    }
}

bool CConfiguration::SaveToIni()
{
    size_t count = 0;
    const IniKey* table = GetIniKeys(count);
    const std::vector<std::string> values = FormatKeys();
    std::vector<size_t> changed;
    for (size_t i = 0; i < count; ++i)
        if (m_savedValues.size() != count || values[i] != m_savedValues[i])
            changed.push_back(i);
    if (changed.empty())
        return true;

    std::string folder;
    if (!GetAppDataFolder(folder))
        return false;
    const std::string path = GetIniFilePath(folder);
    // Read, changed and put back while no other session does the same: each
    // session's keys go over what the other one saved.
    HeldMessages messages(*this);
    CSettingsFileLock lock(path);
    if (!lock.IsHeld())
    {
        ReportWriteError(IDS_CONFIG_NOT_SAVED, path);
        return false;
    }
    TakeBackAsideCopy(path.c_str());
    if (!EnsureIniFile(folder))
        return false;
    for (int attempt = 0; attempt < kSettingsFileTries; ++attempt)
    {
        // The file as it is now, another program's saves included: only the
        // changed keys go over it, in place, or at the section's end when
        // new. A file missing now is made with them only where none came
        // back meanwhile; one that came is read again.
        CIniFile ini(path.c_str());
        bool differs = false;
        for (size_t i : changed)
        {
            const CString value(values[i].c_str());
            const CString now = ini.GetValue(kSection, table[i].name);
            if (IsMissing(now))
                ini.AddKey(kSection, table[i].name, value);
            else if (now != value)
                ini.SetValue(kSection, table[i].name, value);
            else
                continue;
            differs = true;
        }
        if (!differs || ini.WriteAll())
        {
            m_savedValues = values;
            return true;
        }
        // the file stays as it was; the user hears of it, no later retry
        ini.ClearDirty();
        const FileReplaceResult result = ini.GetLastWriteResult();
        if (result == FileReplaceResult::appeared)
            continue;
        ReportWriteError(result == FileReplaceResult::readOnly ? IDS_CONFIG_READ_ONLY
                         : result == FileReplaceResult::linked ? IDS_CONFIG_LINKED
                                                               : IDS_CONFIG_NOT_SAVED,
                         path);
        return false;
    }
    ReportWriteError(IDS_CONFIG_NOT_SAVED, path);
    return false;
}

FileReplaceResult CConfiguration::WriteNewIniFile(const std::string& path)
{
    size_t count = 0;
    const IniKey* table = GetIniKeys(count);
    const std::vector<std::string> values = FormatKeys();
    CIniFile ini(path.c_str());
    if (!ini.WasMissing())
        return ini.IsUnread() ? FileReplaceResult::failed : FileReplaceResult::appeared;
    for (size_t i = 0; i < count; ++i)
        ini.AddKey(kSection, table[i].name, CString(values[i].c_str()));
    if (ini.WriteAll())
        return FileReplaceResult::replaced;
    ini.ClearDirty();
    return ini.GetLastWriteResult();
}

void CConfiguration::LoadFromIni()
{
    std::string folder;
    if (GetAppDataFolder(folder))
        ReadIniFile(GetIniFilePath(folder));
}

CConfiguration::IniRead CConfiguration::ReadIniFile(const std::string& path)
{
    CIniFile ini(path.c_str());
    // Held by another program (a backup, a sync) or too big: the session
    // goes on with built-in values, and the file is written only where the
    // session changes a key.
    if (ini.IsUnread())
    {
        Tell(IDS_CONFIG_NOT_READ, path);
        return IniRead::unread;
    }
    if (ini.WasMissing())
        return IniRead::missing;
    CStringArray keys, values;
    if (ini.GetSection(kSection, keys, values) < 0)
        return IniRead::whole;
    size_t count = 0;
    const IniKey* table = GetIniKeys(count);
    for (size_t i = 0; i < count; ++i)
    {
        const CString value = ini.GetValue(kSection, table[i].name);
        if (!IsMissing(value))
            ParseKey(table[i], value.str());
    }
    ini.ClearDirty();
    return IniRead::whole;
}

void CConfiguration::SaveToRegistry()
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, m_registryKeyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                          nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    size_t count = 0;
    const IniKey* table = GetIniKeys(count);
    for (size_t i = 0; i < count; ++i)
    {
        const std::string value = FormatKey(table[i]);
        ::RegSetValueExA(key, table[i].name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1));
    }
    ::RegCloseKey(key);
}

void CConfiguration::LoadFromRegistry()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, m_registryKeyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    size_t count = 0;
    const IniKey* table = GetIniKeys(count);
    for (size_t i = 0; i < count; ++i)
    {
        std::string value;
        if (QueryRegistryString(key, table[i].name, value))
            ParseKey(table[i], value);
    }
    ::RegCloseKey(key);
}

namespace
{
// The drawing's document record, or the defaults when the drawing keeps none
// (or keeps a record of another type under the key).
CDocumentRecord ReadDocumentRecord()
{
    CDocumentRecord document;
    document.ReadStoredFromDrawing();
    return document;
}
} // namespace

double ScaleFactorOf(const CDocumentRecord& document)
{
    return SegmentScaleFactor(document.GetMeasuredLength(), document.GetRealLength());
}

void CConfiguration::ApplyDocumentRecord()
{
    // read whole before anything changes: a host error leaves every field as it was
    const CDocumentRecord document = ReadDocumentRecord();
    m_currentList = document.GetCurrentList().str();
    m_textStyle = document.GetTextStyle().str();
    m_scaleFactor = ScaleFactorOf(document);
    m_drawingSpareText = document.GetSpareText().str();
}

double GetDocumentScaleFactor()
{
    return ScaleFactorOf(ReadDocumentRecord());
}
