// The processor time the calling thread has used so far: the work a
// computation did, which a loaded machine does not stretch the way it
// stretches the time on the clock. A guard against a runaway (a quadratic
// walk, an exponential parse) bounds it far above what the work takes.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

inline double ThreadCpuSeconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
#else
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
#endif
}
