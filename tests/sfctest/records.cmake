# Numbers shown with a stored precision (windowless: native and under wine).
sfc_add_test(precisionformat_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrecisionFormatTests.cpp
    LIBS precisionformat)

# The take-off records in the stand-in host's drawing; the plug-in's string
# table comes along for the messages.
if(WIN32)
    sfc_add_test(takeoff_record_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectRecordTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DocumentRecordTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DescriptionRecordTests.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS takeoffrecords)
    target_include_directories(takeoff_record_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/sds)
endif()
