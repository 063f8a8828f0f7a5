#include "TakeoffLayers.h"

#include <algorithm>
#include <vector>

#include "SdsHostQueries.h"
#include "SymbolTables.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"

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
        AddTakeoffLayer(plusName, names.plusColor, kind, LAYER_SIGN_PLUS, pair);
        AddTakeoffLayer(minusName, names.minusColor, kind, LAYER_SIGN_MINUS, pair);
        FindTypedRecord(plusName, plusLayer);
        FindTypedRecord(minusName, minusLayer);
    }
    names.currentPlus = plusName;
    names.currentMinus = minusName;
}

void CTakeoffLayers::AddTakeoffLayer(const char* layerName, int color, int kind, int sign, int pairNumber)
{
    CLayerRecord record;
    record.SetKind(kind);
    record.SetSign(sign);
    record.SetPairNumber(pairNumber);

    if (FindLayerPairNumberByTableName(layerName) >= 0)
        return;
    // A layer of that name may exist unrecorded (a drawing started from a
    // template has the names but no record): it is recorded, not made again.
    CSdsLayer layer;
    if (!FindLayer(layerName, layer))
        layer.Create(layerName, color, "BYLAYER");
    record.SetName(CString(layer.GetHandle()));

    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CDocumentRecord document;
    // A record that does not read whole is refused by the write; read where
    // none seemed stored, it is not written over one found then.
    if (document.ReadStored(namedObjects) == CDocumentRecord::STORED_OTHER)
        return;
    document.m_layers.push_back(record);
    document.WriteToDictionary(namedObjects);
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
    CDocumentRecord document;
    if (!ReadDrawingDocumentRecord(document))
        return 0;
    std::vector<CSdsEntityName> layers;
    ListLayers(layers);
    int next = 0;
    for (const CSdsEntityName& name : layers)
    {
        CSdsLayer layer;
        if (!OpenTyped(name, layer))
            continue;
        const int pair = FindRecordedPairNumber(document, CString(layer.GetHandle()));
        if (pair >= next)
            next = pair + 1;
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
    for (const CLayerRecord& record : document.m_layers)
    {
        if (CLayerRecord::IsTakeoffKind(record.GetKind()) && record.GetPairNumber() == pairNumber &&
            record.GetSign() == sign && OpenTypedByHandle(record.GetName(), layer))
            return true;
    }
    return false;
}
