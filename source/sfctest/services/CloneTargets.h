// What a take-off object of each kind can be cloned into: the clone command
// refuses a kind with none, and the clone dialog offers them in this order.
#pragma once

#include <vector>

struct CloneTarget
{
    unsigned textId; // the string the dialog shows for it
    int kind;
};

std::vector<CloneTarget> CloneTargetsOf(int sourceKind);
