/*
 * Creates, rebuilds and restyles the TEXT labels of a take-off object's insert. WriteObjectLabels
 * stacks up to four texts downward from the anchor, tags each with a description record holding
 * the insert's handle and the label kind, groups them with the insert, then writes the handles of
 * the texts it made into the object record stored on the insert. RefreshObjectLabels and
 * RefreshLabelOfText find the labels of an insert, or the insert of a label, and hand each pair to
 * RebuildLabelText, which recomputes the string and visibility from the object record and the
 * settings. RestyleObjectLabels changes only the style, height and rotation of given texts. The
 * object record must already be stored on the insert before labels are linked or rebuilt.
 */
#include "ObjectLabels.h"

#include "DescriptionRecord.h"
#include "ObjectRecord.h"
#include "PrecisionFormat.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsException.h"
#include "SdsGroup.h"
#include "SdsSelSet.h"
#include "SdsText.h"
#include "SdsTextStyle.h"
#include "SdsVector.h"
#include "SymbolTables.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"

namespace
{
// A style whose fixed height is 2.5 gives 25 with factor 10; a style with height 0 gives
// fallbackHeight as it is, without the factor.
double LabelHeightOf(const CSdsTextStyle& style, double fallbackHeight, double factor)
{
    const double fixed = style.GetHeight();
    return fixed != 0.0 ? factor * fixed : fallbackHeight;
}
} // namespace

void CObjectLabels::FindLabelTextStyle(LabelStyleSettings& settings, CSdsTextStyle& style, double& height)
{
    // The settings are switched to the fallback only when the fallback is found, so later calls
    // look up the fallback style directly.
    if (!FindTextStyle(settings.textStyle, style) && FindTextStyle(settings.fallbackTextStyle, style))
        settings.textStyle = settings.fallbackTextStyle;
    // Labels are drawn ten times the style's fixed height; stored drawings
    // and the other tools agree on it.
    height = LabelHeightOf(style, settings.fallbackTextHeight, 10.0);
}

void CObjectLabels::WriteObjectLabels(LabelStyleSettings& settings, const CSdsVector& anchor, CString name,
                                      CString description, CString measure, CString value, bool showName,
                                      bool showDescription, bool showMeasure, bool showValue, const char* layerName,
                                      const CSdsBlockInst& insert, std::vector<CSdsEntityName>* made)
{
    CSdsTextStyle style;
    double height = 0.0;
    FindLabelTextStyle(settings, style, height);
    const CString ownerHandle(insert.GetHandle());
    const std::string styleName = style.GetName();
    // The style's oblique angle turns the labels, as stored drawings have it.
    const double rotation = style.GetObliqueAngle();

    // always makes the name line written even when empty; handle and written let the object record
    // be linked only to the texts actually made.
    struct Label
    {
        CString text;
        int kind;
        bool shown;
        bool always;
        CString handle;
        bool written;
    } labels[] = {
        {name.Trim(), LABEL_KIND_NAME, showName, true, CString(), false},
        {description.Trim(), LABEL_KIND_DESCRIPTION, showDescription, false, CString(), false},
        {measure.Trim(), LABEL_KIND_MEASURE, showMeasure, false, CString(), false},
        {value.Trim(), LABEL_KIND_VALUE, showValue, false, CString(), false},
    };
    // The name line is always created, so an empty name gets this placeholder text in place of an
    // empty string.
    if (labels[0].text.IsEmpty())
        labels[0].text = "%%160";

    CSdsAutoSelSet members(false);
    CSdsVector point = anchor;
    for (Label& label : labels)
    {
        // An empty description, measure or value gets no text and no record, and the object record
        // keeps its old handle for that kind.
        if (!label.always && label.text.IsEmpty())
            continue;
        CSdsText text;
        text.Create(label.text, point, point, height, rotation, styleName.c_str(), 0, 1, 1, layerName, 256);
        // Pushed right after creation, so a caller still holds the text if a later step throws.
        if (made)
            made->push_back(CSdsEntityName(text.GetName()));
        CSdsDictionary dictionary;
        text.CreateExtensionDictionary(dictionary);
        CDescriptionRecord record;
        record.SetOwnerHandle(ownerHandle);
        record.SetLabelKind(label.kind);
        record.WriteToDictionary(dictionary);
        // A hidden label is still made and linked, so a later rebuild can show it.
        if (!label.shown)
            text.SetVisible(false);
        label.handle = CString(text.GetHandle());
        label.written = true;
        members.Add(text.GetName());
        if (label.kind != LABEL_KIND_VALUE)
            point.y -= LABEL_LINE_PITCH * height;
    }
    // The insert joins the group last, after every text that was made.
    members.Add(insert.GetName());
    CSdsGroup group;
    group.Create(members, "", "", true, true);
    if (made)
        made->push_back(CSdsEntityName(group.GetName()));

    CSdsDictionary dictionary;
    CSdsRecord stored;
    // Without made, the labels stay grouped but unlinked and the call returns quietly; with made,
    // the caller gets a throw.
    if (!ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored) || !insert.GetExtensionDictionary(dictionary))
    {
        // a creator stored the record just before: not finding it is a failure
        if (made)
            CSdsException::Throw(SDS_ERROR);
        return;
    }
    CObjectRecord object;
    object.ReadFrom(stored);
    // Only the texts made here replace handles; a skipped kind keeps whatever the record held.
    if (labels[0].written)
        object.SetNameLabelHandle(labels[0].handle);
    if (labels[1].written)
        object.SetDescriptionLabelHandle(labels[1].handle);
    if (labels[2].written)
        object.SetMeasureLabelHandle(labels[2].handle);
    if (labels[3].written)
        object.SetValueLabelHandle(labels[3].handle);
    // labels the record does not name would belong to no object
    if (!object.WriteToDictionary(dictionary))
        CSdsException::Throw(SDS_ERROR);
}

bool CObjectLabels::RebuildLabelText(const LabelTextSettings& settings, const CSdsBlockInst& insert,
                                     const CSdsRecord& stored, const sds_name label,
                                     const CDescriptionRecord& description)
{
    CObjectRecord object;
    object.ReadFrom(stored);
    const int kind = object.GetKind();
    CString text;
    bool visible = false;
    // The description record's kind picks which field of the object feeds this label.
    switch (description.GetLabelKind())
    {
    case LABEL_KIND_NAME:
        text = object.GetName();
        visible = settings.showName;
        break;
    case LABEL_KIND_DESCRIPTION:
        text = object.GetDescription();
        visible = settings.showDescription;
        break;
    case LABEL_KIND_MEASURE:
        // Numbered kinds leave text empty here, so their measure label ends hidden.
        if (!IsNumberedKind(kind))
        {
            // Only the numbered kinds count their group, and they have no measure label.
            text = FormatMeasureFormula(object, 1.0, settings.precision, settings.measure, 0);
            visible = settings.showMeasure;
        }
        break;
    case LABEL_KIND_VALUE:
        // Point-count objects show no value: the empty text hides the label below.
        if (kind == OBJECT_KIND_POINT_COUNT)
            break;
        // The second extra parameter holds the height; with showValue off and showUnit on, the
        // text is the unit alone.
        if (kind == OBJECT_KIND_LINE_WITH_HEIGHT)
        {
            // A record that lost its height shows no value.
            if (object.m_extraParameters.size() >= 2)
            {
                if (settings.showValue)
                    text = FormatWithPrecision(object.m_extraParameters[1].GetValue(), settings.precision);
                if (settings.showUnit)
                    text += settings.measure.unit;
            }
        }
        else
        {
            text = FormatMeasureValueText(object, settings.showValue, settings.showUnit, 1.0, settings.precision,
                                          settings.measure, 0);
        }
        // Visible when either part is asked for, even if the text turns out empty (then hidden
        // below).
        visible = settings.showValue || settings.showUnit;
        break;
    default:
        break;
    }
    text.Trim();

    CSdsText labelText;
    if (!OpenTyped(label, labelText))
        return false;
    // The label follows the insert onto its layer on every rebuild.
    labelText.SetLayer(insert.GetLayer().c_str());
    // An empty result is written as "." and hidden, so the text keeps a non-empty string.
    if (!text.IsEmpty())
    {
        labelText.SetString(text);
        labelText.SetVisible(visible);
    }
    else
    {
        labelText.SetString(".");
        labelText.SetVisible(false);
    }
    return true;
}

void CObjectLabels::RefreshObjectLabels(const LabelTextSettings& settings, const CSdsBlockInst& insert)
{
    // the object's record was just written: one that does not read, asked
    // again, is a refusal, never labels left showing the old data
    CSdsRecord stored;
    if (!FoundAskingAgain([&] { return ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored); }))
        CSdsException::Throw(SDS_ERROR);
    const CString owner(insert.GetHandle());
    // Every text carrying a description record is visited; only those whose owner handle equals
    // this insert's are rebuilt, and records that fail to read are skipped.
    ForEachStoredRecord<CSdsText>(RECORD_TYPE_DESCRIPTION, [&](const CSdsText& label, const CSdsRecord& labelStored) {
        CDescriptionRecord description;
        // the walk found the label a moment ago: one that does not open now,
        // asked again, is a refusal, never a label left showing the old data
        if (description.ReadFrom(labelStored) >= 0 && description.GetOwnerHandle() == owner &&
            !FoundAskingAgain([&] { return RebuildLabelText(settings, insert, stored, label.GetName(), description); }))
            CSdsException::Throw(SDS_ERROR);
    });
}

void CObjectLabels::RefreshLabelOfText(const LabelTextSettings& settings, const CSdsRecord& labelStored,
                                       const sds_name label)
{
    CDescriptionRecord description;
    description.ReadFrom(labelStored);
    CSdsBlockInst insert;
    CSdsRecord stored;
    // an owner whose look-up the host failed would keep its label as it was
    if (description.GetOwnerHandle().IsEmpty() || !FoundAskingAgain([&] {
            return OpenTypedByHandle(description.GetOwnerHandle(), insert) &&
                   ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored);
        }))
        return;
    // the walk found the label a moment ago
    if (!FoundAskingAgain([&] { return RebuildLabelText(settings, insert, stored, label, description); }))
        CSdsException::Throw(SDS_ERROR);
}

void CObjectLabels::RestyleObjectLabels(const LabelStyleSettings& relabel, const CSdsRecord& stored,
                                        const CSdsSelSet& labels)
{
    CSdsTextStyle style;
    // Only object records are restyled, and nothing changes when the style is not found.
    if (GetRecordType(stored) != RECORD_TYPE_OBJECT || !FindTypedRecord(relabel.textStyle, style))
        return;
    // Factor 1: a style of fixed height 2.5 gives labels of 2.5 here, where creation draws them
    // tenfold.
    const double height = LabelHeightOf(style, relabel.fallbackTextHeight, 1.0);
    const std::string styleName = style.GetName();
    const double rotation = style.GetObliqueAngle();
    const int length = labels.GetLength();
    for (int i = 0; i < length; ++i)
    {
        CSdsEntityName name;
        labels.GetEntity(i, name);
        CSdsText text;
        // Entries that do not open as TEXT are skipped; the rest are updated in place.
        if (!OpenTyped(name, text))
            continue;
        text.SetStyleName(styleName.c_str());
        text.SetHeight(height);
        text.SetRotation(rotation);
    }
}
