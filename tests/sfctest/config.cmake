# The settings: the INI cache on real private-profile files under wine.
if(WIN32)
    sfc_add_test(inifile_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IniFileTests.cpp LIBS sfcconfig)
    target_include_directories(inifile_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
