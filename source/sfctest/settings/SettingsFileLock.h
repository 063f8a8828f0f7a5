// Serialises the read-change-replace of one settings file between processes:
// two host windows closing at once each read the file, change their keys and
// put it back; under the lock the second reads what the first put there.
#pragma once

#include <string>

class CSettingsFileLock
{
public:
    // Waits for the lock of the file at path (a full path, as the program
    // names the settings file) within a bound no loaded machine reaches. A
    // lock left by a process that ended while holding it is taken over.
    explicit CSettingsFileLock(const std::string& path);
    ~CSettingsFileLock();
    CSettingsFileLock(const CSettingsFileLock&) = delete;
    CSettingsFileLock& operator=(const CSettingsFileLock&) = delete;

    // False when the lock could not be had: the save is not to be made.
    bool IsHeld() const { return m_held; }

    // The name every process derives from the path: the same file gives the
    // same name whatever the letter case or the form of the path.
    static std::wstring NameOf(const std::string& path);

    // For tests: the bound of the wait, in milliseconds; answers the one it
    // replaces.
    static unsigned long SetPatienceForTests(unsigned long milliseconds);

private:
    void* m_mutex = nullptr;
    bool m_held = false;
};
