// Colours of the XP look: system colours moved in hue-lightness-saturation
// space. A packed HLS value holds hue (0..255 for 0..360 degrees) in bits
// 0-7, lightness in bits 8-15 and saturation in bits 16-23.
#pragma once

#include <windows.h>

int ColorToHls(COLORREF color);
COLORREF HlsToColor(int hls);
// Lightness and saturation moved by percentages: a positive one goes that
// share of the way to 255, a negative one that share of the way to 0.
COLORREF ShiftColorHls(COLORREF color, int lightnessPercent, int saturationPercent);
BYTE HueToChannel(float m1, float m2, float hue);
