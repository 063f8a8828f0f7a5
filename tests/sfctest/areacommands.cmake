# The nine area-family commands against the stand-in host's drawing, with the
# new-object dialog answered from a script.
if(WIN32)
    sfc_add_test(area_command_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/AreaCommandTests.cpp
                ${CMAKE_CURRENT_LIST_DIR}/ScriptedNewObject.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS areacommands)
    target_include_directories(area_command_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/sds)
    set_tests_properties(area_command_tests PROPERTIES RESOURCE_LOCK appdata)
endif()
