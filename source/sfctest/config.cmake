# sfcconfig: the settings of the take-off core and the INI cache they are kept
# in. Windows only (private-profile functions).
if(WIN32)
    add_library(sfcconfig STATIC ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp)
    target_include_directories(sfcconfig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(sfcconfig PUBLIC afx)
endif()
