// The base of every drawn entity's wrapper: the properties every drawn entity
// has, its extension dictionary, its place in the host's pick-first and
// gripped sets, redraw and regeneration.
#pragma once

#include <string>

#include "SdsEntity.h"

class CSdsDictionary;

class CSdsVisibleEntity : public CSdsEntity
{
public:
    CSdsVisibleEntity() = default;
    CSdsVisibleEntity(const CSdsVisibleEntity& other) = default;
    CSdsVisibleEntity& operator=(const CSdsVisibleEntity& other) = default;
    ~CSdsVisibleEntity() override = default;

    void Erase() override;

    // Missing groups answer the host's defaults: "BYLAYER", 256, -1, 1.0, visible.
    // A setter whose value equals the present one (or the default, when the
    // group is missing) writes nothing and answers false.
    std::string GetLinetype() const;
    bool SetLinetype(const char* linetype);
    int GetColor() const;
    bool SetColor(int color);
    int GetLineweight() const;
    bool SetLineweight(int lineweight);
    double GetLinetypeScale() const;
    bool SetLinetypeScale(double scale);
    bool IsVisible() const;
    bool SetVisible(bool visible);

    // The entity's extension dictionary, made and linked when it has none yet;
    // an existing one is reused. A new dictionary is erased again when it
    // cannot be linked.
    void CreateExtensionDictionary(CSdsDictionary& dictionary);
    // False, with the wrapper reset, for a missing or malformed dictionary.
    bool GetExtensionDictionary(CSdsDictionary& dictionary) const;
    bool HasExtensionDictionary() const;

    bool IsInPickfirstSet() const;
    bool IsInGripSet() const;
    void AddToPickfirstSet();

    // Raise SDS_ERROR when the host refuses.
    void Redraw(int mode);
    void Update();

    // Holds the drawing's last entity; false when there is none.
    bool AttachLast();
};

// sds_entlast; true on SDS_OK.
bool GetLastEntity(sds_name name);
