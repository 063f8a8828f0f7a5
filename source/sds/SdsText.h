// A single-line TEXT entity.
#pragma once

#include <string>

#include "SdsVisibleEntity.h"

class CSdsText : public CSdsVisibleEntity
{
public:
    static constexpr const char* TypeName = "TEXT";

    void Create(const char* text, const CSdsVector& insertionPoint, const CSdsVector& alignmentPoint, double height,
                double rotation, const char* styleName, int generationFlags, int horizontalAlignment,
                int verticalAlignment, const char* layerName, int color);
    // The same without an alignment point.
    void CreateSimple(const char* text, const CSdsVector& insertionPoint, double height, double rotation,
                      const char* styleName, int generationFlags, int horizontalAlignment, int verticalAlignment,
                      const char* layerName, int color);

    // Missing groups raise SDS_ERROR. The text itself is compared exactly, so
    // a change of letter case alone is written; the style name is a record
    // name and compared without regard to case.
    std::string GetString() const;
    bool SetString(const char* text);
    std::string GetStyleName() const;
    bool SetStyleName(const char* styleName);
    double GetHeight() const;
    bool SetHeight(double height);
    double GetRotation() const;
    bool SetRotation(double rotation);
    int GetGenerationFlags() const;
    bool SetGenerationFlags(int flags);
    int GetHorizontalAlignment() const;
    bool SetHorizontalAlignment(int alignment);
    int GetVerticalAlignment() const;
    bool SetVerticalAlignment(int alignment);
    CSdsVector GetInsertionPoint() const;
    bool SetInsertionPoint(const CSdsVector& point);
    CSdsVector GetAlignmentPoint() const;
    bool SetAlignmentPoint(const CSdsVector& point);

    // Moves the insertion point, and the alignment point unless it is unset
    // (0, 0, 0); a zero displacement answers false without writing.
    bool Move(const CSdsVector& displacement);
    bool IsNearGripPoint(const CSdsVector& point) const;
};
