// Runs an outside reader (xmllint, a Python reader script) for the tests that
// read written files back: its standard output, and its exit status.
#pragma once

#include <cstdio>
#include <string>

inline std::string RunCommand(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    status = pclose(pipe);
    return output;
}
