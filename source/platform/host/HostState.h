// The stand-in host's state: one instance for the process, used on the host's
// (the test's) thread only, as a real host runs plug-ins on its UI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "sds.h"

namespace host
{

struct RegisteredCommand
{
    std::wstring name;
    int code;
};

struct PendingNotification
{
    std::string hostCall;
    int type;
    std::string text;
    intptr_t value;
};

struct SysVar
{
    short type; // SDS_ARG_SHORT, SDS_ARG_REAL, SDS_ARG_POINT or SDS_ARG_STRING
    int intValue = 0;
    double point[3] = {0, 0, 0};
    std::wstring text;
};

struct State
{
    HMODULE module = nullptr;
    int (*entryPoint)(unsigned int, void*) = nullptr;
    sds_callbackfunc callback = nullptr;
    bool mdiAware = false;
    int currentFuncode = -1;
    std::vector<RegisteredCommand> commands;
    std::deque<PendingNotification> pending;
    int lastNestedAnswer = SDS_OK;
    std::string transcript;
    std::string returnedText; // keeps texts handed to callers alive
    std::deque<int> messageBoxAnswers;
    std::map<std::wstring, SysVar> sysvars; // upper-case names
    bool drawingOpen = true;
    // Whether sds_dictadd makes the dictionary the owner (330) of what it
    // adds. Some real hosts do; the strictest leave the owner as it was, so
    // the stand-in does unless a test asks for the other kind.
    bool entryOwners = false;
    HWND mainWindow = nullptr;
    HWND viewWindow = nullptr;
    long liveBlocks = 0;
    bool traceCalls = false;
    // Hosts of one family let a plug-in write "ERRNO", those of the other
    // keep it to themselves (sdshost_errno_read_only).
    bool errnoReadOnly = false;
    // Where sds_help looks after the current folder: folders separated by ';'.
    std::wstring searchPath, supportPath;
};

State& GetState();

// Text conversions for the transcript and the control interface.
std::string WideToUtf8(const wchar_t* text);
std::wstring Utf8ToWide(const char* text);
std::string Utf8ToAnsi(const char* text);
std::string AnsiToUtf8(const char* text);
std::wstring UpperWide(const std::wstring& text);

void Log(const char* kind, const std::string& utf8Text);

// Every exported call the plug-in makes enters through here, so that a
// notification queued for that call can be fired from inside it, or a
// failure injected for it raised (sdshost_throw_next).
void EnterHostCall(const char* name);
// Writes the system variable "ERRNO", as a real host does in the few calls
// that write it (sds_entsel, sds_entnext from nothing in an empty drawing,
// refusals of sds_entmake, sds_entmakex and sds_entmod); it then keeps the
// value until something writes it again.
void SetErrno(int code);
// The values a real host writes.
const int kErrnoPickFailed = 7;    // sds_entsel: the pick hit nothing
const int kErrnoNoEntities = 8;    // sds_entnext: the drawing has no first entity
const int kErrnoNullResponse = 52; // sds_entsel: ENTER

// The caller of an export has a runtime of its own: no C++ exception may
// unwind into it. Every export is a function-try-block ending in this handler,
// which writes the failure to the transcript and answers the export's error:
//     SDS_API int sds_entdel(const sds_name ent)
//     try {
//         ...
//     }
//     HOST_CATCH(SDS_ERROR)
// Exports without a result end in HOST_CATCH(void()).
#define HOST_CATCH(answer)                                                                                             \
    catch (...)                                                                                                        \
    {                                                                                                                  \
        host::NoteEscapedException(__func__);                                                                          \
        return answer;                                                                                                 \
    }
void NoteEscapedException(const char* exportName) noexcept;

// sdshost_throw_next: raises std::bad_alloc when a failure is queued for the call.
void ThrowIfInjected(const char* hostCall);

// Fires the plug-in's callback (if any); answers its answer.
int FireNotification(int type, const std::string& utf8Text, intptr_t value);

// Gives the next queued answer to a modal dialog waiting over a host window.
void AnswerIdleDialog(HWND dialog);
void ClearDialogAnswers();
// The answers still queued, as script words ("dialog 7101 8290=X ok", "point 1,2,0").
std::vector<std::string> PendingDialogs();
std::vector<std::string> PendingInput();

// The host's windows (created on first use).
HWND MainWindow();
HWND ViewWindow();

// Points the shell's application-data folder calls of every loaded module at
// the session's folder (sdshost_set_appdata_folder); again after a load.
void PatchAppDataImports();

void InstallMessageBoxHook();
void RemoveMessageBoxHook();
// From now on the owner of each window the host's thread makes is listened at
// for its idle dialogs, which the queued answers answer.
void WatchOwnedWindows();
bool WatchesOwnedWindows();
void WatchOwnerOf(HWND created);

} // namespace host
