// A STYLE table record.
#pragma once

#include <string>

#include "SdsEntity.h"

class CSdsTextStyle : public CSdsEntity
{
public:
    static constexpr const char* TypeName = "STYLE";

    void Create(const char* name, const char* fontFile, int flags, double fixedHeight, double widthFactor,
                double obliqueAngle, int generationFlags, double lastHeight, const char* bigFontFile);

    // Missing groups raise SDS_ERROR; file names compare without regard to case.
    std::string GetName() const;
    int GetFlags() const;
    bool SetFlags(int flags);
    int GetStandardFlags() const;
    bool SetStandardFlags(int flags);
    int GetGenerationFlags() const;
    bool SetGenerationFlags(int flags);
    // 0 when the style has no fixed height.
    double GetHeight() const;
    bool SetHeight(double height);
    double GetWidthFactor() const;
    bool SetWidthFactor(double factor);
    // Compared as a plain real, not within one turn.
    double GetObliqueAngle() const;
    bool SetObliqueAngle(double angle);
    double GetLastHeight() const;
    bool SetLastHeight(double height);
    std::string GetFontFile() const;
    bool SetFontFile(const char* fontFile);
    std::string GetBigFontFile() const;
    bool SetBigFontFile(const char* fontFile);
};
