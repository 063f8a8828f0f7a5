// The mail record's text form and its time text.
#include "MailItem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
// Fields are joined by this character; FieldText turns any copy of it inside a text into a space
// so the split stays aligned.
const char kSeparator = '\v';

std::string FieldText(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == kSeparator)
            c = ' ';
    return out;
}

// Every field, empty ones included: an empty sender must not shift the time
// into its place.
std::vector<std::string> SplitFields(const char* text)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char* p = text; *p; ++p)
    {
        if (*p == kSeparator)
        {
            fields.push_back(field);
            field.clear();
        }
        else
            field += *p;
    }
    // The last field is pushed after the loop, so n separators give n + 1 fields and an empty text
    // gives one empty field.
    fields.push_back(field);
    return fields;
}

bool LocalTime(long long seconds, std::tm* out)
{
#ifdef _WIN32
    // Windows converts through the 64-bit time type.
    const __time64_t t = seconds;
    return _localtime64_s(out, &t) == 0;
#else
    const std::time_t t = static_cast<std::time_t>(seconds);
    // Where time_t cannot hold the seconds, the cast changes the value and the time is refused.
    if (static_cast<long long>(t) != seconds)
        return false;
    return localtime_r(&t, out) != nullptr;
#endif
}

long long Number(const std::string& field, long long fallback)
{
    if (field.empty())
        return fallback;
    // errno is cleared so an ERANGE seen afterwards comes from this strtoll call. Text without
    // digits yields 0, not the fallback.
    errno = 0;
    const long long value = std::strtoll(field.c_str(), nullptr, 10);
    return errno == ERANGE ? fallback : value;
}

int Int(const std::string& field, int fallback)
{
    const long long value = Number(field, fallback);
    // Values outside the int range take the fallback, so an icon field of "3000000000" reads as
    // -1.
    return value < -2147483647LL - 1 || value > 2147483647LL ? fallback : static_cast<int>(value);
}
} // namespace

std::string MailItemToText(const MailItem& item)
{
    std::string text = std::to_string(item.icon);
    text += kSeparator + FieldText(item.sender);
    text += kSeparator + std::to_string(item.time);
    text += kSeparator + FieldText(item.subject);
    text += kSeparator + std::to_string(item.flagIcon);
    text += kSeparator + std::string(item.read ? "1" : "0");
    text += kSeparator + FieldText(item.extraText);
    // An absent extra number is written as an empty field, which reads back as extraNumberPresent
    // false.
    text += kSeparator + (item.extraNumberPresent ? std::to_string(item.extraNumber) : std::string());
    text += kSeparator + FieldText(item.markerText);
    return text;
}

MailItem MailItemFromText(const char* text, long long now)
{
    MailItem item;
    const std::vector<std::string> f = SplitFields(text ? text : "");
    // Indexes beyond the fields present read as empty, so their members keep the defaults set by
    // the Number and Int fallbacks.
    const auto field = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
    item.icon = Int(field(0), -1);
    item.sender = field(1);
    item.time = Number(field(2), 0);
    item.subject = field(3);
    item.flagIcon = Int(field(4), -1);
    // Any positive number counts as read, e.g. "2"; an empty or zero field counts as unread.
    item.read = Number(field(5), 0) > 0;
    item.extraText = field(6);
    item.extraNumberPresent = !field(7).empty();
    item.extraNumber = Int(field(7), 0);
    item.markerText = field(8);
    // timeText is never written into the cell text; it is rebuilt against now each time a record
    // is read.
    item.timeText = MailTimeText(item.time, now);
    return item;
}

std::string MailTimeText(long long time, long long now)
{
    std::tm when = {}, today = {};
    if (!LocalTime(time, &when) || !LocalTime(now, &today))
        return std::string();
    // Same day means equal day, month and year, both converted to local time.
    const bool sameDay = when.tm_mday == today.tm_mday && when.tm_mon == today.tm_mon && when.tm_year == today.tm_year;
    char text[64] = {};
    // strftime answers 0 when the result does not fit the buffer, and then the time text is empty.
    if (std::strftime(text, sizeof text, sameDay ? "%I:%M %p" : "%a %I:%M %p", &when) == 0)
        return std::string();
    return text;
}
