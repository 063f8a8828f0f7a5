// The drawing's take-off record, kept in the named-object dictionary: the
// scaling segment, the label text style, the current object list, the export
// settings, the object-list names, the take-off layers, the drawing-level
// extra objects, the comment lines and the slope-rate table.
#pragma once

#include <vector>

#include "ExportSettings.h"
#include "ExtraParameterRecord.h"
#include "LayerRecord.h"
#include "TakeoffCodes.h"
#include "afxstr.h"

class CSdsDictionary;
class CSdsRecord;

struct _TREEITEM;
typedef struct _TREEITEM* HTREEITEM;

// One node of the slope-rate tree; the tree is stored flat, each node naming
// its parent by name.
struct GradientRateEntry
{
    HTREEITEM treeItem = nullptr; // only while the rate dialog runs; never stored
    double coefficient = 0.0;
    int kind = 0; // RATE_NODE_*
    CString name;
    CString parent; // empty for the root

    template <class Self, class Items>
    static void StoredItems(Self& self, Items& items)
    {
        items.Item(self.coefficient);
        items.Item(self.kind);
        items.Item(self.name);
        items.Item(self.parent);
    }
};

class CDocumentRecord
{
public:
    CDocumentRecord() = default;
    CDocumentRecord(const CDocumentRecord& other) = default;
    CDocumentRecord& operator=(const CDocumentRecord& other) = default;
    virtual ~CDocumentRecord() = default;

    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetMeasuredLength(double length) { m_measuredLength = length; }
    double GetMeasuredLength() const { return m_measuredLength; }
    void SetRealLength(double length) { m_realLength = length; }
    double GetRealLength() const { return m_realLength; }
    void SetTextStyle(CString style) { m_textStyle = style; }
    CString GetTextStyle() const { return m_textStyle; }
    void SetCurrentList(CString list) { m_currentList = list; }
    CString GetCurrentList() const { return m_currentList; }
    void SetSpareText(CString text) { m_spareText = text; }
    CString GetSpareText() const { return m_spareText; }
    // The export settings, given and taken whole; the accessors below reach
    // one setting of them each.
    const ExportSettings& GetExportSettings() const { return m_export; }
    void SetExportSettings(const ExportSettings& settings) { m_export = settings; }
    void SetExportType(int type) { m_export.exportType = type; }
    int GetExportType() const { return m_export.exportType; }
    void SetGroupingType(int grouping) { m_export.groupingType = grouping; }
    int GetGroupingType() const { return m_export.groupingType; }
    // Kept as stored; GetPrecisionDigits tells the decimals it stands for.
    void SetExportPrecision(CString precision) { m_export.precision = precision; }
    CString GetExportPrecision() const { return m_export.precision; }
    void SetExportExtraParameters(bool value) { m_export.extraParameters = value; }
    bool GetExportExtraParameters() const { return m_export.extraParameters; }
    void SetExportExtraObjects(bool value) { m_export.extraObjects = value; }
    bool GetExportExtraObjects() const { return m_export.extraObjects; }
    void SetExportComments(bool value) { m_export.comments = value; }
    bool GetExportComments() const { return m_export.comments; }
    void SetHideNameColumn(bool value) { m_export.hideColumn[0] = value; }
    bool GetHideNameColumn() const { return m_export.hideColumn[0]; }
    void SetHideDescColumn(bool value) { m_export.hideColumn[1] = value; }
    bool GetHideDescColumn() const { return m_export.hideColumn[1]; }
    void SetHideMeasureColumn(bool value) { m_export.hideColumn[2] = value; }
    bool GetHideMeasureColumn() const { return m_export.hideColumn[2]; }
    void SetHideMeasureValueColumn(bool value) { m_export.hideColumn[3] = value; }
    bool GetHideMeasureValueColumn() const { return m_export.hideColumn[3]; }
    void SetHideUnitColumn(bool value) { m_export.hideColumn[4] = value; }
    bool GetHideUnitColumn() const { return m_export.hideColumn[4]; }

    // The scalar fields (texts with case, lengths exactly); not the lists.
    bool IsEqual(const CDocumentRecord& other) const;

    // Appends the stored items to an empty record.
    void WriteTo(CSdsRecord& record) const;
    // Fills the fields by position. Answers the index of the last marker, or
    // -1 at the first item that breaks the stored form, keeping the fields
    // read before it; never 0.
    int ReadFrom(const CSdsRecord& record);

    // The record stored in a parent dictionary, and in the drawing's
    // named-object dictionary. Reading answers true when none is stored or it
    // read completely. Writing refuses (false, the user told once) over a
    // stored record that does not read completely, and for a record that was
    // itself read incompletely: the items after the damage would be lost.
    bool ReadFromDictionary(const CSdsDictionary& parent);
    bool WriteToDictionary(CSdsDictionary& parent) const;
    bool ReadFromDrawing();
    bool WriteToDrawing() const;
    // What the named-object dictionary keeps under the key, read into this
    // default record: nothing, something that is no readable document record
    // (both leave the defaults), or a document record read whole or not.
    enum StoredForm
    {
        STORED_NONE,
        STORED_OTHER,
        STORED_WHOLE,
        STORED_DAMAGED,
    };
    StoredForm ReadStored(const CSdsDictionary& namedObjects);
    StoredForm ReadStoredFromDrawing();
    // Whether the last ReadFrom stopped early or left stored items unread.
    bool IsReadIncomplete() const { return m_readIncomplete; }
    // Whether the last read from a dictionary found none stored: the fields
    // are then the defaults, which are never written over a record stored
    // meanwhile (a host answers "none" for a look-up that failed as well).
    bool WasNoneStored() const { return m_noneStored; }
    void SetNoneStored(bool none) { m_noneStored = none; }

    std::vector<CString> m_listNames;
    std::vector<CLayerRecord> m_layers;
    std::vector<CExtraParameterRecord> m_extraObjects; // all of PARAM_TYPE_USER
    std::vector<CString> m_comments;
    std::vector<GradientRateEntry> m_rates;

private:
    template <class Self, class Items>
    static void StoredScalars(Self& self, Items& items);
    int ReadTail(const CSdsRecord& record, size_t position);

    int m_type = RECORD_TYPE_DOCUMENT;
    double m_measuredLength = 1.0;
    double m_realLength = 1.0;
    CString m_textStyle = "Standard";
    CString m_currentList = "*";
    CString m_spareText;
    ExportSettings m_export;

    StoredForm ReadStoredOnce(const CSdsDictionary& namedObjects);
    // readOnce until done(its answer), three tries at most.
    template <class TRead, class TDone>
    auto ReadAskingAgain(TRead readOnce, TDone done) -> decltype(readOnce());

    bool m_readIncomplete = false;
    bool m_noneStored = false;
    mutable bool m_refusalTold = false;
};
