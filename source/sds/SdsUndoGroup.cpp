#include "SdsUndoGroup.h"

#include "SdsException.h"
#include "SystemVariables.h"
#include "sds.h"

namespace
{
// Set when a group's last put-back of "CMDECHO" was refused (TakeEchoLeftOff).
bool g_echoLeftOff = false;

// "CMDECHO" is a short on every host: it is written as one, without reading
// it first for its type, so that a host refusing reads does not keep the
// user's echo from being put back.
void SetEcho(bool on)
{
    sds_resbuf value = {};
    value.restype = SDS_ARG_SHORT;
    value.resval.rint = on ? 1 : 0;
    const int result = sds_setvar(L"CMDECHO", &value);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

// Switches "CMDECHO" off for one undo command and puts the user's state
// back when the scope ends, however it ends. The group owes that state until
// a put-back goes through: one the host refuses leaves it owed, for the
// group's next step (its end, or its destruction) to pay.
class CEchoRestorer
{
public:
    explicit CEchoRestorer(int& owed) : m_owed(owed)
    {
        // A quiet command line is a nicety: an echo the host will not read
        // or switch off stays as it is, and the undo command runs all the
        // same (a group left open would take the user's next commands).
        try
        {
            if (m_owed < 0)
                m_owed = GetSysVarBool("CMDECHO") ? 1 : 0;
            SetEcho(false);
        }
        catch (CSdsException* e)
        {
            e->Delete();
        }
    }
    ~CEchoRestorer()
    {
        if (m_tried)
            return;
        try
        {
            Restore();
        }
        catch (CSdsException* e)
        {
            // already on the way out with another failure: that one is reported
            e->Delete();
        }
        catch (...)
        {
        }
    }
    // Restores now, so that a failure to do so is raised.
    void Restore()
    {
        m_tried = true;
        if (m_owed < 0)
            return;
        SetEcho(m_owed != 0);
        m_owed = -1;
    }

private:
    int& m_owed;
    bool m_tried = false;
};
} // namespace

CSdsUndoGroup::CSdsUndoGroup(bool beginNow)
{
    if (!beginNow)
        return;
    try
    {
        Begin();
    }
    catch (CSdsException*)
    {
        // the group opened and what followed failed: no destructor runs for
        // a scope that never began, so it is closed here (paying the echo
        // still owed, also when the close leaves it owed)
        try
        {
            if (m_open)
                End();
        }
        catch (CSdsException* e)
        {
            e->Delete();
        }
        try
        {
            PayOwedEcho();
        }
        catch (CSdsException* e)
        {
            e->Delete();
            g_echoLeftOff = g_echoLeftOff || m_echoOwed == 1;
        }
        throw;
    }
}

CSdsUndoGroup::~CSdsUndoGroup()
{
    try
    {
        if (m_open)
            End();
    }
    catch (CSdsException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    try
    {
        PayOwedEcho();
    }
    catch (CSdsException* e)
    {
        // the group's last step: an echo the user had on stays off, for the
        // command to tell
        e->Delete();
        g_echoLeftOff = g_echoLeftOff || m_echoOwed == 1;
    }
    catch (...)
    {
        g_echoLeftOff = g_echoLeftOff || m_echoOwed == 1;
    }
}

bool TakeEchoLeftOff()
{
    const bool left = g_echoLeftOff;
    g_echoLeftOff = false;
    return left;
}

void RaiseAsPlainFailure(CSdsException* failure)
{
    const int code = failure->GetCode();
    failure->Delete();
    CSdsException::Throw(code);
}

void CSdsUndoGroup::Begin()
{
    RunUndo(L"_BEGIN", true);
}

void CSdsUndoGroup::End()
{
    RunUndo(L"_END", false);
}

void CSdsUndoGroup::PayOwedEcho()
{
    if (m_echoOwed < 0)
        return;
    SetEcho(m_echoOwed != 0);
    m_echoOwed = -1;
}

void CSdsUndoGroup::RunUndo(const wchar_t* word, bool openAfter)
{
    CEchoRestorer echo(m_echoOwed);
    const auto send = [word] {
        int answer = SDS_CANCEL;
        for (int tries = 0; tries <= MaxCancelledTries && answer == SDS_CANCEL; ++tries)
            answer = sds_command(SDS_ARG_STRING, L"_UNDO", SDS_ARG_STRING, word, SDS_LIST_END);
        return answer;
    };
    int result = send();
    // The work a closing group holds is whole and kept: a refused close is
    // tried once more before it is raised, and the group left open.
    if (result != SDS_OK && !openAfter)
    {
        result = send();
        if (result != SDS_OK)
            throw new CSdsUndoNotClosedException(result);
    }
    if (result != SDS_OK)
        CSdsException::Throw(result);
    // the host's group is open (or closed) now, whatever becomes of "CMDECHO"
    m_open = openAfter;
    if (openAfter)
    {
        // nothing of the caller's work is done yet: the refusal stops it
        echo.Restore();
        return;
    }
    // The group is closed over work that is whole and kept: a refused
    // put-back is no failure of that work. The echo stays owed, for the
    // group's destruction to pay.
    try
    {
        echo.Restore();
    }
    catch (CSdsException* e)
    {
        e->Delete();
    }
}
