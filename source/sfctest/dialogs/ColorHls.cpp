// The arithmetic is single precision with truncation toward zero at every
// conversion, so that the shifted system colours come out as the look expects.
#include "ColorHls.h"

#include <algorithm>

int ColorToHls(COLORREF color)
{
    const int red = GetRValue(color);
    const int green = GetGValue(color);
    const int blue = GetBValue(color);
    const int maxChannel = std::max({red, green, blue});
    const int minChannel = std::min({red, green, blue});
    const float sum = static_cast<float>(maxChannel + minChannel);
    // Lightness is (max + min) / 2 scaled to 0..1, since 510 is twice 255.
    const float lightness = sum / 510.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    if (maxChannel != minChannel)
    {
        const float delta = static_cast<float>(maxChannel - minChannel);
        // Saturation is delta / (max + min) in the dark half and delta / (510 - (max + min)) in
        // the light one; a grey, with max equal to min, keeps hue and saturation at 0.
        saturation = lightness <= 0.5f ? delta / sum : delta / (510.0f - sum);
        const float rc = static_cast<float>(maxChannel - red) / delta;
        const float gc = static_cast<float>(maxChannel - green) / delta;
        const float bc = static_cast<float>(maxChannel - blue) / delta;
        // On ties the later test wins: blue over green over red.
        if (red == maxChannel)
            hue = (bc + 6.0f - gc) * 60.0f;
        if (green == maxChannel)
            hue = (rc + 2.0f - bc) * 60.0f;
        if (blue == maxChannel)
            hue = (gc + 4.0f - rc) * 60.0f;
        // With red highest the hue can pass 360: red 255, green 128, blue 0 gives (1 + 6 - 0.498)
        // x 60 = 390.1, which is brought to 30.1 degrees, hue byte 21.
        if (hue > 360.0f)
            hue -= 360.0f;
    }
    const int hueByte = static_cast<int>(hue * 255.0f / 360.0f);
    const int lightnessByte = static_cast<int>(lightness * 255.0f);
    const int saturationByte = static_cast<int>(saturation * 255.0f);
    return (hueByte & 0xFF) | (lightnessByte & 0xFF) << 8 | (saturationByte & 0xFF) << 16;
}

BYTE HueToChannel(float m1, float m2, float hue)
{
    // HlsToColor passes the hue plus or minus 120, so hue arrives in -120..480 and one wrap brings
    // it into 0..360.
    if (hue > 360.0f)
        hue -= 360.0f;
    else if (hue < 0.0f)
        hue += 360.0f;
    float value;
    if (hue < 60.0f)
        value = m1 + (m2 - m1) * hue / 60.0f;
    else if (hue < 180.0f)
        value = m2;
    else if (hue < 240.0f)
        value = m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
    else
        value = m1;
    return static_cast<BYTE>(static_cast<int>(value * 255.0f) & 0xFF);
}

COLORREF HlsToColor(int hls)
{
    const int hueByte = hls & 0xFF;
    const int lightnessByte = (hls >> 8) & 0xFF;
    const int saturationByte = (hls >> 16) & 0xFF;
    // With no saturation the colour is a grey: each channel is the lightness byte.
    if (saturationByte == 0)
        return RGB(lightnessByte, lightnessByte, lightnessByte);
    const float hue = static_cast<float>(hueByte * 360) / 255.0f;
    const float lightness = static_cast<float>(lightnessByte) / 255.0f;
    const float saturation = static_cast<float>(saturationByte) / 255.0f;
    // m2 and m1 are the highest and lowest channel levels: lightness 0.25 at full saturation gives
    // m2 = 0.5 and m1 = 0.
    const float m2 =
        lightness <= 0.5f ? saturation * lightness + lightness : saturation + lightness - saturation * lightness;
    const float m1 = 2.0f * lightness - m2;
    return RGB(HueToChannel(m1, m2, hue + 120.0f), HueToChannel(m1, m2, hue), HueToChannel(m1, m2, hue - 120.0f));
}

namespace
{
int ShiftByte(int value, int percent)
{
    if (percent > 0)
        value += (255 - value) * percent / 100;
    else if (percent < 0)
        value = value * (100 + percent) / 100;
    return value & 0xFF;
}
} // namespace

COLORREF ShiftColorHls(COLORREF color, int lightnessPercent, int saturationPercent)
{
    const int hls = ColorToHls(color);
    const int lightness = ShiftByte((hls >> 8) & 0xFF, lightnessPercent);
    const int saturation = ShiftByte((hls >> 16) & 0xFF, saturationPercent);
    // The hue is kept; only the lightness and saturation bytes are replaced.
    return HlsToColor((hls & 0xFF) | lightness << 8 | saturation << 16);
}
