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

# The files as independent readers see them (native build only: the readers are Linux programs).
if(NOT WIN32)
    add_executable(xls_reader_samples ${CMAKE_CURRENT_LIST_DIR}/XlsReaderSamples.cpp)
    target_link_libraries(xls_reader_samples PRIVATE xls_workbook)
    find_program(XLS_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    add_test(NAME xls_workbook_readers
        COMMAND ${XLS_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/xls_readers_check.py
                $<TARGET_FILE:xls_reader_samples> ${CMAKE_CURRENT_BINARY_DIR}/xls_reader_work)
    set_tests_properties(xls_workbook_readers PROPERTIES
        TIMEOUT 300
        FAIL_REGULAR_EXPRESSION "AddressSanitizer|runtime error:")
endif()
