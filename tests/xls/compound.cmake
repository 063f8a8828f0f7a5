# Tests of the compound file container and the block file.
sfc_add_test(xls_compound_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/BlockFileTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CompoundDocumentLayoutTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CompoundDocumentDirectoryTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CompoundDocumentStreamTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CompoundDocumentMalformedTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CompoundDocumentLittleEndianTests.cpp
    LIBS xls_compound)

# Independent readers (python3-olefile, libgsf's gsf) check files the container wrote.
if(NOT WIN32)
    add_executable(xls_compound_reader_files ${CMAKE_CURRENT_LIST_DIR}/CompoundDocumentReaderFilesTests.cpp)
    target_link_libraries(xls_compound_reader_files PRIVATE xls_compound)
    add_test(NAME xls_compound_readers
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/compound_readers.py $<TARGET_FILE:xls_compound_reader_files>)
    set_tests_properties(xls_compound_readers PROPERTIES TIMEOUT 300
        FAIL_REGULAR_EXPRESSION "AddressSanitizer|runtime error:")
endif()
