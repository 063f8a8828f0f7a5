#include "SdsUndoGroup.h"

#include "SdsException.h"
#include "SystemVariables.h"
#include "sds.h"

namespace
{
// Puts "CMDECHO" back when the scope ends, however it ends.
class CEchoRestorer
{
public:
    CEchoRestorer() : m_wasOn(GetSysVarBool("CMDECHO")) { SetSysVarBool("CMDECHO", false); }
    ~CEchoRestorer()
    {
        if (m_restored)
            return;
        try {
            SetSysVarBool("CMDECHO", m_wasOn);
        } catch (CSdsException* e) {
            // already on the way out with another failure: that one is reported
            e->Delete();
        } catch (...) {
        }
    }
    // Restores now, so that a failure to do so is raised.
    void Restore()
    {
        m_restored = true;
        SetSysVarBool("CMDECHO", m_wasOn);
    }

private:
    bool m_wasOn;
    bool m_restored = false;
};
} // namespace

CSdsUndoGroup::CSdsUndoGroup(bool beginNow)
{
    if (!beginNow)
        return;
    try {
        Begin();
    } catch (CSdsException*) {
        // the group opened and what followed failed: no destructor runs for
        // a scope that never began, so it is closed here
        if (m_open) {
            try {
                End();
            } catch (CSdsException* e) {
                e->Delete();
            }
        }
        throw;
    }
}

CSdsUndoGroup::~CSdsUndoGroup()
{
    if (!m_open)
        return;
    try {
        End();
    } catch (CSdsException* e) {
        e->Delete();
    } catch (...) {
    }
}

void CSdsUndoGroup::Begin()
{
    RunUndo(L"_BEGIN", true);
}

void CSdsUndoGroup::End()
{
    RunUndo(L"_END", false);
}

void CSdsUndoGroup::RunUndo(const wchar_t* word, bool openAfter)
{
    CEchoRestorer echo;
    int result = SDS_CANCEL;
    for (int tries = 0; tries <= MaxCancelledTries && result == SDS_CANCEL; ++tries)
        result = sds_command(SDS_ARG_STRING, L"_UNDO", SDS_ARG_STRING, word, SDS_LIST_END);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    // the host's group is open (or closed) now, whatever becomes of "CMDECHO"
    m_open = openAfter;
    echo.Restore();
}
