// A progress counter over the host's progress bar. Kept on the stack of a
// long pass; the bar is stopped when the counter goes, also when an
// exception passes.
#pragma once

class CSdsProgress
{
public:
    CSdsProgress() = default;
    ~CSdsProgress();
    CSdsProgress(const CSdsProgress&) = delete;
    CSdsProgress& operator=(const CSdsProgress&) = delete;

    void SetRange(int lower, int upper);
    void Start();
    void SetPos(int position);
    // Never beyond the upper bound.
    void Step();
    void Stop();
    // Stops the bar whether or not this counter started it.
    int ForceStop();
    bool IsActive() const { return m_active; }
    // The position as a percentage of the range; 0 for an empty range.
    int GetPercent() const;

private:
    void Show();

    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    int m_step = 1;
    bool m_active = false;
};
