# The plug-in DLL that the host loads: Tarvelonium.dll.
if(WIN32)
    add_library(sfctest SHARED
        ${CMAKE_CURRENT_LIST_DIR}/SfcTestApp.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TakeoffCommands.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NewObjectDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/res/sfctest.rc)
    set_target_properties(sfctest PROPERTIES PREFIX "" OUTPUT_NAME "Tarvelonium")
    target_include_directories(sfctest PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(sfctest PRIVATE sfcconfig sds formula takeoffrecords takeoffcore takeoffpickers areacommands
                                          dialogs slopedialogs objectdialogs)
endif()
