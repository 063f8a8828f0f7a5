// The mail record as a cell text and the time as the list shows it, with a
// fixed clock and time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "MailItem.h"

namespace
{
// Five hours west of UTC all year round.
void FixTimeZone()
{
#ifdef _WIN32
    // The runtime reads TZ only when _tzset or tzset runs, so each setting is followed by that
    // call.
    _putenv_s("TZ", "EST5");
    _tzset();
#else
    setenv("TZ", "EST5", 1);
    tzset();
#endif
}

// 2023-11-14 22:13:20 UTC, 17:13:20 in the fixed zone.
const long long kNow = 1700000000;

// Joins every field in one fixed order so that a single comparison covers the whole record. An
// absent extra number shows as -.
std::string Describe(const MailItem& m)
{
    return std::to_string(m.icon) + "|" + m.sender + "|" + std::to_string(m.time) + "|" + m.subject + "|" +
           std::to_string(m.flagIcon) + "|" + (m.read ? "read" : "unread") + "|" + m.extraText + "|" +
           (m.extraNumberPresent ? std::to_string(m.extraNumber) : "-") + "|" + m.markerText;
}
} // namespace

TEST(MailItemText, WrittenFieldsParseBackToTheSameRecord)
{
    MailItem full;
    full.icon = 3;
    full.sender = "Jan Kowalski";
    full.time = 1699996400;
    full.subject = "Przedmiar kuchni";
    full.flagIcon = 1;
    full.read = true;
    full.extraText = "id-7";
    full.extraNumber = -42;
    full.extraNumberPresent = true;
    full.markerText = "!";
    MailItem empty;
    MailItem emptyMiddle = full;
    emptyMiddle.sender.clear();
    emptyMiddle.subject.clear();
    emptyMiddle.extraText.clear();
    emptyMiddle.extraNumberPresent = false;
    emptyMiddle.extraNumber = 0;
    MailItem late = full;
    // 4102444800 exceeds a signed 32-bit time, so this record checks that the time keeps all its
    // bits.
    late.time = 4102444800LL; // after 2038
    const MailItem records[] = {full, empty, emptyMiddle, late};
    for (const MailItem& record : records)
    {
        const std::string text = MailItemToText(record);
        const MailItem back = MailItemFromText(text.c_str(), kNow);
        EXPECT_EQ(Describe(record), Describe(back)) << text;
        // Writing the parsed record must give back exactly the text it came from.
        EXPECT_EQ(text, MailItemToText(back));
    }
    EXPECT_EQ("3\vJan Kowalski\v1699996400\vPrzedmiar kuchni\v1\v1\vid-7\v-42\v!", MailItemToText(full));
    // Nine fields are joined by vertical tabs. Read is written as 1 or 0 and the flag icon
    // defaults to -1, while an absent extra number leaves its field empty.
    EXPECT_EQ("-1\v\v0\v\v-1\v0\v\v\v", MailItemToText(empty));
}

TEST(MailItemText, MissingAndOddFieldsKeepTheirDefaults)
{
    // An empty text keeps icon -1, while non-numeric text gives icon 0. A read field of 5 counts
    // as read and -1 as unread. A time too large to hold becomes 0, and fields past the ninth are
    // ignored.
    struct Case
    {
        const char* text;
        const char* record;
    } cases[] = {
        {"", "-1||0||-1|unread||-|"},
        {"7", "7||0||-1|unread||-|"}, // no vertical tab: the icon alone
        {"Ala ma kota", "0||0||-1|unread||-|"},
        {"2\vEwa", "2|Ewa|0||-1|unread||-|"},
        {"2\vEwa\v1699996400\vTemat", "2|Ewa|1699996400|Temat|-1|unread||-|"},
        {"2\vEwa\v1699996400\vTemat\v0\v5", "2|Ewa|1699996400|Temat|0|read||-|"},
        {"2\vEwa\v1\vT\v0\v-1\vx\v9", "2|Ewa|1|T|0|unread|x|9|"},
        {"\v\v\v\v\v\v\v\v\v\v", "-1||0||-1|unread||-|"}, // more fields than nine
        {"1\vA\v99999999999999999999999\vB", "1|A|0|B|-1|unread||-|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record, Describe(MailItemFromText(c.text, kNow))) << c.text;
    // A null text gives the same defaults as an empty one.
    EXPECT_EQ("-1||0||-1|unread||-|", Describe(MailItemFromText(nullptr, kNow)));
}

TEST(MailItemText, VerticalTabsInTextsBecomeSpaces)
{
    MailItem m;
    m.sender = "A\vB";
    m.subject = "\v";
    const MailItem back = MailItemFromText(MailItemToText(m).c_str(), kNow);
    // Vertical tabs separate the fields, so one left inside a text would split it and shift every
    // later field. After the round trip each becomes a space.
    EXPECT_EQ("A B", back.sender);
    EXPECT_EQ(" ", back.subject);
    // The fields after the subject still land in place, so the flag icon keeps -1.
    EXPECT_EQ(-1, back.flagIcon);
}

TEST(MailTime, TodayShowsTheTimeOtherDaysTheWeekdayToo)
{
    FixTimeZone();
    struct Case
    {
        long long time;
        const char* text;
    } cases[] = {
        {kNow - 3600, "04:13 PM"},      {kNow, "05:13 PM"},
        {1699938000, "12:00 AM"},                                           // midnight of today here (05:00 UTC)
        {1699937999, "Mon 11:59 PM"},                                       // a second before: yesterday
        {kNow - 86400, "Mon 05:13 PM"}, {kNow + 86400 * 7, "Tue 05:13 PM"}, // the same weekday, another week
        {4102444800LL, "Thu 07:00 PM"},                                     // 2099-12-31 here
    };
    for (const Case& c : cases)
    {
        // Parsing fills timeText from the same clock, so the direct call and the parsed record
        // must agree.
        EXPECT_EQ(c.text, MailTimeText(c.time, kNow)) << c.time;
        EXPECT_EQ(c.text, MailItemFromText(("0\vX\v" + std::to_string(c.time)).c_str(), kNow).timeText) << c.time;
    }
}
