// Scripted user input: each prompt takes the next queued answer, which is a
// value, Esc, ENTER or any result code. An exhausted script answers Esc, so a
// command that loops on input always ends.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

#include "HostDrawing.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
// The kinds of scripted response a prompt can receive.
enum class AnswerKind
{
    Point,
    Pick,
    Text,
    Enter,
    Cancel,
    Code
};

// pt is used by Point and Pick. entity is the picked object's id, or 0 when the queued name
// matched nothing. code is returned by Code answers, and text is used by Text answers.
struct Answer
{
    AnswerKind kind;
    double pt[3];
    uint32_t entity;
    int code;
    std::wstring text;
};

// A first-in, first-out script. The sdshost_queue calls fill it, Next drains it, and ResetInput
// empties it.
std::deque<Answer>& Queue()
{
    static std::deque<Answer> queue;
    return queue;
}

std::string PointText(const double* p)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g,%g,%g", p[0], p[1], p[2]);
    return buf;
}

void LogPrompt(const char* call, const wchar_t* prompt, const double* base)
{
    std::string line = prompt ? WideToUtf8(prompt) : std::string();
    // The base point is shown only when all three coordinates are finite.
    if (base && std::isfinite(base[0]) && std::isfinite(base[1]) && std::isfinite(base[2]))
        line += " {base " + PointText(base) + "}";
    Log("prompt", line);
    (void)call;
}

// The next answer; Esc when the script has run out.
Answer Next()
{
    // An empty queue produces a Cancel answer without changing the queue.
    if (Queue().empty())
    {
        Log("input", "none left: Esc");
        return Answer{AnswerKind::Cancel, {0, 0, 0}, 0, SDS_CANCEL, L""};
    }
    // The answer is copied out before pop_front destroys the front element.
    Answer a = Queue().front();
    Queue().pop_front();
    switch (a.kind)
    {
    case AnswerKind::Point:
        Log("input", "point " + PointText(a.pt));
        break;
    case AnswerKind::Pick: {
        // The object is resolved again when the answer is used, so an id that no longer matches is
        // logged as "nothing".
        const Object* o = FindObjectById(a.entity);
        Log("input", "pick " + (o ? WideToUtf8(HandleText(o->handle).c_str()) : std::string("nothing")) + " at " +
                         PointText(a.pt));
        break;
    }
    case AnswerKind::Text:
        Log("input", "text \"" + WideToUtf8(a.text.c_str()) + "\"");
        break;
    case AnswerKind::Enter:
        Log("input", "ENTER");
        break;
    case AnswerKind::Cancel:
        Log("input", "Esc");
        break;
    case AnswerKind::Code:
        Log("input", "result " + std::to_string(a.code));
        break;
    }
    return a;
}

void CopyText(const std::wstring& text, wchar_t* out, size_t size)
{
    if (!out || size == 0)
        return;
    // Text is truncated to size-1 units and always terminated. For "abcdef" with size 4 the output
    // is "abc". A null buffer or a size of 0 writes nothing.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.c_str(), n * sizeof(wchar_t));
    out[n] = L'\0';
}

// A keyword typed where a value was asked for: kept for sds_getinput.
int Keyword(const Answer& a)
{
    // This replaces any earlier keyword, and sds_getinput later returns it.
    GetDrawing().inputText = a.text;
    return SDS_KEYWORD;
}

// Shared by sds_getpoint and sds_getcorner. A forced answer skips the prompt log and consumes no
// queued answer.
int AskPoint(const char* call, const sds_point base, const wchar_t* prompt, sds_point result)
{
    EnterHostCall(call);
    int forced;
    if (TakeForced(call, &forced))
        return forced;
    LogPrompt(call, prompt, base);
    const Answer a = Next();
    switch (a.kind)
    {
    case AnswerKind::Point:
    case AnswerKind::Pick:
        // A pick answers as a plain point. A null result still returns SDS_OK, and the answer is
        // still consumed.
        if (result)
            for (int i = 0; i < 3; ++i)
                result[i] = a.pt[i];
        return SDS_OK;
    case AnswerKind::Text:
        return Keyword(a);
    case AnswerKind::Enter:
        return SDS_NONE;
    case AnswerKind::Cancel:
        return SDS_CANCEL;
    // Only Code answers reach here, and they return their stored code.
    default:
        return a.code;
    }
}

void Push(const Answer& a)
{
    Queue().push_back(a);
}
} // namespace

namespace host
{
void ResetInput()
{
    Queue().clear();
}

// Describes the queued answers in order without consuming them. Its wording differs from the log
// lines Next writes.
std::vector<std::string> PendingInput()
{
    std::vector<std::string> out;
    for (const Answer& a : Queue())
    {
        switch (a.kind)
        {
        case AnswerKind::Point:
            out.push_back("point " + PointText(a.pt));
            break;
        case AnswerKind::Pick: {
            const Object* o = FindObjectById(a.entity);
            out.push_back("pick " + (o ? WideToUtf8(HandleText(o->handle).c_str()) : std::string("nothing")));
            break;
        }
        case AnswerKind::Text:
            out.push_back("text \"" + WideToUtf8(a.text.c_str()) + "\"");
            break;
        case AnswerKind::Enter:
            out.push_back("enter");
            break;
        case AnswerKind::Cancel:
            out.push_back("esc");
            break;
        case AnswerKind::Code:
            out.push_back("answer " + std::to_string(a.code));
            break;
        }
    }
    return out;
}
} // namespace host

extern "C" {

SDS_API int sds_getpoint(const sds_point base, const wchar_t* prompt, sds_point result)
try
{
    return AskPoint("sds_getpoint", base, prompt, result);
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_getcorner(const sds_point base, const wchar_t* prompt, sds_point result)
try
{
    return AskPoint("sds_getcorner", base, prompt, result);
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_entsel(const wchar_t* prompt, sds_name ent, sds_point picked)
try
{
    EnterHostCall("sds_entsel");
    // ent is cleared before the forced-answer check, so failures and forced results report no
    // entity.
    if (ent)
        ent[0] = ent[1] = 0;
    int forced;
    if (TakeForced("sds_entsel", &forced))
        return forced;
    LogPrompt("sds_entsel", prompt, nullptr);
    const Answer a = Next();
    switch (a.kind)
    {
    case AnswerKind::Pick: {
        const Object* o = FindObjectById(a.entity);
        // A pick of an object that has been removed or erased fails the same way as a pick that
        // hit nothing.
        if (!o || o->erased)
        {
            SetErrno(kErrnoPickFailed);
            return SDS_ERROR;
        }
        if (ent)
            NameOf(o->id, ent);
        if (picked)
            for (int i = 0; i < 3; ++i)
                picked[i] = a.pt[i];
        return SDS_OK;
    }
    case AnswerKind::Point: // a pick that hit nothing
        SetErrno(kErrnoPickFailed);
        return SDS_ERROR;
    case AnswerKind::Text:
        return Keyword(a);
    case AnswerKind::Enter:
        // ENTER is reported as an error with a null-response errno rather than as SDS_NONE.
        SetErrno(kErrnoNullResponse);
        return SDS_ERROR;
    case AnswerKind::Cancel:
        return SDS_CANCEL;
    default:
        return a.code;
    }
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_getkword(const wchar_t* prompt, wchar_t* result)
try
{
    EnterHostCall("sds_getkword");
    if (result)
        result[0] = L'\0';
    int forced;
    if (TakeForced("sds_getkword", &forced))
        return forced;
    LogPrompt("sds_getkword", prompt, nullptr);
    const Answer a = Next();
    switch (a.kind)
    {
    case AnswerKind::Text:
        // Text is truncated to SDS_INPUT_MAX units. The full text is also kept for sds_getinput.
        CopyText(a.text, result, SDS_INPUT_MAX);
        GetDrawing().inputText = a.text;
        return SDS_OK;
    case AnswerKind::Enter:
        return SDS_NONE;
    case AnswerKind::Cancel:
        return SDS_CANCEL;
    case AnswerKind::Code:
        return a.code;
    // Point and pick answers are consumed here and yield SDS_ERROR.
    default:
        return SDS_ERROR;
    }
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_getstring(int cronly, const wchar_t* prompt, wchar_t* result)
try
{
    (void)cronly;
    EnterHostCall("sds_getstring");
    if (result)
        result[0] = L'\0';
    int forced;
    if (TakeForced("sds_getstring", &forced))
        return forced;
    LogPrompt("sds_getstring", prompt, nullptr);
    const Answer a = Next();
    switch (a.kind)
    {
    case AnswerKind::Text:
        // Unlike sds_getkword, the text is not kept for sds_getinput.
        CopyText(a.text, result, SDS_INPUT_MAX);
        return SDS_OK;
    case AnswerKind::Enter:
        return SDS_NONE;
    case AnswerKind::Cancel:
        return SDS_CANCEL;
    case AnswerKind::Code:
        return a.code;
    default:
        return SDS_ERROR;
    }
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_getinput(wchar_t* result, int size)
try
{
    EnterHostCall("sds_getinput");
    int forced;
    if (TakeForced("sds_getinput", &forced))
        return forced;
    // This reads no queued answer. It returns the last keyword or sds_getkword text, truncated to
    // size units including the terminator.
    if (!result || size <= 0)
        return SDS_ERROR;
    CopyText(GetDrawing().inputText, result, static_cast<size_t>(size));
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API void sdshost_queue_point(double x, double y, double z)
try
{
    Push(Answer{AnswerKind::Point, {x, y, z}, 0, SDS_OK, L""});
}
HOST_CATCH(void())

SDS_API void sdshost_queue_pick(const sds_name ent, double x, double y, double z)
try
{
    // The name is resolved when the pick is queued. An unknown name queues id 0, so sds_entsel
    // later fails with pick-failed.
    const Object* o = FindObject(ent);
    Push(Answer{AnswerKind::Pick, {x, y, z}, o ? o->id : 0, SDS_OK, L""});
}
HOST_CATCH(void())

SDS_API void sdshost_queue_text(const char* text)
try
{
    Push(Answer{AnswerKind::Text, {0, 0, 0}, 0, SDS_OK, Utf8ToWide(text)});
}
HOST_CATCH(void())

SDS_API void sdshost_queue_enter(void)
try
{
    Push(Answer{AnswerKind::Enter, {0, 0, 0}, 0, SDS_NONE, L""});
}
HOST_CATCH(void())

SDS_API void sdshost_queue_cancel(void)
try
{
    Push(Answer{AnswerKind::Cancel, {0, 0, 0}, 0, SDS_CANCEL, L""});
}
HOST_CATCH(void())

SDS_API void sdshost_queue_result(int result)
try
{
    Push(Answer{AnswerKind::Code, {0, 0, 0}, 0, result, L""});
}
HOST_CATCH(void())

SDS_API int sdshost_pending_input(void)
try
{
    // Counts queued answers only. The Cancel that an empty queue produces is not counted.
    return static_cast<int>(Queue().size());
}
HOST_CATCH(0)

} // extern "C"
