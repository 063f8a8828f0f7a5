// One host undo step around a command's drawing changes: everything between
// Begin and End (or the group's end of scope) is undone at once.
#pragma once

#include "SdsException.h"

// A close of the group that the host refused: everything the group holds is
// done and stays in the drawing, and the host may still hold its group open.
// A caller that undoes its own work on this failure raises a plain
// CSdsException in its place, so that nobody tells the work kept.
class CSdsUndoNotClosedException : public CSdsException
{
public:
    explicit CSdsUndoNotClosedException(int code) : CSdsException(code) {}
};

// Whether a group since the last call ended with the user's "CMDECHO" still
// off, its put-back refused at the group's last step too; the call clears it,
// so that the command's end tells the user once.
bool TakeEchoLeftOff();

// Raises a caught failure again as a plain CSdsException with its code, and
// deletes it: for a caller that has taken its work back.
[[noreturn]] void RaiseAsPlainFailure(CSdsException* failure);

class CSdsUndoGroup
{
public:
    // How often an "_UNDO" the host cancels is sent again before giving up.
    static const int MaxCancelledTries = 10;

    explicit CSdsUndoGroup(bool beginNow);
    // Closes a group still open; a failure here is dropped, never raised.
    ~CSdsUndoGroup();
    CSdsUndoGroup(const CSdsUndoGroup&) = delete;
    CSdsUndoGroup& operator=(const CSdsUndoGroup&) = delete;

    // A host failure raises with the host's code and leaves the open flag as
    // it was; "CMDECHO" is back at its former state on every path: when the
    // host refuses to put it back, the group's next step does (its end, or
    // its destruction). The work in a closing group is whole and kept: End
    // tries a refused close once more before it raises, and once it has
    // closed the group a refused put-back does not raise. A close refused
    // twice raises CSdsUndoNotClosedException.
    void Begin();
    void End();

    bool IsOpen() const { return m_open; }

private:
    void RunUndo(const wchar_t* word, bool openAfter);
    void PayOwedEcho();

    bool m_open = false;
    // The user's "CMDECHO" (0 or 1) while it is switched off and not yet put
    // back; -1 when nothing is owed.
    int m_echoOwed = -1;
};
