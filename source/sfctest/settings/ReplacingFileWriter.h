// The one way a whole file reaches the disk: the bytes go to a temporary file
// in the target's folder under a name no other save shares, are flushed, and
// the temporary file then takes the target's place in one step. At every
// moment, whatever stops the program, the target is the old file or the
// whole new one. A target that is a link is the file it names (the link
// stays); one that has other names (hard links) is not replaced, as the
// other names would keep the old bytes; the new file keeps the old one's
// hidden and system marks; the temporary files that saves of the target
// killed part-way left on this computer go at its next save, once the
// process that made them no longer runs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "afxstr.h"

enum class FileReplaceResult
{
    replaced,
    // the target is marked read-only: nothing was written, nothing is left
    readOnly,
    // the target keeps its bytes (or stays missing), nothing is left beside it
    failed,
    // a file was to be made new, and one came under the name meanwhile: it
    // is kept as it is, nothing is left beside it
    appeared,
    // the target has other names (hard links): nothing was written
    linked
};

// replace: the target's bytes whatever it held; makeNew: the file is made
// only where no file is under the name (else appeared), for a file that was
// found missing and may be back
enum class ReplaceMode
{
    replace,
    makeNew
};

// write fills the temporary file whose path it is handed (there, empty, in
// the target's folder) and closes it; false from it fails the replace. A
// folder under the target's name is refused before anything is written.
FileReplaceResult ReplaceFileThrough(const CString& path, const std::function<bool(const CString& temporary)>& write,
                                     ReplaceMode mode = ReplaceMode::replace);
FileReplaceResult ReplaceFileWithBytes(const CString& path, const void* data, size_t size,
                                       ReplaceMode mode = ReplaceMode::replace);
// True when the bytes replaced the file (or made it).
bool WriteFileReplacing(const CString& path, const void* data, size_t size);

// A file name as the wide file calls take it: the program holds names in the
// ANSI code page, as the 8-bit file calls read them. False for an empty name
// or one the code page does not take.
bool WideFileName(const char* path, std::wstring& wide);

// A file is there under the name and is marked read-only.
bool IsReadOnlyFile(const CString& path);
// A file is there under the name (or the file a link names) and has other
// names as well (hard links).
bool HasOtherNames(const CString& path);

// What the system says of a name. A file is missing only when its folder is
// there and the system answers that the name is not: any other failure (a
// network folder whose server is away, a refused look) says nothing of the
// file, which may well be there.
enum class FileState
{
    present, // a file or a folder
    missing,
    unknown
};
FileState ProbeFile(const CString& path);
// True for the error of an open or a look at path that is the system's word
// that the name is not there: not found, below a folder that is there (the
// folders on the way looked at).
bool IsMissingError(const std::wstring& path, unsigned long error);

// A file missing while the copy an older version put aside during its
// replace (the name with ".old~") is still there: the save was stopped
// between its two renames, and the copy takes the name back. True when it did.
bool TakeBackAsideCopy(const CString& path);

// For tests: a disk that fills up. Every later write puts at most room bytes
// into its file and then fails as a full disk fails it; SIZE_MAX (as at
// start) lifts the limit. Answers the room it replaces.
size_t SetDiskRoomForTests(size_t room);

// For tests: the steps of a replace. Every later replace stops right after
// the step given, as if the program were killed there: nothing is cleaned up
// and the answer is failed. none (as at start) lets them run whole. Answers
// the step it replaces.
enum class ReplaceStep
{
    none,
    temporaryMade,
    written,
    flushed,
    moved
};
ReplaceStep StopReplaceAfterForTests(ReplaceStep step);

// For tests: the points where another program may step in on a file this
// one reads or replaces, each handed to the hook with the file's name: a
// look at the name (ProbeFile), a read into a copy ended (the handle
// closed), and a replace whose temporary file is whole, before it takes
// the name. Answers the hook it replaces.
enum class FileStep
{
    probed,
    read,
    replacing
};
using FileStepHook = std::function<void(FileStep step, const std::wstring& path)>;
FileStepHook SetFileStepHookForTests(FileStepHook hook);
void FileStepForTests(FileStep step, const std::wstring& path);

// For tests: the name of the temporary file a save of target makes in the
// process of that id, started at start (a FILETIME's 64 bits), on the
// computer of that name; and the start of a running process (0 when it is
// not known) and this computer's name.
std::string TemporaryFileNameForTests(const std::string& target, unsigned long processId, unsigned long long start,
                                      const std::wstring& computer, unsigned int save);
unsigned long long ProcessStartForTests(unsigned long processId);
std::wstring ComputerNameForTests();
