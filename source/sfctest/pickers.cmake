# takeoffpickers: picking the figures of the area family on the host's
# command line; the plug-in and its tests link it.
if(WIN32)
    add_library(takeoffpickers STATIC ${CMAKE_CURRENT_LIST_DIR}/TakeoffPickers.cpp)
    target_include_directories(takeoffpickers PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(takeoffpickers PUBLIC sds geometry)
endif()
