// Another program (a backup, sync, indexing or scanning program) opening a
// file without sharing it, over and over, on a thread of its own until the
// holder goes: each hold lasts a few of its thread's turns, and so does each
// pause, so that a reader meets the file held at changing moments.
#pragma once

#include <windows.h>

#include <string>

class FlickeringHolder
{
public:
    explicit FlickeringHolder(const std::string& path) : m_path(path)
    {
        m_thread = ::CreateThread(nullptr, 0, &FlickeringHolder::Run, this, 0, nullptr);
    }
    ~FlickeringHolder()
    {
        m_stop = true;
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
    }
    FlickeringHolder(const FlickeringHolder&) = delete;
    FlickeringHolder& operator=(const FlickeringHolder&) = delete;

private:
    static DWORD WINAPI Run(void* self)
    {
        FlickeringHolder& holder = *static_cast<FlickeringHolder*>(self);
        while (!holder.m_stop)
        {
            HANDLE file = ::CreateFileA(holder.m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            for (int i = 0; i < 4; ++i)
                ::SwitchToThread();
            if (file != INVALID_HANDLE_VALUE)
                ::CloseHandle(file);
            for (int i = 0; i < 4; ++i)
                ::SwitchToThread();
        }
        return 0;
    }

    std::string m_path;
    HANDLE m_thread = nullptr;
    volatile bool m_stop = false;
};
