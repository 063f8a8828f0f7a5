// Another session of the same user trying the settings file's lock while a
// test holds its own session where it wants it.
#pragma once

#include <windows.h>

#include <string>

#include "SettingsFileLock.h"

// Whether another session (a thread of its own, as the lock is a thread's)
// gets the settings file's lock at once.
inline bool AnotherSessionGetsTheLockAtOnce(const std::string& path)
{
    struct Probe
    {
        std::string path;
        bool held = false;
        static DWORD WINAPI Run(void* self)
        {
            Probe& probe = *static_cast<Probe*>(self);
            CSettingsFileLock lock(probe.path);
            probe.held = lock.IsHeld();
            return 0;
        }
    } probe;
    probe.path = path;
    const unsigned long patience = CSettingsFileLock::SetPatienceForTests(0);
    HANDLE thread = ::CreateThread(nullptr, 0, &Probe::Run, &probe, 0, nullptr);
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    CSettingsFileLock::SetPatienceForTests(patience);
    return probe.held;
}
