// Modal dialogs of a plug-in answered as a user would: when a dialog owned by
// a host window waits for input (its loop sends the owner WM_ENTERIDLE), the
// next queued answer fills its controls by id, clicks, and presses OK or
// Cancel. A dialog is known by its template, which the framework gives it as
// its help context. A dialog nobody expected, the wrong dialog, or one that
// stays open after its answer is cancelled, so that a session never hangs.
#include <windows.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "HostState.h"
#include "ScriptWords.h"
#include "sdshost.h"

using namespace host;

namespace
{
struct DialogAnswer
{
    unsigned templateId = 0;
    std::vector<std::string> steps; // "ID=TEXT", "click=ID", "ok", "cancel"
    std::string text;               // as queued, for the transcript
};

std::deque<DialogAnswer> g_answers;
bool g_answering = false; // off: dialogs are left to whoever else drives them
HWND g_answered = nullptr; // the last dialog given its answer
HWND g_given = nullptr;    // the last dialog cancelled by the host

void Press(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void GiveUp(HWND dialog, const std::string& why)
{
    if (g_given == dialog)
        return; // already told and cancelled; the loop goes idle once more on the way out
    g_given = dialog;
    Log("dialog", why + "; cancelled");
    Press(dialog, IDCANCEL);
}

// Answers whether every step could be carried out.
bool Apply(HWND dialog, const DialogAnswer& answer, std::string& problem)
{
    for (const std::string& step : answer.steps) {
        if (step == "ok" || step == "cancel") {
            Press(dialog, step == "ok" ? IDOK : IDCANCEL);
            continue;
        }
        const size_t eq = step.find('=');
        if (eq == std::string::npos) {
            problem = "cannot read " + step;
            return false;
        }
        const std::string key = step.substr(0, eq);
        const std::string value = step.substr(eq + 1);
        const int id = std::atoi((key == "click" ? value : key).c_str());
        HWND control = GetDlgItem(dialog, id);
        if (!control) {
            problem = "no control " + std::to_string(id);
            return false;
        }
        if (key == "click")
            SendMessageW(control, BM_CLICK, 0, 0);
        else
            SetWindowTextW(control, Utf8ToWide(value.c_str()).c_str());
    }
    return true;
}
} // namespace

namespace host
{
void AnswerIdleDialog(HWND dialog)
{
    const unsigned templateId = static_cast<unsigned>(GetWindowContextHelpId(dialog));
    if (!templateId || !g_answering)
        return; // not a dialog from a template (a message box has its own answers)
    const std::string which = "dialog " + std::to_string(templateId);
    if (dialog == g_answered) {
        GiveUp(dialog, which + " stays open after its answer");
        return;
    }
    if (dialog == g_given)
        return;
    if (g_answers.empty()) {
        GiveUp(dialog, which + " not expected");
        return;
    }
    const DialogAnswer answer = g_answers.front();
    g_answers.pop_front();
    if (answer.templateId != templateId) {
        GiveUp(dialog, which + " opened where " + std::to_string(answer.templateId) + " was expected");
        return;
    }
    g_answered = dialog;
    std::string problem;
    if (!Apply(dialog, answer, problem)) {
        GiveUp(dialog, which + ": " + problem);
        return;
    }
    Log("dialog", which + " answered: " + answer.text);
}

void ClearDialogAnswers()
{
    g_answers.clear();
    g_answered = nullptr;
    g_given = nullptr;
}
} // namespace host

extern "C" {

SDS_API int sdshost_queue_dialog(const char* answer)
try {
    const std::vector<std::string> words = SplitWords(answer ? answer : "");
    if (words.empty() || std::atoi(words[0].c_str()) <= 0)
        return SDS_ERROR;
    DialogAnswer queued;
    queued.templateId = static_cast<unsigned>(std::atoi(words[0].c_str()));
    queued.steps.assign(words.begin() + 1, words.end());
    for (size_t i = 1; i < words.size(); ++i)
        queued.text += (i > 1 ? " " : "") + words[i];
    g_answers.push_back(queued);
    g_answering = true;
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API void sdshost_answer_dialogs(int on)
try {
    g_answering = on != 0;
}
HOST_CATCH(void())

SDS_API int sdshost_pending_dialogs(void)
try {
    return static_cast<int>(g_answers.size());
}
HOST_CATCH(0)

} // extern "C"
