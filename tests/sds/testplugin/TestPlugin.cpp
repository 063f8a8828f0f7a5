// A small plug-in for testing the bridge through the stand-in host: it
// registers a few commands and writes every operation it receives to the
// host's command line, where the tests read it.
#include <stdexcept>

#include "SdsApp.h"
#include "SdsException.h"
#include "SystemVariables.h"
#include "TextUtilities.h"

namespace
{
const wchar_t* const kCommands[] = {
    L"c:tp_hello",       // 0: prints a greeting
    L"c:tp_nested",      // 1: pushes the flags of USERI1 and makes a host call
    L"c:tp_throw_sds",   // 2: a host error leaves the command
    L"c:tp_throw_other", // 3: a foreign exception leaves the command
    L"c:tp_depth",       // 4: prints the flag stack's depth
    L"c:tp_active",      // 5: prints what the host says of the running command
};
const int kCommandCount = sizeof kCommands / sizeof kCommands[0];

class CTestPluginApp : public CSdsApp
{
public:
    int OnLoad() override
    {
        for (int i = 0; i < kCommandCount; ++i)
            sds_defun(kCommands[i], i);
        PrintMessage("OnLoad");
        return SDS_OK;
    }

    int OnUnload() override
    {
        for (int i = 0; i < kCommandCount; ++i)
            sds_undef(kCommands[i], i);
        PrintMessage("OnUnload");
        return SDS_OK;
    }

    int OnInvoke() override
    {
        const int code = sds_getfuncode();
        switch (code)
        {
        case 0:
            PrintMessage("hello 100%% from %s", "tp_hello");
            break;
        case 1: {
            CNotifySuppressGuard guard(static_cast<uint32_t>(GetSysVarInt("USERI1")));
            PrintMessage("inside depth=%d", static_cast<int>(GetNotifyFlagDepth()));
            break;
        }
        case 2: {
            CNotifySuppressGuard guard(NOTIFY_SUPPRESS);
            CSdsException::Throw(SDS_ERROR);
        }
        case 3: {
            CNotifySuppressGuard guard(NOTIFY_SUPPRESS);
            throw std::runtime_error("foreign");
        }
        case 4:
            PrintMessage("depth=%d", static_cast<int>(GetNotifyFlagDepth()));
            break;
        case 5:
            PrintMessage("active=%d name=%s", IsCommandActive() ? 1 : 0, GetActiveCommandName().c_str());
            break;
        default:
            return SDS_ERROR;
        }
        sds_retvoid();
        return SDS_OK;
    }

    int OnCommandStart(const std::string& name) override
    {
        std::string bytes;
        for (unsigned char ch : name)
        {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", ch);
            bytes += hex;
        }
        PrintMessage("OnCommandStart %s [%s]", name.c_str(), bytes.c_str());
        return SDS_OK;
    }

    int OnNotify12(const std::string& text) override
    {
        PrintMessage("OnNotify12 %s", text.c_str());
        return SDS_OK;
    }

    int OnNotify13(const std::string& text) override
    {
        PrintMessage("OnNotify13 %s", text.c_str());
        return SDS_OK;
    }

    int OnNotify32(const std::string& text, int value) override
    {
        PrintMessage("OnNotify32 %s %d", text.c_str(), value);
        return value == 99 ? SDS_ERROR : SDS_OK;
    }
};

CTestPluginApp theApp;
} // namespace
