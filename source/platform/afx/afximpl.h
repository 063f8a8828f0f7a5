// Inside the framework layer only: creation hooks and the temporary-wrapper maps.
#pragma once

#include <map>
#include <memory>

class CWnd;

// The next window this thread creates is attached to pWnd and subclassed
// before its first message; the unhook answers whether that happened.
void AfxHookWindowCreate(CWnd* pWnd);
BOOL AfxUnhookWindowCreate();
// Control notifications to this window are dropped while it is set.
HWND AfxSetLockoutNotifyWindow(HWND hWnd);

namespace afximpl
{
// Every temporary wrapper gets the next number; a modal loop frees those
// numbered after its start.
int NextTempSerial();
int CurrentTempSerial();

// How many temporary wrappers are alive, and whether a window has one (for
// tests of their freeing).
int LiveTempCount();
bool HasTempWnd(HWND hWnd);

class TempMapBase
{
public:
    virtual void FreeAfter(int nMark) = 0;
    virtual int Size() const = 0;

protected:
    TempMapBase();
    ~TempMapBase() = default;
};

// Wrappers of type T for handles of type H; Release empties a wrapper's
// handle so that deleting it leaves the handle alone.
template <class T, class H, void (*Release)(T*)>
class TempMap : public TempMapBase
{
public:
    ~TempMap()
    {
        for (auto& item : m_map)
            Release(item.second.object.get());
    }

    template <class Init>
    T* Get(H h, Init init)
    {
        Entry& entry = m_map[h];
        if (!entry.object)
        {
            entry.object.reset(new T);
            init(entry.object.get(), h);
            entry.serial = NextTempSerial();
        }
        return entry.object.get();
    }

    void FreeAfter(int nMark) override
    {
        for (auto it = m_map.begin(); it != m_map.end();)
        {
            if (it->second.serial > nMark)
            {
                Release(it->second.object.get());
                it = m_map.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }

    int Size() const override { return static_cast<int>(m_map.size()); }
    bool Contains(H h) const { return m_map.count(h) != 0; }

private:
    struct Entry
    {
        std::unique_ptr<T> object;
        int serial = 0;
    };
    std::map<H, Entry> m_map;
};
} // namespace afximpl
