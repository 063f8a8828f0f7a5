// Take-off layers. Each kind draws on a plus and a minus layer; the
// drawing's document record lists them by handle, so a renamed layer keeps
// its pair. The service is given the names and colours (the configured
// ones come from ConfiguredServices.h).
#pragma once

#include "DocumentRecord.h"
#include "SdsLayer.h"
#include "afxstr.h"

#include <utility>
#include <vector>

// Reads the drawing's document record; false when the drawing stores none
// under the take-off key, or a record of another type.
bool ReadDrawingDocumentRecord(CDocumentRecord& document);

// The pairs GetTakeoffLayers registered since the running command began, by
// their layers' names (plus, minus): a command that then fails takes back its
// objects, while the pair stays registered (its layers stay, and the kind's
// next object goes on them), which the failure's report tells. Cleared at a
// command's start.
void ForgetCommandLayerPairs();
const std::vector<std::pair<CString, CString>>& CommandLayerPairs();

// Pair number of the first recorded take-off layer with exactly this handle;
// -1 when none.
int FindRecordedPairNumber(const CDocumentRecord& document, const CString& handle);

// Opens the registered layer of that handle; false only when it is gone.
bool OpenRegisteredLayer(const CString& handle, CSdsLayer& layer);

// The names and colours one take-off kind uses: the current pair (updated by
// GetTakeoffLayers), the names and colours for a new pair.
struct TakeoffLayerNames
{
    CString currentPlus;
    CString currentMinus;
    CString defaultPlus;
    CString defaultMinus;
    int plusColor = 1;
    int minusColor = 2;
};

class CTakeoffLayers
{
public:
    // Attaches the kind's pair, making and recording a new pair when neither
    // the current nor the default names are there; the names used become
    // the current ones.
    void GetTakeoffLayers(int kind, TakeoffLayerNames& names, CSdsLayer& plusLayer, CSdsLayer& minusLayer);
    // Records the layer of that name (made when the drawing has none) with
    // the kind, sign and pair; a recorded layer is left alone.
    void AddTakeoffLayer(const char* layerName, int color, int kind, int sign, int pairNumber);
    // Both layers of a new pair: when the minus layer's registration fails,
    // the plus layer's is taken back, so that a pair is registered whole or
    // not at all (a put-back refused raises CPutBackRefusedException).
    void AddTakeoffLayerPair(const char* plusName, int plusColor, const char* minusName, int minusColor, int kind,
                             int pairNumber);
    // The pair number of the layer; -3 when there is no such layer or no
    // document record, -1 when the layer is not a recorded take-off layer.
    int FindLayerPairNumber(const char* handle);
    int FindLayerPairNumberByTableName(const char* layerName);
    // The kind of the first layer record holding the handle; 0 for none.
    int GetLayerKind(const char* handle);
    // One more than the largest pair number of the existing layers.
    int NextLayerPairNumber();
    // Suffixes "_1" to "_49" until both names are free; unchanged otherwise.
    void MakeUniqueLayerPairNames(CString& plusName, CString& minusName);
    bool FindLayerOfPair(int pairNumber, int sign, CSdsLayer& layer);
    // The same in a document record already read.
    bool FindLayerOfPair(const CDocumentRecord& document, int pairNumber, int sign, CSdsLayer& layer);

private:
    // The record of a layer to register (made when the drawing has none);
    // false when the layer is registered already.
    bool PrepareTakeoffLayer(const char* layerName, int color, int kind, int sign, int pairNumber,
                             CLayerRecord& record);
    // False when the drawing's record would not take them (the user told).
    bool RecordTakeoffLayers(const std::vector<CLayerRecord>& records);
    // Drops the registration of the layer with that handle; false when the
    // host refused it twice.
    bool ForgetTakeoffLayer(const CString& handle);
};
