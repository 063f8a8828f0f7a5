#include "IniFile.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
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

// A file this big is not a settings file: it is left unread rather than
// held in memory.
const unsigned long long kMaxFileSize = 64ull * 1024 * 1024;
const DWORD kReadChunk = 1024 * 1024;
size_t g_readFailsAfter = SIZE_MAX;

enum class FileRead
{
    whole,
    missing,
    failed
};

// ReadFile at the position; for tests, a read that reaches the bound set is
// refused as Windows refuses one that touches a range another program locked
// (no byte read, ERROR_LOCK_VIOLATION), and the reader's own handling of a
// failed ReadFile runs.
BOOL ReadChunk(HANDLE file, char* buffer, DWORD wanted, DWORD* got, size_t position)
{
    if (g_readFailsAfter != SIZE_MAX && g_readFailsAfter - std::min(position, g_readFailsAfter) < wanted)
    {
        *got = 0;
        ::SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    return ::ReadFile(file, buffer, wanted, got, nullptr);
}

// The file's bytes, read once through one handle. Readers share it; a
// program writing it in place keeps it from being opened, so the bytes are
// one version of the file. A rename over it may go on: the handle keeps
// what it opened.
FileRead ReadFileBytes(const CString& path, std::string& bytes)
{
    bytes.clear();
    std::wstring wide;
    if (!WideFileName(path, wide))
        return FileRead::failed;
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        // only a name that is not in a folder that is there is missing: a
        // folder away (a network folder whose server is not there) says
        // nothing of the file
        const FileRead read = IsMissingError(wide, ::GetLastError()) ? FileRead::missing : FileRead::failed;
        FileStepForTests(FileStep::read, wide);
        return read;
    }
    LARGE_INTEGER size;
    bool whole = ::GetFileSizeEx(file, &size) && static_cast<unsigned long long>(size.QuadPart) <= kMaxFileSize;
    try
    {
        if (whole)
            bytes.reserve(static_cast<size_t>(size.QuadPart));
        std::vector<char> chunk(kReadChunk);
        while (whole)
        {
            DWORD got = 0;
            whole = ReadChunk(file, chunk.data(), kReadChunk, &got, bytes.size()) != FALSE;
            if (!whole || got == 0)
                break;
            bytes.append(chunk.data(), got);
            whole = bytes.size() <= kMaxFileSize;
        }
    }
    catch (const std::bad_alloc&)
    {
        whole = false;
    }
    ::CloseHandle(file);
    if (!whole)
        bytes.clear();
    FileStepForTests(FileStep::read, wide);
    return whole ? FileRead::whole : FileRead::failed;
}

// The text as the private-profile functions take it: after a byte-order mark
// UTF-8 or UTF-16, else the ANSI code page.
bool DecodeText(const std::string& bytes, std::wstring& text)
{
    text.clear();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
    {
        const bool little = data[0] == 0xFF;
        text.reserve((size - 2) / 2);
        for (size_t i = 2; i + 1 < size; i += 2)
            text += static_cast<wchar_t>(little ? data[i] | (data[i + 1] << 8) : (data[i] << 8) | data[i + 1]);
        return true;
    }
    UINT codePage = CP_ACP;
    size_t skip = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
    {
        codePage = CP_UTF8;
        skip = 3;
    }
    if (size == skip)
        return true;
    if (size - skip > static_cast<size_t>(INT_MAX))
        return false;
    const int length = static_cast<int>(size - skip);
    const int wanted = ::MultiByteToWideChar(codePage, 0, bytes.data() + skip, length, nullptr, 0);
    if (wanted <= 0)
        return false;
    text.resize(static_cast<size_t>(wanted));
    return ::MultiByteToWideChar(codePage, 0, bytes.data() + skip, length, &text[0], wanted) == wanted;
}

// The profile functions' white space: ASCII spaces and the end-of-file mark.
bool IsProfileSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x1A;
}

// A name, key or value reaches the A functions' callers as a C string, in
// the ANSI code page.
CString AnsiOf(const wchar_t* first, const wchar_t* last)
{
    const wchar_t* end = std::find(first, last, L'\0');
    if (end == first)
        return CString();
    const int length = static_cast<int>(end - first);
    const int wanted = ::WideCharToMultiByte(CP_ACP, 0, first, length, nullptr, 0, nullptr, nullptr);
    if (wanted <= 0)
        return CString();
    std::string ansi(static_cast<size_t>(wanted), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, first, length, &ansi[0], wanted, nullptr, nullptr);
    return CString(ansi.c_str(), wanted);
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

size_t FailIniReadsAfterForTests(size_t bytes)
{
    const size_t before = g_readFailsAfter;
    g_readFailsAfter = bytes;
    return before;
}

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
    m_sections.RemoveAll();
    m_unread = false;
    m_missing = false;
    if (m_path.IsEmpty())
        return 0;
    try
    {
        std::string bytes;
        const FileRead read = ReadFileBytes(FileSystemPath(m_path), bytes);
        std::wstring text;
        m_missing = read == FileRead::missing;
        if (read == FileRead::failed || !DecodeText(bytes, text))
        {
            // what was not read would be lost at the next write
            m_unread = read != FileRead::missing;
            return 0;
        }
        Parse(text);
    }
    catch (const std::bad_alloc&)
    {
        m_sections.RemoveAll();
        m_unread = true;
        AfxThrowMemoryException();
    }
    // what GetPrivateProfileSectionNamesA answers: the names' lengths, each
    // with its terminating NUL
    int length = 0;
    for (int i = 0; i < m_sections.GetSize(); ++i)
        length += m_sections[i].name.GetLength() + 1;
    return length;
}

// The lines as the private-profile functions read them, so that a file reads
// as it always did: lines end at CR or LF; each is trimmed of white space and
// blank ones skipped; "[" up to the line's last "]" opens a section, its name
// trimmed (a line without "]" is a key line); a key line splits at its first
// "=", both sides trimmed, or is a key without a value. Lines before the first
// section, sections without a name and keys starting with ";" (comments) are
// not handed out; a nameless key right after another nameless key of the
// section is dropped. Names and values end at a NUL. A key without a value is
// kept as a pair with an empty key and the line as its value, as the profile
// functions' answer reads.
void CIniFile::Parse(const std::wstring& text)
{
    const wchar_t* const begin = text.data();
    const wchar_t* const end = begin + text.size();
    Section* section = nullptr;
    bool havePrevious = false;
    bool previousNameless = false;
    for (const wchar_t* next = begin; next < end;)
    {
        const wchar_t* first = next;
        while (next < end && *next != L'\n' && *next != L'\r')
            ++next;
        const wchar_t* last = next;
        while (next < end && (*next == L'\n' || *next == L'\r'))
            ++next;
        while (first < last && IsProfileSpace(*first))
            ++first;
        while (last > first && IsProfileSpace(last[-1]))
            --last;
        if (first == last)
            continue;

        if (*first == L'[')
        {
            const wchar_t* close = last;
            while (close > first + 1 && close[-1] != L']')
                --close;
            if (close > first + 1)
            {
                const wchar_t* nameFirst = first + 1;
                const wchar_t* nameLast = close - 1;
                while (nameFirst < nameLast && IsProfileSpace(*nameFirst))
                    ++nameFirst;
                while (nameLast > nameFirst && IsProfileSpace(nameLast[-1]))
                    --nameLast;
                const CString name = AnsiOf(nameFirst, nameLast);
                section = nullptr;
                if (!name.IsEmpty())
                {
                    Section added;
                    added.name = name;
                    m_sections.Add(added);
                    section = &m_sections[m_sections.GetUpperBound()];
                }
                havePrevious = false;
                continue;
            }
        }

        const wchar_t* equals = std::find(first, last, L'=');
        const wchar_t* keyLast = equals;
        while (keyLast > first && IsProfileSpace(keyLast[-1]))
            --keyLast;
        if (keyLast == first && havePrevious && previousNameless)
            continue;
        const CString key = AnsiOf(first, keyLast);
        havePrevious = true;
        previousNameless = key.IsEmpty();
        if (!section || (key.IsEmpty() && equals == last) || (!key.IsEmpty() && key[0] == ';'))
            continue;
        if (equals == last)
        {
            AddPair(*section, key.GetString(), key.GetString() + key.GetLength());
            continue;
        }
        const wchar_t* valueFirst = equals + 1;
        while (valueFirst < last && IsProfileSpace(*valueFirst))
            ++valueFirst;
        const std::string pair = key.str() + kKeySeparator + AnsiOf(valueFirst, last).str();
        AddPair(*section, pair.data(), pair.data() + pair.size());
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
        // a file missing at the load may be back: it is made only where none is
        m_lastWrite = ReplaceFileWithBytes(FileSystemPath(m_path), text.data(), text.size(),
                                           m_missing ? ReplaceMode::makeNew : ReplaceMode::replace);
        if (m_lastWrite != FileReplaceResult::replaced)
            return 0;
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    m_changed = FALSE;
    m_missing = false;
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
