# The plug-in DLL as the host meets it.
if(WIN32)
    sfc_add_test(sfctest_app_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SfcTestAppTests.cpp LIBS sdshost)
    add_dependencies(sfctest_app_tests sfctest)
    target_include_directories(sfctest_app_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    # the application-data folder is the prefix's one setting
    set_tests_properties(sfctest_app_tests PROPERTIES RESOURCE_LOCK appdata)
endif()

# The main job's script, played by the runner against the plug-in.
if(WIN32)
    add_test(NAME sfctest_main_session COMMAND sdsrunner ${CMAKE_SOURCE_DIR}/scripts/main-session.script)
    set_tests_properties(sfctest_main_session PROPERTIES
        RESOURCE_LOCK appdata
        TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
        FAIL_REGULAR_EXPRESSION "wine: Unhandled"
        ENVIRONMENT "LC_ALL=pl_PL.UTF-8")
endif()
