// MailItem: one message of a mail-folder list, packed into a grid cell's text
// as nine fields separated by vertical tabs (0x0B), numbers in decimal:
// icon, sender, time (seconds since 1970, 64 bits), subject, flag icon, read
// (0 or 1), extra text, extra number (empty when absent) and marker text.
// Windowless: the record, its text and the time as the list shows it.
#pragma once

#include <string>

struct MailItem
{
    int icon = -1;
    std::string sender;
    long long time = 0;
    // The time as the list shows it, made when the record is read.
    std::string timeText;
    std::string subject;
    int flagIcon = -1;
    bool read = false;
    std::string extraText;
    int extraNumber = 0;
    bool extraNumberPresent = false;
    std::string markerText;
};

// The cell text of the record. A vertical tab inside a text would end its
// field early, so it is written as a space.
std::string MailItemToText(const MailItem& item);

// The record of a cell text; fields missing at the end (or left empty) keep
// their defaults, and a text without any vertical tab is the icon alone. The
// time text is made against the clock's now (seconds since 1970).
MailItem MailItemFromText(const char* text, long long now);

// The time of day ("%I:%M %p") for a time on now's day in local time, else
// the weekday before it ("%a %I:%M %p"); empty for a time the calendar
// cannot show.
std::string MailTimeText(long long time, long long now);
