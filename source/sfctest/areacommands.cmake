# areacommands: the area family's commands and their object creation, over
# the pickers and the worker's services. The new-object dialog step is the
# plug-in's own (NewObjectDialog.cpp); tests link one that answers as scripted.
if(WIN32)
    add_library(areacommands STATIC
        ${CMAKE_CURRENT_LIST_DIR}/TakeoffCommandPickers.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AreaObjects.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AreaCommands.cpp)
    target_include_directories(areacommands PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(areacommands PUBLIC takeoffcore takeoffpickers)
endif()
