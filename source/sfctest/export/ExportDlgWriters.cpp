// The export dialog's file writers other than XML: each builds the whole file
// from the grid and the record copy, and the file takes the target's place
// only once it is written whole.
#include "ExportDlg.h"

#include "Configuration.h"
#include "DialogServices.h"
#include "ExportAth.h"
#include "ExportXls.h"
#include "ExportZpr.h"
#include "ReplacingFileWriter.h"
#include "XlsWorkbook.h"

#include <memory>

ExportXmlSettings CExportDlg::GetWriterSettings() const
{
    ExportXmlSettings settings(m_record.GetExportSettings());
    for (const CExtraParameterRecord& extra : m_record.m_extraObjects)
        settings.drawingExtraObjects.push_back(ExportParameterOf(extra));
    settings.commentLines = m_record.m_comments;
    return settings;
}

namespace
{
bool WriteText(const CString& path, const CString& text)
{
    return WriteFileReplacing(path, text.GetString(), static_cast<size_t>(text.GetLength()));
}
} // namespace

bool CExportDlg::ExportToZpr(CString path)
{
    ExportGridRows rows(m_grid);
    const std::tm now = m_clock ? m_clock() : GetLocalExportTime();
    return WriteText(path, BuildExportZpr(rows, GetWriterSettings(), ScaleFactorOf(m_record), now));
}

bool CExportDlg::ExportToAth(CString path)
{
    ExportGridRows rows(m_grid);
    const std::tm now = m_clock ? m_clock() : GetLocalExportTime();
    return WriteText(path, BuildExportAth(rows, GetWriterSettings(), LoadDialogString(IDS_VERSION_TEXT), now));
}

bool CExportDlg::ExportToXls(CString path)
{
    const CString titles[6] = {
        LoadDialogString(IDS_EXPORT_HEADING_NUMBER), LoadDialogString(IDS_EXPORT_HEADING_NAME),
        LoadDialogString(IDS_EXPORT_HEADING_DESC),   LoadDialogString(IDS_EXPORT_HEADING_MEASURE),
        LoadDialogString(IDS_EXPORT_HEADING_VALUE),  LoadDialogString(IDS_HEADING_UNIT),
    };
    ExportGridRows rows(m_grid);
    std::unique_ptr<CXlsWorkbook> workbook(new CXlsWorkbook);
    if (!FillExportWorkbook(*workbook, rows, GetWriterSettings(), titles))
        return false;
    return ReplaceFileThrough(path, [&](const CString& temporary) {
               const bool saved = workbook->SaveToFile(temporary.GetString());
               // a saved workbook stays open on its file, and an open file cannot be moved
               workbook.reset();
               return saved;
           }) == FileReplaceResult::replaced;
}
