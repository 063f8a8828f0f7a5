# xls_workbook: BIFF8 records, strings and the in-memory workbook (no windows).
add_library(xls_workbook STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Record.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BiffShortString.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BiffLongString.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RkNumbers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CellBlock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Worksheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Workbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SharedStringTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XlsCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XlsWorksheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XlsWorkbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XlsCellRuns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/XlsStreamWriter.cpp)
target_include_directories(xls_workbook PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(xls_workbook PUBLIC xls_compound)
