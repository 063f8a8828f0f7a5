#include "TakeoffLayers.h"

#include <algorithm>
#include <vector>

#include "SdsHostQueries.h"
#include "SymbolTables.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"
#include "PutBack.h"

namespace
{
std::vector<std::pair<CString, CString>> g_commandPairs;
} // namespace

void ForgetCommandLayerPairs()
{
    g_commandPairs.clear();
}

const std::vector<std::pair<CString, CString>>& CommandLayerPairs()
{
    return g_commandPairs;
}

bool ReadDrawingDocumentRecord(CDocumentRecord& document)
{
    const CDocumentRecord::StoredForm form = document.ReadStoredFromDrawing();
    return form == CDocumentRecord::STORED_WHOLE || form == CDocumentRecord::STORED_DAMAGED;
}

int FindRecordedPairNumber(const CDocumentRecord& document, const CString& handle)
{
    for (const CLayerRecord& layer : document.m_layers)
    {
        if (CLayerRecord::IsTakeoffKind(layer.GetKind()) && layer.GetName() == handle)
            return layer.GetPairNumber();
    }
    return -1;
}

void CTakeoffLayers::GetTakeoffLayers(int kind, TakeoffLayerNames& names, CSdsLayer& plusLayer, CSdsLayer& minusLayer)
{
    if (kind != TAKEOFF_KIND_LINEAR && kind != TAKEOFF_KIND_AREA && kind != TAKEOFF_KIND_VOLUME)
        return;
    if (FindLayer(names.currentPlus, plusLayer) && FindLayer(names.currentMinus, minusLayer))
        return;

    CString plusName = names.defaultPlus;
    CString minusName = names.defaultMinus;
    if (!FindLayer(plusName, plusLayer) || !FindLayer(minusName, minusLayer))
    {
        const int pair = NextLayerPairNumber();
        MakeUniqueLayerPairNames(plusName, minusName);
        AddTakeoffLayerPair(plusName, names.plusColor, minusName, names.minusColor, kind, pair);
        g_commandPairs.emplace_back(plusName, minusName);
        FindTypedRecord(plusName, plusLayer);
        FindTypedRecord(minusName, minusLayer);
    }
    names.currentPlus = plusName;
    names.currentMinus = minusName;
}

void CTakeoffLayers::AddTakeoffLayer(const char* layerName, int color, int kind, int sign, int pairNumber)
{
    CLayerRecord record;
    if (PrepareTakeoffLayer(layerName, color, kind, sign, pairNumber, record))
        RecordTakeoffLayers({record});
}

void CTakeoffLayers::AddTakeoffLayerPair(const char* plusName, int plusColor, const char* minusName, int minusColor,
                                         int kind, int pairNumber)
{
    CLayerRecord plus;
    const bool plusAdded = PrepareTakeoffLayer(plusName, plusColor, kind, LAYER_SIGN_PLUS, pairNumber, plus);
    // a plus layer left unregistered (the record would not take it) leaves
    // the minus layer unregistered too
    if (plusAdded && !RecordTakeoffLayers({plus}))
        return;
    try
    {
        CLayerRecord minus;
        if (PrepareTakeoffLayer(minusName, minusColor, kind, LAYER_SIGN_MINUS, pairNumber, minus))
            RecordTakeoffLayers({minus});
    }
    catch (CSdsException* e)
    {
        // Never one layer of a pair registered: the plus layer's
        // registration goes again (the layer itself stays, empty, as a
        // layer the pair may use).
        if (plusAdded && !ForgetTakeoffLayer(plus.GetName()))
        {
            CPutBackLeft left;
            left.NotRemoved(NameForUser("LAYER", "?", plusName));
            left.Raise(e);
        }
        throw;
    }
}

bool CTakeoffLayers::ForgetTakeoffLayer(const CString& handle)
{
    // a put-back: tried once more when the host refuses it
    for (int tries = 0; tries < 2; ++tries)
    {
        try
        {
            CSdsDictionary namedObjects = GetNamedObjectsDictionary();
            CDocumentRecord document;
            if (document.ReadStored(namedObjects) != CDocumentRecord::STORED_WHOLE)
                continue;
            std::vector<CLayerRecord> kept;
            for (const CLayerRecord& record : document.m_layers)
            {
                if (record.GetName().CompareNoCase(handle) != 0)
                    kept.push_back(record);
            }
            if (kept.size() == document.m_layers.size())
                return true;
            document.m_layers = kept;
            if (document.WriteToDictionary(namedObjects))
                return true;
        }
        catch (CSdsException* again)
        {
            again->Delete();
        }
    }
    return false;
}

bool CTakeoffLayers::PrepareTakeoffLayer(const char* layerName, int color, int kind, int sign, int pairNumber,
                                         CLayerRecord& record)
{
    record = CLayerRecord();
    record.SetKind(kind);
    record.SetSign(sign);
    record.SetPairNumber(pairNumber);

    if (FindLayerPairNumberByTableName(layerName) >= 0)
        return false;
    // A layer of that name may exist unrecorded (a drawing started from a
    // template has the names but no record): it is recorded, not made again.
    CSdsLayer layer;
    if (!FindLayer(layerName, layer))
        layer.Create(layerName, color, "BYLAYER");
    record.SetName(CString(layer.GetHandle()));
    return true;
}

bool CTakeoffLayers::RecordTakeoffLayers(const std::vector<CLayerRecord>& records)
{
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CDocumentRecord document;
    // A record that does not read whole is refused by the write; read where
    // none seemed stored, it is not written over one found then.
    if (document.ReadStored(namedObjects) == CDocumentRecord::STORED_OTHER)
        return false;
    document.m_layers.insert(document.m_layers.end(), records.begin(), records.end());
    // Read as none, the record may be one whose look-up the host failed: the
    // write then refuses to put a fresh one over it, and the layer is not
    // registered. That is a failure, never a layer left out in silence.
    if (document.WriteToDictionary(namedObjects))
        return true;
    if (document.WasNoneStored())
        CSdsException::Throw(SDS_ERROR);
    return false;
}

int CTakeoffLayers::FindLayerPairNumber(const char* handle)
{
    CSdsLayer layer;
    if (!handle || !OpenTypedByHandle(handle, layer))
        return -3;
    CDocumentRecord document;
    if (!ReadDrawingDocumentRecord(document))
        return -3;
    return FindRecordedPairNumber(document, handle);
}

int CTakeoffLayers::FindLayerPairNumberByTableName(const char* layerName)
{
    CSdsLayer layer;
    if (!FindLayer(layerName, layer))
        return -3;
    CDocumentRecord document;
    if (!ReadDrawingDocumentRecord(document))
        return -3;
    if (!FindTypedRecord(layerName, layer))
        return -1;
    return FindRecordedPairNumber(document, CString(layer.GetHandle()));
}

int CTakeoffLayers::GetLayerKind(const char* handle)
{
    CDocumentRecord document;
    if (!ReadDrawingDocumentRecord(document))
        return 0;
    for (const CLayerRecord& layer : document.m_layers)
    {
        if (layer.GetName() == handle)
            return layer.GetKind();
    }
    return 0;
}

int CTakeoffLayers::NextLayerPairNumber()
{
    // A host answers "none" for a look-up it failed as for a drawing that
    // stores no record yet: asked again before it counts as none, since a
    // number given again would join two pairs.
    CDocumentRecord document;
    bool read = false;
    for (int tries = 0; tries < 3 && !read; ++tries)
        read = ReadDrawingDocumentRecord(document);
    if (!read)
        return 0;
    // Only registered layers have a number: the registrations whose layer is
    // still there (a walk of the layer table that a refused step ends early
    // would miss some).
    int next = 0;
    for (const CLayerRecord& record : document.m_layers)
    {
        CSdsLayer layer;
        if (CLayerRecord::IsTakeoffKind(record.GetKind()) && record.GetPairNumber() >= next &&
            OpenRegisteredLayer(record.GetName(), layer) &&
            FindRecordedPairNumber(document, CString(layer.GetHandle())) == record.GetPairNumber())
            next = record.GetPairNumber() + 1;
    }
    return next;
}

void CTakeoffLayers::MakeUniqueLayerPairNames(CString& plusName, CString& minusName)
{
    if (FindLayerPairNumberByTableName(plusName) == -3 && FindLayerPairNumberByTableName(minusName) == -3)
        return;
    for (int i = 1; i < 50; ++i)
    {
        CString suffix;
        suffix.Format("_%d", i);
        const CString plus = plusName + suffix;
        const CString minus = minusName + suffix;
        if (FindLayerPairNumberByTableName(plus) == -3 && FindLayerPairNumberByTableName(minus) == -3)
        {
            plusName = plus;
            minusName = minus;
            return;
        }
    }
}

bool CTakeoffLayers::FindLayerOfPair(int pairNumber, int sign, CSdsLayer& layer)
{
    CDocumentRecord document;
    if (!ReadDrawingDocumentRecord(document))
        return false;
    return FindLayerOfPair(document, pairNumber, sign, layer);
}

bool CTakeoffLayers::FindLayerOfPair(const CDocumentRecord& document, int pairNumber, int sign, CSdsLayer& layer)
{
    for (const CLayerRecord& record : document.m_layers)
    {
        if (CLayerRecord::IsTakeoffKind(record.GetKind()) && record.GetPairNumber() == pairNumber &&
            record.GetSign() == sign && OpenRegisteredLayer(record.GetName(), layer))
            return true;
    }
    return false;
}

bool OpenRegisteredLayer(const CString& handle, CSdsLayer& layer)
{
    // A host answers none alike for a look-up it failed and for a layer that
    // is gone, and one that failed may fail once more: a registered layer
    // counts as gone only when the third look-up finds none either. Taken
    // for gone, its registration would be dropped, or its pair listed and
    // deleted in half.
    for (int tries = 0; tries < 3; ++tries)
    {
        if (OpenTypedByHandle(handle, layer))
            return true;
    }
    return false;
}
