/*
 * Equality over all six fields, with texts compared with case and the value compared exactly.
 */
#include "ExtraParameterRecord.h"

bool CExtraParameterRecord::IsEqual(const CExtraParameterRecord& other) const
{
    return m_type == other.m_type && m_name == other.m_name && m_unit == other.m_unit &&
           m_description == other.m_description && m_expression == other.m_expression && m_value == other.m_value;
}
