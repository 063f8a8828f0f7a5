#include "SdsInput.h"

#include <algorithm>
#include <limits>

#include "SdsEntity.h"
#include "SdsException.h"
#include "TextUtilities.h"

namespace
{
template <class HostCall>
int AskPoint(HostCall call, const CSdsVector* base, const char* prompt, CSdsVector& out)
{
    const double none = -GetInfinity();
    const sds_point from = {base ? base->x : none, base ? base->y : none, base ? base->z : none};
    sds_point result = {0.0, 0.0, 0.0};
    const int answer = call(from, NarrowToWide(prompt), result);
    if (answer == SDS_OK)
        out = CSdsVector(result[0], result[1], result[2]);
    return answer;
}

// Frees the whole-drawing set on every path, also while an exception passes.
class CWholeDrawingSet
{
public:
    CWholeDrawingSet() { m_selected = sds_ssget(L"X", nullptr, nullptr, nullptr, m_set) == SDS_OK; }
    ~CWholeDrawingSet()
    {
        if (m_selected)
            sds_ssfree(m_set);
    }
    CWholeDrawingSet(const CWholeDrawingSet&) = delete;
    CWholeDrawingSet& operator=(const CWholeDrawingSet&) = delete;

    bool IsSelected() const { return m_selected; }
    const int32_t* GetName() const { return m_set; }

private:
    CSdsEntityName m_set;
    bool m_selected = false;
};

int32_t SetLength(const int32_t* selSet)
{
    int32_t length = 0;
    return sds_sslength(selSet, &length) == SDS_OK ? length : 0;
}
} // namespace

int PromptCorner(const CSdsVector* base, const char* prompt, CSdsVector& corner)
{
    return AskPoint(sds_getcorner, base, prompt, corner);
}

int PromptPoint(const CSdsVector* base, const char* prompt, CSdsVector& point)
{
    return AskPoint(sds_getpoint, base, prompt, point);
}

int GetInputText(wchar_t* buffer, int size)
{
    // never more than the caller's buffer holds
    return sds_getinput(buffer, std::min(size, SDS_INPUT_MAX));
}

int PromptKeyword(const wchar_t* prompt, wchar_t* result)
{
    return sds_getkword(prompt, result);
}

int PromptString(int crOnly, const wchar_t* prompt, wchar_t* result)
{
    return sds_getstring(crOnly, prompt, result);
}

int ModifyEntity(const sds_resbuf* list, int mode)
{
    return sds_entmod_ex(list, mode);
}

int TransformSelSet(const int32_t* selSet, sds_matrix matrix)
{
    return sds_xformss(selSet, matrix);
}

int RedrawEntity(const int32_t* name, int mode, bool entityOnly)
{
    if (!CSdsEntityName(name).IsNull()) {
        CSdsEntity group;
        if (OpenEntityOfType(name, "GROUP", group))
            return SDS_ERROR;
        return sds_redraw(name, mode);
    }
    if (entityOnly)
        return SDS_ERROR;
    const CWholeDrawingSet all;
    if (!all.IsSelected())
        return SDS_ERROR;
    RedrawSelSet(all.GetName(), REDRAW_UNHIGHLIGHT);
    RedrawSelSet(all.GetName(), REDRAW_DRAW);
    return SDS_OK;
}

int RedrawSelSet(const int32_t* selSet, int mode)
{
    if (CSdsEntityName(selSet).IsNull())
        return SDS_ERROR;
    for (int32_t i = 0; i < SetLength(selSet); ++i) {
        CSdsEntityName member;
        const int result = sds_ssname(selSet, i, member);
        if (result != SDS_OK)
            CSdsException::Throw(result);
        RedrawEntity(member, mode, true);
    }
    return SDS_OK;
}

int WriteBlockToFile(const char* fileName, const char* blockName)
{
    return sds_command(SDS_ARG_STRING, L"_-WBLOCK", SDS_ARG_STRING, NarrowToWide(fileName).c_str(), SDS_ARG_STRING,
                       NarrowToWide(blockName).c_str(), SDS_LIST_END);
}

double GetInfinity()
{
    return std::numeric_limits<double>::infinity();
}
