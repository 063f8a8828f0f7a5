# takeoffcore: the worker's services over the drawing (take-off layers,
# measure texts, object labels); the plug-in and its tests link it.
if(WIN32)
    add_library(takeoffcore STATIC
        ${CMAKE_CURRENT_LIST_DIR}/ConfiguredServices.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MeasureTexts.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NumberedObjects.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ObjectLabels.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TakeoffLayers.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TakeoffObjectBuilder.cpp)
    target_include_directories(takeoffcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(takeoffcore PUBLIC takeoffrecords sfcconfig)
endif()
