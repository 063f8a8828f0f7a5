// COleDateTime: a date as an OLE automation date with a validity status.
#pragma once

#include <windows.h>
#include <oleauto.h>

class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    COleDateTime() = default;
    COleDateTime(DATE dt) : m_dt(dt) {}
    // A time the system can convert; invalid otherwise.
    explicit COleDateTime(const SYSTEMTIME& st) { *this = st; }
    COleDateTime& operator=(const SYSTEMTIME& st)
    {
        SYSTEMTIME copy = st;
        copy.wMilliseconds = 0;
        m_status = ::SystemTimeToVariantTime(&copy, &m_dt) ? valid : invalid;
        if (m_status != valid)
            m_dt = 0;
        return *this;
    }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool GetAsSystemTime(SYSTEMTIME& st) const
    {
        return m_status == valid && ::VariantTimeToSystemTime(m_dt, &st) != FALSE;
    }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;
};
