# sfcconfig: the settings of the take-off core, the INI cache they are kept
# in and the hatch patterns they name. Windows only (private-profile functions).
if(WIN32)
    add_library(sfcconfig STATIC
        ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Configuration.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HatchPatternSettings.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TakeoffFolders.cpp)
    target_include_directories(sfcconfig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(sfcconfig PUBLIC afx sds takeoffrecords precisionformat shell32 advapi32)
endif()
