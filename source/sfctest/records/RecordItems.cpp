/*
 * Each Item checks the tag at the current position before taking the value and stepping on. After
 * the first failure every later call returns at once, and the position stays on the failing item.
 */
#include "RecordItems.h"

void CRecordItemReader::Item(int& value)
{
    if (m_failed || !m_record.IsIntAt(m_position))
    {
        m_failed = true;
        return;
    }
    value = *m_record.Get<int>(m_position++);
}

void CRecordItemReader::Item(double& value)
{
    if (m_failed || !m_record.IsRealAt(m_position))
    {
        m_failed = true;
        return;
    }
    value = *m_record.Get<double>(m_position++);
}

void CRecordItemReader::Item(bool& value)
{
    if (m_failed || !m_record.IsBoolAt(m_position))
    {
        m_failed = true;
        return;
    }
    value = *m_record.Get<bool>(m_position++);
}

void CRecordItemReader::Item(CString& value)
{
    if (m_failed || !m_record.IsStringAt(m_position))
    {
        m_failed = true;
        return;
    }
    // Copied through c_str, so a text stops at its first NUL.
    value = m_record.Get<std::string>(m_position++)->c_str();
}
