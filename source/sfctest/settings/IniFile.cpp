#include "IniFile.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ReplacingFileWriter.h"

namespace
{
const char kPathSeparator = '\\';
const char kKeySeparator = '=';
const char kMissingMarker = '\0';

const DWORD kInitialBufferSize = 8192;
// A file this big is not a settings file; stop growing rather than loop.
const DWORD kMaxBufferSize = 64u * 1024u * 1024u;

// A buffer that holds every answer about the file at the first query: no
// answer is longer than the file. A file that cannot be looked at starts small.
size_t FirstBufferSize(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data) || data.nFileSizeHigh != 0)
        return kInitialBufferSize;
    const DWORD wanted = data.nFileSizeLow < kMaxBufferSize - 16 ? data.nFileSizeLow + 16 : kMaxBufferSize;
    return std::max(wanted, kInitialBufferSize);
}

// The private-profile functions answer size - 2 when the text did not fit;
// whole is cleared when it still did not at the largest buffer.
template <class Query>
DWORD QueryWhole(std::vector<char>& buffer, bool& whole, Query query)
{
    for (;;)
    {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD got = query(buffer.data(), size);
        if (got + 2 < size)
            return got;
        if (size >= kMaxBufferSize)
        {
            whole = false;
            return got;
        }
        buffer.assign(static_cast<size_t>(size) * 2, '\0');
    }
}

// The profile functions read a file they cannot open as one without
// sections; this tells such a file from a missing one.
bool ExistsUnreadable(const char* path)
{
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
    {
        ::CloseHandle(file);
        return false;
    }
    const DWORD error = ::GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// The stored path has its separators doubled for the profile functions; the
// file itself is named with single ones (a network path keeps its leading
// pair).
CString FileSystemPath(const CString& stored)
{
    CString path;
    for (int i = 0; i < stored.GetLength(); ++i)
    {
        if (i > 1 && stored[i] == kPathSeparator && stored[i - 1] == kPathSeparator)
            continue;
        path += stored[i];
    }
    return path;
}
} // namespace

void CIniFile::AddPair(Section& section, const char* first, const char* last)
{
    const char* equals = static_cast<const char*>(std::memchr(first, kKeySeparator, static_cast<size_t>(last - first)));
    try
    {
        if (!equals)
        {
            section.keys.Add(CString());
            section.values.Add(CString(first, static_cast<int>(last - first)));
        }
        else
        {
            section.keys.Add(CString(first, static_cast<int>(equals - first)));
            section.values.Add(CString(equals + 1, static_cast<int>(last - equals - 1)));
        }
    }
    catch (const std::bad_alloc&)
    {
        // keep the arrays parallel and go on with the next entry
        const int keep = std::min(section.keys.GetSize(), section.values.GetSize());
        section.keys.SetSize(keep);
        section.values.SetSize(keep);
    }
}

CIniFile::CIniFile() = default;

CIniFile::CIniFile(const CString& path)
{
    CheckPath(path);
    if (!path.IsEmpty())
    {
        m_path = EscapePath(path);
        Load(m_path);
    }
    m_changed = FALSE;
}

CIniFile::~CIniFile()
{
    if (m_changed)
        WriteAll();
}

void CIniFile::CheckPath(const CString& path)
{
    // callers pass full paths; a bare name would land in the Windows folder
    if (!path.IsEmpty() && path.Find(kPathSeparator) < 0)
        AfxThrowInvalidArgException();
}

CString CIniFile::EscapePath(const CString& path)
{
    const int first = path.Find(kPathSeparator);
    if (first < 0 || (first + 1 < path.GetLength() && path[first + 1] == kPathSeparator))
        return path;
    CString escaped;
    for (int i = 0; i < path.GetLength(); ++i)
    {
        escaped += path[i];
        if (path[i] == kPathSeparator)
            escaped += kPathSeparator;
    }
    return escaped;
}

void CIniFile::SetPath(const CString& path)
{
    CheckPath(path);
    if (!path.IsEmpty())
        m_path = EscapePath(path);
}

int CIniFile::Load(const CString& path)
{
    m_changed = FALSE;
    SetPath(path);
    m_unread = !m_path.IsEmpty() && ExistsUnreadable(FileSystemPath(m_path));
    try
    {
        std::vector<char> buffer(FirstBufferSize(m_path), '\0');
        bool whole = true;
        const DWORD got = QueryWhole(buffer, whole, [this](char* data, DWORD size) {
            return ::GetPrivateProfileSectionNamesA(data, size, m_path);
        });
        if (got == 0)
            return 0;

        m_sections.RemoveAll();
        const char* name = buffer.data();
        const char* end = buffer.data() + got;
        do
        {
            Section section;
            section.name = name;
            m_sections.Add(section);
            name += std::strlen(name) + 1;
        } while (name < end && *name != '\0');

        for (int i = 0; i < m_sections.GetSize(); ++i)
        {
            Section& section = m_sections[i];
            const DWORD length = QueryWhole(buffer, whole, [this, &section](char* data, DWORD size) {
                return ::GetPrivateProfileSectionA(section.name, data, size, m_path);
            });
            const char* entry = buffer.data();
            const char* entriesEnd = buffer.data() + length;
            while (entry < entriesEnd && *entry != '\0')
            {
                const char* entryEnd = entry + strnlen(entry, static_cast<size_t>(entriesEnd - entry));
                // A section this process wrote is handed back by the functions'
                // own cache as one entry holding line breaks: one pair per line.
                for (const char* line = entry; line <= entryEnd;)
                {
                    const char* lineEnd =
                        static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(entryEnd - line)));
                    if (!lineEnd)
                        lineEnd = entryEnd;
                    const char* textEnd = lineEnd;
                    if (textEnd > line && textEnd[-1] == '\r')
                        --textEnd;
                    if (textEnd > line)
                        AddPair(section, line, textEnd);
                    line = lineEnd + 1;
                }
                entry = entryEnd + 1;
            }
        }
        m_unread = m_unread || !whole;
        return static_cast<int>(got);
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
}

int CIniFile::Reload()
{
    if (m_path.IsEmpty())
        return 0;
    return Load(m_path);
}

int CIniFile::FindSection(const CString& name) const
{
    for (int i = 0; i < m_sections.GetSize(); ++i)
        if (m_sections[i].name.CompareNoCase(name) == 0)
            return i;
    return -1;
}

int CIniFile::FindKey(int section, const CString& key) const
{
    if (section < 0 || section >= m_sections.GetSize())
        AfxThrowInvalidArgException();
    const CStringArray& keys = m_sections[section].keys;
    for (int i = 0; i < keys.GetSize(); ++i)
        if (keys[i].CompareNoCase(key) == 0)
            return i;
    return -1;
}

int CIniFile::GetSection(const CString& name, CStringArray& keys, CStringArray& values) const
{
    const int index = FindSection(name);
    if (index < 0 || m_sections[index].keys.IsEmpty())
        return -1;
    keys.Copy(m_sections[index].keys);
    values.Copy(m_sections[index].values);
    return index;
}

CString CIniFile::GetSectionName(int index) const
{
    if (index < 0 || index >= m_sections.GetSize())
        return CString(kMissingMarker);
    return m_sections[index].name;
}

int CIniFile::GetKeyCount(const CString& section) const
{
    const int index = FindSection(section);
    if (index < 0)
        AfxThrowInvalidArgException();
    return m_sections[index].keys.GetSize();
}

CString CIniFile::GetValue(const CString& section, const CString& key) const
{
    const int index = FindSection(section);
    if (index < 0)
        return CString(kMissingMarker);
    const int keyIndex = FindKey(index, key);
    if (keyIndex < 0)
        return CString(kMissingMarker);
    return m_sections[index].values[keyIndex];
}

int CIniFile::AddSection(const CString& name)
{
    const int before = m_sections.GetSize();
    if (FindSection(name) < 0)
    {
        Section section;
        section.name = name;
        m_sections.Add(section);
    }
    return before + 1;
}

void CIniFile::AddKey(const CString& section, const CString& key, const CString& value)
{
    int index = FindSection(section);
    if (index < 0)
    {
        AddSection(section);
        index = m_sections.GetUpperBound();
    }
    m_sections[index].keys.Add(key);
    m_sections[index].values.Add(value);
    m_changed = TRUE;
}

int CIniFile::AddSectionWithKeys(const CStringArray& keys, const CStringArray& values, const CString& section)
{
    const int before = m_sections.GetSize();
    if (FindSection(section) < 0)
    {
        Section added;
        added.name = section;
        for (int i = 0; i < keys.GetSize() && i < values.GetSize(); ++i)
        {
            added.keys.Add(keys[i]);
            added.values.Add(values[i]);
        }
        m_sections.Add(added);
        m_changed = TRUE;
    }
    return before + 1;
}

int CIniFile::SetValue(const CString& section, const CString& key, const CString& value)
{
    const int index = FindSection(section);
    if (index < 0)
        return -1;
    const int keyIndex = FindKey(index, key);
    if (keyIndex < 0)
        return -1;
    m_sections[index].values[keyIndex] = value;
    m_changed = TRUE; // else the change would never reach the file
    return keyIndex;
}

int CIniFile::RenameSection(const CString& oldName, const CString& newName)
{
    const int index = FindSection(oldName);
    if (index < 0)
        return -1;
    m_sections[index].name = newName;
    m_changed = TRUE;
    return index;
}

// Deletions, like every change, reach the file with the whole of it at the
// next write: a file rewritten in place could be left cut short.
int CIniFile::DeleteSection(const CString& name)
{
    const int index = FindSection(name);
    if (index < 0)
        return -1;
    m_sections.RemoveAt(index);
    m_changed = TRUE;
    return index;
}

int CIniFile::DeleteKey(const CString& section, const CString& key)
{
    const int index = FindSection(section);
    if (index < 0)
        return -1;
    const int keyIndex = FindKey(index, key);
    if (keyIndex < 0)
        return -1;
    m_sections[index].keys.RemoveAt(keyIndex);
    m_sections[index].values.RemoveAt(keyIndex);
    m_changed = TRUE;
    return keyIndex;
}

std::string CIniFile::FileText() const
{
    // The lines the private-profile functions write: the name in brackets,
    // then each pair, repeated keys included, as it stands.
    std::string text;
    for (int i = 0; i < m_sections.GetSize(); ++i)
    {
        const Section& section = m_sections[i];
        text += '[' + section.name.str() + "]\r\n";
        for (int k = 0; k < section.keys.GetSize(); ++k)
        {
            // a line read without "=" goes back as it was
            if (!section.keys[k].IsEmpty())
                text += section.keys[k].str() + kKeySeparator;
            text += section.values[k].str() + "\r\n";
        }
    }
    return text;
}

int CIniFile::WriteAll()
{
    // A file that was there but could not be read whole is not written over:
    // what was not read would be lost.
    m_lastWrite = FileReplaceResult::failed;
    if (m_unread)
        return 0;
    try
    {
        // Written beside the file and put in its place only when whole: a
        // full disk or a refused replace leaves the old file as it was.
        const std::string text = FileText();
        m_lastWrite = ReplaceFileWithBytes(FileSystemPath(m_path), text.data(), text.size());
        if (m_lastWrite != FileReplaceResult::replaced)
            return 0;
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    m_changed = FALSE;
    return 1;
}

void CIniFile::Flush()
{
    if (m_changed)
        WriteAll();
}

void CIniFile::CreateEmptyFile()
{
    HANDLE file = ::CreateFileA(m_path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        const DWORD error = ::GetLastError();
        char message[1025] = {0};
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, message, 1024,
                         nullptr);
        AfxThrowFileException(CFileException::accessDenied, static_cast<LONG>(error), message);
    }
    ::CloseHandle(file);
}
