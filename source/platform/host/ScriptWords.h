// Words of a script line or an object description: split at blanks, with
// "double quotes" keeping blanks inside a word. Header-only, so that the host
// DLL and the runner each compile their own copy.
#pragma once

#include <string>
#include <vector>

namespace host
{

inline std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char ch : line)
    {
        if (ch == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'))
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

} // namespace host
