// An in-memory copy of a private-profile INI file: sections in file order,
// each an ordered list of key and value pairs, read in one piece as the
// Windows private-profile functions read it and written back whole, in their
// format.
#pragma once

#include <cstddef>
#include <string>

#include "ReplacingFileWriter.h"
#include "afxcoll.h"
#include "afxexcept.h"

class CIniFile
{
public:
    struct Section
    {
        CString name;
        CStringArray keys;
        CStringArray values; // parallel to keys
    };

    CIniFile();
    explicit CIniFile(const CString& path);
    virtual ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    void SetPath(const CString& path);
    const CString& GetPath() const { return m_path; }
    int Load(const CString& path);
    int Reload();

    int FindSection(const CString& name) const;
    int FindKey(int section, const CString& key) const;
    int GetSection(const CString& name, CStringArray& keys, CStringArray& values) const;
    CString GetSectionName(int index) const;
    int GetKeyCount(const CString& section) const;
    // A missing section or key gives the one-character string holding NUL,
    // which no real value can be (see IsMissingValue).
    CString GetValue(const CString& section, const CString& key) const;
    static bool IsMissingValue(const CString& value) { return value.GetLength() == 1 && value[0] == '\0'; }

    int AddSection(const CString& name);
    void AddKey(const CString& section, const CString& key, const CString& value);
    int AddSectionWithKeys(const CStringArray& keys, const CStringArray& values, const CString& section);
    int SetValue(const CString& section, const CString& key, const CString& value);
    int RenameSection(const CString& oldName, const CString& newName);
    int DeleteSection(const CString& name);
    int DeleteKey(const CString& section, const CString& key);

    // The whole file, written beside it and put in its place: 1 when it is
    // there, 0 (the file as it was, the changes still pending) when the
    // write or the replace failed, the file was there but not read whole, or
    // it was missing and came back meanwhile.
    int WriteAll();
    // Why the last WriteAll answered as it did: a read-only file is refused
    // before anything is written.
    FileReplaceResult GetLastWriteResult() const { return m_lastWrite; }
    // The file was there at the last load but could not be read whole (held
    // by another program, a read that failed part-way, too big): the copy
    // holds nothing of it, and is never written over it.
    bool IsUnread() const { return m_unread; }
    // The file was not there at the last load (its folder was): the next
    // WriteAll makes it only where no file came under the name meanwhile
    // (else answers 0, with the result appeared).
    bool WasMissing() const { return m_missing; }
    void Flush();
    void ClearDirty() { m_changed = FALSE; }
    void CreateEmptyFile();

    static CString EscapePath(const CString& path);

private:
    static void CheckPath(const CString& path);
    // The sections and pairs of the file's text.
    void Parse(const std::wstring& text);
    // One pair from the text of one line, first to last.
    static void AddPair(Section& section, const char* first, const char* last);
    std::string FileText() const;

    int m_changed = FALSE;
    // the file was there at the last load but could not be read whole
    bool m_unread = false;
    bool m_missing = false;
    FileReplaceResult m_lastWrite = FileReplaceResult::replaced;
    CString m_path;
    CArray<Section> m_sections;
};

// For tests: every later ReadFile of a file into a copy that reaches that
// many bytes is refused, as Windows refuses a read that touches a range
// another program locked from there on (Wine lets such reads through); the
// reads before it run. SIZE_MAX (as at start) lets reads run whole. Answers
// the bound it replaces.
size_t FailIniReadsAfterForTests(size_t bytes);
