// The export types, in one table: the code a drawing and the user's defaults
// store, the save dialog's default extension (without "*.": a bare name gets
// ".xml", never ".*.xml"), filter and title, and the writer. The writers are
// the export dialog's, so the dialog names the writer column's values; the
// windowless code that only checks a code names none. Windowless.
#pragma once

#include <array>
#include <cstddef>

#include "TakeoffCodes.h"

template <class Writer>
struct ExportType
{
    int code;
    const char* extension;
    const char* filter;
    const char* title;
    Writer writer;
};

constexpr size_t EXPORT_TYPE_COUNT = 4;

template <class Writer>
using ExportTypeTable = std::array<ExportType<Writer>, EXPORT_TYPE_COUNT>;

// The table with the writer of each type.
template <class Writer>
ExportTypeTable<Writer> MakeExportTypes(Writer zpr, Writer xls, Writer xml, Writer ath)
{
    return {{
        {EXPORT_TYPE_ZPR, "zpr", "Plik zpr (*.zpr) |*.zpr|", "Export do pliku .zpr", zpr},
        {EXPORT_TYPE_XLS, "xls", "Plik MS Excel (*.xls) |*.xls|", "Export do pliku .xls", xls},
        {EXPORT_TYPE_XML, "xml", "Plik xml (*.xml) |*.xml|", "Export do pliku .xml", xml},
        {EXPORT_TYPE_ATH, "ath", "Plik ATH (*.ath) |*.ath|", "Export do pliku .ath", ath},
    }};
}

// The entry of a code; nullptr for a code that names no export type.
template <class Writer>
const ExportType<Writer>* FindExportType(const ExportTypeTable<Writer>& types, int code)
{
    for (const ExportType<Writer>& type : types)
        if (type.code == code)
            return &type;
    return nullptr;
}

bool IsExportTypeCode(int code);
