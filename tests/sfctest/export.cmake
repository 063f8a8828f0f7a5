# The XML form of an export (windowless: native and under wine); read back by
# xmllint and lxml in the native build, where those readers run.
sfc_add_test(export_xml_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/ExportXmlTests.cpp
    LIBS exportxml)
target_include_directories(export_xml_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/export)
if(NOT WIN32)
    sfc_add_test(export_xml_reader_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/ExportXmlReaderTests.cpp
        LIBS exportxml)
    target_include_directories(export_xml_reader_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/export)
    target_compile_definitions(export_xml_reader_tests PRIVATE
        EXPORT_XML_READER="${CMAKE_CURRENT_LIST_DIR}/export/read_export_xml.py")
endif()

# The export rows: collection, numbering and moves (windowless: native and under wine).
sfc_add_test(export_rows_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/ExportRowsTests.cpp
    LIBS exportrows)
target_include_directories(export_rows_tests PRIVATE ${CMAKE_SOURCE_DIR}/source/sfctest)

# Whole files written beside their target (under wine: Win32 files).
if(WIN32)
    sfc_add_test(replacing_file_writer_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/ReplacingFileWriterTests.cpp
        LIBS exportfiles)
endif()

# The export dialog on real windows over the stand-in host's drawing.
if(WIN32)
    sfc_add_test(export_dialog_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/export/ExportDialogTests.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS exportdialog objectdialogs afx_test_driver)
    target_include_directories(export_dialog_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/sds)
    set_tests_properties(export_dialog_tests PROPERTIES RUN_SERIAL TRUE RESOURCE_LOCK appdata)
endif()
