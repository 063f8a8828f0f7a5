/*
 * Checks CCharCheck, a character set, through its public calls: characters go in one at a time or
 * as inclusive signed ranges, Contains tests membership and FindFirstNotInSet scans a string. The
 * cases show the scan takes a 1-based start and treats a start of zero or less as 1. It answers
 * the 1-based position of the first character outside the set, or 0 when every character from the
 * start is in the set or the start lies past the end.
 */
#include "CharCheck.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds the set of the ten ASCII digits, returned by value so each test gets its own copy to use.
CCharCheck Digits()
{
    CCharCheck check;
    for (char c = '0'; c <= '9'; ++c)
        check.AddChar(c);
    return check;
}

TEST(CharCheck, FindFirstNotInSet)
{
    const CCharCheck digits = Digits();
    // Traced on "a12": from 1 the scan meets 'a' at position 1, outside the set, so 1; from 2 only
    // digits remain, so 0. "9\xB3" gives 2 because the high byte is not a digit.
    struct
    {
        const char* pszText;
        int nStart;
        int nExpected;
    } const cases[] = {
        {"12a", 0, 3},   {"123", 0, 0}, {"ab", 5, 0},  {"12a", 1, 3}, {"12a", -7, 3}, {"a12", 1, 1}, {"a12", 2, 0},
        {"12a4b", 4, 5}, {"12a", 3, 3}, {"12a", 4, 0}, {"", 0, 0},    {"", 1, 0},     {"1,5", 1, 2}, {"9\xB3", 1, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nExpected, digits.FindFirstNotInSet(c.pszText, c.nStart)) << c.pszText << " from " << c.nStart;
}

TEST(CharCheck, EmptySetAnswersTheStartWhileTheTextReachesIt)
{
    const CCharCheck empty;
    EXPECT_EQ(1, empty.FindFirstNotInSet("abc", 0));
    EXPECT_EQ(3, empty.FindFirstNotInSet("abc", 3));
    // Start 4 lies past the three characters, so the answer is 0 even for the empty set; a null
    // text answers like an empty one.
    EXPECT_EQ(0, empty.FindFirstNotInSet("abc", 4));
    EXPECT_EQ(0, empty.FindFirstNotInSet("", 1));
    EXPECT_EQ(0, empty.FindFirstNotInSet(nullptr, 1));
}

TEST(CharCheck, AddCharKeepsEachCharacterOnce)
{
    CCharCheck check;
    EXPECT_TRUE(check.AddChar('a'));
    // Adding a character already present still reports success.
    EXPECT_TRUE(check.AddChar('a'));
    EXPECT_TRUE(check.AddChar('\xB9')); // a Windows-1250 letter
    EXPECT_TRUE(check.Contains('a'));
    EXPECT_TRUE(check.Contains('\xB9'));
    EXPECT_FALSE(check.Contains('b'));
    EXPECT_FALSE(check.Contains('\0'));
    // From 1 the scan passes 'a' and the high byte, both members, and stops at 'b', position 3.
    EXPECT_EQ(3, check.FindFirstNotInSet("a\xB9"
                                         "b",
                                         1));

    check.Clear();
    EXPECT_FALSE(check.Contains('a'));
    EXPECT_EQ(2, check.FindFirstNotInSet("ab", 2)); // empty again
}

TEST(CharCheck, AddRangeComparesSignedCharacters)
{
    CCharCheck check;
    EXPECT_TRUE(check.AddRange('0', '9'));
    EXPECT_TRUE(check.Contains('0'));
    EXPECT_TRUE(check.Contains('5'));
    EXPECT_TRUE(check.Contains('9'));
    EXPECT_FALSE(check.Contains('/'));
    EXPECT_FALSE(check.Contains(':'));

    CCharCheck refused;
    // A range is refused unless its first character is strictly below its last as signed values,
    // and a refused range adds nothing.
    EXPECT_FALSE(refused.AddRange('b', 'b'));
    EXPECT_FALSE(refused.AddRange('z', 'a'));
    // 0xB9 is negative as a signed character, so it comes before 'a'.
    EXPECT_FALSE(refused.AddRange('a', '\xB9'));
    EXPECT_FALSE(refused.Contains('a'));
    EXPECT_FALSE(refused.Contains('b'));

    CCharCheck high;
    // As signed characters \x80 is -128, so this range runs up through \xFF (-1) and \0 to \x01.
    EXPECT_TRUE(high.AddRange('\x80', '\x01'));
    EXPECT_TRUE(high.Contains('\x80'));
    EXPECT_TRUE(high.Contains('\xFF'));
    EXPECT_TRUE(high.Contains('\0'));
    EXPECT_TRUE(high.Contains('\x01'));
    EXPECT_FALSE(high.Contains('\x02'));

    // Overlapping ranges add only what is missing.
    CCharCheck overlap;
    EXPECT_TRUE(overlap.AddRange('a', 'c'));
    EXPECT_TRUE(overlap.AddRange('b', 'e'));
    EXPECT_EQ(0, overlap.FindFirstNotInSet("abcde", 1));
    // The union covers positions 1 to 5, so only 'f' at 6 is reported.
    EXPECT_EQ(6, overlap.FindFirstNotInSet("abcdef", 1));
}

// A set owned through a pointer to the base is destroyed whole.
class CCountedCheck : public CCharCheck
{
public:
    // Keeps a reference to the caller's counter, which must outlive this object.
    explicit CCountedCheck(int& destroyed) : m_destroyed(destroyed) {}
    ~CCountedCheck() { ++m_destroyed; } // virtual only through the base

private:
    int& m_destroyed;
};

TEST(CharCheck, DeletingThroughTheBaseRunsTheDerivedDestructor)
{
    int destroyed = 0;
    {
        // Ownership is through the base type, so the count reaches 1 only if the base destructor
        // is virtual.
        std::unique_ptr<CCharCheck> check(new CCountedCheck(destroyed));
        check->AddChar('1');
        EXPECT_TRUE(check->Contains('1'));
    }
    EXPECT_EQ(destroyed, 1);
}
} // namespace
