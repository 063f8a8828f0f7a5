// An edit of one take-off object carried into the drawing whole or not at
// all: its record (and the records of the other objects of its numbered
// group, which share its name, description and parameters), the layer of its
// pair that matches its sign, and its labels, which show what the records
// hold. A step the host refuses puts back what went in before it.
#pragma once

#include <string>
#include <vector>

#include "DescriptionRecord.h"
#include "ObjectRecord.h"
#include "SdsEntityName.h"
#include "SdsRecord.h"

class CObjectChange
{
public:
    enum Outcome
    {
        CHANGE_MADE,
        // nothing of the object changed: the host refused a step and what
        // went in before it was put back
        CHANGE_REFUSED,
        // the host refused a step and then a put-back as well, once more too:
        // the records, the layer or the labels may hold the edit in part
        CHANGE_PART_LEFT,
    };

    explicit CObjectChange(const CSdsEntityName& insert) : m_insert(insert) {}

    // The object's record as it is stored now; false when none is found
    // (a look-up the host fails answers none) or it does not read whole:
    // nothing may then be written over it.
    bool Read(CObjectRecord& record);
    // Stores the edited record (read whole by Read, then changed): the layer
    // of its sign and its labels follow, and a count or a line with height
    // gives its group the name, description and parameters. Raises nothing
    // of the host's.
    Outcome Make(const CObjectRecord& edited);

private:
    struct Label
    {
        CSdsEntityName text;
        CDescriptionRecord description;
    };
    struct Target
    {
        CSdsEntityName insert;
        CSdsRecord before; // as stored, to be put back item for item
        CObjectRecord after;
        std::vector<Label> labels;
        bool tried = false;
        bool written = false;
        bool relabelled = false;
    };
    struct Moved
    {
        CSdsEntityName entity;
        std::string layerBefore;
        bool tried = false;
    };

    void GatherTargets(const CObjectRecord& edited);
    // The labels each object owns, found by a walk over the drawing's labels
    // and by the handles its record names.
    void GatherLabels();
    // The target's labels rebuilt from its stored record; raises when one of
    // them, or the record, does not read.
    static void RebuildLabels(const Target& target);
    // The layer of the object's pair for the edited sign, and what moves
    // there; nothing moves without a sign change or from a layer of no pair.
    void PlanLayer(const CObjectRecord& edited);
    void Apply();
    // True when everything that went in is out again.
    bool PutBack();

    CSdsEntityName m_insert;
    // the object's record as Read found it
    CSdsRecord m_stored;
    bool m_read = false;
    std::vector<Target> m_targets;
    std::vector<Moved> m_moved;
    std::string m_targetLayer;
    // the layer to record in the pair first, when the pair lacks it
    bool m_addLayer = false;
    int m_layerKind = 0;
    int m_layerSign = 0;
    int m_layerPair = 0;
    int m_layerColor = 0;
};
