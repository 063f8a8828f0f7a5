# The figure pickers driven by scripted input in the stand-in host; the
# plug-in's string table comes along for the prompts and messages.
if(WIN32)
    sfc_add_test(takeoff_picker_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/TakeoffPickerTests.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS takeoffpickers)
    target_include_directories(takeoff_picker_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/sds)
endif()
