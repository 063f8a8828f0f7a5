# The settings: the INI cache on real private-profile files under wine.
if(WIN32)
    sfc_add_test(inifile_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IniFileTests.cpp LIBS sfcconfig)
    target_include_directories(inifile_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()

# The configuration itself, with the plug-in's own string table, against the
# stand-in host and a temporary application-data folder.
if(WIN32)
    sfc_add_test(configuration_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfigurationTests.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/SfcTestApp.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/TakeoffCommands.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/NewObjectDialog.cpp
                ${CMAKE_SOURCE_DIR}/source/sfctest/res/sfctest.rc
        LIBS sfcconfig formula takeoffrecords slopedialogs objectdialogs areacommands)
    target_include_directories(configuration_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/sds)
    set_tests_properties(configuration_tests PROPERTIES RESOURCE_LOCK appdata)
endif()
