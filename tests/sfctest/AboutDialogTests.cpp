// The help and version commands: the version dialog on a real window from the
// plug-in's resources, answered by the dialog test driver, its picture read
// back from the screen; the help file handed to the stand-in host.
#include <cstdint>
#include <string>

#include "AboutDlg.h"
#include "CommandDialogs.h"
#include "NewObjectAnswers.h"
#include "PluginDialogs.h"
#include "SlopeDialogFixture.h"
#include "TakeoffCommands.h"
#include "TempFolder.h"

using afxtest::DialogScript;

namespace
{
const uint32_t kHatchGreen = 0x14823C; // the measured room's hatching in the picture
const uint32_t kOutlineRed = 0xB41414; // and its outline

// The picture control's pixels as the screen has them.
afxtest::Picture PictureArea(CDialog& d)
{
    HWND frame = ::GetDlgItem(d.m_hWnd, IDC_ABOUT_PICTURE);
    RECT client = {};
    ::GetClientRect(frame, &client);
    HDC hDC = ::GetDC(frame);
    afxtest::Picture picture = afxtest::CaptureDC(hDC, client);
    ::ReleaseDC(frame, hDC);
    return picture;
}

int CountIn(const afxtest::Picture& picture, uint32_t rgb)
{
    const RECT all = {0, 0, picture.width, picture.height};
    return picture.Count(rgb, all);
}

// The command opens the dialog the plug-in installs.
class AboutCommandTest : public SlopeDialogTest
{
protected:
    void SetUp() override
    {
        SlopeDialogTest::SetUp();
        InstallCommandDialogs();
    }
    void TearDown() override
    {
        SetCommandDialogs(CommandDialogs());
        SetNewObjectPrompt(nullptr);
        SlopeDialogTest::TearDown();
    }
};
} // namespace

TEST_F(AboutCommandTest, VersionDialogShowsTheVersionAndItsPictureWithTheWhiteLeftOut)
{
    CString version;
    int green = 0, red = 0, white = 0, face = 0;
    driver.Expect(DialogScript(IDD_ABOUT)
                      .Do([&](CDialog& d) {
                          version = ItemText(d, IDC_ABOUT_VERSION);
                          EXPECT_FALSE(afxtest::CaptureWindow(d.m_hWnd).Save("about-dialog").empty());
                          const afxtest::Picture picture = PictureArea(d);
                          green = CountIn(picture, kHatchGreen);
                          red = CountIn(picture, kOutlineRed);
                          white = CountIn(picture, 0xFFFFFF);
                          face = CountIn(picture, afxtest::Rgb(::GetSysColor(COLOR_BTNFACE)));
                      })
                      .Click(IDCANCEL));
    CTakeoffCommands worker;
    EXPECT_TRUE(worker.ShowAbout());
    EXPECT_EQ(version, CString("Kormavent-Quantara 1.7.0"));
    EXPECT_GT(green, 50);
    EXPECT_GT(red, 50);
    // white is the picture's transparent colour: the dialog's face shows there
    EXPECT_EQ(white, 0);
    EXPECT_GT(face, 1000);
}

// Covered and uncovered, the dialog paints its picture again.
TEST_F(AboutCommandTest, PictureComesBackAfterTheDialogIsRepainted)
{
    int wiped = -1, repainted = -1, first = -1;
    driver.Expect(DialogScript(IDD_ABOUT)
                      .Do([&](CDialog& d) {
                          first = CountIn(PictureArea(d), kHatchGreen);
                          // another window over it took the pixels away
                          HWND frame = ::GetDlgItem(d.m_hWnd, IDC_ABOUT_PICTURE);
                          RECT client = {};
                          ::GetClientRect(frame, &client);
                          HDC hDC = ::GetDC(frame);
                          ::FillRect(hDC, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
                          ::ReleaseDC(frame, hDC);
                          wiped = CountIn(PictureArea(d), kHatchGreen);
                          // uncovered: the dialog is told to paint
                          ::InvalidateRect(d.m_hWnd, nullptr, TRUE);
                          ::UpdateWindow(d.m_hWnd);
                          repainted = CountIn(PictureArea(d), kHatchGreen);
                      })
                      .Click(IDCANCEL));
    CTakeoffCommands worker;
    EXPECT_TRUE(worker.ShowAbout());
    EXPECT_GT(first, 50);
    EXPECT_EQ(wiped, 0);
    EXPECT_EQ(repainted, first);
}

// The command closes with OK as with Cancel (Esc and the close button).
TEST_F(AboutCommandTest, EveryWayOutOfTheDialogEndsTheCommand)
{
    for (UINT key : {VK_ESCAPE, VK_RETURN})
    {
        driver.Expect(DialogScript(IDD_ABOUT).Key(key));
        CTakeoffCommands worker;
        EXPECT_TRUE(worker.ShowAbout()) << key;
    }
}

// The bitmap the dialog loaded for its picture goes with the dialog.
TEST_F(AboutCommandTest, ThePictureBitmapIsReleasedWithTheDialog)
{
    struct Probe : CAboutDlg
    {
        HBITMAP Bitmap() const { return static_cast<HBITMAP>(m_pictureBitmap.m_hObject); }
    };
    HBITMAP loaded = nullptr;
    {
        Probe dialog;
        driver.Expect(
            DialogScript(IDD_ABOUT).Do([&](CDialog& d) { loaded = static_cast<Probe&>(d).Bitmap(); }).Click(IDCANCEL));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(::GetObjectType(loaded), static_cast<DWORD>(OBJ_BITMAP)) << "still the dialog's";
    }
    EXPECT_EQ(::GetObjectType(loaded), 0u);
}

// The help file goes to the host by its relative name, with no topic. A host
// that cannot find it answers an error and tells nobody: the user hears of it
// from the plug-in, by the file's name; a file the host finds is shown and
// nothing more is said.
TEST_F(AboutCommandTest, HelpHandsTheRelativeFileToTheHostAndTellsOfOneNotFound)
{
    sdshost_clear_transcript();
    CTakeoffCommands worker;
    EXPECT_TRUE(worker.ShowHelp());
    const std::string transcript = sdshost_transcript();
    EXPECT_NE(transcript.find("[help] tarvelonium\\Kormavent-Quantara.chm |  | 0"), std::string::npos) << transcript;
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_NE(driver.Boxes()[0].find("pliku pomocy: tarvelonium\\Kormavent-Quantara.chm"), std::string::npos)
        << driver.Boxes()[0];

    // on the host's search path: found, shown, no word
    TempFolder folder;
    ::CreateDirectoryA(folder.File("tarvelonium").c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(folder.File("tarvelonium\\Kormavent-Quantara.chm"), "ITSF"));
    sdshost_set_file_paths(folder.Path().c_str(), "");
    EXPECT_TRUE(worker.ShowHelp());
    sdshost_set_file_paths("", "");
    EXPECT_EQ(driver.Boxes().size(), 1u);
}
