// The control interface of drawing files: open a DXF file, save the drawing
// as DXF, and a summary of the drawing.
#include "HostDxf.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
std::string& LastError()
{
    static std::string error;
    return error;
}
} // namespace

extern "C" {

SDS_API int sdshost_open_dxf(const char* path)
try
{
    LastError().clear();
    if (!path || !*path)
    {
        LastError() = "no file name to open";
        Log("dxf", "refused: " + LastError());
        return SDS_ERROR;
    }
    if (!ReadDxf(Utf8ToWide(path), LastError()))
        return SDS_ERROR;
    // A drawing opened anew: as after a reset, with no sets, input or forced answers left.
    GetState().sysvars.clear();
    ResetSelection();
    ResetInput();
    ResetCommands();
    ClearForced();
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_save_dxf(const char* path, int replace)
try
{
    LastError().clear();
    return WriteDxf(Utf8ToWide(path ? path : ""), replace != 0, LastError()) ? SDS_OK : SDS_ERROR;
}
HOST_CATCH(SDS_ERROR)

SDS_API const char* sdshost_dxf_error(void)
try
{
    return LastError().c_str();
}
HOST_CATCH("")

SDS_API const char* sdshost_drawing_summary(void)
try
{
    State& s = GetState();
    s.returnedText = DrawingSummary();
    return s.returnedText.c_str();
}
HOST_CATCH("")

} // extern "C"
