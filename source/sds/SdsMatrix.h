// A 4 by 4 matrix of doubles, element k at position k, as typed records hold it.
#pragma once

class CSdsMatrix
{
public:
    CSdsMatrix() = default;

    double m[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};
