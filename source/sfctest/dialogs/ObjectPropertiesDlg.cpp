#include "ObjectPropertiesDlg.h"

#include <string>
#include <vector>

#include "Configuration.h"
#include "DialogServices.h"
#include "ObjectNamesInUse.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsEntity.h"
#include "SdsLayer.h"
#include "TakeoffCodes.h"
#include "AppConfiguration.h"
#include "ConfiguredServices.h"
#include "NumberedObjects.h"
#include "TakeoffRecordStorage.h"
#include "res/resource.h"

namespace
{
const int kGridRows = 6;

// Count and line-with-height objects keep the sign of their group.
bool HasFixedSign(int kind)
{
    return kind == OBJECT_KIND_POINT_COUNT || kind == OBJECT_KIND_LINE_WITH_HEIGHT;
}

// One step of putting an object back after a host failure: a further
// failure there must not hide the first one, which goes on to the user.
template <class Step>
void Quietly(Step step)
{
    try
    {
        step();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

bool IsShownParameter(int type)
{
    return type == PARAM_TYPE_USER || type == PARAM_TYPE_HEIGHT;
}

// The default layer name and colour of a take-off kind and sign; false for
// a layer that is no take-off layer.
bool DefaultLayerOf(int kind, int sign, CString& name, int& color)
{
    const CConfiguration* c = GetAppConfiguration();
    if (!c)
        return false;
    const bool plus = sign == LAYER_SIGN_PLUS;
    switch (kind)
    {
    case TAKEOFF_KIND_LINEAR:
        name = (plus ? c->GetDefaultLayerNameLinePlus() : c->GetDefaultLayerNameLineMinus()).c_str();
        color = plus ? c->GetColorLinePlus() : c->GetColorLineMinus();
        return true;
    case TAKEOFF_KIND_AREA:
        name = (plus ? c->GetDefaultLayerNameAreaPlus() : c->GetDefaultLayerNameAreaMinus()).c_str();
        color = plus ? c->GetColorAreaPlus() : c->GetColorAreaMinus();
        return true;
    case TAKEOFF_KIND_VOLUME:
        name = (plus ? c->GetDefaultLayerNameVolumePlus() : c->GetDefaultLayerNameVolumeMinus()).c_str();
        color = plus ? c->GetColorVolumePlus() : c->GetColorVolumeMinus();
        return true;
    default:
        return false;
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CObjectPropertiesDlg, CDialog)
    ON_BN_CLICKED(IDC_OBJECT_PLUS, &CObjectPropertiesDlg::OnPositiveSign)
    ON_BN_CLICKED(IDC_OBJECT_MINUS, &CObjectPropertiesDlg::OnNegativeSign)
END_MESSAGE_MAP()

CObjectPropertiesDlg::CObjectPropertiesDlg(CWnd* pParent) : CDialog(IDD_OBJECT_PROPERTIES, pParent)
{
}

bool CObjectPropertiesDlg::OpenEntityByName(const CSdsEntityName& name, CSdsEntity& entity)
{
    return OpenEntityOfType(name, "", entity);
}

void CObjectPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_OBJECT_DESCRIPTION, m_descriptionBox);
    DDX_Control(pDX, IDC_OBJECT_MEASURE, m_measureBox);
    DDX_Control(pDX, IDC_OBJECT_VALUE, m_valueBox);
    DDX_Control(pDX, IDC_OBJECT_UNIT, m_unitBox);
    DDX_Control(pDX, IDC_OBJECT_NAME, m_nameBox);
    DDX_Control(pDX, IDC_OBJECT_MEASURE_LABEL, m_measureLabel);
    DDX_Control(pDX, IDC_OBJECT_SIGN_LABEL, m_signLabel);
    DDX_Control(pDX, IDC_OBJECT_PLUS, m_plusRadio);
    DDX_Control(pDX, IDC_OBJECT_MINUS, m_minusRadio);
}

bool CObjectPropertiesDlg::ReadObject(CObjectRecord& record)
{
    CSdsBlockInst insert;
    CSdsRecord stored;
    if (!OpenTyped(m_insertName, insert) || !ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored))
        return false;
    record = CObjectRecord();
    record.ReadFrom(stored);
    // A record that does not read whole would lose its unread items when written.
    return !record.IsReadIncomplete();
}

void CObjectPropertiesDlg::TellNotRead()
{
    MessageBox(LoadDialogString(IDS_OBJECT_NOT_READ), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
}

void CObjectPropertiesDlg::WriteObject(const CObjectRecord& record)
{
    CSdsBlockInst insert;
    CSdsDictionary dictionary;
    if (!OpenTyped(m_insertName, insert) || !insert.GetExtensionDictionary(dictionary))
        return;
    bool told = false;
    WriteTakeoffRecord(record, dictionary, told);
}

BOOL CObjectPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_panel.Attach(*this, IDC_OBJECT_GRID, kGridRows);
    FillObjectNamesInUse(m_nameBox);

    CObjectRecord record;
    if (!ReadObject(record))
    {
        // Nothing may be written over what cannot be read.
        TellNotRead();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_recordRead = true;

    const int found = m_nameBox.FindString(-1, record.GetName());
    m_nameBox.SetCurSel(found);
    m_nameBox.SetWindowText(record.GetName());
    if (HasFixedSign(record.GetKind()))
    {
        m_signLabel.ShowWindow(SW_HIDE);
        m_plusRadio.ShowWindow(SW_HIDE);
        m_minusRadio.ShowWindow(SW_HIDE);
    }
    m_descriptionBox.SetWindowText(record.GetDescription());
    ShowMeasure(record);
    m_initialValue = record.GetValue();
    const CConfiguration* configuration = GetAppConfiguration();
    m_unitBox.SetWindowText(GetObjectUnitOf(record, configuration ? configuration->GetUnit().c_str() : "m"));
    ShowSign(record.GetValue() < 0);
    for (const CExtraParameterRecord& parameter : record.m_extraParameters)
        if (IsShownParameter(parameter.GetType()))
            m_panel.AddRow(parameter);
    m_panel.FitRows();
    return TRUE;
}

void CObjectPropertiesDlg::ShowMeasure(const CObjectRecord& record)
{
    const CString precision = GetDialogPrecision();
    m_measureBox.SetWindowText(BuildMeasureFormula(record, 1.0, precision));
    m_valueBox.SetWindowText(BuildMeasureValueText(record, true, false, 1.0, precision));
}

void CObjectPropertiesDlg::ShowSign(bool minus)
{
    m_minusShown = minus;
    m_minusRadio.SetCheck(minus ? BST_CHECKED : BST_UNCHECKED);
    m_plusRadio.SetCheck(minus ? BST_UNCHECKED : BST_CHECKED);
}

void CObjectPropertiesDlg::ChangeSign(bool minus)
{
    // The radios always show the sign the drawing holds: a click that is not
    // stored goes back, and the user hears why.
    CObjectRecord record;
    try
    {
        if (!ReadObject(record))
        {
            ShowSign(m_minusShown);
            TellNotRead();
            return;
        }
    }
    catch (CException*)
    {
        ShowSign(m_minusShown);
        throw;
    }
    const CObjectRecord before = record;
    const double value = record.GetValue();
    if (minus ? value >= 0 : value < 0)
        record.SetValue(-value);
    ShowMeasure(record);
    try
    {
        WriteObject(record);
    }
    catch (CException* e)
    {
        PutBack(before, GetEntityLayer(m_insertName));
        ShowMeasure(before);
        ShowSign(m_minusShown);
        throw e;
    }
    m_minusShown = minus;
}

void CObjectPropertiesDlg::OnPositiveSign()
{
    if (m_plusRadio.GetCheck() == BST_CHECKED)
        ChangeSign(false);
}

void CObjectPropertiesDlg::OnNegativeSign()
{
    if (m_minusRadio.GetCheck() == BST_CHECKED)
        ChangeSign(true);
}

void CObjectPropertiesDlg::MoveToSignLayer(const CObjectRecord& record)
{
    CSdsBlockInst insert;
    if (!OpenTyped(m_insertName, insert))
        return;
    CSdsLayer current;
    if (!FindTypedRecord(GetEntityLayer(m_insertName).c_str(), current))
        return;
    const std::string handle = current.GetHandle();
    const int pair = CTakeoffLayers().FindLayerPairNumber(handle.c_str());
    const int kind = CTakeoffLayers().GetLayerKind(handle.c_str());
    const int sign = record.GetValue() < 0 ? LAYER_SIGN_MINUS : LAYER_SIGN_PLUS;
    CString defaultName;
    int color = 0;
    // A layer that is no recorded take-off layer has no pair to move to.
    if (pair < 0 || !DefaultLayerOf(kind, sign, defaultName, color))
        return;
    CSdsLayer target;
    if (!CTakeoffLayers().FindLayerOfPair(pair, sign, target))
    {
        CTakeoffLayers().AddTakeoffLayer(defaultName, color, kind, sign, pair);
        if (!FindTypedRecord(defaultName, target))
            return;
    }
    PutOnLayer(target.GetName().c_str());
}

void CObjectPropertiesDlg::PutOnLayer(const char* layerName)
{
    CSdsBlockInst insert;
    if (!OpenTyped(m_insertName, insert))
        return;
    SetEntityLayer(m_insertName, layerName);
    CSdsBlockDef block;
    if (FindTypedRecord(insert.GetBlockName().c_str(), block))
    {
        std::vector<CSdsEntityName> members;
        block.ListEntities(members);
        for (const CSdsEntityName& member : members)
        {
            CSdsEntity entity;
            if (OpenEntityByName(member, entity))
                SetEntityLayer(member, layerName);
        }
    }
    insert.Update();
}

void CObjectPropertiesDlg::PutBack(const CObjectRecord& before, const std::string& layerName)
{
    Quietly([&] { WriteObject(before); });
    Quietly([&] { PutOnLayer(layerName.c_str()); });
    Quietly([&] {
        CSdsBlockInst insert;
        if (HasFixedSign(before.GetKind()))
            SyncNumberedObjects(before);
        else if (OpenTyped(m_insertName, insert))
            RefreshObjectLabels(insert);
    });
}

void CObjectPropertiesDlg::OnOK()
{
    if (!m_panel.ValidateFormulas())
        return;
    CObjectRecord record;
    if (!ReadObject(record))
    {
        // The edits cannot be stored: the user hears so, not a silent OK.
        TellNotRead();
        EndDialog(IDCANCEL);
        return;
    }
    // What the object was when the dialog opened: the sign radios changed
    // only the value.
    CObjectRecord before = record;
    before.SetValue(m_initialValue);
    const std::string layerBefore = GetEntityLayer(m_insertName);
    try
    {
        CString text;
        m_nameBox.GetWindowText(text);
        record.SetName(text);
        m_descriptionBox.GetWindowText(text);
        record.SetDescription(text);
        if (record.GetValue() != m_initialValue)
            MoveToSignLayer(record);

        std::vector<CExtraParameterRecord> parameters;
        for (const CExtraParameterRecord& parameter : record.m_extraParameters)
            if (parameter.GetType() == PARAM_TYPE_MEASURED || parameter.GetType() == PARAM_TYPE_NUMBER)
                parameters.push_back(parameter);
        for (const CExtraParameterRecord& parameter : m_panel.ReadRows())
            parameters.push_back(parameter);
        record.m_extraParameters = parameters;
        WriteObject(record);

        CSdsBlockInst insert;
        if (HasFixedSign(record.GetKind()))
            SyncNumberedObjects(record);
        else if (OpenTyped(m_insertName, insert))
            RefreshObjectLabels(insert);
    }
    catch (CException* e)
    {
        // half a change is worse than none: the object goes back as it was,
        // and the dialog shows the sign it holds again
        PutBack(before, layerBefore);
        ShowMeasure(before);
        ShowSign(before.GetValue() < 0);
        throw e;
    }
    EndDialog(IDOK);
}

void CObjectPropertiesDlg::OnCancel()
{
    CObjectRecord record;
    if (m_recordRead && ReadObject(record) && record.GetValue() != m_initialValue)
    {
        record.SetValue(m_initialValue);
        WriteObject(record);
    }
    EndDialog(IDCANCEL);
}
