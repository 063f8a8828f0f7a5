/*
 * Edits the program's options, the drawing's scale segment and the host's two object-snap
 * settings, OSMODE and OSNAPHATCH. Option controls are tied to CConfiguration through the
 * OptionBinding table: FillControls runs each binding's exchange with a loading CDataExchange, and
 * StoreOptions runs it with a saving one. OK stores the document record and the options in one
 * undo group. When a handler has set m_labelsDirty or m_scaleDirty, OK also rescales object
 * records and refreshes labels in that group. Each prior state is remembered in DrawingChanges, so
 * a host refusal puts the drawing and the options back. The snap settings follow, and only those
 * read at fill time are written.
 */
#include "ConfigurationDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Configuration.h"
#include "DialogServices.h"
#include "DocumentRecord.h"
#include "HatchPatternSettings.h"
#include "LayersManagerDlg.h"
#include "NumericFilter.h"
#include "ObjectRecord.h"
#include "ScaleFactor.h"
#include "SdsBlockInst.h"
#include "SdsHostQueries.h"
#include "SdsResBuf.h"
#include "SdsText.h"
#include "SdsTextStyle.h"
#include "SdsUndoGroup.h"
#include "SdsColorDlg.h"
#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "SymbolTables.h"
#include "SystemVariables.h"
#include "TakeoffCodes.h"
#include "AppConfiguration.h"
#include "ConfiguredServices.h"
#include "NumberedObjects.h"
#include "TakeoffRecordStorage.h"
#include "TextUtilities.h"
#include "res/resource.h"
#include "sds.h"

namespace
{
// The scaling fields always show three decimals, whatever the precision.
const char kScalePrecision[] = "3";

struct OsnapControl
{
    int id;
    int bit;
};
// Each check box and the OSMODE bit it stands for; the intersection box
// stands for 32 or 2048 after its radio buttons.
const OsnapControl kOsnapControls[] = {
    {IDC_OSNAP_END, 1},       {IDC_OSNAP_MIDPOINT, 2},   {IDC_OSNAP_CENTER, 4},          {IDC_OSNAP_NODE, 8},
    {IDC_OSNAP_QUADRANT, 16}, {IDC_OSNAP_INSERTION, 64}, {IDC_OSNAP_PERPENDICULAR, 128}, {IDC_OSNAP_TANGENT, 256},
    {IDC_OSNAP_NEAREST, 512}, {IDC_OSNAP_QUICK, 1024},
};
const int kOsnapIntersection = 32;
const int kOsnapApparentIntersection = 2048;
const int kOsnapOff = 16384;

struct HatchPreview
{
    int id;
    UINT bitmap;
};
// Lists each hatch pattern that has a preview, with its bitmap resource; UpdateHatchPreview leaves
// the preview alone for any other pattern.
const HatchPreview kHatchPreviews[] = {
    {HATCH_ANSI31_METRIC, IDB_HATCH_ANSI31}, {HATCH_ANSI33_METRIC, IDB_HATCH_ANSI33},
    {HATCH_ANSI37_METRIC, IDB_HATCH_ANSI37}, {HATCH_ICAD_ISO02W100, IDB_HATCH_ISO02W100},
    {HATCH_STIPPLE, IDB_HATCH_STIPPLE},
};

// The scale fields all go through this: 2.5 shows as 2.500.
CString Scaled(double value)
{
    CString text;
    text.Format(CString("%.") + kScalePrecision + "f", value);
    return text;
}

// atof reads text that is not a number, an empty field included, as 0.
double NumberIn(const CEdit& edit)
{
    CString text;
    edit.GetWindowText(text);
    return std::atof(text);
}

// Adds the named setting to a list told to the user.
void AddSettingName(CString& names, UINT setting)
{
    // The first name stands alone and each later one follows a comma, so two calls give "A, B".
    names += (names.IsEmpty() ? "" : ", ") + LoadDialogString(setting);
}

// The text of the id with its one %s filled in by the settings' names.
CString SettingsText(UINT id, const CString& names)
{
    CString text = LoadDialogString(id);
    // Replace fills in every %s, not only the first.
    text.Replace("%s", names);
    return text;
}

COLORREF ScreenColor(int index)
{
    // An index the host gives no RGB for, shown by a negative result, is shown as white.
    const int rgb = sds_getrgbvalue(index);
    return rgb < 0 ? RGB(255, 255, 255) : static_cast<COLORREF>(rgb);
}
} // namespace

BEGIN_MESSAGE_MAP(CConfigurationDlg, CDialog)
    ON_BN_CLICKED(IDC_CONF_VOLUME_PLUS_COLOR, &CConfigurationDlg::OnVolumePlusColor)
    ON_BN_CLICKED(IDC_CONF_VOLUME_MINUS_COLOR, &CConfigurationDlg::OnVolumeMinusColor)
    ON_BN_CLICKED(IDC_CONF_AREA_PLUS_COLOR, &CConfigurationDlg::OnAreaPlusColor)
    ON_BN_CLICKED(IDC_CONF_AREA_MINUS_COLOR, &CConfigurationDlg::OnAreaMinusColor)
    ON_BN_CLICKED(IDC_CONF_LINE_PLUS_COLOR, &CConfigurationDlg::OnLinePlusColor)
    ON_BN_CLICKED(IDC_CONF_LINE_MINUS_COLOR, &CConfigurationDlg::OnLineMinusColor)
    ON_BN_CLICKED(IDC_CONF_CHANGE_ALL_LABELS, &CConfigurationDlg::OnChangeAllDescriptions)
    ON_BN_CLICKED(IDC_CONF_STYLE_EXPLORER, &CConfigurationDlg::OnTextStyleExplorer)
    ON_BN_CLICKED(IDC_CONF_LAYERS_MANAGER, &CConfigurationDlg::OnLayersManager)
    ON_BN_CLICKED(IDC_CONF_PICK_SEGMENT, &CConfigurationDlg::OnPickScaleSegment)
    ON_BN_CLICKED(IDC_CONF_TEXT_NAME, &CConfigurationDlg::OnTextNameCheck)
    ON_BN_CLICKED(IDC_CONF_TEXT_DESCRIPTION, &CConfigurationDlg::OnTextDescriptionCheck)
    ON_BN_CLICKED(IDC_CONF_TEXT_MEASURE, &CConfigurationDlg::OnTextMeasureCheck)
    ON_BN_CLICKED(IDC_CONF_TEXT_UNIT, &CConfigurationDlg::OnTextUnitCheck)
    ON_BN_CLICKED(IDC_CONF_TEXT_VALUE, &CConfigurationDlg::OnTextMeasureValueCheck)
    ON_CBN_SELCHANGE(IDC_CONF_UNIT, &CConfigurationDlg::OnUnitChanged)
    ON_CBN_SELCHANGE(IDC_CONF_PRECISION, &CConfigurationDlg::OnPrecisionChanged)
    ON_EN_CHANGE(IDC_CONF_SCALE_FACTOR, &CConfigurationDlg::OnScaleFactorChanged)
    ON_EN_CHANGE(IDC_CONF_REAL_LENGTH, &CConfigurationDlg::OnRealLengthChanged)
    ON_CBN_SELCHANGE(IDC_CONF_HATCH_TYPE, &CConfigurationDlg::OnHatchTypeChanged)
    ON_BN_CLICKED(IDC_OSNAP_OFF, &CConfigurationDlg::OnOsnapOff)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_OSNAP_END, IDC_OSNAP_QUICK, &CConfigurationDlg::OnOsnapModeCheck)
    ON_BN_CLICKED(IDC_OSNAP_INTERSECTION, &CConfigurationDlg::OnIntersectionCheck)
END_MESSAGE_MAP()

CConfigurationDlg::CConfigurationDlg(CWnd* pParent) : CDialog(IDD_CONFIGURATION, pParent)
{
}

void CConfigurationDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_CONF_CHANGE_ALL_LABELS, m_changeAllDescriptions);
    DDX_Control(pDX, IDC_CONF_STYLE_EXPLORER, m_textStyleExplorer);
    DDX_Control(pDX, IDC_CONF_LAYERS_MANAGER, m_layersManager);
    DDX_Control(pDX, IDC_CONF_TEXT_STYLES, m_textStyles);
    DDX_Control(pDX, IDC_CONF_UNIT, m_unit);
    DDX_Control(pDX, IDC_CONF_PRECISION, m_precision);
    DDX_Control(pDX, IDC_CONF_TEXT_NAME, m_textName);
    DDX_Control(pDX, IDC_CONF_TEXT_DESCRIPTION, m_textDescription);
    DDX_Control(pDX, IDC_CONF_TEXT_MEASURE, m_textMeasure);
    DDX_Control(pDX, IDC_CONF_TEXT_VALUE, m_textMeasureValue);
    DDX_Control(pDX, IDC_CONF_TEXT_UNIT, m_textUnit);
    DDX_Control(pDX, IDC_CONF_VOLUME_PLUS_COLOR, m_volumePlusButton);
    DDX_Control(pDX, IDC_CONF_VOLUME_MINUS_COLOR, m_volumeMinusButton);
    DDX_Control(pDX, IDC_CONF_AREA_PLUS_COLOR, m_areaPlusButton);
    DDX_Control(pDX, IDC_CONF_AREA_MINUS_COLOR, m_areaMinusButton);
    DDX_Control(pDX, IDC_CONF_LINE_PLUS_COLOR, m_linePlusButton);
    DDX_Control(pDX, IDC_CONF_LINE_MINUS_COLOR, m_lineMinusButton);
    DDX_Control(pDX, IDC_CONF_VOLUME_PLUS_NAME, m_volumePlusName);
    DDX_Control(pDX, IDC_CONF_AREA_PLUS_NAME, m_areaPlusName);
    DDX_Control(pDX, IDC_CONF_LINE_PLUS_NAME, m_linePlusName);
    DDX_Control(pDX, IDC_CONF_VOLUME_MINUS_NAME, m_volumeMinusName);
    DDX_Control(pDX, IDC_CONF_AREA_MINUS_NAME, m_areaMinusName);
    DDX_Control(pDX, IDC_CONF_LINE_MINUS_NAME, m_lineMinusName);
    DDX_Control(pDX, IDC_CONF_PICK_SEGMENT, m_pickSegment);
    DDX_Control(pDX, IDC_CONF_MEASURED_LENGTH, m_measuredLength);
    DDX_Control(pDX, IDC_CONF_REAL_LENGTH, m_realLength);
    DDX_Control(pDX, IDC_CONF_SCALE_FACTOR, m_scaleFactor);
    DDX_Control(pDX, IDC_CONF_HATCH_GROUP, m_hatchGroup);
    DDX_Control(pDX, IDC_CONF_HATCH_TYPE, m_hatchType);
    DDX_Control(pDX, IDC_CONF_HATCH_PREVIEW, m_hatchPreview);
    DDX_Control(pDX, IDC_OSNAP_OFF, m_osnapOff);
    DDX_Control(pDX, IDC_OSNAP_HATCH, m_osnapHatch);
    for (int i = 0; i < 11; ++i)
        DDX_Control(pDX, IDC_OSNAP_END + i, m_osnapModes[i]);
    DDX_Control(pDX, IDC_OSNAP_REAL, m_intersectionReal);
    DDX_Control(pDX, IDC_OSNAP_APPARENT, m_intersectionApparent);
}

void CConfigurationDlg::ShowButtonColor(CColorButton& button, int colorIndex)
{
    const COLORREF color = ScreenColor(colorIndex);
    // All four colours are the same, so the button shows the layer colour whether hovered or not.
    button.SetColors(color, color, color, color);
}

// One program option and its control; a layer colour also has the dialog's
// copy of it, which the colour dialog changes, and the button showing it.
struct CConfigurationDlg::OptionBinding
{
    using Exchange = void (*)(CDataExchange* pDX, const OptionBinding& binding, CConfigurationDlg& dialog,
                              CConfiguration& c);
    template <class T>
    using Getter = T (CConfiguration::*)() const;
    template <class T>
    using Setter = void (CConfiguration::*)(T);
    using TextExchange = void (*)(CDataExchange* pDX, int control, CString& value);

    int control;
    Exchange exchange;
    // These are null in every binding but the colour ones; PickLayerColor finds its binding by
    // control id and a non-null button.
    int CConfigurationDlg::*color;
    CColorButton CConfigurationDlg::*button;

    template <Getter<bool> Get, Setter<bool> Set>
    static void Check(CDataExchange* pDX, const OptionBinding& binding, CConfigurationDlg&, CConfiguration& c)
    {
        // DDX_Check works on an int, so the bool option goes through a BST_ state in both
        // directions.
        int state = (c.*Get)() ? BST_CHECKED : BST_UNCHECKED;
        DDX_Check(pDX, binding.control, state);
        if (pDX->m_bSaveAndValidate)
            (c.*Set)(state == BST_CHECKED);
    }

    template <TextExchange Ddx, Getter<std::string> Get, Setter<std::string> Set>
    static void Text(CDataExchange* pDX, const OptionBinding& binding, CConfigurationDlg&, CConfiguration& c)
    {
        // The option's std::string goes through a CString for the DDX call and back.
        CString text((c.*Get)().c_str());
        Ddx(pDX, binding.control, text);
        if (pDX->m_bSaveAndValidate)
            (c.*Set)(text.GetString());
    }

    // An entry of the list with exactly the option's text; stored empty
    // when none is selected.
    template <Getter<std::string> Get, Setter<std::string> Set>
    static void Choice(CDataExchange* pDX, const OptionBinding& binding, CConfigurationDlg& dialog, CConfiguration& c)
    {
        Text<DDX_CBStringExact, Get, Set>(pDX, binding, dialog, c);
    }

    // Stored as typed, an empty text included.
    template <Getter<std::string> Get, Setter<std::string> Set>
    static void Typed(CDataExchange* pDX, const OptionBinding& binding, CConfigurationDlg& dialog, CConfiguration& c)
    {
        Text<DDX_Text, Get, Set>(pDX, binding, dialog, c);
    }

    template <Getter<int> Get, Setter<int> Set>
    static void Color(CDataExchange* pDX, const OptionBinding& binding, CConfigurationDlg& dialog, CConfiguration& c)
    {
        // The dialog's copy is what the colour dialog changes between load and save; saving writes
        // that copy to the option, whatever the button shows.
        int& color = dialog.*binding.color;
        if (pDX->m_bSaveAndValidate)
        {
            (c.*Set)(color);
            return;
        }
        // On load, the option's colour index is kept as the dialog's copy and shown on the button.
        color = (c.*Get)();
        dialog.ShowButtonColor(dialog.*binding.button, color);
    }

    // The pattern's name in the list; a name of no pattern keeps the one set.
    template <Getter<int> Get, Setter<int> Set>
    static void Hatching(CDataExchange* pDX, const OptionBinding& binding, CConfigurationDlg& dialog, CConfiguration& c)
    {
        const CHatchPatternSettings hatches;
        // The option holds a pattern id; the list shows and matches its name.
        CString name(hatches.GetPatternName((c.*Get)()).c_str());
        DDX_CBStringExact(pDX, binding.control, name);
        if (!pDX->m_bSaveAndValidate)
        {
            // Loading also shows the pattern's preview.
            dialog.UpdateHatchPreview(name);
            return;
        }
        // An id of 0 is treated as no pattern, so the option keeps its value.
        const int id = hatches.FindPatternId(name.GetString());
        if (id != 0)
            (c.*Set)(id);
    }
};

// The option's name gives the getter and setter: Unit makes GetUnit and SetUnit the exchange's
// template arguments, and the colour fields stay null.
#define SFC_OPTION(control, exchange, option)                                                                          \
    {                                                                                                                  \
        control, &OptionBinding::exchange<&CConfiguration::Get##option, &CConfiguration::Set##option>, nullptr,        \
            nullptr                                                                                                    \
    }
#define SFC_COLOR_OPTION(control, option, color, button)                                                               \
    {                                                                                                                  \
        control, &OptionBinding::Color<&CConfiguration::Get##option, &CConfiguration::Set##option>,                    \
            &CConfigurationDlg::color, &CConfigurationDlg::button                                                      \
    }

const CConfigurationDlg::OptionBinding* CConfigurationDlg::GetOptionBindings(size_t& count)
{
    // A function-local static, built once on the first call; the table's order is the order of
    // every exchange, with the hatch pattern last.
    static const OptionBinding kBindings[] = {
        SFC_OPTION(IDC_CONF_UNIT, Choice, Unit),
        SFC_OPTION(IDC_CONF_PRECISION, Choice, Precision),
        SFC_OPTION(IDC_CONF_TEXT_NAME, Check, TextName),
        SFC_OPTION(IDC_CONF_TEXT_DESCRIPTION, Check, TextDescription),
        SFC_OPTION(IDC_CONF_TEXT_MEASURE, Check, TextMeasure),
        SFC_OPTION(IDC_CONF_TEXT_VALUE, Check, TextMeasureValue),
        SFC_OPTION(IDC_CONF_TEXT_UNIT, Check, TextUnit),
        SFC_OPTION(IDC_CONF_LINE_PLUS_NAME, Typed, DefaultLayerNameLinePlus),
        SFC_OPTION(IDC_CONF_LINE_MINUS_NAME, Typed, DefaultLayerNameLineMinus),
        SFC_OPTION(IDC_CONF_AREA_PLUS_NAME, Typed, DefaultLayerNameAreaPlus),
        SFC_OPTION(IDC_CONF_AREA_MINUS_NAME, Typed, DefaultLayerNameAreaMinus),
        SFC_OPTION(IDC_CONF_VOLUME_PLUS_NAME, Typed, DefaultLayerNameVolumePlus),
        SFC_OPTION(IDC_CONF_VOLUME_MINUS_NAME, Typed, DefaultLayerNameVolumeMinus),
        SFC_COLOR_OPTION(IDC_CONF_LINE_PLUS_COLOR, ColorLinePlus, m_colorLinePlus, m_linePlusButton),
        SFC_COLOR_OPTION(IDC_CONF_LINE_MINUS_COLOR, ColorLineMinus, m_colorLineMinus, m_lineMinusButton),
        SFC_COLOR_OPTION(IDC_CONF_AREA_PLUS_COLOR, ColorAreaPlus, m_colorAreaPlus, m_areaPlusButton),
        SFC_COLOR_OPTION(IDC_CONF_AREA_MINUS_COLOR, ColorAreaMinus, m_colorAreaMinus, m_areaMinusButton),
        SFC_COLOR_OPTION(IDC_CONF_VOLUME_PLUS_COLOR, ColorVolumePlus, m_colorVolumePlus, m_volumePlusButton),
        SFC_COLOR_OPTION(IDC_CONF_VOLUME_MINUS_COLOR, ColorVolumeMinus, m_colorVolumeMinus, m_volumeMinusButton),
        SFC_OPTION(IDC_CONF_HATCH_TYPE, Hatching, HatchingType),
    };
    count = sizeof kBindings / sizeof kBindings[0];
    return kBindings;
}

#undef SFC_OPTION
#undef SFC_COLOR_OPTION

void CConfigurationDlg::ExchangeOptions(CDataExchange* pDX, CConfiguration& c)
{
    size_t count = 0;
    const OptionBinding* bindings = GetOptionBindings(count);
    for (size_t i = 0; i < count; ++i)
        bindings[i].exchange(pDX, bindings[i], *this, c);
}

BOOL CConfigurationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A read the host refuses has changed nothing; shown without it, the
    // dialog would store what it did not read.
    if (!RunTellingRefusal(m_hWnd, IDS_DIALOG_NOT_READ, [this] { FillControls(); }))
        EndDialog(IDCANCEL);
    // Returning TRUE lets the system put the focus on the first control.
    return TRUE;
}

void CConfigurationDlg::FillControls()
{
    // The options shown are AppConfiguration's, the same object StoreOptions later writes.
    CConfiguration& c = AppConfiguration();
    // The hatch controls and the style explorer button stay hidden, but the hatch list is still
    // filled and exchanged.
    m_hatchGroup.ShowWindow(SW_HIDE);
    m_hatchPreview.ShowWindow(SW_HIDE);
    m_hatchType.ShowWindow(SW_HIDE);
    m_textStyleExplorer.ShowWindow(SW_HIDE);

    CHatchPatternSettings hatches;
    // Every pattern name of the table is listed, so DDX_CBStringExact can find the option's one.
    for (const auto& pattern : hatches.GetPatternTable())
        m_hatchType.AddString(pattern.second.c_str());
    CDataExchange load(this, FALSE);
    ExchangeOptions(&load, c);
    // The unit box shows only while measure values are on; OnTextMeasureValueCheck keeps it that
    // way.
    m_textUnit.ShowWindow(c.GetTextMeasureValue() ? SW_SHOW : SW_HIDE);

    std::vector<CSdsEntityName> styles;
    ListTextStyles(styles);
    for (const CSdsEntityName& name : styles)
    {
        CSdsTextStyle style;
        // A style that does not open or has an empty name is left out.
        if (OpenTyped(name, style) && !style.GetName().empty())
            m_textStyles.AddString(style.GetName().c_str());
    }
    CSdsTextStyle configured;
    const std::string wanted =
        FindTextStyle(c.GetTextStyle().c_str(), configured) ? c.GetTextStyle() : c.GetDefaultTextStyle();
    m_textStyles.SetCurSel(m_textStyles.FindStringExact(-1, wanted.c_str()));

    // Without a record the segment is the defaults' (1 to 1); a key holding
    // something else leaves the fields empty.
    CDocumentRecord document;
    if (document.ReadStoredFromDrawing() != CDocumentRecord::STORED_OTHER)
    {
        // m_acceptedRealLength starts as the real length shown and is passed to the input filter
        // on every change.
        m_acceptedRealLength = Scaled(document.GetRealLength());
        m_measuredLength.SetWindowText(Scaled(document.GetMeasuredLength()));
        m_realLength.SetWindowText(m_acceptedRealLength);
        // The factor is real over measured: a real length of 250 over a measured 100 shows 2.500.
        m_scaleFactor.SetWindowText(Scaled(document.GetRealLength() / document.GetMeasuredLength()));
    }

    // Setting the fields' text sends their change notifications, which can set these flags;
    // clearing them afterwards means only the user's edits count.
    m_labelsDirty = 0;
    m_scaleDirty = 0;

    // A snap setting the host will not give stays the host's: its controls
    // are disabled and OK leaves it alone, where the boxes left unticked
    // would replace the user's setting.
    CString unread;
    const auto read = [&unread](const char* name, UINT setting, int& value) {
        try
        {
            // A refused read throws a CSdsException pointer, which is deleted here; the setting's
            // name joins the list reported at the end.
            value = GetSysVarInt(name);
            return true;
        }
        catch (CSdsException* e)
        {
            e->Delete();
            AddSettingName(unread, setting);
            return false;
        }
    };
    int osmode = 0;
    // A failed read leaves osmode at 0, so the boxes are unticked here and disabled below.
    m_osmodeKnown = read("OSMODE", IDS_SNAP_MODES_SETTING, osmode);
    osmode &= 0xFFFF;
    for (int i = 0; i < 10; ++i)
        GetDlgItem(kOsnapControls[i].id)
            ->SendMessage(BM_SETCHECK, (osmode & kOsnapControls[i].bit) ? BST_CHECKED : BST_UNCHECKED);
    // Example: OSMODE 2049, end point plus apparent intersection, ticks the end box and the
    // intersection box, with apparent chosen.
    const bool intersection = (osmode & (kOsnapIntersection | kOsnapApparentIntersection)) != 0;
    GetDlgItem(IDC_OSNAP_INTERSECTION)->SendMessage(BM_SETCHECK, intersection ? BST_CHECKED : BST_UNCHECKED);
    const bool apparent = (osmode & kOsnapApparentIntersection) != 0;
    m_intersectionApparent.SetCheck(apparent ? BST_CHECKED : BST_UNCHECKED);
    // One of the two radio buttons is always ticked: apparent when bit 2048 is set, real
    // otherwise, even when neither intersection bit is set.
    m_intersectionReal.SetCheck(apparent ? BST_UNCHECKED : BST_CHECKED);
    // The off box is ticked from bit 16384 alone; the other bits are unaffected.
    m_osnapOff.SetCheck((osmode & kOsnapOff) ? BST_CHECKED : BST_UNCHECKED);
    // The rules run once every box is set, since they read the boxes' states.
    ApplyQuickModeRule();
    ApplyIntersectionRule();
    ApplyOffCaption();
    // Disabling comes after the rules, since ApplyQuickModeRule and ApplyIntersectionRule enable
    // controls of their own.
    if (!m_osmodeKnown)
    {
        for (const OsnapControl& control : kOsnapControls)
            GetDlgItem(control.id)->EnableWindow(FALSE);
        GetDlgItem(IDC_OSNAP_INTERSECTION)->EnableWindow(FALSE);
        m_intersectionReal.EnableWindow(FALSE);
        m_intersectionApparent.EnableWindow(FALSE);
        m_osnapOff.EnableWindow(FALSE);
    }

    int hatch = 0;
    m_osnapHatchKnown = read("OSNAPHATCH", IDS_SNAP_HATCH_SETTING, hatch);
    m_osnapHatch.SetCheck(hatch ? BST_CHECKED : BST_UNCHECKED);
    // A failed read leaves the box unticked and disabled, and OK then leaves OSNAPHATCH alone.
    m_osnapHatch.EnableWindow(m_osnapHatchKnown);
    // One warning names every setting that could not be read.
    if (!unread.IsEmpty())
        MessageBox(SettingsText(IDS_SNAP_SETTINGS_NOT_READ, unread), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
}

void CConfigurationDlg::OnTextMeasureValueCheck()
{
    // Marks the labels for refreshing on OK.
    m_labelsDirty = 1;
    if (m_textMeasureValue.GetCheck() == BST_CHECKED)
    {
        m_textUnit.ShowWindow(SW_SHOW);
    }
    else
    {
        // The box is unticked before it is hidden, so a tick the user can no longer see is not
        // stored.
        m_textUnit.SetCheck(BST_UNCHECKED);
        m_textUnit.ShowWindow(SW_HIDE);
    }
}

void CConfigurationDlg::PickLayerColor(int button)
{
    size_t count = 0;
    const OptionBinding* bindings = GetOptionBindings(count);
    // Only colour bindings have a button, so this finds the binding of the clicked colour button;
    // any other id returns.
    const OptionBinding* binding = std::find_if(
        bindings, bindings + count, [button](const OptionBinding& b) { return b.control == button && b.button; });
    if (binding == bindings + count)
        return;
    CSdsColorDlg dialog(this);
    // If the colour dialog is cancelled, the colour and the button stay as they were.
    if (dialog.DoModal() != IDOK)
        return;
    CColorButton& shown = this->*binding->button;
    ShowButtonColor(shown, dialog.m_colorIndex);
    // RDW_UPDATENOW paints the new face before this returns.
    shown.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Only the dialog's copy changes here; the option takes it on OK, through the Color exchange.
    this->*binding->color = dialog.m_colorIndex;
}

void CConfigurationDlg::OnVolumePlusColor()
{
    PickLayerColor(IDC_CONF_VOLUME_PLUS_COLOR);
}

void CConfigurationDlg::OnVolumeMinusColor()
{
    PickLayerColor(IDC_CONF_VOLUME_MINUS_COLOR);
}

void CConfigurationDlg::OnAreaPlusColor()
{
    PickLayerColor(IDC_CONF_AREA_PLUS_COLOR);
}

void CConfigurationDlg::OnAreaMinusColor()
{
    PickLayerColor(IDC_CONF_AREA_MINUS_COLOR);
}

void CConfigurationDlg::OnLinePlusColor()
{
    PickLayerColor(IDC_CONF_LINE_PLUS_COLOR);
}

void CConfigurationDlg::OnLineMinusColor()
{
    PickLayerColor(IDC_CONF_LINE_MINUS_COLOR);
}

void CConfigurationDlg::OnTextStyleExplorer()
{
    sds_resbuf* command = sds_buildlist(SDS_ARG_STRING, L"_EXPFONTS", SDS_LIST_END);
    sds_cmd(command);
    // The list built for sds_cmd is released once the command has been sent.
    sds_relrb(command);
}

void CConfigurationDlg::OnLayersManager()
{
    CLayersManagerDlg dialog(this);
    dialog.DoModal();
}

void CConfigurationDlg::OnPickScaleSegment()
{
    // A modal dialog keeps its parent disabled; the host is enabled and its owned popups hidden so
    // the user can pick points in the drawing.
    CWnd* host = GetParent();
    if (host)
    {
        host->EnableWindow(TRUE);
        host->ShowOwnedPopups(FALSE);
    }
    sds_point first = {0, 0, 0}, second = {0, 0, 0};
    const CString firstPrompt = "\n" + LoadDialogString(IDS_PROMPT_SEGMENT_START);
    const CString secondPrompt = "\n" + LoadDialogString(IDS_PROMPT_SEGMENT_END);
    // SDS_OK means a point was picked; the second pick takes the first as its base point.
    bool picked = sds_getpoint(nullptr, NarrowToWide(firstPrompt), first) == SDS_OK;
    if (picked)
    {
        // Each picked point is printed through the host as x, y.
        sds_printf(L"%f, %f", first[0], first[1]);
        picked = sds_getpoint(first, NarrowToWide(secondPrompt), second) == SDS_OK;
        if (picked)
            sds_printf(L"%f, %f", second[0], second[1]);
    }
    if (host)
    {
        host->ShowOwnedPopups(TRUE);
        // The host stays out of reach while this dialog is up.
        host->EnableWindow(FALSE);
    }
    if (!picked)
        return;
    // Only x and y count: (0, 0) and (3, 4) give 5. A zero length becomes 1, so the factor below
    // never divides by zero.
    double length = std::hypot(first[0] - second[0], first[1] - second[1]);
    if (length == 0.0)
        length = 1.0;
    m_measuredLength.SetWindowText(Scaled(length));
    // The real length is kept and the factor follows: a real length of 10 over a picked 5 shows
    // 2.000.
    m_scaleFactor.SetWindowText(Scaled(NumberIn(m_realLength) / length));
}

void CConfigurationDlg::OnRealLengthChanged()
{
    // When the filter returns false, the flags and the factor stay as they were.
    if (!FilterDecimalInputWithPrecision(&m_realLength, m_acceptedRealLength, kScalePrecision))
        return;
    m_labelsDirty = 1;
    m_scaleDirty = 1;
    // A new real length changes both the object values and their labels on OK.
    m_scaleFactor.SetWindowText(Scaled(NumberIn(m_realLength) / NumberIn(m_measuredLength)));
}

void CConfigurationDlg::OnHatchTypeChanged()
{
    UpdateHatchPreview(ComboText(m_hatchType));
}

void CConfigurationDlg::UpdateHatchPreview(const CString& name)
{
    CHatchPatternSettings hatches;
    const int id = hatches.FindPatternId(name.GetString());
    for (const HatchPreview& preview : kHatchPreviews)
    {
        // A pattern without a preview bitmap leaves the preview as it was.
        if (preview.id != id)
            continue;
        // LR_LOADMAP3DCOLORS maps the bitmap's greys to the system's 3D colours.
        HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(preview.bitmap),
                                                           IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        HBITMAP old = m_hatchPreview.SetBitmap(bitmap);
        // SetBitmap hands back the bitmap the static held; that bitmap is deleted unless it is the
        // one just set.
        if (old && old != bitmap)
            ::DeleteObject(old);
        m_hatchPreview.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

void CConfigurationDlg::ApplyQuickModeRule()
{
    // Quick mode is offered only when the off box or any box with an id from IDC_OSNAP_END to
    // IDC_OSNAP_TANGENT is ticked; otherwise it is unticked and disabled.
    bool any = m_osnapOff.GetCheck() == BST_CHECKED;
    for (int id = IDC_OSNAP_END; id <= IDC_OSNAP_TANGENT; ++id)
        any = any || IsDlgButtonChecked(id) == BST_CHECKED;
    CWnd* quick = GetDlgItem(IDC_OSNAP_QUICK);
    if (!any)
        quick->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    quick->EnableWindow(any);
}

void CConfigurationDlg::ApplyIntersectionRule()
{
    // The real and apparent buttons only work while the intersection box is ticked.
    const bool on = IsDlgButtonChecked(IDC_OSNAP_INTERSECTION) == BST_CHECKED;
    m_intersectionReal.EnableWindow(on);
    m_intersectionApparent.EnableWindow(on);
}

void CConfigurationDlg::ApplyOffCaption()
{
    // The caption tells what a click does: while the box is ticked, it offers to turn snapping on.
    m_osnapOff.SetWindowText(
        LoadDialogString(m_osnapOff.GetCheck() == BST_CHECKED ? IDS_OSNAP_TURN_ON : IDS_OSNAP_TURN_OFF));
}

void CConfigurationDlg::OnOsnapOff()
{
    ApplyQuickModeRule();
    // The off box changes both whether quick mode is offered and its own caption.
    ApplyOffCaption();
}

void CConfigurationDlg::OnOsnapModeCheck(UINT)
{
    ApplyQuickModeRule();
}

void CConfigurationDlg::OnIntersectionCheck()
{
    ApplyIntersectionRule();
}

int CConfigurationDlg::ReadOsnapControls() const
{
    // Example: end, midpoint and intersection ticked with real chosen give 1 + 2 + 32 = 35;
    // ticking the off box adds 16384.
    int value = 0;
    for (const OsnapControl& control : kOsnapControls)
        if (IsDlgButtonChecked(control.id) == BST_CHECKED)
            value += control.bit;
    // The intersection box adds no bit of its own; its bit comes from whichever radio button is
    // ticked.
    if (IsDlgButtonChecked(IDC_OSNAP_INTERSECTION) == BST_CHECKED)
    {
        if (m_intersectionReal.GetCheck() == BST_CHECKED)
            value += kOsnapIntersection;
        if (m_intersectionApparent.GetCheck() == BST_CHECKED)
            value += kOsnapApparentIntersection;
    }
    if (m_osnapOff.GetCheck() == BST_CHECKED)
        value += kOsnapOff;
    return value;
}

bool CConfigurationDlg::SelectedTextStyle(CString& style) const
{
    const int selected = m_textStyles.GetCurSel();
    // No selection returns false and leaves style untouched.
    if (selected < 0)
        return false;
    m_textStyles.GetText(selected, style);
    return true;
}

CString CConfigurationDlg::ComboText(const CComboBox& box) const
{
    CString text;
    const int selected = box.GetCurSel();
    // No selection gives an empty text.
    if (selected >= 0)
        box.GetLBText(selected, text);
    return text;
}

// What OK changed in the drawing so far, each kept as it was just before its
// change, so that a host call failing half way leaves the drawing as it was.
struct CConfigurationDlg::DrawingChanges
{
    // document holds the record before OK wrote it; objects holds each rescaled object's name with
    // its record as read; labels holds each label's entity list before its refresh.
    CStoredRecordSnapshot document;
    std::vector<std::pair<CSdsEntityName, CSdsRecord>> objects;
    std::vector<CSdsResBufOwner> labels;

    // Puts back what was changed, each step whatever became of the one
    // before: true when every step went through.
    bool Undo() noexcept
    {
        bool whole = true;
        // Labels go back newest first, then objects, then the document record; TryTakeBackStep is
        // called before && whole, so a failed step does not skip the later ones.
        for (auto label = labels.rbegin(); label != labels.rend(); ++label)
            whole = TryTakeBackStep([&] { SdsProperties::WriteBack(*label); }) && whole;
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            whole = TryTakeBackStep([&] {
                        CSdsBlockInst insert;
                        CSdsDictionary dictionary;
                        // an object that no longer opens keeps its change
                        if (!OpenTyped(object->first, insert) || !insert.GetExtensionDictionary(dictionary))
                            CSdsException::Throw(SDS_ERROR);
                        object->second.WriteToDictionary(TAKEOFF_RECORD_KEY, dictionary);
                    }) &&
                    whole;
        // Only a record taken before the write is put back.
        if (document.IsTaken())
            whole = TryTakeBackStep([&] {
                        CSdsDictionary namedObjects = GetNamedObjectsDictionary();
                        document.PutBack(namedObjects);
                    }) &&
                    whole;
        return whole;
    }
};

void CConfigurationDlg::UpdateTakeoffObjects(bool rescale, double ratio, DrawingChanges& changes)
{
    // All values first, then all labels: no label is built from an old value.
    if (rescale)
    {
        ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
            // The record the walk has just read is the one rescaled: read
            // again, a look-up the host failed would pass for a damaged
            // record, and the object would keep its old value beside the
            // others rescaled.
            CObjectRecord record;
            record.ReadFrom(stored);
            if (record.IsReadIncomplete())
                return; // a damaged record is left as it is
            // the object held its record a moment ago: what does not open now
            // is a refusal, and every object goes back as it was
            CSdsDictionary dictionary;
            if (!insert.GetExtensionDictionary(dictionary))
                CSdsException::Throw(SDS_ERROR);
            RescaleObjectValueOf(ratio, record);
            // The record as read is kept before the write, so Undo can put it back even when the
            // write fails.
            changes.objects.emplace_back(CSdsEntityName(insert.GetName()), stored);
            bool told = false;
            // A write returning false becomes a thrown refusal, which StoreOptions' catch undoes
            // along with every other change.
            if (!WriteTakeoffRecord(record, dictionary, told))
                CSdsException::Throw(SDS_ERROR);
        });
    }
    // Labels are refreshed on every call, whether or not values were rescaled.
    ForEachStoredRecord<CSdsText>(RECORD_TYPE_DESCRIPTION, [&](const CSdsText& label, const CSdsRecord& stored) {
        // The label's entity list is kept before RefreshLabelOfText changes it.
        changes.labels.push_back(GetEntityList(label.GetName()));
        RefreshLabelOfText(stored, label.GetName());
    });
}

bool CConfigurationDlg::StoreOptions(bool& takenBackWhole)
{
    // The record as it stands before this OK: its segment gives the old factor.
    // A record stored but not read whole (or of another type) is damaged.
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CDocumentRecord document;
    const CDocumentRecord::StoredForm form = document.ReadStored(namedObjects);
    const bool damaged = form == CDocumentRecord::STORED_DAMAGED || form == CDocumentRecord::STORED_OTHER;
    // An old factor the scale rule refuses scaled nothing that can be undone.
    double previous = 1.0;
    const bool previousUsable =
        GetSegmentScaleFactor(document.GetMeasuredLength(), document.GetRealLength(), previous) && !damaged;

    // The fields are read as typed; text that is not a number reads as 0.
    const double measured = NumberIn(m_measuredLength);
    const double real = NumberIn(m_realLength);
    double factor = 1.0;
    // A refused factor keeps the dialog open, with the real length selected so the user can
    // correct it.
    if (!GetSegmentScaleFactor(measured, real, factor))
    {
        MessageBox(LoadDialogString(IDS_SCALE_FACTOR_ZERO), DIALOG_PRODUCT_NAME, MB_OK);
        m_realLength.SetFocus();
        m_realLength.SetSel(0, -1);
        return false;
    }
    // The factor is checked first, so a refused factor is reported to the user before any damage.
    if (damaged)
    {
        // Nothing is written over what cannot be read whole; the settings wait.
        TellRecordNotWritten();
        return false;
    }

    CString style;
    // With no selected style, the style of both the record and the options stays as it was.
    const bool styleChosen = SelectedTextStyle(style);
    CConfiguration& c = AppConfiguration();
    // A copy of the options, put back whole on failure.
    const CConfiguration before = c;
    DrawingChanges changes;
    CSdsUndoGroup undo(false);
    try
    {
        // Begin is inside the try, so a refusal there is handled like any other.
        undo.Begin();
        document.SetMeasuredLength(measured);
        document.SetRealLength(real);
        if (styleChosen)
            document.SetTextStyle(style);
        // The record as it stands is taken just before it is written, for Undo.
        changes.document.Take(namedObjects);
        if (!document.WriteToDictionary(namedObjects))
            return false;

        // The options change only once the document record is written.
        c.SetScaleFactor(factor);
        if (styleChosen)
            c.SetTextStyle(style.GetString());
        CDataExchange store(this, TRUE);
        // A saving exchange writes every bound control's value into c, after the factor and the
        // style.
        ExchangeOptions(&store, c);

        if (m_labelsDirty || m_scaleDirty)
            UpdateTakeoffObjects(m_scaleDirty && previousUsable, factor / previous, changes);
        // End closes the undo step only when everything before it has gone through.
        undo.End();
    }
    catch (CSdsException* e)
    {
        // All or nothing: the drawing and the settings go back as they were,
        // after a refused close too, so the failure goes on as a plain one.
        takenBackWhole = changes.Undo();
        c = before;
        RaiseAsPlainFailure(e);
    }
    return true;
}

void CConfigurationDlg::OnOK()
{
    // stored stays false when StoreOptions returns false or does not finish.
    bool stored = false;
    bool takenBackWhole = true;
    const bool ran = RunTellingRefusal(
        m_hWnd, IDS_OPTIONS_NOT_APPLIED, [&] { stored = StoreOptions(takenBackWhole); }, &takenBackWhole);
    if (!ran)
    {
        // Nothing of this OK stays (or the user has heard what may): the
        // dialog ends, and opened again shows the drawing as it is now.
        EndDialog(IDCANCEL);
        return;
    }
    if (!stored)
        return; // the user has been told why, and may mend it

    // The options are stored and their undo step closed: a snap setting the
    // host refuses stays as it was, the user hears which, and the dialog ends.
    CString refused;
    // A refused write is reported by name, and the remaining setting is still tried.
    const auto write = [&refused](const char* name, int value, UINT setting) {
        try
        {
            SetSysVarInt(name, value);
        }
        catch (CSdsException* e)
        {
            e->Delete();
            AddSettingName(refused, setting);
        }
    };
    // m_osmodeKnown and m_osnapHatchKnown were set by FillControls, so a setting that could not be
    // read is not written here.
    if (m_osmodeKnown)
        write("OSMODE", ReadOsnapControls(), IDS_SNAP_MODES_SETTING);
    if (m_osnapHatchKnown)
        write("OSNAPHATCH", m_osnapHatch.GetCheck() == BST_CHECKED ? 1 : 0, IDS_SNAP_HATCH_SETTING);
    // One warning names every refused setting.
    if (!refused.IsEmpty())
        MessageBox(SettingsText(IDS_SNAP_SETTINGS_NOT_APPLIED, refused), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
    EndDialog(IDOK);
}

void CConfigurationDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CConfigurationDlg::OnChangeAllDescriptions()
{
    CString style;
    if (!SelectedTextStyle(style))
        return; // no style chosen: the labels stay as they are
    CConfiguration& c = AppConfiguration();
    // The old relabel style, put back if restyling fails.
    const std::string relabelStyle = c.GetRelabelTextStyle();
    // All labels or none: each is kept as it was before its change.
    std::vector<CSdsResBufOwner> before;
    bool takenBackWhole = true;
    RunTellingRefusal(
        m_hWnd, IDS_LABELS_NOT_RESTYLED,
        [&] {
            try
            {
                c.SetRelabelTextStyle(style.GetString());
                // listed from the drawing a moment ago: a style not found now
                // is a look-up the host failed
                CSdsTextStyle record;
                if (!FindTypedRecord(style, record))
                    CSdsException::Throw(SDS_ERROR);
                const double fixed = record.GetHeight();
                // A style of fixed height gives labels ten times that height, so 0.25 gives 2.5; a
                // height of 0 uses the default text height.
                const double height = fixed != 0.0 ? 10.0 * fixed : c.GetDefaultTextHeight();
                const double rotation = record.GetObliqueAngle();
                // The name is read back from the options after setting it, and the labels get that
                // name.
                const std::string styleName = c.GetRelabelTextStyle();
                ForEachStoredRecord<CSdsText>(RECORD_TYPE_DESCRIPTION, [&](CSdsText& label, const CSdsRecord&) {
                    // Each label's entity list is kept before it changes, for the take-back below.
                    before.push_back(GetEntityList(label.GetName()));
                    label.SetStyleName(styleName.c_str());
                    label.SetHeight(height);
                    label.SetRotation(rotation);
                });
            }
            catch (CSdsException*)
            {
                // each label is put back, whatever became of the one before
                for (auto label = before.rbegin(); label != before.rend(); ++label)
                    takenBackWhole = TryTakeBackStep([&] { SdsProperties::WriteBack(*label); }) && takenBackWhole;
                c.SetRelabelTextStyle(relabelStyle);
                // Rethrown after the take-back, so RunTellingRefusal still sees the refusal, with
                // takenBackWhole set.
                throw;
            }
        },
        &takenBackWhole);
}
