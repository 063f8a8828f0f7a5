// A LAYER table record. Its colour's sign is its on/off state: negative while
// the layer is off.
#pragma once

#include <string>
#include <vector>

#include "SdsEntity.h"

class CSdsLayer : public CSdsEntity
{
public:
    static constexpr const char* TypeName = "LAYER";
    static constexpr const char* CurrentLayerVariable = "CLAYER";

    void Create(const char* name, int color, const char* linetype);
    static bool Exists(const char* name);

    std::string GetName() const;
    using CSdsEntity::GetName;
    // Layer names are compared without regard to case, as the host does.
    bool IsCurrent() const;

    int GetRawColor() const;
    int GetColor() const;
    // Keeps the on/off state; answers whether it wrote.
    bool SetColor(int color);
    // Answers whether the layer was on before the call. A layer stored with
    // colour 0 cannot carry the off state and is refused with SDS_ERROR.
    bool SetOn(bool on);
    std::string GetLinetype() const;
    bool SetLinetype(const char* linetype);
    // -1 when the record has none; a missing group counts as -1 when setting.
    int GetLineweight() const;
    bool SetLineweight(int lineweight);
    // Plottable when the record says nothing; a missing group counts as plottable.
    bool IsPlottable() const;
    bool SetPlottable(bool plottable);
    bool IsLocked() const;
    // Always writes; answers whether the layer was locked before the call.
    bool SetLocked(bool locked);

    // The main entities on exactly this layer (wildcard characters in its name
    // stand for themselves); with onlyExisting, only those still in the drawing.
    void ListEntities(std::vector<CSdsEntityName>& out, bool onlyExisting) const;
    void EraseEntities();
    // Makes "0" current when this layer is, erases its entities, then the record.
    void Erase() override;
};

std::string GetCurrentLayerName();
void SetCurrentLayer(const char* name);
