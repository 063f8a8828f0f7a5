// The colour maths of the XP look, against worked values.
#include <gtest/gtest.h>

#include "ColorHls.h"

namespace
{
std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof(text), "RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}
} // namespace

TEST(ColorHls, ToHlsOfWorkedColours)
{
    struct Case
    {
        COLORREF color;
        int hls;
    } cases[] = {
        {RGB(0, 120, 215), 0xFF6B92},   // the system highlight
        {RGB(255, 0, 0), 0xFF7FFF},     // pure red: H = 360 stays, hue byte 255
        {RGB(0, 255, 0), 0xFF7F55},     // green: 120 degrees
        {RGB(0, 0, 255), 0xFF7FAA},     // blue: 240 degrees
        {RGB(240, 240, 240), 0x00F000}, // grey: no hue, no saturation
        {RGB(0, 0, 0), 0x000000},       {RGB(255, 255, 255), 0x00FF00},
        {RGB(255, 255, 0), 0xFF7F2A}, // red's 420 degrees would wrap; green's 60 is taken
        {RGB(0, 255, 255), 0xFF7F7F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToHls(c.color), c.hls) << Hex(c.color);
}

TEST(ColorHls, GreysComeBackExactly)
{
    for (int level : {0, 1, 77, 128, 216, 254, 255})
    {
        const int hls = ColorToHls(RGB(level, level, level));
        EXPECT_EQ(hls & 0xFF, 0) << level;
        EXPECT_EQ((hls >> 16) & 0xFF, 0) << level;
        // saturation 0 gives the grey of the lightness byte, whatever the hue
        EXPECT_EQ(HlsToColor(0x37 | level << 8), RGB(level, level, level)) << level;
    }
}

TEST(ColorHls, ShiftsGiveTheLooksOfTheButton)
{
    struct Case
    {
        COLORREF color;
        int dl, ds;
        COLORREF expected;
    } cases[] = {
        {RGB(0, 120, 215), 80, -66, RGB(214, 226, 235)},  // hover fill
        {RGB(0, 120, 215), 50, -50, RGB(144, 185, 217)},  // pressed fill
        {RGB(240, 240, 240), -10, 0, RGB(216, 216, 216)}, // normal fill
        {RGB(240, 240, 240), 0, 0, RGB(240, 240, 240)},   {RGB(0, 0, 0), 100, 0, RGB(255, 255, 255)},
        {RGB(255, 255, 255), -100, 0, RGB(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(ShiftColorHls(c.color, c.dl, c.ds)), Hex(c.expected))
            << Hex(c.color) << " " << c.dl << "/" << c.ds;
}

TEST(ColorHls, RoundTripIsCloseButNotAlwaysExact)
{
    // The hue byte is a step of 1.4 degrees, so a channel may move a few units.
    bool anyDifferent = false;
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51)
            {
                const COLORREF back = ShiftColorHls(RGB(r, g, b), 0, 0);
                EXPECT_NEAR(GetRValue(back), r, 8) << Hex(RGB(r, g, b));
                EXPECT_NEAR(GetGValue(back), g, 8) << Hex(RGB(r, g, b));
                EXPECT_NEAR(GetBValue(back), b, 8) << Hex(RGB(r, g, b));
                anyDifferent |= back != RGB(r, g, b);
            }
    EXPECT_TRUE(anyDifferent);
}

TEST(ColorHls, HueToChannelWrapsAndFollowsItsFourRanges)
{
    const float m1 = 0.2f, m2 = 0.8f;
    EXPECT_EQ(HueToChannel(m1, m2, 30.0f), static_cast<BYTE>(0.5f * 255.0f));
    EXPECT_EQ(HueToChannel(m1, m2, 390.0f), HueToChannel(m1, m2, 30.0f));
    EXPECT_EQ(HueToChannel(m1, m2, -330.0f), HueToChannel(m1, m2, 30.0f));
    EXPECT_EQ(HueToChannel(m1, m2, 120.0f), static_cast<BYTE>(0.8f * 255.0f));
    EXPECT_EQ(HueToChannel(m1, m2, 210.0f), static_cast<BYTE>(0.5f * 255.0f));
    EXPECT_EQ(HueToChannel(m1, m2, 300.0f), static_cast<BYTE>(0.2f * 255.0f));
}
