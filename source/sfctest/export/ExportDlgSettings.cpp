// The export dialog's menu "Ustawienia": the options dialog, and the user's
// export defaults in the settings file (or the registry) saved, loaded and
// reset. What is stored in the drawing goes through its document record,
// which is never written over when the stored one does not read whole.
#include <windows.h>

#include "ConfigurationExportDlg.h"
#include "Configuration.h"
#include "DialogServices.h"
#include "ExportDefaults.h"
#include "ExportDlg.h"
#include "IniFile.h"
#include "ProductNames.h"
#include "ReplacingFileWriter.h"
#include "SettingsFileLock.h"

namespace
{
CString Join(const CString& folder, const std::string& name)
{
    return folder + "\\" + name.c_str();
}

bool IsFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A settings file found gone at the read and back at the write is read
// that many times in all.
const int kSettingsFileTries = 3;

// A message of the string table naming the settings file.
CString Formatted(UINT id, const CString& path)
{
    CString text;
    text.Format(LoadDialogString(id).GetString(), path.GetString());
    return text;
}
} // namespace

bool CExportDlg::ReadStoredSettings(CDocumentRecord& record)
{
    if (RunTellingRefusal(m_hWnd, IDS_EXPORT_NOT_READ, [&] { ReadDrawingSettings(record); }))
        return true;
    // what the dialog holds may not be what the drawing stores
    EndDialog(IDCANCEL);
    return false;
}

bool CExportDlg::GetSettingsFilePath(CString& folder, CString& path) const
{
    std::string appData;
    if (!CConfiguration().GetAppDataFolder(appData))
        return false;
    folder = Join(Join(Join(CString(appData.c_str()), APP_MAKER_NAME), APP_PRODUCT_NAME), APP_VERSION);
    path = Join(folder, m_settingsFileName.GetString());
    return true;
}

void CExportDlg::OnExportOptions()
{
    CConfigurationExportDlg options(this);
    options.SetRecord(m_record);
    if (options.DoModal() != IDOK)
    {
        // the drawing's record could not be read (the user was told)
        if (options.IsReadRefused())
            EndDialog(IDCANCEL);
        return;
    }
    m_record = options.GetRecord();
    m_grid.SetPrecisionText(m_record.GetExportPrecision());
    ShowChangedSettings(options.IsPrecisionChanged());
}

void CExportDlg::OnSaveDefaults()
{
    // The drawing's settings, not what the dialog holds unsaved.
    CDocumentRecord record;
    if (!ReadStoredSettings(record))
        return;
    const CString notSaved = LoadDialogString(IDS_EXPORT_DEFAULTS_NOT_SAVED);
    CString folder, path;
    if (!GetSettingsFilePath(folder, path))
    {
        TellUser(notSaved);
        return;
    }
    // The maker, product and version folders, each made when missing.
    std::string appData;
    CConfiguration().GetAppDataFolder(appData);
    std::string failed;
    if (!CConfiguration::CreateSettingsFolder(appData, failed))
    {
        TellUser(notSaved);
        return;
    }

    // What the user hears once the file's lock is let go: a message box
    // waits for the user, and other sessions' saves must not wait for it.
    CString told;
    {
        // Read, changed and put back while no other session (a second host
        // window saving its settings) does the same.
        CSettingsFileLock lock(path.GetString());
        told = lock.IsHeld() ? SaveDefaultsUnderLock(record, path) : notSaved;
    }
    TellUser(told);
}

CString CExportDlg::SaveDefaultsUnderLock(const CDocumentRecord& record, const CString& path)
{
    const CString notSaved = LoadDialogString(IDS_EXPORT_DEFAULTS_NOT_SAVED);
    if (IsFolder(path))
        return Formatted(IDS_CONFIG_WRITE_ERROR, path);
    // the file an older version's save left aside is the user's file
    TakeBackAsideCopy(path);
    // A file missing at the read is made only where none came back
    // meanwhile (another program moves it away and back); one that came is
    // read again, so that its other sections stay.
    for (int attempt = 0; attempt < kSettingsFileTries; ++attempt)
    {
        CIniFile file;
        file.Load(path);
        // held by another program, or cut short, or its folder away: what
        // was not read would be lost
        if (file.IsUnread())
            return Formatted(IDS_EXPORT_DEFAULTS_NOT_READ, path);

        CStringArray keys, values;
        if (file.GetSection(EXPORT_DEFAULTS_SECTION, keys, values) >= 0)
            file.DeleteSection(EXPORT_DEFAULTS_SECTION);
        file.AddSection(EXPORT_DEFAULTS_SECTION);
        for (const auto& pair : FormatExportDefaults(record.GetExportSettings()))
            file.AddKey(EXPORT_DEFAULTS_SECTION, pair.first, pair.second);
        // The file is replaced whole or stays as it was; after "not saved"
        // the cache must not try again on its own when it goes.
        if (file.WriteAll())
            return LoadDialogString(IDS_EXPORT_DEFAULTS_SAVED);
        file.ClearDirty();
        switch (file.GetLastWriteResult())
        {
        case FileReplaceResult::appeared:
            continue;
        case FileReplaceResult::readOnly:
            return Formatted(IDS_CONFIG_READ_ONLY, path);
        case FileReplaceResult::linked:
            return Formatted(IDS_CONFIG_LINKED, path);
        default:
            return notSaved;
        }
    }
    return notSaved;
}

void CExportDlg::LoadExportDefaults(CDocumentRecord& record)
{
    CString folder, path;
    if (!GetSettingsFilePath(folder, path) || IsFolder(path) || ProbeFile(path) == FileState::missing)
        return;
    CIniFile file;
    if (file.Load(path) == 0)
    {
        if (file.IsUnread())
            TellUser(Formatted(IDS_EXPORT_DEFAULTS_NOT_LOADED, path));
        return;
    }
    CStringArray keys, values;
    if (file.GetSection(EXPORT_DEFAULTS_SECTION, keys, values) < 0)
        return;
    ExportSettings settings = record.GetExportSettings();
    ApplyExportDefaults(settings, [&](const char* key, CString& value) {
        value = file.GetValue(EXPORT_DEFAULTS_SECTION, key);
        return !CIniFile::IsMissingValue(value);
    });
    record.SetExportSettings(settings);
    file.ClearDirty();
    TellUser(LoadDialogString(IDS_EXPORT_DEFAULTS_LOADED));
}

void CExportDlg::ResetExportSettings(CDocumentRecord& record)
{
    record.SetExportSettings(ExportSettings());
}

void CExportDlg::OnLoadDefaults()
{
    // Read over the dialog's copy, which it keeps when the host cannot tell.
    CDocumentRecord record = m_record;
    if (!ReadStoredSettings(record))
        return;
    LoadExportDefaults(record);
    // Over a damaged stored record nothing is written (the user is told),
    // and the dialog keeps what it shows; settings the host refused to
    // store (told) are the dialog's all the same.
    if (StoreExportSettings(record) == ExportSettingsStore::NOT_WRITTEN)
        return;
    m_record = record;
    m_grid.SetPrecisionText(m_record.GetExportPrecision());
    ShowChangedSettings(true);
}

void CExportDlg::OnResetSettings()
{
    // Read over the dialog's copy, which it keeps when the host cannot tell.
    CDocumentRecord record = m_record;
    if (!ReadStoredSettings(record))
        return;
    ResetExportSettings(record);
    if (StoreExportSettings(record) == ExportSettingsStore::NOT_WRITTEN)
        return;
    m_record = record;
    m_grid.SetPrecisionText(m_record.GetExportPrecision());
    ShowChangedSettings(true);
}

void CExportDlg::OnMenuClose()
{
    OnCancel();
}

void CExportDlg::SaveSettingsToRegistry()
{
    CDocumentRecord record;
    if (!ReadStoredSettings(record))
        return;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, m_registryKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
    {
        TellUser(LoadDialogString(IDS_EXPORT_DEFAULTS_NOT_SAVED));
        return;
    }
    bool written = true;
    for (const auto& pair : FormatExportDefaults(record.GetExportSettings()))
        written = ::RegSetValueExA(key, pair.first, 0, REG_SZ, reinterpret_cast<const BYTE*>(pair.second.GetString()),
                                   static_cast<DWORD>(pair.second.GetLength() + 1)) == ERROR_SUCCESS &&
                  written;
    ::RegCloseKey(key);
    TellUser(LoadDialogString(written ? IDS_EXPORT_DEFAULTS_SAVED : IDS_EXPORT_DEFAULTS_NOT_SAVED));
}

void CExportDlg::LoadSettingsFromRegistry()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, m_registryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    ExportSettings settings = m_record.GetExportSettings();
    ApplyExportDefaults(settings, [&](const char* name, CString& value) {
        char buffer[260] = {0};
        DWORD size = sizeof buffer - 1;
        DWORD type = 0;
        if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return false;
        value = buffer;
        return true;
    });
    ::RegCloseKey(key);
    m_record.SetExportSettings(settings);
}
