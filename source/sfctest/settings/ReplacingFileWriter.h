// Writes a whole file so that the target is either the old file or the
// complete new one: the bytes go to a temporary file in the target's folder,
// which replaces the target only once it is written, flushed and closed.
#pragma once

#include <cstddef>

#include "afxstr.h"

// False when anything fails; the target then keeps its bytes (or stays
// missing) and no temporary file is left behind.
bool WriteFileReplacing(const CString& path, const void* data, size_t size);

// For tests: a disk that fills up. Every later write puts at most room bytes
// into its file and then fails as a full disk fails it; SIZE_MAX (as at
// start) lifts the limit. Answers the room it replaces.
size_t SetDiskRoomForTests(size_t room);
