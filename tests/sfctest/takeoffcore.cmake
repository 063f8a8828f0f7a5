# The worker's services over the stand-in host's drawing: take-off layers,
# measure texts and object labels.
if(WIN32)
    sfc_add_test(takeoff_core_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfiguredServiceTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/MeasureTextTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/TakeoffLayerTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/ObjectLabelTests.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS takeoffcore)
    target_include_directories(takeoff_core_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/sds)
    # the configuration's settings file lives in the one application-data folder
    set_tests_properties(takeoff_core_tests PROPERTIES RESOURCE_LOCK appdata)
endif()
