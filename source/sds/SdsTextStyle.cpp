/*
 * Wraps a STYLE table record. Create builds the record's group list from its arguments and hands
 * it to MakeEntity. Each accessor then reads or writes one group through the SdsProperties
 * helpers, keyed by the record's entity name. Group 70 is reached by both the Flags and the
 * StandardFlags pairs.
 */
#include "SdsTextStyle.h"

#include "SdsEntityProperties.h"
#include "TextUtilities.h"

using namespace SdsProperties;

void CSdsTextStyle::Create(const char* name, const char* fontFile, int flags, double fixedHeight, double widthFactor,
                           double obliqueAngle, int generationFlags, double lastHeight, const char* bigFontFile)
{
    // Group 2 carries the record name, 70 the flags, 40 the fixed height, 41 the width factor, 50
    // the oblique angle, 71 the generation flags, 42 the last height, and 3 and 4 the font files.
    // The wide-string temporaries last until MakeEntity returns.
    MakeEntity(sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 2, NarrowToWide(name).c_str(), 70,
                             flags, 40, fixedHeight, 41, widthFactor, 50, obliqueAngle, 71, generationFlags, 42,
                             lastHeight, 3, NarrowToWide(fontFile).c_str(), 4, NarrowToWide(bigFontFile).c_str(),
                             SDS_LIST_END),
               *this);
}

std::string CSdsTextStyle::GetName() const
{
    // The qualified CSdsEntity::GetName is needed throughout this class because its own GetName
    // returns the record's name string and hides the base one. Here GetEntityName turns that
    // entity name into the string.
    return GetEntityName(CSdsEntity::GetName());
}
int CSdsTextStyle::GetFlags() const
{
    return GetShort(CSdsEntity::GetName(), 70);
}
bool CSdsTextStyle::SetFlags(int flags)
{
    return SetShort(CSdsEntity::GetName(), 70, flags);
}
int CSdsTextStyle::GetStandardFlags() const
{
    return GetFlags();
}
bool CSdsTextStyle::SetStandardFlags(int flags)
{
    return SetFlags(flags);
}
int CSdsTextStyle::GetGenerationFlags() const
{
    return GetShort(CSdsEntity::GetName(), 71);
}
bool CSdsTextStyle::SetGenerationFlags(int flags)
{
    return SetShort(CSdsEntity::GetName(), 71, flags);
}
double CSdsTextStyle::GetHeight() const
{
    return GetReal(CSdsEntity::GetName(), 40);
}
bool CSdsTextStyle::SetHeight(double height)
{
    return SetReal(CSdsEntity::GetName(), 40, height);
}
double CSdsTextStyle::GetWidthFactor() const
{
    return GetReal(CSdsEntity::GetName(), 41);
}
bool CSdsTextStyle::SetWidthFactor(double factor)
{
    return SetReal(CSdsEntity::GetName(), 41, factor);
}
double CSdsTextStyle::GetObliqueAngle() const
{
    return GetReal(CSdsEntity::GetName(), 50);
}
bool CSdsTextStyle::SetObliqueAngle(double angle)
{
    return SetReal(CSdsEntity::GetName(), 50, angle);
}
double CSdsTextStyle::GetLastHeight() const
{
    return GetReal(CSdsEntity::GetName(), 42);
}
bool CSdsTextStyle::SetLastHeight(double height)
{
    return SetReal(CSdsEntity::GetName(), 42, height);
}
std::string CSdsTextStyle::GetFontFile() const
{
    return GetText(CSdsEntity::GetName(), 3);
}
bool CSdsTextStyle::SetFontFile(const char* fontFile)
{
    return SetText(CSdsEntity::GetName(), 3, fontFile, COMPARE_NAME);
}
std::string CSdsTextStyle::GetBigFontFile() const
{
    return GetText(CSdsEntity::GetName(), 4);
}
bool CSdsTextStyle::SetBigFontFile(const char* fontFile)
{
    return SetText(CSdsEntity::GetName(), 4, fontFile, COMPARE_NAME);
}
