# Tests of the BIFF8 records and the workbook.
sfc_add_test(xls_workbook_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/BiffRecordTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BiffStringTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CellRecordTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WorkbookStreamTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/XlsWorkbookTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/XlsLoadFuzzTests.cpp
    LIBS xls_workbook)
