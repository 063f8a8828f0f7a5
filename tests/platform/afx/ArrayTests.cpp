/*
 * Unit tests for CArray and its typed forms: adding and inserting by index, growth with zero fill,
 * removal, indexes out of range raising std::out_of_range with the array left unchanged, and
 * whole-array copy and append.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "afxcoll.h"

TEST(CArrayTest, GrowInsertRemove)
{
    CArray<int, int> a;
    EXPECT_EQ(a.Add(1), 0);
    EXPECT_EQ(a.Add(3), 1);
    a.InsertAt(1, 2);
    // SetAtGrow(5) on a 3-element array grows it to 6 and fills indexes 3 and 4 with zero, which
    // is why a[4] is 0.
    a.SetAtGrow(5, 6);
    ASSERT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[4], 0);
    a.RemoveAt(3, 2);
    ASSERT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a[3], 6);
    a.InsertAt(0, a[3]); // an element of the array itself
    EXPECT_EQ(a[0], 6);
    EXPECT_EQ(a.GetUpperBound(), 4);
}

TEST(CArrayTest, OutOfRangeIndexThrowsInsteadOfTouchingMemory)
{
    CStringArray a;
    a.Add(CString("x"));
    EXPECT_THROW(a.GetAt(1), std::out_of_range);
    EXPECT_THROW(a[-1], std::out_of_range);
    EXPECT_THROW(a.RemoveAt(0, 2), std::out_of_range);
    EXPECT_EQ(a.GetSize(), 1);
}

TEST(CArrayTest, CopyAndAppend)
{
    CByteArray a, b;
    a.Add(1);
    b.Add(2);
    b.Add(3);
    // Append answers the index where b's elements begin, here the old size 1.
    EXPECT_EQ(a.Append(b), 1);
    CByteArray c;
    c.Copy(a);
    ASSERT_EQ(c.GetSize(), 3);
    EXPECT_EQ(c.GetData()[2], 3);
    c.RemoveAll();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.GetData(), nullptr);
}
