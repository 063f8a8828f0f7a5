// An attribute (ATTRIB) that follows a block insert in the drawing.
#pragma once

#include <string>

#include "SdsVisibleEntity.h"

class CSdsAttrib : public CSdsVisibleEntity
{
public:
    static constexpr const char* TypeName = "ATTRIB";

    // Both forms make the entity with sds_entmakex; the host files it under
    // the insert (66 1) it is collecting attributes for.
    void Create(const char* tag, const char* value, const CSdsVector& insertionPoint, double height, double rotation,
                int flags, const char* styleName, int generationFlags, const char* layerName, int color);
    void Create(const char* tag, const char* value, const CSdsVector& insertionPoint, const CSdsVector& alignmentPoint,
                double height, double rotation, int flags, const char* styleName, int generationFlags,
                int horizontalAlignment, int verticalAlignment, const char* layerName, int color);

    // Missing groups raise SDS_ERROR. The value is content and compared
    // exactly; the tag and the style name are names, compared without regard
    // to case.
    std::string GetTag() const;
    bool SetTag(const char* tag);
    std::string GetString() const;
    bool SetString(const char* value);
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
    std::string GetStyleName() const;
    bool SetStyleName(const char* styleName);
    CSdsVector GetInsertionPoint() const;
    bool SetInsertionPoint(const CSdsVector& point);
    CSdsVector GetAlignmentPoint() const;
    bool SetAlignmentPoint(const CSdsVector& point);
    int GetFlags() const;
    bool SetFlags(int flags);

    // Moves the insertion point, and the alignment point unless it is unset
    // (0, 0, 0); a zero displacement answers false without writing.
    bool Move(const CSdsVector& displacement);
    bool IsNearGripPoint(const CSdsVector& point) const;
};

bool OpenAttrib(const sds_name name, CSdsAttrib& attrib);
