/*
 * Drives the host's progress bar from a counter over an integer range. Start opens the bar; SetPos
 * and Step move the position and show it as a percentage while active; Stop or the destructor
 * closes it once.
 */
#include "SdsProgress.h"

#include <algorithm>
#include <cstdint>

#include "sds.h"

CSdsProgress::~CSdsProgress()
{
    Stop();
}

void CSdsProgress::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // A new range restarts the position at its lower bound.
    m_position = lower;
}

void CSdsProgress::Start()
{
    sds_progressstart();
    m_active = true;
    Show();
}

void CSdsProgress::SetPos(int position)
{
    m_position = position;
    if (m_active)
        Show();
}

void CSdsProgress::Step()
{
    // The sum is taken in 64 bits so a position near the int limit cannot wrap before the clamp.
    m_position = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(m_position) + m_step, m_upper));
    if (m_active)
        Show();
}

void CSdsProgress::Stop()
{
    if (!m_active)
        return;
    sds_progressstop();
    m_active = false;
}

int CSdsProgress::ForceStop()
{
    m_active = false;
    return sds_progressstop();
}

int CSdsProgress::GetPercent() const
{
    if (m_upper == m_lower)
        return 0;
    // Range 10 to 60 at position 35 gives (35-10)*100/50 = 50; 64-bit arithmetic keeps the product
    // from overflowing.
    return static_cast<int>((static_cast<int64_t>(m_position) - m_lower) * 100 /
                            (static_cast<int64_t>(m_upper) - m_lower));
}

void CSdsProgress::Show()
{
    sds_progresspercent(GetPercent());
}
