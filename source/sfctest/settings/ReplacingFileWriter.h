// The one way a whole file reaches the disk: the bytes go to a temporary file
// in the target's folder under a name no other save shares, are flushed, and
// the temporary file then takes the target's place in one step. At every
// moment, whatever stops the program, the target is the old file or the
// whole new one. A target that is a link is the file it names (the link
// stays); the new file keeps the old one's hidden and system marks; the
// temporary files that saves of the target killed part-way left go at its
// next save, once their process no longer runs.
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
    failed
};

// write fills the temporary file whose path it is handed (there, empty, in
// the target's folder) and closes it; false from it fails the replace. A
// folder under the target's name is refused before anything is written.
FileReplaceResult ReplaceFileThrough(const CString& path, const std::function<bool(const CString& temporary)>& write);
FileReplaceResult ReplaceFileWithBytes(const CString& path, const void* data, size_t size);
// True when the bytes replaced the file (or made it).
bool WriteFileReplacing(const CString& path, const void* data, size_t size);

// A file name as the wide file calls take it: the program holds names in the
// ANSI code page, as the 8-bit file calls read them. False for an empty name
// or one the code page does not take.
bool WideFileName(const char* path, std::wstring& wide);

// A file is there under the name and is marked read-only.
bool IsReadOnlyFile(const CString& path);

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
